/*
 * Runs the endless set-up screen one frame a call, with sessionGlobals.screenFrame as the timeline
 * that decides what has slid in and when the pads are read. RunEndlessSetup fills the sprite
 * layers, draws them and only then takes input, so a change made in one frame is seen in the next.
 * The cursor, option values, hold counters and pending steps live in the global endlessFlow, which
 * the row drawing reads and the input steps change. Sounds, character lookups and the picture
 * upload go through the function pointers of endlessLinks.
 */
#include "gameplay/session/endless_setup.h"

#include <algorithm>

#include "gameplay/play/player_records.h"
#include "gameplay/session/endless_cells.h"
#include "gameplay/session/endless_flow.h"
#include "gameplay/session/endless_links.h"
#include "gameplay/session/endless_score.h"
#include "gameplay/session/game_session.h"
#include "pc_psx/geometry.h"
#include "pc_psx/pad_predicates.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/image_drawers.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/game_ids.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/select_routines.h"

namespace {

constexpr int kOpaque = -1;
constexpr int kTitleLayer = 0;  // title and best-record panel
constexpr int kRowLayer = 1;
constexpr int kSpareLayer = 2;
// By this frame the build-up is over: the last row starts at 32 + 2 x 6 = 44 and has arrived at
// 52.
constexpr int kInputFrame = 64;

constexpr int kSongPreviewTrack = 5;

// The character picture's place: 50 x 160 16-bit pixels, shown stretched to 100 wide.
constexpr int kPictureX = 906;
constexpr int kPictureY = 24;
constexpr int kPictureW = 50;
constexpr int kPictureH = 160;

constexpr uint32_t kLabelStyle = 0x0C0C0CC5;
constexpr uint32_t kStageStyle = 0x200CC4;
constexpr uint32_t kDigitStyle = 0x100C0F;
constexpr uint32_t kDimDigitStyle = 0xE100C0F;
constexpr int kBestStageShown = 9999;

// Looked up by name on each call; the callers leave their drawing out when it gives null.
const ImageDescriptor* Image(const char* name) {
  return GetImageDescriptor(FindImageIndex(name));
}

bool CharacterRowShown() {
  return GetCharacterDisplayOption() != 0;
}

// Drawing and cursor wrap both take their end from here, so the cursor can't step onto a row that
// isn't shown.
int LastRow() {
  return CharacterRowShown() ? kEndlessRowDancer : kEndlessRowBreak;
}

int Sign(int v) {
  return (v > 0) - (v < 0);
}

// Rows slide in from the right one after another; the cursor row pulses once it has arrived.
void DrawRows(int f) {
  const EndlessFlow& e = endlessFlow;
  const ImageDescriptor* labels = Image("gslit_25");
  if (labels == nullptr) return;
  int quad = 0;
  for (int i = 0; i <= LastRow(); ++i) {
    // Each row has its own clock, two frames behind the row above: row 3 starts at frame 38. The
    // offset falls from 581 at c = 0 to 72 at c = 7, and the row stands still from 8 on.
    const int c = std::max(0, f - 32 - 2 * i);
    int offset = 0;
    if (c < 8) {
      offset = (8 - c) * 581 / 8;
      // c is 7 in a single frame for each row, so the sound plays once as the row arrives.
      if (c == 7) endlessLinks.PlaySound(kSoundSlideIn);
    }
    int grey = 128;
    if (i == e.cursor && c >= 8) {
      const int s = rsin(static_cast<int>(sessionGlobals.frameCounter.load() * 128u + 3000u));
      // A full sine turn is 4096 units at 128 a frame, so the pulse repeats every 32 frames. The
      // grey swings between 162 and 184, brighter than the 128 of the resting rows throughout.
      grey = ((((s + 4096) >> 7) + 32) / 3) + 152;
    }
    const int y = 24 * i - 93;
    if (i == kEndlessRowDancer) {
      quad = DrawWideSprite(kRowLayer, quad, labels->x, labels->y + kEndlessDancerLabelV,
                            offset - 261, y, kEndlessDancerLabelW, 24, labels->colourMode,
                            labels->clutX, labels->clutY, grey, grey, grey, kOpaque);
      // This row has a label but no value cell, and skipping ahead keeps its index away from the
      // cell table.
      continue;
    }
    quad = DrawWideSprite(kRowLayer, quad, labels->x, labels->y + kEndlessLabelV + 24 * i,
                          offset - 261, y, kEndlessLabelW, 24, labels->colourMode, labels->clutX,
                          labels->clutY, grey, grey, grey, kOpaque);
    const int value = std::clamp(e.options[i], 0, kEndlessMaxValues - 1);
    const EndlessCell cell = EndlessValueCells[i][value];
    // The previous values are saved just before a change, so they differ in the one frame that
    // follows it. The nudge has by then gone from 6 to 5, which puts the new cell 10 pixels to the
    // right.
    const int nudge = e.options[i] != e.previousOptions[i] ? 2 * e.nudge : 0;
    quad = DrawWideSprite(kRowLayer, quad, 2 * cell.x, cell.y, offset - 115 + nudge, y,
                          kEndlessCellW, kEndlessCellH, 1, kEndlessCellClutX, kEndlessCellClutY,
                          grey, grey, grey, kOpaque);
  }
  SpriteLayerSetCount(kRowLayer, quad);
}

// The value of a row stepped by one, wrapping; the dancer row steps the character slot to the
// next one available, looking at each slot once.
void ChangeValue(int step) {
  EndlessFlow& e = endlessFlow;
  if (e.cursor == kEndlessRowDancer) {
    int slot = e.dancerSlot;
    // Counting the slots tried ends the search even when none is available; the slot then stays as
    // it was.
    for (int k = 0; k < kEndlessCharacterSlots; ++k) {
      slot = step < 0 ? (slot <= 0 ? kEndlessCharacterSlots - 1 : slot - 1)
                      : (slot + 1 >= kEndlessCharacterSlots ? 0 : slot + 1);
      if (endlessLinks.IsCharacterAvailable(slot)) {
        e.dancerSlot = slot;
        break;
      }
    }
    endlessLinks.PlaySound(kSoundChange);
    SetEndlessDancer(e.dancerSlot);
    // Leaves before the code below, so the dancer row's own entry in the options isn't stepped.
    return;
  }
  const int row = std::clamp<int>(e.cursor, 0, kEndlessRowBreak);
  // At least one value is assumed, so a row with a count of 0 stays at 0 instead of going to -1.
  const int count = std::max(1, e.optionCounts[row]);
  int& v = e.options[row];
  if (step < 0) {
    v = v <= 0 ? count - 1 : v - 1;
  } else {
    v = v >= count - 1 ? 0 : v + 1;
  }
  endlessLinks.PlaySound(kSoundChange);
}

void MoveCursor(int step) {
  EndlessFlow& e = endlessFlow;
  const int last = LastRow();
  if (step < 0) {
    // Should the dancer row vanish while the cursor is on it, a step up lands on the new last row
    // and a step down on the first.
    e.cursor = e.cursor <= 0 ? last : e.cursor - 1;
  } else {
    e.cursor = e.cursor >= last ? 0 : e.cursor + 1;
  }
  endlessLinks.PlaySound(kSoundCursor);
}

}  // namespace

