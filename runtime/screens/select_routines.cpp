/*
 * Holds the input tests, sprite pieces, stage counting and song choice that the select screens and
 * the game session share. The input tests go through IsPlayerActive before they read a pad, so a
 * shut-out player reads as not pressing. The drawing routines take the next free quad of a layer,
 * and their result is handed to the next call; the option panel also adds rows straight to the
 * ordering table. What lasts between calls is the option-request bytes, the last countdown number
 * and the sorted key list, and ResetSelectRoutines clears these. The rest works on the global
 * session, mode and player records.
 */
#include "runtime/screens/select_routines.h"

#include <cstring>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "pc_psx/pad_predicates.h"
#include "practice/edit_catalogue.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/game_ids.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/option_entry.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"

// Empty until the music select fills it: the first entry ends the list.
int16_t SortedSongKeys[kSortedSongKeyCount] = {-1};

namespace {

// Non-zero lets DrawOptionLine light the player's current option row. Callers write these bytes
// through the pointer from OptionRequestByte.
uint8_t optionRequests[kPlayerCount];
// The number DrawCountdown handled last; a tick sounds only when the new number differs from it.
int lastCountdown = 0;

// The callers below test the result for null before they read a field.
const ImageDescriptor* Image(const char* name) {
  return GetImageDescriptor(FindImageIndex(name));
}

// One quad of a layer: rectangle, texture, palette and colour.
void Quad(int layer, int quad, int x, int y, int w, int h, int u, int v, int tw, int th, int mode,
          int blend, int clutX, int clutY, int r, int g, int b) {
  SpriteQuadSetRect(layer, quad, x, y, w, h);
  SpriteQuadSetUV(layer, quad, u, v, tw, th, mode, blend);
  SpriteQuadSetClut(layer, quad, clutX, clutY);
  SpriteQuadSetColour(layer, quad, r, g, b);
}

// A plain box of the white patch.
void Box(int layer, int quad, int x, int y, int w, int h, int r, int g, int b) {
  const ImageDescriptor& p = WhitePatch;
  Quad(layer, quad, x, y, w, h, p.x, p.y, p.w, p.h, p.colourMode, -1, p.clutX, p.clutY, r, g, b);
}

// Labels lie 8 texels apart in one column, from v 64 for OFF to 168 for STEALTH. Any other text,
// the empty one included, gets 176.
int OptionLabelV(const char* text) {
  static const struct {
    const char* text;
    int v;
  } kLabels[] = {{"OFF", 64},      {"LITTLE", 72},   {"FLAT", 80},     {"LEFT", 88},
                 {"MIRROR", 96},   {"RIGHT", 104},   {"SHUFFLE", 112}, {"L-SHIFT", 120},
                 {"LR-FLIP", 128}, {"R-SHIFT", 136}, {"UD-FLIP", 144}, {"HIDDEN", 152},
                 {"SUDDEN", 160},  {"STEALTH", 168}};
  for (const auto& l : kLabels) {
    if (std::strcmp(l.text, text) == 0) return l.v;
  }
  return 176;
}

// The texts of a player's three option rows.
void OptionTexts(const PlayerRecord& r, int player, const char* texts[3]) {
  // An unset row reads OFF only while the panel is fully open; in the other states it stays empty,
  // and DrawOptionLine can then skip it.
  const char* blank = playModeFlags.optionEntryState[player] == kOptionOpen ? "OFF" : "";
  const uint32_t m = r.settings.modifiers;
  // LITTLE is tested first and so wins over the colour bits; FLAT stands for no colour bit at all.
  texts[0] = (m & kModLittle) != 0 ? "LITTLE" : (m & kModColourMask) == 0 ? "FLAT" : blank;
  // Remaps 0 and 1 both count as none. The six-panel flag goes along because the names depend on
  // the style.
  texts[1] = r.settings.arrowRemap >= 2
                 ? GetModifierName(r.settings.arrowRemap, r.settings.style == kStyleSixPanels)
                 : blank;
  static const char* const kAppearance[4] = {nullptr, "HIDDEN", "SUDDEN", "STEALTH"};
  // The masked bits index the table directly: 2 gives SUDDEN.
  texts[2] = (m & kModAppearanceMask) != 0 ? kAppearance[m & kModAppearanceMask] : blank;
  // DrawOptionLine reads the first character of each text, so a null must not leave here.
  for (int i = 0; i < 3; ++i) {
    if (texts[i] == nullptr) texts[i] = "";
  }
}

}  // namespace

