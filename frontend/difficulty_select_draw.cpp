// Drawing of the difficulty select: the opening curtain, the select header the music select
// left, the players' panels of charts with the cursor bar, the song's foot ratings between the
// panels, the level of the user chart shown and the cursor arrows. Everything is drawn from
// the select sheet the group wheel placed, straight into the ordering table.
#include <algorithm>
#include <cstdio>

#include "frontend/difficulty_select.h"
#include "frontend/frontend_links.h"
#include "frontend/large_text.h"
#include "frontend/music_wheel.h"
#include "frontend/select_draw.h"
#include "frontend/select_sheet.h"
#include "gameplay/play/player_records.h"
#include "runtime/draw/prim_builders.h"
#include "runtime/game_ids.h"
#include "runtime/songs/song_queries.h"
#include "workout/key_icons.h"

namespace {

// The curtain's counter goes up by this much a frame: from 0 it takes 26 frames to pass 255 (26 x
// 10 = 260), and the shutter sounds need a step that lands exactly on 20 and 140.
constexpr int kCurtainStep = 10;
constexpr int kHeaderLastFrame = 902;  // past it the header keeps only its background and bar

// Ordering table slots keep the layers apart, so the labels can be sent before the panel pieces.
constexpr int kPanelSlot = 19;
constexpr int kCursorSlot = 18;
constexpr int kLabelSlot = 17;
constexpr int kFootSlot = 0;
constexpr int kPanelTopY = -128;
constexpr int kFirstRowY = -82;
// The row tops are -82, -50, -18, 14 and 46, and -82 + 5 x 32 = 78 is kPanelBottomY. The label,
// cursor and feet tables repeat this spacing by hand, so a new height means changing them too.
constexpr int kRowHeight = 32;
constexpr int kPanelRows = 5;
constexpr int kPanelBottomY = 78;
constexpr int kLabelY[kDifficultyStandardEntries + 1] = {-72, -40, -8, 24, 56};
constexpr int kLabelRows[kDifficultyStandardEntries + 1] = {kRowBattle, kRowBasic, kRowTrick,
                                                            kRowManiac, kRowEdit};
constexpr const char* kLabels[kDifficultyStandardEntries] = {"BATTLE", "BASIC", "TRICK", "MANIAC"};
constexpr int kCursorY[kPanelRows] = {-81, -49, -17, 15, 47};
constexpr int kCursorBodyW = 256, kCursorEndW = 80;
constexpr int kFootCount = 9;
constexpr int kFeetY[4] = {-76, -44, -12, 20};  // battle, basic, trick, maniac
constexpr int kFeetRows[4] = {kRowBattle, kRowBasic, kRowTrick, kRowManiac};
constexpr int kLitGrey = 128, kUnlitGrey = 50;

// The second half of a double style counts as not playing, so it gets no panel of its own.
bool IsPlaying(int p) {
  const uint8_t s = playerRecords[p & 1].settings.style;
  return s != kStyleNone && s != kStyleDoubleSecond;
}

// With a panel width of 236 the two mirror each other about x 0: -286..-50 and 50..286.
int PanelX(int p) {
  return p == 0 ? -286 : 50;
}
int LabelX(int p) {
  return p == 0 ? -228 : 108;
}

void DrawText(const char* text, int x, int y, int row, int grey) {
  DrawLargeText(text, x, y, -2, row, kLabelSlot, 0, grey);
}

// Runs on player 0's record even when only player 2 plays. The counter is held at 255 once
// finished, so later calls draw no curtain and cannot overflow it.
void DrawCurtain() {
  DifficultySelectPlayer& r = difficultyPlayers[0];
  r.fadeCounter = static_cast<int16_t>(r.fadeCounter + kCurtainStep);
  if (r.fadeCounter < 255) {
    // Equality plays each sound once, on the 2nd and 14th frames.
    if (r.fadeCounter == 20 || r.fadeCounter == 140) frontendLinks.PlaySound(kSoundShutter);
    DrawFadeCurtain(0, 255 - r.fadeCounter, 100, 340);
    return;
  }
  r.fadeCounter = 255;
  difficultySelect.intro[0] = difficultySelect.intro[1] = 0;
}

// The cursor bar of the row under the cursor: a body and an end piece reaching in towards the
// ratings, mirrored on the right.
void DrawCursorBar(int p, int cursor) {
  // A cursor on any user chart, 4 to 49, lights the fifth row, which they all share.
  const int y = kCursorY[std::clamp(cursor, 0, kPanelRows - 1)];
  if (p == 0) {
    // The left bar's body spans -306..-50 and its end -50..30; the right one is 50..306 and
    // -30..50, with both pieces flipped.
    const int x = PanelX(0) - 20;
    DrawSheetPiece(kRowCursorBody, x, y, kCursorBodyW, kRowHeight, kRowCursor, 128, kCursorSlot);
    DrawSheetPiece(kRowCursorEnd, x + kCursorBodyW, y, kCursorEndW, kRowHeight, kRowCursor, 128,
                   kCursorSlot);
  } else {
    const int right = PanelX(1) + 236 + 20;
    DrawSheetPiece(kRowCursorBody, right - kCursorBodyW, y, kCursorBodyW, kRowHeight, kRowCursor,
                   128, kCursorSlot, false, true);
    DrawSheetPiece(kRowCursorEnd, right - kCursorBodyW - kCursorEndW, y, kCursorEndW, kRowHeight,
                   kRowCursor, 128, kCursorSlot, false, true);
  }
}

// While the options are closed the entry under the cursor is the chart the player takes.
void TakeEntryUnderCursor(int p, DifficultySelectPlayer& r) {
  // Open options freeze the choice taken last.
  if (playModeFlags.optionEntryState[p] != 0) return;
  if (r.cursor >= kEntryBasic && r.cursor <= kEntryManiac) {
    r.chartIndex = r.cursor - kEntryBasic;
    r.chartFileFlag = 0;
  } else if (r.cursor >= kEntryFirstUserChart) {
    r.chartIndex = 3;
    r.chartFileFlag = 1;
  } else {
    // BATTLE clears only the flag; chartIndex keeps the chart taken before it.
    r.chartFileFlag = 0;
  }
}

// A rating of 5 lights feet 0 to 4; 9 or more lights the whole row, 0 or less none.
void DrawFootRow(int rating, int y, int row) {
  for (int k = 0; k < kFootCount; ++k) {
    DrawSheetPiece(kFootIcon, -63 + 14 * k, y, 16, 24, row, k < rating ? kLitGrey : kUnlitGrey,
                   kFootSlot);
  }
}

}  // namespace

