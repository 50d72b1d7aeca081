/*
 * Software drawing for pictures, from float colours to the pixel data of a Picture. Shapes and
 * lettering are blended into an Image in call order, later ones over earlier ones. Lettering
 * yields a coverage Canvas that Grown and Blurred can reshape before Image::Ink colours it. ToRgb
 * or ToIndexed8 comes last: each scales the image to the size already set in the Picture, then
 * writes packed colours, or palette indices chosen by median cut.
 */
#include "tools/datakit/frontend_art.h"

#include <algorithm>
#include <cmath>

namespace art {

Colour Hex(uint32_t rgb) {
  return {static_cast<float>(rgb >> 16 & 255) / 255.0f, static_cast<float>(rgb >> 8 & 255) / 255.0f,
          static_cast<float>(rgb & 255) / 255.0f};
}

Colour Mix(Colour a, Colour b, float t) {
  // The clamp also covers the drawing calls that pass alpha here: a value above 1 paints the plain
  // colour and one below 0 changes nothing.
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint32_t ToHex(Colour c) {
  auto ch = [](float v) {
    // Rounding rather than truncating lets a colour made by Hex come back unchanged.
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

Image::Image(int w, int h, Colour fill)
    : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}

void Image::Vertical(Colour top, Colour bottom) {
  for (int y = 0; y < h_; ++y) {
    // Dividing by h_ - 1 makes the last row exactly the bottom colour; a single-row image takes
    // the top colour instead of dividing by zero.
    const Colour c = Mix(top, bottom, h_ > 1 ? static_cast<float>(y) / (h_ - 1) : 0.0f);
    for (int x = 0; x < w_; ++x) At(x, y) = c;
  }
}

void Image::Rect(int x, int y, int w, int h, Colour c, float alpha) {
  // The loop bounds do the clipping, so a rectangle partly or wholly outside the image is allowed.
  for (int j = std::max(0, y); j < std::min(h_, y + h); ++j) {
    for (int i = std::max(0, x); i < std::min(w_, x + w); ++i) At(i, j) = Mix(At(i, j), c, alpha);
  }
}

void Image::Disc(float cx, float cy, float radius, Colour c, float alpha) {
  const int x0 = std::max(0, static_cast<int>(cx - radius - 1));
  const int x1 = std::min(w_ - 1, static_cast<int>(cx + radius + 1));
  const int y0 = std::max(0, static_cast<int>(cy - radius - 1));
  const int y1 = std::min(h_ - 1, static_cast<int>(cy + radius + 1));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // Distance is taken from the pixel's centre, and the edge fades over one pixel: with radius
      // 5, a distance of 4.5 gives full cover, 5 gives half and 5.5 none.
      const float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
      if (cover > 0) At(x, y) = Mix(At(x, y), c, cover * alpha);
    }
  }
}

namespace {

// Even-odd test: a ray towards larger x flips the state at each edge it crosses, so the winding of
// the points does not matter and overlapping parts of an outline cancel out.
bool Inside(const std::vector<std::pair<float, float>>& pts, float x, float y) {
  bool in = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const auto [xi, yi] = pts[i];
    const auto [xj, yj] = pts[j];
    // The strict comparison on one end counts a shared vertex once and skips horizontal edges,
    // which would otherwise divide by zero.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

}  // namespace

void Image::Polygon(const std::vector<std::pair<float, float>>& pts, Colour c, float alpha) {
  if (pts.size() < 3) return;
  float minX = pts[0].first, maxX = minX, minY = pts[0].second, maxY = minY;
  for (const auto& [px, py] : pts) {
    minX = std::min(minX, px);
    maxX = std::max(maxX, px);
    minY = std::min(minY, py);
    maxY = std::max(maxY, py);
  }
  for (int y = std::max(0, static_cast<int>(minY)); y <= std::min(h_ - 1, static_cast<int>(maxY));
       ++y) {
    for (int x = std::max(0, static_cast<int>(minX)); x <= std::min(w_ - 1, static_cast<int>(maxX));
         ++x) {
      // Sixteen samples on a 4x4 grid smooth the edges: a pixel with 8 samples inside is blended
      // at half of alpha.
      int hits = 0;
      for (int s = 0; s < 4; ++s) {
        for (int t = 0; t < 4; ++t) {
          if (Inside(pts, x + (s + 0.5f) / 4, y + (t + 0.5f) / 4)) ++hits;
        }
      }
      if (hits > 0) At(x, y) = Mix(At(x, y), c, alpha * static_cast<float>(hits) / 16.0f);
    }
  }
}

void Image::Ink(const Canvas& coverage, Colour c, int dx, int dy, float alpha) {
  for (int y = 0; y < coverage.height; ++y) {
    for (int x = 0; x < coverage.width; ++x) {
      const int tx = x + dx, ty = y + dy;
      // The offset may be negative or push the canvas over an edge; the part outside is dropped.
      if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
      const float a = coverage.pixels[static_cast<size_t>(y) * coverage.width + x] / 255.0f;
      if (a > 0) At(tx, ty) = Mix(At(tx, ty), c, a * alpha);
    }
  }
}

// Averages the block of source pixels under each target pixel. Halving the width gives sx = 2, so
// target column 3 averages columns 6 and 7. When enlarging, the block is kept at least one pixel
// wide, so source pixels are simply repeated: at double width, column 3 reads column 1.
Image Image::Scaled(int w, int h) const {
  Image out(w, h);
  const float sx = static_cast<float>(w_) / w, sy = static_cast<float>(h_) / h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int x0 = static_cast<int>(x * sx),
                x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
      const int y0 = static_cast<int>(y * sy),
                y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
      Colour sum;
      int n = 0;
      for (int j = y0; j < std::min(y1, h_); ++j) {
        for (int i = x0; i < std::min(x1, w_); ++i) {
          const Colour& c = At(i, j);
          sum.r += c.r;
          sum.g += c.g;
          sum.b += c.b;
          ++n;
        }
      }
      if (n > 0) out.At(x, y) = {sum.r / n, sum.g / n, sum.b / n};
    }
  }
  return out;
}

