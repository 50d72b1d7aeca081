// Drawing helpers for the front end's pictures: a floating-point colour canvas with gradients,
// shapes and lettering set in the kit's font, scaled down to the texel size a screen stretches,
// and turned into the 4-, 8- and 16-bit pictures the painters hand back.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/datakit/glyph_font.h"
#include "tools/datakit/image_painters.h"

namespace art {

struct Colour {
  float r = 0, g = 0, b = 0;
};
Colour Hex(uint32_t rgb);
Colour Mix(Colour a, Colour b, float t);
uint32_t ToHex(Colour c);

class Image {
 public:
  Image(int w, int h, Colour fill = {});
  int Width() const { return w_; }
  int Height() const { return h_; }
  Colour& At(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
  const Colour& At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
  // Vertical gradient over the whole picture.
  void Vertical(Colour top, Colour bottom);
  // Blends `c` over the rectangle by `alpha` (0..1).
  void Rect(int x, int y, int w, int h, Colour c, float alpha = 1.0f);
  // A filled disc with a soft edge.
  void Disc(float cx, float cy, float radius, Colour c, float alpha = 1.0f);
  // A filled convex polygon (any winding), edges anti-aliased by supersampling.
  void Polygon(const std::vector<std::pair<float, float>>& points, Colour c, float alpha = 1.0f);
  // Coverage (0..255) painted in colour `c`, offset by (dx, dy).
  void Ink(const Canvas& coverage, Colour c, int dx = 0, int dy = 0, float alpha = 1.0f);
  // The picture resampled to w x h (area average).
  Image Scaled(int w, int h) const;

 private:
  int w_, h_;
  std::vector<Colour> px_;
};

// Lettering: the text's coverage centred in the box (shrunk to fit its width).
Canvas Lettering(int w, int h, std::string_view text, float size, float scaleX = 1.0f);
// The coverage grown by `radius` pixels (an outline or a glow).
Canvas Grown(const Canvas& c, int radius);
// The coverage spread by a box blur of `radius`.
Canvas Blurred(const Canvas& c, int radius);

// The picture as 16-bit texels.
void ToRgb(const Image& image, Picture& p);
// The picture as 8-bit texels over 255 colours of its own (median cut; index 0 unused).
void ToIndexed8(const Image& image, Picture& p);
// The four arrow directions of a dance panel: 0 left, 1 down, 2 up, 3 right.
std::vector<std::pair<float, float>> Arrow(float cx, float cy, float size, int direction);

}  // namespace art
