// The name-entry box that names a new workout profile or renames one, its "Already exists"
// box, and the confirmation box that deletes a profile. Each runs one frame for one player.
#pragma once

#include <cstdint>

// The buttons newly pressed this frame.
struct EntryButtons {
  bool up = false;
  bool down = false;
  bool left = false;
  bool right = false;
  bool select = false;
  bool start = false;
};

EntryButtons ReadEntryButtons(int player);

// 1 when a profile was created or renamed (or the attempt ended), else 0.
int ProfileNameEntry(int player);
int StepProfileNameEntry(int player, EntryButtons in);
// 1 when the box has closed, deleting the profile or not.
int DeleteProfileConfirm(int player);
int StepDeleteProfileConfirm(int player, EntryButtons in);
// The name the slots spell, up to the first blank.
void BuildEntryName(int player, char* out);