Canvas Lettering(int w, int h, std::string_view text, float size, float scaleX) {
  Canvas c(w, h);
  KitFont().DrawCentred(c, 0, 0, w, h, text, size, scaleX);
  return c;
}

// Each pixel takes the highest coverage within a disc of the given radius, which thickens letters
// for outlines and glows. Results go to a separate canvas, as growing in place would spread ink
// further with every pixel visited. Radius 1 reaches the four direct neighbours but not the
// diagonals, and radius 0 copies.
Canvas Grown(const Canvas& c, int radius) {
  Canvas out(c.width, c.height);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      uint8_t best = 0;
      for (int j = -radius; j <= radius; ++j) {
        for (int i = -radius; i <= radius; ++i) {
          if (i * i + j * j > radius * radius) continue;
          const int sx = x + i, sy = y + j;
          if (sx < 0 || sy < 0 || sx >= c.width || sy >= c.height) continue;
          best = std::max(best, c.pixels[static_cast<size_t>(sy) * c.width + sx]);
        }
      }
      out.pixels[static_cast<size_t>(y) * c.width + x] = best;
    }
  }
  return out;
}

Canvas Blurred(const Canvas& c, int radius) {
  Canvas out(c.width, c.height);
  // The divisor can stay fixed because positions past the border are clamped to the edge pixel, so
  // the full square is summed everywhere. With radius 1, a lone 255 away from the border becomes
  // 28 in nine pixels.
  const int n = (2 * radius + 1) * (2 * radius + 1);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      int sum = 0;
      for (int j = -radius; j <= radius; ++j) {
        for (int i = -radius; i <= radius; ++i) {
          const int sx = std::clamp(x + i, 0, c.width - 1), sy = std::clamp(y + j, 0, c.height - 1);
          sum += c.pixels[static_cast<size_t>(sy) * c.width + sx];
        }
      }
      out.pixels[static_cast<size_t>(y) * c.width + x] = static_cast<uint8_t>(sum / n);
    }
  }
  return out;
}