void DrawDifficultyPanels() {
  // BATTLE is lit only when both records allow it, whichever panel is drawn.
  const bool battle =
      difficultyPlayers[0].battleAllowed != 0 && difficultyPlayers[1].battleAllowed != 0;
  for (int p = 0; p < kPlayerCount; ++p) {
    if (!IsPlaying(p)) continue;
    DifficultySelectPlayer& r = difficultyPlayers[p];
    const int x = PanelX(p);
    for (int i = 0; i < kDifficultyStandardEntries; ++i) {
      const int grey = i == kEntryBattle && !battle ? kUnlitGrey : kLitGrey;
      DrawText(kLabels[i], LabelX(p), kLabelY[i], kLabelRows[i], grey);
    }
    if (r.entryCount > kEntryFirstUserChart) {
      // The fifth row shows the first user chart until the cursor goes past it. The check above
      // keeps the clamp's upper bound from falling below its lower one.
      const int shown = std::clamp(r.cursor, kEntryFirstUserChart, r.entryCount - 1);
      DrawText(r.entryNames[shown], LabelX(p), kLabelY[4], kLabelRows[4], kLitGrey);
    }
    DrawCursorBar(p, r.cursor);
    DrawSheetPiece(kPanelTop, x, kPanelTopY, kPanelTop.w, kPanelTop.h, kRowPanel, 128, kPanelSlot);
    for (int i = 0; i < kPanelRows; ++i) {
      DrawSheetPiece(kPanelRow, x, kFirstRowY + kRowHeight * i, kPanelRow.w, kPanelRow.h, kRowPanel,
                     128, kPanelSlot);
    }
    DrawSheetPiece(kPanelBottom, x, kPanelBottomY, kPanelBottom.w, kPanelBottom.h, kRowPanel, 128,
                   kPanelSlot);
    // Drawing the panel also stores the choice, so a cursor move reaches chartIndex only when this
    // runs.
    TakeEntryUnderCursor(p, r);
  }
}