int IsPlayerActive(int player) {
  const int p = player & 1;
  // Under the play variant the other player is refused even when joined; the main player must
  // still have joined.
  if (GetPlayVariantFlag() != 0 && p != playModeFlags.mainPlayer) return 0;
  return playerRecords[p].joinState != 0 ? 1 : 0;
}

int PlayerButtonDown(int player, uint32_t mask) {
  if (!IsPlayerActive(player)) return 0;
  // The mask is compared whole, so two buttons combined match no case and give 0.
  switch (mask) {
    case kButtonStart:
      return IsPadStartHeld(player);
    case kButtonSelect:
      return IsPadSelectHeld(player);
    case kButtonUp:
      return IsPadUpHeld(player);
    case kButtonRight:
      return IsPadRightHeld(player);
    case kButtonDown:
      return IsPadDownHeld(player);
    case kButtonLeft:
      return IsPadLeftHeld(player);
    default:
      return 0;
  }
}

// Same gate and masks as PlayerButtonDown, but it asks for the trigger instead of the held state.
int PlayerButtonPressed(int player, uint32_t mask) {
  if (!IsPlayerActive(player)) return 0;
  switch (mask) {
    case kButtonStart:
      return IsPadStartTriggered(player);
    case kButtonSelect:
      return IsPadSelectTriggered(player);
    case kButtonUp:
      return IsPadUpTriggered(player);
    case kButtonRight:
      return IsPadRightTriggered(player);
    case kButtonDown:
      return IsPadDownTriggered(player);
    case kButtonLeft:
      return IsPadLeftTriggered(player);
    default:
      return 0;
  }
}

// Start counts from framesSinceJoin 21 and screenFrame 9 on. An earlier press is dropped, not kept
// for later.
int PlayerConfirmPressed(int player) {
  return playerRecords[player & 1].framesSinceJoin > 20 && sessionGlobals.screenFrame > 8 &&
                 IsPlayerActive(player) && IsPadStartTriggered(player)
             ? 1
             : 0;
}

int IsFinalStage() {
  const SessionGlobals& s = sessionGlobals;
  // With 3 stages and 2 used, 1 is left and the stage is final; a bonus stage makes it 2 and not
  // final. A course counts as final while anything is left, and a lost stage rules it out in both
  // cases.
  const int left = s.numStages + s.bonusStages - s.usedStages - s.lostStages;
  if (s.course == 0) return left <= 1 && s.lostStages == 0 ? 1 : 0;
  return left != 0 && s.lostStages == 0 ? 1 : 0;
}

int DrawWideSprite(int layer, int quad, int u, int v, int x, int y, int w, int h, int colourMode,
                   int clutX, int clutY, int r, int g, int b, int blend) {
  const int n = w / 64;
  // A width of 150 gives 22 texels at x + 128, then columns at x + 64 and x. An exact multiple of
  // 64 skips the remainder, so no empty quad is used up.
  if (w % 64 != 0) {
    Quad(layer, quad++, x + 64 * n, y, w % 64, h, u + 64 * n, v, w % 64, h, colourMode, blend,
         clutX, clutY, r, g, b);
  }
  for (int k = n - 1; k >= 0; --k) {
    Quad(layer, quad++, x + 64 * k, y, 64, h, u + 64 * k, v, 64, h, colourMode, blend, clutX, clutY,
         r, g, b);
  }
  return quad;
}

// Each side is a cut of one strip image with its own u offset, width and x offset. A missing image
// or a side outside 0 to 3 sets nothing and returns the quad it was given.
int DrawButtonPlate(int layer, int quad, int side, int grey, int x, int y) {
  static constexpr struct {
    int u, w, x;
  } kSides[4] = {{36, 268, 44}, {356, 268, 44}, {304, 300, 28}, {0, 216, 70}};
  const ImageDescriptor* d = Image("hbota_25");
  if (d == nullptr || side < 0 || side > 3) return quad;
  const auto& s = kSides[side];
  return DrawWideSprite(layer, quad, d->x + s.u, d->y, x + s.x, y, s.w, 24, d->colourMode, d->clutX,
                        d->clutY, grey, grey, grey, -1);
}