int EndlessRepeatSteps(int32_t* counter, bool held, bool pressed) {
  *counter = held ? *counter + 1 : 0;
  int steps = pressed ? 1 : 0;
  // The counter is 1 on the first held frame. 16 itself is shut out by the comparison, so the
  // first repeat comes at 20, then 24 and 28.
  if (held && *counter > 16 && *counter % 4 == 0) ++steps;
  return steps;
}

void SetEndlessDancer(int slot) {
  // Both players lose their character first, so that only the main player has one afterwards.
  endlessLinks.SetDancerCharacter(0, -1);
  endlessLinks.SetDancerCharacter(1, -1);
  endlessLinks.SetDancerCharacter(playModeFlags.mainPlayer & 1, endlessFlow.dancerSlot);
  const uint8_t* picture = endlessLinks.GetCharacterPicture(slot);
  const int32_t size = endlessLinks.GetCharacterPictureSize(slot);
  // Without picture data nothing is uploaded, and the area keeps the picture it had.
  if (picture != nullptr && size > 0)
    endlessLinks.UploadImageKeepSource(kPictureX, kPictureY, kPictureW, kPictureH, picture, size);
}

void DrawEndlessDancerPicture(int x, int y) {
  // Moves the origin from the top-left corner to the centre of the screen: (494, 147) becomes
  // (174, -93). The texture column is counted within a 64-wide page, 906 % 64 = 10.
  AddSpriteQuad(x - 320, y - 240, 2 * kPictureW, kPictureH, kPictureX, kPictureY, kPictureX,
                kPictureY, kPictureX % 64, kPictureY, kPictureW, kPictureH - 1, 128, 128, 128, 1,
                2);
}

