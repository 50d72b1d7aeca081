/*
 * Folds the pad predicates into one held and one pressed bit mask for a player.
 */
#include "pc_psx/pad_words.h"

#include "pc_psx/pad_predicates.h"

namespace {

struct Binding {
  bool (*held)(int);
  bool (*pressed)(int);
  uint16_t bits;
};

// Start sets two bits at once, 0x0800 | 0x0020 = 0x0820, so one key serves screens that test
// either bit.
constexpr Binding kBindings[] = {
    {IsPadUpHeld, IsPadUpTriggered, kPadWordUp},
    {IsPadDownHeld, IsPadDownTriggered, kPadWordDown},
    {IsPadLeftHeld, IsPadLeftTriggered, kPadWordLeft},
    {IsPadRightHeld, IsPadRightTriggered, kPadWordRight},
    {IsPadStartHeld, IsPadStartTriggered, kPadWordStart | kPadWordCircle},
    {IsPadSelectHeld, IsPadSelectTriggered, kPadWordSelect | kPadWordCross},
};

}  // namespace

PadWords ReadPadWords(int player) {
  PadWords w{0, 0};
  if (player != 0 && player != 1) return w;
  for (const Binding& b : kBindings) {
    if (b.held(player)) w.held = static_cast<uint16_t>(w.held | b.bits);
    if (b.pressed(player)) w.pressed = static_cast<uint16_t>(w.pressed | b.bits);
  }
  return w;
}