int DrawItemBar(int layer, int quad, int x, int y, int width, int grey) {
  const ImageDescriptor* d = Image("sssit_25");
  if (d == nullptr) return quad;
  const int v = d->y + 96;
  Quad(layer, quad, x, y, 5, 24, d->x + 64, v, 5, 24, d->colourMode, 1, d->clutX, d->clutY, grey,
       grey, grey);
  // One texel column is stretched between the 5 and 6 wide end caps, so the width must exceed 11:
  // 200 leaves 189 here.
  Quad(layer, quad + 1, x + 5, y, width - 11, 24, d->x + 69, v, 1, 24, d->colourMode, 1, d->clutX,
       d->clutY, grey, grey, grey);
  Quad(layer, quad + 2, x + width - 6, y, 6, 24, d->x + 71, v, 6, 24, d->colourMode, 1, d->clutX,
       d->clutY, grey, grey, grey);
  return quad + 3;
}

int DrawOptionLine(int layer, int quad, int player, int x, int y) {
  const int p = player & 1;
  const PlayerRecord& r = playerRecords[p];
  if (r.settings.style == kStyleNone || r.settings.style == kStyleDoubleSecond) return quad;
  const char* texts[3];
  OptionTexts(r, p, texts);
  // The rows have a fixed place, -320 for player 0 and 259 for player 1; x and y move only the
  // boxes below.
  const int X = p * 579 - 320;
  for (int i = 0; i < 3; ++i) {
    const bool lit = *OptionRequestByte(p) != 0 && i == playModeFlags.optionRow[p];
    // A lit row is drawn even without a text.
    if (!lit && texts[i][0] == '\0') continue;
    const int b = lit ? 185 : 100;
    // The row's plate, then its label, at the front of the ordering table.
    if (i == 0) {
      // This plate is split in two because its first 8 texels end at u 256, the edge of the
      // texture page; the other 54 pixels come from the next page.
      AddSpriteQuad(X, -80, 8, 16, 640, 0, 640, 12, 248, 92, 8, 8, b, b, b, 0, 0);
      AddSpriteQuad(X + 8, -80, 54, 16, 704, 0, 640, 12, 0, 92, 56, 8, b, b, b, 0, 0);
    } else if (i == 1) {
      AddSpriteQuad(X, -48, 62, 16, 704, 0, 640, 12, 56, 92, 64, 8, b, b, b, 0, 0);
    } else {
      AddSpriteQuad(X, -16, 62, 16, 704, 0, 640, 12, 124, 92, 54, 8, b, b, b, 0, 0);
    }
    AddSpriteQuad(X, 32 * i - 66, 62, 16, 640, 0, 640, 0, 112, OptionLabelV(texts[i]), 64, 8, b, b,
                  b, 0, 0);
  }
  const int s = playModeFlags.optionEntryState[p] & 15;
  if (s != 0) {
    // The zoom boxes grow with the low four bits of the state around (x + 35, y + 24): step 4
    // gives 36 by 24.
    Box(layer, quad++, x - 9 * s / 2 + 35, y - 3 * s + 24, 9 * s, 6 * s, 0, 0, 16);
    Box(layer, quad++, x - 9 * s / 2 + 34, y - 3 * s + 23, 9 * s + 2, 6 * s + 2, 128, 128, 128);
  }
  Box(layer, quad++, x - 5, y - 1, 80, 50, 0, 0, 0);
  return quad;
}

int DrawCountdown(int layer, int quad, int elapsed, int limit, int maximum, int unit, int x,
                  int y) {
  if (unit < 1) unit = 1;  // a unit of 0 would divide by zero
  // Rounds up, so a number lasts until its whole unit has passed: with limit 1200 and unit 60,
  // elapsed 900 and 901 both give 5.
  int n = (limit - elapsed + unit - 1) / unit;
  if (n > maximum) n = maximum;
  if (n < 0) n = 0;
  int row = 0;
  if (n <= 5) {
    if (n != lastCountdown && n != 0) playLinks.PlaySoundEffect(kSoundCountdown);
    // Bit 1 of the counter switches the row every two frames; 0 stays in row 7.
    if (n == 0 || (sessionGlobals.frameCounter.load(std::memory_order_relaxed) & 2) != 0) row = 7;
  }
  n %= 100;
  if (n < 10) x -= 7;
  if (IsSelectTimerOff() != 0 && n > 0) n = 99;
  lastCountdown = n;
  // The palette row travels in the top byte of the colour word. The shadow below uses row 6 in the
  // same way.
  quad = DrawNumber(layer, quad, x, y, n, 2, ' ', 0x200CC4u | static_cast<uint32_t>(row) << 24);
  return DrawNumber(layer, quad, x + 4, y + 7, n, 2, ' ', 0x6200CD4u);
}

int GetStyleKind() {
  const uint8_t style = playerRecords[playModeFlags.mainPlayer & 1].settings.style;
  return style == kStyleDouble ? 2 : style == kStyleSixPanels ? 3 : 0;
}

