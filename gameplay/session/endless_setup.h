// The endless set-up screen (640 x 480): the title and the option rows slide in over a wiping
// backdrop, the cursor row pulses, both pads move the cursor and change values with key repeat,
// the chosen dancer's picture and the best record are shown, and Start begins the run.
#pragma once

#include <cstdint>

// One frame: 0 while the screen builds up, 1 waiting for input, 4 once Start began the run.
int RunEndlessSetup();
// Makes the slot the main player's character and places its picture for the screen.
void SetEndlessDancer(int slot);
// The chosen character's picture at (x, y) of the 640 x 480 screen, origin top-left.
void DrawEndlessDancerPicture(int x, int y);
// The best stage and total; the next free quad (the first when there is no record).
int DrawEndlessBestRecord(int layer, int first);

// Steps one held or newly pressed direction counts this frame: the press, then every fourth
// frame from the 20th of holding. Raises or clears the hold counter.
int EndlessRepeatSteps(int32_t* counter, bool held, bool pressed);