void DrawDifficultyFeet() {
  // Kinds 2 and 3 become rating styles 1 and 2, and kind 0 is raised from -1 to 0.
  const SongRecord* song = sessionGlobals.songRecord;
  // Both records list the same kind of chart: the ratings of that style.
  const int style = std::max(difficultyPlayers[0].chartKind - 1, 0);
  // The battle rating is read from style 0 whatever the players' style.
  DrawFootRow(GetSongFootRating(song, 0, 3), kFeetY[0], kFeetRows[0]);
  for (int d = 0; d < 3; ++d)
    DrawFootRow(GetSongFootRating(song, style, d), kFeetY[d + 1], kFeetRows[d + 1]);
}

void DrawUserChartLevel() {
  for (int p = 0; p < kPlayerCount; ++p) {
    const DifficultySelectPlayer& r = difficultyPlayers[p];
    // Level and difficulty are those ResolveUserChartInfo left in the record; without user charts
    // there is nothing to show.
    if (!IsPlaying(p) || r.entryCount <= kEntryFirstUserChart) continue;
    const int x = p == 0 ? -63 : 21;
    const int row = UserChartDifficultyRow(r.difficulty, r.level);
    // Level 0 gets a dimmed foot.
    DrawSheetPiece(kFootIcon, x, 52, 16, 24, row, r.level == 0 ? 40 : kLitGrey, kFootSlot);
    // The longest text, "x255", fits with room to spare.
    char text[8];
    std::snprintf(text, sizeof text, "x%d", r.level);
    DrawLargeText(text, x + 18, 56, -2, row, kFootSlot, 0, kLitGrey);
  }
}

void DrawDifficultyArrows() {
  for (int p = 0; p < kPlayerCount; ++p) {
    if (!IsPlaying(p)) continue;
    const int x = PanelX(p) + 118 - kArrowUp.w / 2;
    // The flash is kept per direction, not per player, so one player's move lights the arrow on
    // both panels.
    const int up = difficultySelect.arrowFlash[0] > 0 ? 200 : 128;
    const int down = difficultySelect.arrowFlash[1] > 0 ? 200 : 128;
    DrawSheetPiece(kArrowUp, x, kPanelTopY - 34, kArrowUp.w, kArrowUp.h, kRowHighlight, up,
                   kLabelSlot);
    DrawSheetPiece(kArrowDown, x, kPanelBottomY + 50, kArrowDown.w, kArrowDown.h, kRowHighlight,
                   down, kLabelSlot);
  }
}

void DrawDifficultyScreen() {
  // The curtain goes first because it also counts the opening down and clears intro.
  DrawCurtain();
  const int frame = static_cast<int>(sessionGlobals.screenFrame);
  DrawSelectHeader(std::min(frame, kHeaderLastFrame));
  for (int p = 0; p < kPlayerCount; ++p) {
    if (IsPlaying(p)) DrawButtonIcon(1, PanelX(p) + 8, 134, 128, kLabelSlot, 0);
  }
  DrawGroupHeadLabel();
  DrawDifficultyPanels();
  DrawDifficultyFeet();
  DrawUserChartLevel();
}