// Leaves the workout mode and the option-request bytes alone, and reads the ending flag afresh
// from the saved options.
int ResetSessionPlayers() {
  for (int p = 0; p < kPlayerCount; ++p) {
    playModeFlags.optionEntryState[p] = 0;
    playModeFlags.optionRow[p] = 0;
    playModeFlags.optionRow0Value[p] = 0;
    playerRecords[p].joinState = 0;
  }
  ClearCourseChartSlots();
  ResetCourseStageCounter();
  playModeFlags.editListLoadState = 0;
  playModeFlags.editSessionBytes[0] = playModeFlags.editSessionBytes[1] = 0;
  playModeFlags.courseEditBytes[0] = playModeFlags.courseEditBytes[1] = 0;
  playModeFlags.goalsPending = 0;
  playModeFlags.stagesPlayedTotal = 0;
  playModeFlags.playTimeTotal = 0;
  flowUtilState.currentMusic = 0;
  sessionGlobals.eventMode = 0;
  playModeFlags.endingFlag = IsEndingFlagSet() != 0 ? 1 : 0;
  return playModeFlags.endingFlag;
}

const SongRecord* ChooseNextStageSong() {
  SessionGlobals& s = sessionGlobals;
  if (playModeFlags.goalsPending == 0) {
    // Both players' slots are asked, each with that player's settings, and player 1's answer is
    // the one that stays.
    for (int p = 0; p < kPlayerCount; ++p)
      s.songRecord = playLinks.GetStageSlot(s.stageIndex + 1, p, &playerRecords[p].settings);
    return s.songRecord;
  }
  const SongRecord* chosen = nullptr;
  if (playModeFlags.endingFlag != 0) {
    // One round of the table from the current song's slot; when every song is locked none is
    // chosen.
    const int from = FindSongIndexByKey(s.songIndex);
    // The current slot comes last, at k equal to the capacity, so a lone unlocked song can follow
    // itself.
    for (int k = 1; k <= kSongTableCapacity && chosen == nullptr; ++k) {
      const SongRecord* song = GetSongByIndex((from + k + kSongTableCapacity) % kSongTableCapacity);
      if (song != nullptr && IsSongLocked(song) == 0) chosen = song;
    }
  } else {
    // The key after the current one in the music select's order; the first key after the
    // list's end, or when the current key is not in it.
    int at = -1;
    for (int i = 0; i < kSortedSongKeyCount && SortedSongKeys[i] >= 0; ++i) {
      if (SortedSongKeys[i] == s.songIndex) {
        at = i;
        break;
      }
    }
    int next = at + 1;
    if (at < 0 || next >= kSortedSongKeyCount || SortedSongKeys[next] < 0) next = 0;
    // An empty list has a negative first key and leaves nothing chosen.
    if (SortedSongKeys[next] >= 0) chosen = FindSongByKey(SortedSongKeys[next]);
  }
  if (chosen != nullptr) s.songRecord = chosen;
  // The counters and both players' values restart even when no song was found.
  s.numStages = 3;
  s.stageIndex = 1;
  s.nextStage = 1;
  s.lostStages = 0;
  s.usedStages = 0;
  for (PlayerRecord& r : playerRecords) {
    r.life = 500;
    r.displayedScore = r.stageStartScore = r.score = 0;
    r.maxCombo = 0;
    r.combo = 0;
  }
  return chosen;
}

int MarkPlayersOut() {
  if (playModeFlags.goalsPending == 0 || playModeFlags.workout == 0) return 0;
  int marked = 0;
  for (int p = 0; p < kPlayerCount; ++p) {
    const PlayerRecord& r = playerRecords[p];
    const uint8_t bit = static_cast<uint8_t>(1 << p);
    if (r.settings.style == kStyleNone || r.settings.style == kStyleDoubleSecond) continue;
    // Skipping marked players makes the result 1 only when a new bit is set. Either goal at 0 is
    // enough.
    if ((playModeFlags.goalsPending & bit) != 0) continue;
    if (r.calorieGoalLeft == 0 || r.timeGoalLeft == 0) {
      playModeFlags.goalsPending |= bit;
      marked = 1;
    }
  }
  return marked;
}

uint8_t* OptionRequestByte(int player) {
  return &optionRequests[player & 1];
}

void ResetSelectRoutines() {
  optionRequests[0] = optionRequests[1] = 0;
  lastCountdown = 0;
  // Bytes of 0xFF make every key -1, so the list reads as empty.
  std::memset(SortedSongKeys, 0xFF, sizeof SortedSongKeys);
}
