// Display names of the DirectInput keyboard codes 0..256 (256 = no key), as the keyboard
// configuration screen writes the key of every action.
#pragma once

constexpr int kKeyNameCount = 257;

extern const char* KeyNameTable[kKeyNameCount];

// Fills KeyNameTable; "NONSTANDARD" for every code without a name of its own.
void BuildKeyNameTable();
