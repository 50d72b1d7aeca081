/*
 * Runs the name-entry and delete boxes one frame at a time, with their state kept in Profiles
 * between calls. The public entry points read the pad and pass the buttons to the Step functions,
 * which can also be called with buttons of the caller's choosing. A name is edited as slots of
 * character indexes, turned into text every editing frame, and handed to profile creation or
 * renaming on Start. A set startPending makes the next step begin a fresh entry.
 */
#include "workout/profile_name_entry.h"

#include <cstring>

#include "pc_psx/pad_predicates.h"
#include "pc_psx/sound_effects.h"
#include "runtime/draw/prim_builders.h"
#include "runtime/draw/proportional_fonts.h"
#include "workout/workout_profiles.h"

namespace {

constexpr int kSoundConfirm = 780;
constexpr int kSoundCharacter = 785;
constexpr int kSoundAnswer = 794;
constexpr int kSoundCancel = 792;
constexpr int kLastSlot = kProfileNameLength - 1;
constexpr int kEntryY = 40;
constexpr int kCharPitch = 24;
constexpr int kOtText = 1;
constexpr int kOtBox = 2;

int SideX(int player) {
  return (player & 1) == 0 ? -160 : 160;
}

int8_t CharIndex(char c) {
  const char* at = std::strchr(kProfileNameChars, c);
  // strchr also finds the terminator, so '\0' is ruled out separately; a character outside the
  // table becomes index 0.
  return c != '\0' && at != nullptr ? static_cast<int8_t>(at - kProfileNameChars) : 0;
}

void Box(int x, int y, int w, int h) {
  RectPrimParams r{};
  r.x = static_cast<int16_t>(x);
  r.y = static_cast<int16_t>(y);
  r.w = static_cast<int16_t>(w);
  r.h = static_cast<int16_t>(h);
  r.colourCode = MakePrimColourCode(0x402010, 0, kPrimTile);
  r.otSlot = kOtBox;
  AddRectPrim(r);
}

void Begin(int player, NameEntryState& e) {
  PlaySound(kSoundConfirm);
  e.cursor = 0;
  for (int8_t& slot : e.slots) slot = kBlankSlot;
  if (Profiles.actionState[player] == kActionStateRename) {
    // The old name is saved now because each editing frame overwrites entryName, and the rename
    // needs both.
    std::memcpy(Profiles.oldName[player], Profiles.entryName[player],
                sizeof Profiles.oldName[player]);
    for (int i = 0; i < kProfileNameLength && Profiles.entryName[player][i] != '\0'; ++i)
      e.slots[i] = CharIndex(Profiles.entryName[player][i]);
    // Slot 0 must hold a character, so an empty old name begins with the first one.
    if (e.slots[0] == kBlankSlot) e.slots[0] = 0;
    e.current = e.slots[0];
  } else {
    e.slots[0] = e.current;
  }
  e.startPending = 0;
}

void DrawEntry(int player, const NameEntryState& e) {
  // Centres the row on the player's side: with 8 characters, player 0 starts at -160 - 96 = -256
  // and player 1 at 64.
  const int left = SideX(player) - kCharPitch * kProfileNameLength / 2;
  for (int i = 0; i < kProfileNameLength; ++i) {
    const bool here = i == e.cursor;
    const int grey = here ? 255 : 160;
    const int c = e.slots[i] == kBlankSlot ? '_' : kProfileNameChars[e.slots[i]];
    DrawScaledChar(c, left + kCharPitch * i, kEntryY, 0, 0, kOtText, 1, grey, grey,
                   here ? 96 : grey);
  }
}

}  // namespace

// The buffer needs kProfileNameLength + 1 bytes; a slot outside the character table ends the name
// just as a blank does.
void BuildEntryName(int player, char* out) {
  const NameEntryState& e = Profiles.entry[player & 1];
  int n = 0;
  for (; n < kProfileNameLength && e.slots[n] >= 0 && e.slots[n] < kProfileNameCharCount; ++n)
    out[n] = kProfileNameChars[e.slots[n]];
  out[n] = '\0';
}

EntryButtons ReadEntryButtons(int player) {
  EntryButtons in;
  in.up = IsPadUpTriggered(player);
  in.down = IsPadDownTriggered(player);
  in.left = IsPadLeftTriggered(player);
  in.right = IsPadRightTriggered(player);
  in.select = IsPadSelectTriggered(player);
  in.start = IsPadStartTriggered(player);
  return in;
}

int ProfileNameEntry(int player) {
  return StepProfileNameEntry(player, ReadEntryButtons(player));
}

