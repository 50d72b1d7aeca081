// The four logo pictures of the attract sequence, each a one-picture texture list placed over
// the title picture's place (an 8-bit 128 x 256 picture at VRAM (640, 0), its colours at
// (640, 480)), drawn stretched over the whole screen.
#pragma once

#include "runtime/draw/texture_transfer.h"

constexpr int kAttractLogoCount = 4;
constexpr int kAttractLogoFirstEntry = 1941;  // data.bin: picture 1941 + 2n, colours 1942 + 2n
constexpr int kAttractLogoWidth = 128;
constexpr int kAttractLogoHeight = 256;
extern TexTransList* const AttractLogoLists[kAttractLogoCount];
