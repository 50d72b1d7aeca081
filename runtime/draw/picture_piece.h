// A rectangle of a picture, in texels from the picture's origin: where a screen finds a piece it
// draws and where the data kit paints it.
#pragma once

#include <cstdint>

struct PicturePiece {
  int16_t u, v, w, h;
};