int DrawEndlessBestRecord(int layer, int first) {
  if (HasEndlessBestRecord() == 0) return first;
  int q = first;
  q = DrawText(layer, q, -260, 118, "|", kLabelStyle);
  q = DrawText(layer, q, -248, 118, "STAGE", kLabelStyle);
  const int stage = std::clamp<int>(GetSaveRecordsArea()->bestStage, 0, kBestStageShown);
  int digits = 1;
  // Counts the digits from 1, so that a stage of 0 still shows one.
  for (int v = stage; v >= 10; v /= 10) ++digits;
  q = DrawNumber(layer, q, -180, 110, stage, digits, '0', kStageStyle);
  q = DrawText(layer, q, -260, 142, "|", kLabelStyle);
  q = DrawText(layer, q, -248, 150, "SCORE", kLabelStyle);
  BigNumber best;
  ReadEndlessBestTotal(&best);
  int shown = 0;
  // Finds the highest group in use and so the number's length: with 9, 1234 and 5678 it stops at g
  // = 2 and gets 8 + 1 = 9 digits. The positions above that are drawn as dim zeros.
  for (int g = 7; g >= 0 && shown == 0; --g) {
    const int t = best.group[g];
    if (t != 0) shown = 4 * g + (t >= 1000 ? 4 : t >= 100 ? 3 : t >= 10 ? 2 : 1);
  }
  int x = -200;
  static constexpr int kPowers[4] = {1, 10, 100, 1000};
  for (int i = 31; i >= 0; --i) {
    if (i < shown) {
      // Position i counts from the ones: i = 5 lies in group 1 at the tens, so 1234 / 10 % 10
      // gives 3.
      const int digit = best.group[i / 4] / kPowers[i % 4] % 10;
      q = DrawNumber(layer, q, x, 152, digit, 1, '0', kDigitStyle);
    } else {
      q = DrawNumber(layer, q, x, 152, 0, 1, '0', kDimDigitStyle);
    }
    // The wider gap after positions 30, 27 and so on sets the digits in threes.
    x += i % 3 == 0 ? 15 : 12;
  }
  return q;
}

