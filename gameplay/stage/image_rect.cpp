/*
 * Draws a directory picture as one or more textured quads, one for each texture page it touches.
 * DrawImageRect walks the picture by page rows and then columns, works out each piece's texels and
 * its share of the rectangle, and hands it to AddSpriteQuad.
 */
#include "gameplay/stage/image_rect.h"

#include <algorithm>
#include <cstdint>

#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"

namespace {

constexpr int kPageLines = 256;
constexpr int32_t kSemiTransparent = INT32_MIN;
constexpr int32_t kAdditiveRate = 1 << 4;

}  // namespace

void DrawImageRect(int image, int x, int y, int w, int h, int depth, int brightness, int flags) {
  const ImageDescriptor* d = GetImageDescriptor(image);
  if (d == nullptr || d->w <= 0 || d->h <= 0 || d->colourMode > 2 || w <= 0 || h <= 0 ||
      depth < 0 || depth > 31) {
    return;
  }
  const int mode = d->colourMode;
  const int pageTexels = 256 >> mode;
  const int c = std::clamp(brightness, 0, 255);
  const bool additive = (flags & 1) != 0;
  const int32_t otIndex = additive ? (depth | kSemiTransparent) : depth;
  const int32_t textureMode = additive ? (mode | kAdditiveRate | kSemiTransparent) : mode;
  for (int top = 0; top < d->h;) {
    const int line = d->y + top;
    const int rows = std::min(d->h - top, kPageLines - (line & (kPageLines - 1)));
    // Edges are scaled from the picture's top, so one piece's bottom is the next one's top without
    // a gap: 100 lines drawn 50 high and cut after 56 meet at 28.
    const int y0 = y + top * h / d->h;
    const int y1 = y + (top + rows) * h / d->h;
    for (int left = 0; left < d->w;) {
      const int texel = d->x + left;
      const int cols = std::min(d->w - left, pageTexels - texel % pageTexels);
      const int x0 = x + left * w / d->w;
      const int x1 = x + (left + cols) * w / d->w;
      // A piece squeezed to nothing on the screen is left out.
      if (x1 > x0 && y1 > y0) {
        // A 16-bit video memory column holds four, two or one texels by mode; pages start at
        // multiples of 64. Texel 700 in mode 1 is column 350, page 320.
        const int pageX = (texel >> (2 - mode)) & ~63;
        AddSpriteQuad(x0, y0, x1 - x0, y1 - y0, pageX, line & ~(kPageLines - 1), d->clutX, d->clutY,
                      texel % pageTexels, line & (kPageLines - 1), cols, rows, c, c, c, otIndex,
                      textureMode);
      }
      left += cols;
    }
    top += rows;
  }
}
