// Saving the system data: the save-pending flag that the screens set when they change it, the
// save page that writes "system.opt" over the card jobs and shows the card-style messages,
// the auto-save screen of the screen machine, and the pocket-device requests.
#pragma once

#include <cstdint>

void SetSavePending(int a);
// 1 when AUTO SAVE is on and something is pending.
int IsAutoSaveDue();
