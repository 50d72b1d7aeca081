/*
 * Runs the dancer select as a small state machine, one step a frame. EnterDancerSelect places the
 * pictures in VRAM, RunDancerSelect goes from the opening curtain through browsing to the closing
 * curtain, and LeaveDancerSelect gives the VRAM back. The shared dancerSelect holds the choices,
 * phase and timers; browsing changes only the choices, and SetDancersFromChoices passes them to
 * the stage on entry and again at the end. Enter has to come before the first Run, which draws
 * from the VRAM places filled there.
 */
#include "frontend/dancer_select.h"

#include <cstring>

#include "frontend/music_select_list.h"
#include "gameplay/play/player_records.h"
#include "gameplay/stage/dancers.h"
#include "pc_psx/pad_predicates.h"
#include "pc_psx/sound_effects.h"
#include "pc_psx/texture_pages.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/prim_builders.h"
#include "runtime/draw/texture_transfer.h"
#include "runtime/game_ids.h"
#include "runtime/saves/system_data.h"

DancerSelectState dancerSelect = {{0, 6}, DancerPhase::Start, 0, {0, 0}, 0};

namespace {

constexpr int kSlot = 31;  // everything of this screen, curtains first so they stay in front
// VRAM y of each grid row. No row may cross y 256, because DrawScreen splits y into a page base
// and an offset; the cursor frames take 184..231 in between.
constexpr int kPortraitRowY[kDancerRows] = {24, 64, 104, 144, 280, 360, 320, 400};
constexpr int kPictureX = 640;
constexpr int kPictureY = 256;
constexpr int kPictureW = 50;
constexpr int kPictureH = 160;
constexpr uint32_t kScratchSize = 64 * 1024;

uint8_t scratch[kScratchSize];

// Browse, DrawScreen and NextDancerSlot all ask this, so a player without a side of its own
// neither moves, is drawn, nor blocks a dancer.
bool Plays(int player) {
  const uint8_t style = playerRecords[player].settings.style;
  return style != kStyleNone && style != kStyleDoubleSecond;
}

bool DisplayOn() {
  return GetCharacterDisplayOption() != 0;
}

void UploadChoicePicture(int player) {
  const int slot = dancerSelect.choice[player];
  UploadImageKeepSource(kPictureX + 64 * player, kPictureY, kPictureW, kPictureH,
                        GetCharacterPicture(slot),
                        static_cast<uint32_t>(GetCharacterPictureSize(slot)));
}

void SetDancersFromChoices() {
  for (int p = 0; p < kPlayerCount; ++p)
    SetDancerCharacter(p, Plays(p) ? dancerSelect.choice[p] : -1);
}

// Newly pressed directions, and held ones repeating 15 frames after the press and then every
// 5 frames.
uint32_t DirectionBits(int p) {
  uint32_t bits = 0;
  if (IsPadLeftTriggered(p)) bits |= kDancerLeft;
  if (IsPadRightTriggered(p)) bits |= kDancerRight;
  if (IsPadDownTriggered(p)) bits |= kDancerDown;
  if (IsPadUpTriggered(p)) bits |= kDancerUp;
  uint32_t held = 0;
  if (IsPadLeftHeld(p)) held |= kDancerLeft;
  if (IsPadRightHeld(p)) held |= kDancerRight;
  if (IsPadDownHeld(p)) held |= kDancerDown;
  if (IsPadUpHeld(p)) held |= kDancerUp;
  // One counter serves all four directions: changing direction without letting go does not restart
  // the delay, only a frame with nothing held does.
  int32_t& hold = dancerSelect.hold[p];
  if (held == 0) {
    hold = 0;
  } else {
    if (hold > 14) {
      // A press on frame 0 brings hold to 15 after frame 14, so frame 15 repeats. From 11, four
      // more frames lead back to 15, and frame 20 repeats again.
      hold = 11;
      bits |= held;
    } else {
      hold += 1;
    }
  }
  return bits;
}

int Browse() {
  for (int p = 0; p < kPlayerCount; ++p) {
    if (!Plays(p)) continue;
    const uint32_t bits = DirectionBits(p);
    // Each bit is a step of its own from the choice the previous one left, so a diagonal can move
    // twice in one frame. Player 0 goes first; player 1 then finds the new slot taken.
    for (uint32_t bit : {kDancerLeft, kDancerRight, kDancerDown, kDancerUp}) {
      if ((bits & bit) == 0) continue;
      const int next = NextDancerSlot(p, bit);
      if (next == dancerSelect.choice[p]) continue;
      // Must be set before the upload, which reads the slot from choice.
      dancerSelect.choice[p] = next;
      UploadChoicePicture(p);
      EvictCoveredTexturePages();
      PlaySound(kSoundCursor);
    }
  }
  for (int p = 0; p < kPlayerCount; ++p) {
    if (Plays(p) && IsPadStartTriggered(p)) {
      // The opening curtain left the timer at 15; without this reset the closing one would end
      // after a single frame.
      dancerSelect.timer = 0;
      dancerSelect.phase = DancerPhase::CurtainOut;
      return 2;
    }
  }
  return 1;
}

// What is added first stays in front, hence the order: cursor frames, portraits, large pictures,
// backdrop last.
void DrawScreen() {
  DancerSelectState& d = dancerSelect;
  d.blink += 1;
  // A 16-frame pulse: 128 up to 184 in steps of 8, then 192 down to 136.
  const int grey = (d.blink & 8) != 0 ? (24 - (d.blink & 7)) * 8 : 128 + 8 * (d.blink & 7);
  for (int p = 0; p < kPlayerCount; ++p) {
    if (!Plays(p)) continue;
    const int s = d.choice[p];
    // The frames are 8-bit, two texels to a VRAM word, so 836 lies 8 texels into the page at 832.
    // Each frame starts 5 pixels left of and above its portrait.
    AddSpriteQuad(48 * (s % kDancerColumns) - 144, 48 * (s / kDancerColumns) - 179, 49, 48, 832, 0,
                  640, 497, 2 * (836 - 832) + 56 * p, 184, 49, 48, grey, grey, grey,
                  static_cast<int32_t>(0x80000000u | kSlot), static_cast<int32_t>(0x80000011u));
  }
  for (int s = 0; s < kDancerSlots; ++s) {
    if (!IsCharacterAvailable(s)) continue;
    const int x = DancerPortraitX(s);
    // Columns 0..2 lie 4, 24 and 44 words into page 832, columns 3..5 at 0, 20 and 40 in page 896,
    // so a portrait 20 words wide never crosses a page edge.
    const int page = x / 64 * 64;
    const int y = DancerPortraitY(s);
    AddSpriteQuad(48 * (s % kDancerColumns) - 139, 48 * (s / kDancerColumns) - 174, 39, 39, page,
                  y & ~255, 0, 0, x - page, y & 255, 20, 40, 128, 128, 128, kSlot, 2);
  }
  for (int p = 0; p < kPlayerCount; ++p) {
    if (Plays(p)) DrawDancerPicture(45 + 455 * p, 184, p);
  }
  AddSpriteQuad(-320, -240, 640, 480, 640, 0, 640, 496, 0, 0, 256, 240, 128, 128, 128, kSlot, 0);
}

}  // namespace