int RunEndlessSetup() {
  EndlessFlow& e = endlessFlow;
  const int f = static_cast<int>(sessionGlobals.screenFrame);
  // Holding Select freezes the display, which ends the set-up screen.
  CheckPlayerQuit();
  RequestSongPreview(kSongPreviewTrack);
  ++playerRecords[playModeFlags.mainPlayer & 1].framesSinceJoin;
  if (f == 5 || f == 22) endlessLinks.PlaySound(kSoundShutter);

  static constexpr int kDepths[3] = {23, 28, 30};
  for (int layer = 0; layer < 3; ++layer) {
    SpriteLayerSetType(layer, kLayoutOwnerFilled);
    SpriteLayerSetBlend(layer, kOpaque);
    SpriteLayerSetDepth(layer, kDepths[layer]);
  }
  int quad = 0;
  if (f >= 22 && HasEndlessBestRecord() != 0) quad = DrawEndlessBestRecord(kTitleLayer, quad);
  if (const ImageDescriptor* title = Image("gslit_25"); title != nullptr) {
    // The title moves about 29 pixels a frame, from -624 at frame 16 to -154 at frame 32, and the
    // minimum then stops it at -134.
    const int x = std::min(-150, (f - 16) * 470 / 16 - 640) + 16;
    quad = DrawWideSprite(kTitleLayer, quad, title->x, title->y, x, -224, kEndlessTitleW, 24,
                          title->colourMode, title->clutX, title->clutY, 128, 128, 128, kOpaque);
  }
  SpriteLayerSetCount(kTitleLayer, quad);
  if (const ImageDescriptor* backdrop = Image("gslbk_16"); backdrop != nullptr && f > 16) {
    // Past the screen's width the wipe has nothing more to cover.
    const int width = std::min((f - 16) * 640 / 16, 640);
    DrawImage(0, 31, 128, -320, -240, width, 480, backdrop);
  }
  if (f >= 34) DrawRows(f);
  if (f >= 49 && CharacterRowShown()) DrawEndlessDancerPicture(494, 147);
  // The layer was set up above with the others, and a count of 0 keeps quads left from earlier
  // from being drawn.
  SpriteLayerSetCount(kSpareLayer, 0);
  for (int layer = 0; layer < 3; ++layer) SpriteLayerDraw(layer);
  if (f < kInputFrame) return 0;

  int vertical = 0, horizontal = 0;
  bool confirmed = false;
  for (int p = 0; p < kPlayerCount; ++p) {
    // Counters are kept by direction and player, so each pad repeats on its own. The steps of both
    // pads are summed: opposite inputs cancel, and Sign below cuts a larger sum to one step.
    vertical -= EndlessRepeatSteps(&e.holdCounters[0][p], IsPadUpHeld(p), IsPadUpTriggered(p));
    vertical += EndlessRepeatSteps(&e.holdCounters[1][p], IsPadDownHeld(p), IsPadDownTriggered(p));
    horizontal -=
        EndlessRepeatSteps(&e.holdCounters[2][p], IsPadLeftHeld(p), IsPadLeftTriggered(p));
    horizontal +=
        EndlessRepeatSteps(&e.holdCounters[3][p], IsPadRightHeld(p), IsPadRightTriggered(p));
    if (IsPadStartTriggered(p)) {
      endlessLinks.PlaySound(kSoundDecide);
      confirmed = true;
    }
  }
  if (horizontal != 0) {
    e.pendingChange = Sign(horizontal);
    e.nudge = 6;
  }
  e.nudge = std::max(0, e.nudge - 1);
  // Has to come before the change, or the next frame would find no difference to nudge.
  std::copy(std::begin(e.options), std::end(e.options), e.previousOptions);
  if (vertical != 0) e.pendingMove = Sign(vertical);
  if (e.pendingChange != 0) {
    // Goes before the cursor move, so with both pressed in one frame the change applies to the row
    // the cursor was on.
    ChangeValue(e.pendingChange);
    e.pendingChange = 0;
  }
  // Arrangements apply to single play only.
  if (e.options[kEndlessRowStyle] != 0) e.options[kEndlessRowArrange] = 0;
  if (e.pendingMove != 0) {
    MoveCursor(e.pendingMove);
    e.pendingMove = 0;
  }
  const int dancerIndex = std::clamp(e.options[kEndlessRowDancer], 0, kEndlessDancerCount - 1);
  for (PlayerRecord& r : playerRecords) r.dancer = EndlessDancerTable[dancerIndex];
  // Looked at last, so the song count sees the values as this frame has left them.
  if (confirmed) {
    // A run needs a song: with none for the chosen style the screen stays.
    if (CountEndlessSongs() > 0) return 4;
    endlessLinks.PlaySound(kSoundCancel);
  }
  // Takes back the step the caller adds before each call, so the next frame is again the input
  // frame and the build-up sounds don't repeat.
  if (f > 30) --sessionGlobals.screenFrame;
  return 1;
}