// The caller sets the picture's width and height; rgb and palette are replaced here.
void ToRgb(const Image& image, Picture& p) {
  p.rgb.assign(static_cast<size_t>(p.width) * p.height, 0);
  const Image fit = image.Width() == p.width && image.Height() == p.height
                        ? image
                        : image.Scaled(p.width, p.height);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x)
      p.rgb[static_cast<size_t>(y) * p.width + x] = ToHex(fit.At(x, y));
  }
  // The flag of the colour block the pictures' clut word points at.
  p.palette.assign(16, 0x808080u);
}

namespace {

struct ColourCount {
  uint32_t rgb;
  uint32_t count;
};

int Channel(uint32_t rgb, int c) {
  // Channel 0 is red, 1 green and 2 blue, from shifts of 16, 8 and 0.
  return static_cast<int>(rgb >> (16 - 8 * c) & 255);
}

// Median cut over the distinct colours, weighted by their counts: the box with the widest
// channel is split at its weighted median until there are `boxes` boxes.
std::vector<uint32_t> MedianCut(std::vector<ColourCount> colours, size_t boxes) {
  struct Box {
    size_t begin, end;
  };
  std::vector<Box> work = {{0, colours.size()}};
  auto spread = [&](const Box& b, int* channel) {
    // Starting below zero means a channel is chosen even when all three spreads are 0.
    int best = -1;
    for (int c = 0; c < 3; ++c) {
      int lo = 255, hi = 0;
      for (size_t k = b.begin; k < b.end; ++k) {
        lo = std::min(lo, Channel(colours[k].rgb, c));
        hi = std::max(hi, Channel(colours[k].rgb, c));
      }
      if (hi - lo > best) {
        best = hi - lo;
        *channel = c;
      }
    }
    return best;
  };
  while (work.size() < boxes) {
    size_t pick = work.size();
    int widest = 0, channel = 0;
    for (size_t i = 0; i < work.size(); ++i) {
      int c = 0;
      // A box of one colour cannot be split, so it counts as having no spread.
      const int s = work[i].end - work[i].begin > 1 ? spread(work[i], &c) : 0;
      if (s > widest) {
        widest = s;
        pick = i;
        channel = c;
      }
    }
    // No box can be split further. The colours are distinct, so this happens once each has its own
    // box, and an image with no more colours than boxes keeps them exactly.
    if (pick == work.size()) break;
    Box b = work[pick];
    // Only this box's range is reordered, so the other boxes' indices stay valid. Ties fall back
    // to the whole colour, which makes the order, and so the palette, repeatable.
    std::sort(colours.begin() + static_cast<long>(b.begin),
              colours.begin() + static_cast<long>(b.end),
              [&](const ColourCount& x, const ColourCount& y) {
                return Channel(x.rgb, channel) < Channel(y.rgb, channel) ||
                       (Channel(x.rgb, channel) == Channel(y.rgb, channel) && x.rgb < y.rgb);
              });
    uint64_t total = 0;
    for (size_t k = b.begin; k < b.end; ++k) total += colours[k].count;
    uint64_t run = 0;
    size_t cut = b.begin + 1;
    // Stopping before the last colour leaves both halves non-empty. Counts of 5, 1 and 1 cut after
    // the first, since 2 * 5 reaches the total of 7.
    for (size_t k = b.begin; k + 1 < b.end; ++k) {
      run += colours[k].count;
      cut = k + 1;
      if (2 * run >= total) break;
    }
    work[pick] = {b.begin, cut};
    work.push_back({cut, b.end});
  }
  std::vector<uint32_t> palette;
  for (const Box& b : work) {
    uint64_t sum[3] = {0, 0, 0}, n = 0;
    for (size_t k = b.begin; k < b.end; ++k) {
      for (int c = 0; c < 3; ++c)
        sum[c] += static_cast<uint64_t>(Channel(colours[k].rgb, c)) * colours[k].count;
      n += colours[k].count;
    }
    // An empty colour list leaves one empty box, which must not reach the division.
    if (n == 0) continue;
    palette.push_back(static_cast<uint32_t>(sum[0] / n) << 16 |
                      static_cast<uint32_t>(sum[1] / n) << 8 | static_cast<uint32_t>(sum[2] / n));
  }
  return palette;
}

}  // namespace