// Up and down wrap within the column, left and right run on through all slots: right of 5 is 6,
// right of 47 is 0. Adding the count before subtracting keeps the remainder from going negative.
int StepDancerSlot(int slot, uint32_t direction) {
  const int column = slot % kDancerColumns, row = slot / kDancerColumns;
  switch (direction) {
    case kDancerUp:
      return ((row + kDancerRows - 1) % kDancerRows) * kDancerColumns + column;
    case kDancerDown:
      return ((row + 1) % kDancerRows) * kDancerColumns + column;
    case kDancerRight:
      return (slot + 1) % kDancerSlots;
    case kDancerLeft:
      return (slot + kDancerSlots - 1) % kDancerSlots;
    default:
      return slot;
  }
}

int NextDancerSlot(int player, uint32_t direction) {
  const int from = dancerSelect.choice[player];
  const int other = player ^ 1;
  int slot = from;
  for (int k = 0; k < kDancerSlots; ++k) {
    slot = StepDancerSlot(slot, direction);
    // Back at the start nothing was free: after 8 steps vertically, 48 horizontally, or at once
    // for an unknown direction.
    if (slot == from) break;
    const bool taken = Plays(other) && dancerSelect.choice[other] == slot;
    if (IsCharacterAvailable(slot) && !taken) return slot;
  }
  return from;
}

