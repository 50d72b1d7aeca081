// The per-player option panel of the select screens: its opening and closing counts, the
// row cursor and the value changes of the "LITTLE"/"FLAT", arrow-remapping and appearance
// rows, with double play keeping both records' options equal; and the remap clean-up made
// once before play starts.
#pragma once

#include <cstdint>

// Entry states: 0 closed, 1..7 opening, 8 open, 23..18 closing, 17 closing done, 16 as 0.
constexpr uint8_t kOptionClosed = 0;
constexpr uint8_t kOptionOpen = 8;
constexpr uint8_t kOptionCloseStart = 23;
constexpr uint8_t kOptionClosingDone = 17;

int StepPlayerOptionEntry();
int StepPlayerOptionEntryAlt();
void NormalisePlayerOptions();
