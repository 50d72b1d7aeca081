// The key-help overlay: while F1 is held, a picture of the keyboard covers the lower part of
// the display and every key bound in the keyboard assignment carries the symbol of its action.
// The frame tick draws it after the ordering table and then allows it again for the next frame;
// a screen that uses F1 itself disables it for its frame.
#pragma once

#include <cstdint>

struct KeyPosition {
  int32_t code;
  int16_t row, column;  // the key cap's place in the keyboard picture, in pixels
};
constexpr int kKeyPositionCount = 79;
extern const KeyPosition KeyPositionTable[kKeyPositionCount];

// Where a key cap lies in the picture; false for keys the picture does not show.
bool FindKeyPosition(int32_t code, int16_t* row, int16_t* column);

// One symbol over a bound key, on the 640x480 display, with its part of "buttons.bmp".
struct KeyHelpMark {
  float left, top, right, bottom;
  float u0, v0, u1, v1;
};
constexpr int kMaxKeyHelpMarks = 28;

// The symbols for an assignment table (28 words, index 2 x action + player), in drawing order:
// player 1 then player 2, actions 2, 6, 3, 7, 1, 5, 0, 4, 11, 9, 10, 8, 13, 12. Returns the count.
int BuildKeyHelpMarks(const int32_t* assignment, KeyHelpMark* out);

// The keyboard picture's place on the display.
constexpr float kKeyHelpLeft = 20.0f;
constexpr float kKeyHelpRight = 620.0f;
constexpr float kKeyHelpTop = 254.0f;
constexpr float kKeyHelpBottom = 460.0f;

extern int32_t KeyHelpOverlayFlag;  // 1 allows the overlay this frame

// Draws the overlay for this frame when it is allowed and F1 is held.
void DrawKeyHelpOverlay();
void EnableKeyHelpOverlay();
void DisableKeyHelpOverlay();