int DancerPortraitX(int slot) {
  return 836 + 20 * (slot % kDancerColumns);
}
int DancerPortraitY(int slot) {
  return kPortraitRowY[(slot / kDancerColumns) % kDancerRows];
}

int UploadImageKeepSource(int x, int y, int w, int h, const uint8_t* image, int32_t length) {
  // The sign is tested before the cast, which would turn a negative length into a huge one.
  if (image == nullptr || length <= 0 || static_cast<uint32_t>(length) > kScratchSize) return 0;
  std::memcpy(scratch, image, static_cast<size_t>(length));
  return CreateTexturePageFromImage(x, y, w, h, scratch, static_cast<uint32_t>(length)) != nullptr
             ? 1
             : 0;
}

void DrawDancerPicture(int x, int y, int player) {
  AddSpriteQuad(x - 320, y - 240, 100, 160, kPictureX + 64 * player, kPictureY, 0, 0, 0, 0,
                kPictureW, kPictureH, 128, 128, 128, kSlot, 2);
}

void EnterDancerSelect() {
  ReleaseVramArea(640, 0, 384, 512);
  if (!DisplayOn()) return;
  UpdateCharacterAvailability();
  SetDancersFromChoices();
  TexTransSub2(&DancerSelectListHolder);
  for (int p = 0; p < kPlayerCount; ++p) UploadChoicePicture(p);
  // Slots 0..23 came with the list above as whole rows; the others are uploaded one by one.
  for (int s = 24; s < kDancerSlots; ++s) {
    if (!IsCharacterAvailable(s)) continue;
    UploadImageKeepSource(DancerPortraitX(s), DancerPortraitY(s), 20, 40, GetCharacterPortrait(s),
                          GetCharacterPortraitSize(s));
  }
  EvictCoveredTexturePages();
  dancerSelect.phase = DancerPhase::Start;
}

int RunDancerSelect() {
  WheelVariantFlag() = 1;
  // Leaves before any dancer is set, so the current ones stay.
  if (!DisplayOn()) return 4;
  DancerSelectState& d = dancerSelect;
  int result = 1;
  switch (d.phase) {
    case DancerPhase::Start:
      d.timer = 0;
      d.hold[0] = d.hold[1] = 0;
      d.phase = DancerPhase::CurtainIn;
      break;
    case DancerPhase::CurtainIn:
      if (d.timer == 2 || d.timer == 10) PlaySound(kSoundShutter);
      // Fades from 255 at timer 0 to 17 at timer 14; the closing curtain runs from 0 to 238, and
      // Done draws the full 255.
      DrawFadeCurtain(kSlot, 255 - d.timer * 255 / 15, 100, 380);
      if (++d.timer >= 15) d.phase = DancerPhase::Browse;
      break;
    case DancerPhase::Browse:
      result = Browse();
      break;
    case DancerPhase::CurtainOut:
      if (d.timer == 2 || d.timer == 10) PlaySound(kSoundShutter);
      DrawFadeCurtain(kSlot, d.timer * 255 / 15, 100, 380);
      if (++d.timer >= 15) d.phase = DancerPhase::Done;
      break;
    case DancerPhase::Done:
      DrawFadeCurtain(kSlot, 255, 52, 448);
      SetDancersFromChoices();
      // Ready for another round, while the choices stay.
      d.phase = DancerPhase::Start;
      return 4;
  }
  DrawScreen();
  return result;
}

void LeaveDancerSelect() {
  ReleaseVramArea(640, 0, 384, 512);
}

void ResetDancerSelect() {
  dancerSelect = DancerSelectState{};
  dancerSelect.choice[0] = 0;
  // The cleared state has both players on slot 0; they must start on different dancers.
  dancerSelect.choice[1] = 6;
}
