/*
 * Steps each player's option panel by one frame and turns pad presses into changes of that
 * player's stage settings. The two public step functions differ in the open and close tests they
 * hand to StepEntry, which moves the entry state, reads directions while the panel is open and
 * passes left and right to ChangeValue. Panel state, row and the first row's value live in
 * playModeFlags; the chosen options go to playerRecords. In double play the edited record is
 * copied to the other one. NormalisePlayerOptions works on the records alone and does not look at
 * the panel state.
 */
#include "runtime/screens/option_entry.h"

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/select_routines.h"

namespace {

constexpr uint32_t kPadOpenBit = 0x100;
constexpr uint32_t kPadCloseBits = 0x920;
constexpr int kKeyF2 = 0x3C;
constexpr int kKeyF3 = 0x3D;

bool EitherDouble() {
  return playerRecords[0].settings.style == kStyleDouble ||
         playerRecords[1].settings.style == kStyleDouble;
}

void CopyOptionsToOther(int from) {
  const StageSettings& src = playerRecords[from].settings;
  StageSettings& dst = playerRecords[from ^ 1].settings;
  dst.arrowRemap = src.arrowRemap;
  // The low six modifier bits are taken over while the receiver keeps its higher ones: 0xF00
  // receiving 0x01 becomes 0xF01.
  dst.modifiers = (dst.modifiers & ~0x3Fu) | (src.modifiers & 0x3Fu);
}

// In double play only "none" and the mirror are kept.
void ApplyDoubleRemapRule() {
  if (!EitherDouble()) return;
  const int d = playerRecords[0].settings.style == kStyleDouble ? 0 : 1;
  const uint8_t remap = playerRecords[d].settings.arrowRemap;
  // The double record's value is tested, but both records are reset, so they stay equal.
  if (remap != 1 && remap != 3) {
    playerRecords[0].settings.arrowRemap = 1;
    playerRecords[1].settings.arrowRemap = 1;
  }
}

void ChangeValue(int r, int delta) {
  StageSettings& s = playerRecords[r].settings;
  switch (playModeFlags.optionRow[r]) {
    case 0: {
      // Adding 3 before the remainder keeps a step left from 0 in range: (0 - 1 + 3) % 3 = 2.
      const uint8_t v = static_cast<uint8_t>((playModeFlags.optionRow0Value[r] + delta + 3) % 3);
      playModeFlags.optionRow0Value[r] = v;
      // Value 2 sets no bit of its own, so the bits of the earlier choice have to go first.
      s.modifiers &= ~0x34u;
      if (v == 0)
        s.modifiers |= 0x10u;
      else if (v == 1)
        s.modifiers |= kModLittle;
      break;
    }
    case 1: {
      if (EitherDouble()) {
        s.arrowRemap = s.arrowRemap == 1 ? 3 : 1;
        break;
      }
      const bool sixPanelVariant = GetPlayVariantFlag() != 0 && s.style == kStyleSixPanels;
      // Gives 6 to 13, clear of the fixed values 1 to 5; a flowFrame of 10 gives 2 + 6 = 8.
      const uint8_t shuffle = static_cast<uint8_t>((sessionGlobals.flowFrame & 7) + 6);
      const uint8_t v = s.arrowRemap;
      // From a shuffle value, right returns to 1 and left goes to the last fixed value, which is 5
      // for the six-panel variant and 4 otherwise.
      if (delta > 0) {
        if (v >= 1 && v <= 3)
          s.arrowRemap = v + 1;
        else if (v == 4)
          s.arrowRemap = sixPanelVariant ? 5 : shuffle;
        else if (v == 5)
          s.arrowRemap = shuffle;
        else
          s.arrowRemap = 1;
      } else {
        if (v == 1)
          s.arrowRemap = shuffle;
        else if (v >= 2 && v <= 5)
          s.arrowRemap = v - 1;
        else
          s.arrowRemap = sixPanelVariant ? 5 : 4;
      }
      break;
    }
    case 2:
      // The sum is masked before it is put back, so a carry or borrow cannot reach the
      // neighbouring modifier bits.
      s.modifiers = (s.modifiers & ~kModAppearanceMask) |
                    ((s.modifiers + static_cast<uint32_t>(delta)) & kModAppearanceMask);
      break;
    default:
      break;
  }
}

struct EntryTests {
  bool (*open)(int player);
  bool (*close)(int player);
};

bool PadOpen(int player) {
  return (PadSnapshot.rawPads[player].pressed & kPadOpenBit) != 0;
}
bool PadClose(int player) {
  return (PadSnapshot.rawPads[player].pressed & kPadCloseBits) != 0;
}
bool RequestOpen(int player) {
  return *OptionRequestByte(player) != 0;
}
// Closing also clears the request byte; if it stayed set, RequestOpen would open the panel again
// once the state was back at 0.
bool KeyClose(int player) {
  if (playLinks.IsKeyTriggered(player == 0 ? kKeyF2 : kKeyF3) == 0) return false;
  *OptionRequestByte(player) = 0;
  return true;
}

void StepEntry(const EntryTests& tests) {
  for (int i = 0; i < kPlayerCount; ++i) {
    int r = i;
    // With this style kind both players' input goes to the main player's panel, so r can be the
    // same in both passes.
    if (GetStyleKind() == 2) {
      r = playModeFlags.mainPlayer & 1;
    } else {
      const uint8_t style = playerRecords[i].settings.style;
      if (style == kStyleNone || style == kStyleDoubleSecond) continue;
    }
    uint8_t& state = playModeFlags.optionEntryState[r];
    if (state == kOptionClosed || state == 16) {
      if (tests.open(i)) {
        state = 1;
        playLinks.PlaySound(kSoundOpen);
      }
    } else if (state >= 1 && state <= 7) {
      // Counting only in the owner's pass keeps a shared panel from advancing twice per frame.
      if (i == r) ++state;
    } else if (state == kOptionOpen) {
      if (tests.close(i)) {
        state = kOptionCloseStart;
        playLinks.PlaySound(kSoundCancel);
      }
    } else if (state == kOptionClosingDone) {
      state = kOptionClosed;
    } else if (state >= 18 && state <= 23) {
      if (i == r) --state;
    }
    // A pass that has just reached state 8 goes on to read the directions at once.
    if (state != kOptionOpen) continue;
    if (playLinks.PadTriggered(i, kDirRight)) {
      ChangeValue(r, +1);
    } else if (playLinks.PadTriggered(i, kDirLeft)) {
      ChangeValue(r, -1);
    } else if (playLinks.PadTriggered(i, kDirUp)) {
      playModeFlags.optionRow[r] = static_cast<uint8_t>((playModeFlags.optionRow[r] + 2) % 3);
      continue;
    } else if (playLinks.PadTriggered(i, kDirDown)) {
      playModeFlags.optionRow[r] = static_cast<uint8_t>((playModeFlags.optionRow[r] + 1) % 3);
      continue;
    }
    // Reached with or without a value change while the panel is open; row moves have already left
    // the pass.
    if (EitherDouble()) CopyOptionsToOther(r);
  }
  ApplyDoubleRemapRule();
}

}  // namespace

int StepPlayerOptionEntry() {
  StepEntry(EntryTests{PadOpen, PadClose});
  return 0;
}

int StepPlayerOptionEntryAlt() {
  StepEntry(EntryTests{RequestOpen, KeyClose});
  return 0;
}

void NormalisePlayerOptions() {
  for (int p = 0; p < kPlayerCount; ++p) {
    ApplyDoubleRemapRule();
    StageSettings& s = playerRecords[p].settings;
    if (s.style != kStyleSixPanels && s.arrowRemap == 5) s.arrowRemap = 1;
  }
  // Copying after the clean-up hands over a remap that is already 1 or 3.
  for (int p = 0; p < kPlayerCount; ++p) {
    if (playerRecords[p].settings.style == kStyleDouble) {
      CopyOptionsToOther(p);
      break;
    }
  }
}