// The caller sets width and height, and p.indices must already hold width * height entries: it is
// written in place, while the palette is replaced.
void ToIndexed8(const Image& image, Picture& p) {
  const Image fit = image.Width() == p.width && image.Height() == p.height
                        ? image
                        : image.Scaled(p.width, p.height);
  std::vector<uint32_t> texels(static_cast<size_t>(p.width) * p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      texels[static_cast<size_t>(y) * p.width + x] = ToHex(fit.At(x, y));
  std::vector<uint32_t> sorted = texels;
  std::sort(sorted.begin(), sorted.end());
  std::vector<ColourCount> colours;
  // Equal colours are neighbours after sorting, so one pass counts them and leaves the list in
  // ascending order.
  for (uint32_t c : sorted) {
    if (!colours.empty() && colours.back().rgb == c) {
      ++colours.back().count;
    } else {
      colours.push_back({c, 1});
    }
  }
  // MedianCut sorts its own copy. The list here must stay in ascending order for the binary search
  // below. Asking for 255 colours leaves index 0 free for the key.
  std::vector<uint32_t> palette = MedianCut(colours, 255);
  p.palette.assign(256, 0x101010u);
  p.palette[0] = kKeyColour;
  for (size_t i = 0; i < palette.size(); ++i) {
    // Pure black would be taken as transparent.
    p.palette[i + 1] = std::max(palette[i], 0x040404u);
  }
  // Each distinct colour to its nearest palette entry.
  std::vector<uint8_t> nearest(colours.size());
  for (size_t k = 0; k < colours.size(); ++k) {
    // Indices are one above the position in the local palette, so no texel is ever given the
    // transparent index 0.
    int best = 1;
    long bestDistance = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
      long d = 0;
      for (int c = 0; c < 3; ++c) {
        const long e = Channel(colours[k].rgb, c) - Channel(palette[i], c);
        d += e * e;
      }
      // A negative distance means no candidate yet; on a tie the earlier entry stays.
      if (bestDistance < 0 || d < bestDistance) {
        bestDistance = d;
        best = static_cast<int>(i) + 1;
      }
    }
    nearest[k] = static_cast<uint8_t>(best);
  }
  for (size_t t = 0; t < texels.size(); ++t) {
    // Each texel's colour is in the list, so the search finds an exact match.
    const auto it = std::lower_bound(colours.begin(), colours.end(), texels[t],
                                     [](const ColourCount& c, uint32_t v) { return c.rgb < v; });
    p.indices[t] = nearest[static_cast<size_t>(it - colours.begin())];
  }
}

// Gives the seven corners in outline order, ready for Image::Polygon. Size 20 gives s = 10: the
// head is 20 wide and the shaft 8. Since y grows downwards, the tip of the upward arrow is (0,
// -10); direction 0 turns it to (-10, 0), and any value other than 0, 1 or 3 leaves it pointing
// up.
std::vector<std::pair<float, float>> Arrow(float cx, float cy, float size, int direction) {
  // An arrow pointing up, its head and shaft, turned for the other directions.
  const float s = size / 2;
  const std::pair<float, float> up[7] = {
      {0, -s}, {s, 0}, {s * 0.4f, 0}, {s * 0.4f, s}, {-s * 0.4f, s}, {-s * 0.4f, 0}, {-s, 0}};
  std::vector<std::pair<float, float>> out;
  for (const auto& [x, y] : up) {
    float rx = x, ry = y;
    switch (direction) {
      case 0:  // left
        rx = y;
        ry = -x;
        break;
      case 1:  // down
        rx = -x;
        ry = -y;
        break;
      case 3:  // right
        rx = -y;
        ry = x;
        break;
      default:
        break;
    }
    out.push_back({cx + rx, cy + ry});
  }
  return out;
}

}  // namespace art