int StepProfileNameEntry(int player, EntryButtons in) {
  player &= 1;
  NameEntryState& e = Profiles.entry[player];
  if (e.startPending != 0) Begin(player, e);
  // While this box shows, the frame ends here: edits are ignored, and the Start that closes it
  // does not also submit the name.
  if (Profiles.alreadyExists[player] != 0) {
    DrawEntry(player, e);
    Box(SideX(player) - 100, kEntryY + 28, 200, 24);
    DrawScaledText("Already exists", SideX(player) - 84, kEntryY + 32, 1, 0, kOtText, 255, 160,
                   160);
    if (in.start) Profiles.alreadyExists[player] = 0;
    return 0;
  }
  if (in.up) {
    PlaySound(kSoundCharacter);
    // The index wraps at both ends, so up from the last character gives the first, and down below
    // does the reverse.
    e.current = static_cast<int8_t>(e.current == kProfileNameCharCount - 1 ? 0 : e.current + 1);
    e.slots[e.cursor] = e.current;
  }
  if (in.down) {
    PlaySound(kSoundCharacter);
    e.current = static_cast<int8_t>(e.current == 0 ? kProfileNameCharCount - 1 : e.current - 1);
    e.slots[e.cursor] = e.current;
  }
  if (in.right) {
    PlaySound(kSoundCharacter);
    e.slots[e.cursor] = e.current;
    if (e.cursor < kLastSlot) ++e.cursor;
    // Stepping onto a blank slot fills it with the first character, so the name never has a gap
    // before the cursor.
    if (e.slots[e.cursor] == kBlankSlot) e.slots[e.cursor] = 0;
    e.current = e.slots[e.cursor];
  }
  if (in.left) {
    PlaySound(kSoundCharacter);
    e.slots[e.cursor] = e.current;
    if (e.cursor > 0) --e.cursor;
    e.current = e.slots[e.cursor];
  }
  // Only the last filled slot can be deleted, as a blank in the middle would cut the name short.
  // Testing for kLastSlot first keeps the read of the next slot inside the array.
  if (in.select && e.cursor > 0 && (e.cursor == kLastSlot || e.slots[e.cursor + 1] == kBlankSlot)) {
    PlaySound(kSoundCharacter);
    e.slots[e.cursor] = kBlankSlot;
    --e.cursor;
    e.current = e.slots[e.cursor];
    // Slot 0 is never left blank: deleting back to it resets it to the first character, so "BC"
    // becomes "A".
    if (e.cursor == 0) e.slots[0] = e.current = 0;
  }
  char name[kProfileNameLength + 1];
  BuildEntryName(player, name);
  std::memcpy(Profiles.entryName[player], name, sizeof name);
  DrawEntry(player, e);
  if (!in.start || name[0] == '\0') return 0;
  // A rename to the unchanged name is caught here too, since its own file exists.
  if (ProfileFileExists(name)) {
    Profiles.alreadyExists[player] = 1;
    return 0;
  }
  PlaySound(kSoundConfirm);
  // The entry is reset before the files are touched, so the next call begins afresh whether or not
  // the write succeeds.
  e.cursor = 0;
  e.current = 0;
  Profiles.alreadyExists[0] = Profiles.alreadyExists[1] = 0;
  e.startPending = 1;
  // Begin saves oldName according to actionState, while this looks at actionChoice, so both must
  // say rename for oldName to be current.
  const bool rename = Profiles.actionChoice[player] == kActionRename;
  const int done =
      rename ? RenameProfile(player, Profiles.oldName[player], name) : CreateProfile(player, name);
  // A profile that could not be written is not taken into use: a rename keeps the old name,
  // a new profile none.
  if (done == 0) {
    if (rename)
      std::memcpy(Profiles.entryName[player], Profiles.oldName[player], sizeof name);
    else
      Profiles.entryName[player][0] = '\0';
  }
  return 1;
}

int DeleteProfileConfirm(int player) {
  return StepDeleteProfileConfirm(player, ReadEntryButtons(player));
}

int StepDeleteProfileConfirm(int player, EntryButtons in) {
  player &= 1;
  const int x = SideX(player);
  Box(x - 120, kEntryY - 8, 240, 64);
  char line[kProfileNameLength + 16];
  std::memcpy(line, "Delete ", 7);
  // The copy includes the terminator, which strcat needs to find the end of the line.
  std::memcpy(line + 7, Profiles.nameInUse[player], kProfileNameLength + 1);
  std::strcat(line, " ?");
  DrawScaledText(line, x - 108, kEntryY, 1, 0, kOtText, 220, 220, 220);
  const bool yes = Profiles.deleteYes[player] != 0;
  const int on = 255, off = 120;
  DrawScaledText("Yes", x - 60, kEntryY + 28, 1, 0, kOtText, yes ? on : off, yes ? on : off,
                 yes ? 96 : off);
  DrawScaledText("No", x + 28, kEntryY + 28, 1, 0, kOtText, yes ? off : on, yes ? off : on,
                 yes ? off : 96);
  // On "No", left is tested before Start, so pressing both in one frame moves to "Yes" and keeps
  // the box open.
  if (!yes) {
    if (in.left) {
      PlaySound(kSoundAnswer);
      Profiles.deleteYes[player] = 1;
    } else if (in.start) {
      PlaySound(kSoundCancel);
      Profiles.deleteYes[0] = Profiles.deleteYes[1] = 0;
      return 1;
    }
    return 0;
  }
  // On "Yes", right likewise wins over Start, and nothing is deleted that frame.
  if (in.right) {
    PlaySound(kSoundAnswer);
    Profiles.deleteYes[player] = 0;
    return 0;
  }
  if (!in.start) return 0;
  PlaySound(kSoundConfirm);
  DeleteProfile(Profiles.nameInUse[player]);
  Profiles.selectedFile[player] = SelectNextProfile(player, 0);
  Profiles.deleteYes[0] = Profiles.deleteYes[1] = 0;
  return 1;
}
