// A view of the players' input in the console pad's button words, for the screens written
// against those words: nothing on this platform fills the console pad records, so the view is
// made from the pad predicates each time it is read. Start answers as the confirm button
// (circle) and Select as the back button (cross); the arrows are the direction bits.
#pragma once

#include <cstdint>

// The console pad's bits.
constexpr uint16_t kPadWordSelect = 0x0100;
constexpr uint16_t kPadWordStart = 0x0800;
constexpr uint16_t kPadWordUp = 0x1000;
constexpr uint16_t kPadWordRight = 0x2000;
constexpr uint16_t kPadWordDown = 0x4000;
constexpr uint16_t kPadWordLeft = 0x8000;
constexpr uint16_t kPadWordCircle = 0x0020;  // confirm
constexpr uint16_t kPadWordCross = 0x0040;   // back
constexpr uint16_t kPadWordDirections = kPadWordUp | kPadWordRight | kPadWordDown | kPadWordLeft;

struct PadWords {
  uint16_t held;
  uint16_t pressed;  // newly pressed this frame

  bool Confirm() const { return (pressed & kPadWordCircle) != 0; }
  bool Back() const { return (pressed & kPadWordCross) != 0; }
  bool Pressed(uint16_t bits) const { return (pressed & bits) != 0; }
  bool Held(uint16_t bits) const { return (held & bits) != 0; }
};

// Player 0 or 1 (console port 1 or 2); any other player reads as nothing held.
PadWords ReadPadWords(int player);
