/*
 * Paints the demo's dancer textures, select pictures, portraits, backgrounds and dance panel
 * textures in code and returns them as BMP bytes. Dancer and panel art is drawn on a Picture,
 * whose clipped shapes are laid down back to front, so the order of the calls decides what stays
 * visible. Backgrounds skip Picture and write palette indices directly, because they are 4-bit
 * images with a fixed 16-colour layout. The encoding steps here move texels off kKeyColour, which
 * marks transparency. MakeDancerImages drives the painters for the built-in characters,
 * backgrounds and panels and pairs each result with its archive entry number.
 */
#include "tools/datakit/dancer_images.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "gameplay/stage/dancer_catalog.h"
#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/glyph_font.h"

namespace {

constexpr float kPi = 3.14159265f;

int Channel(uint32_t c, int shift) {
  return static_cast<int>((c >> shift) & 255);
}
// Packs red into bits 16 to 23, green into 8 to 15 and blue into 0 to 7. Clamping keeps an
// overshooting channel from spilling into its neighbour.
uint32_t Rgb(int r, int g, int b) {
  return static_cast<uint32_t>(std::clamp(r, 0, 255)) << 16 |
         static_cast<uint32_t>(std::clamp(g, 0, 255)) << 8 |
         static_cast<uint32_t>(std::clamp(b, 0, 255));
}
// Lighter above 1, darker below.
uint32_t Shade(uint32_t c, float k) {
  // Up to 1 the factor scales the channel; above 1 it moves the channel that fraction of the way
  // to 255, so bright shades fade towards white instead of clipping. A channel of 128 gives 64 at
  // 0.5 and 204 at 1.6.
  auto f = [&](int v) {
    return k <= 1.0f ? static_cast<int>(v * k) : static_cast<int>(v + (255 - v) * (k - 1.0f));
  };
  return Rgb(f(Channel(c, 16)), f(Channel(c, 8)), f(Channel(c, 0)));
}
uint32_t Mix(uint32_t a, uint32_t b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  auto m = [&](int s) {
    // The added half rounds to the nearest step; plain truncation would pull repeated blends
    // darker.
    return static_cast<int>(Channel(a, s) + (Channel(b, s) - Channel(a, s)) * t + 0.5f);
  };
  return Rgb(m(16), m(8), m(0));
}
// A colour that stands out on `c`.
uint32_t Contrast(uint32_t c) {
  // A rough brightness with red, green and blue weighted 3, 6 and 1. White scores 255 and is
  // darkened to 89 per channel; black scores 0 and is lifted to 153.
  int lum = (Channel(c, 16) * 3 + Channel(c, 8) * 6 + Channel(c, 0)) / 10;
  return lum > 140 ? Shade(c, 0.35f) : Shade(c, 1.6f);
}

// A row-major canvas of 0xRRGGBB pixels with y growing downwards. Shapes go through Set and Blend,
// which drop points outside the picture, so callers may let a shape run over the edge. Code that
// indexes px directly has to stay in bounds by itself.
struct Picture {
  int w, h;
  std::vector<uint32_t> px;
  Picture(int width, int height, uint32_t fill)
      : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}

  void Set(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
  }
  void Blend(int x, int y, uint32_t c, float a) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint32_t& d = px[static_cast<size_t>(y) * w + x];
    d = Mix(d, c, a);
  }
  // A width or height of zero or less draws nothing, which is why callers with scaled sizes force
  // thin bars to at least one pixel.
  void Rect(int x, int y, int rw, int rh, uint32_t c) {
    for (int j = y; j < y + rh; ++j) {
      for (int i = x; i < x + rw; ++i) Set(i, j, c);
    }
  }
  // A filled ellipse with a soft edge.
  void Oval(float cx, float cy, float rx, float ry, uint32_t c) {
    for (int y = static_cast<int>(cy - ry - 1); y <= static_cast<int>(cy + ry + 1); ++y) {
      for (int x = static_cast<int>(cx - rx - 1); x <= static_cast<int>(cx + rx + 1); ++x) {
        // The distance is taken from the pixel's centre and scaled so that 1 lies on the outline.
        // The edge is about one pixel as a share of the smaller radius: for radius 10 it is 0.1,
        // so the fill is solid up to 0.9, half blended at 1.0 and gone at 1.1.
        float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
        float d = std::sqrt(dx * dx + dy * dy);
        float edge = 1.0f / std::max(1.0f, std::min(rx, ry));
        if (d < 1.0f - edge) {
          Set(x, y, c);
        } else if (d < 1.0f + edge) {
          Blend(x, y, c, (1.0f + edge - d) / (2.0f * edge));
        }
      }
    }
  }
  // A thick line with round ends.
  void Line(float x0, float y0, float x1, float y1, float width, uint32_t c) {
    float len = std::hypot(x1 - x0, y1 - y0);
    // Stamps discs at most about half a pixel apart, so a line of length 10 takes 21 of them. At
    // least one step is kept, which avoids dividing by zero and turns a line of no length into a
    // dot. Overlapping stamps blend their soft rims more than once, so lines look firmer than a
    // single Oval.
    int steps = std::max(1, static_cast<int>(len * 2));
    for (int i = 0; i <= steps; ++i) {
      float t = static_cast<float>(i) / steps;
      Oval(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width * 0.5f, width * 0.5f, c);
    }
  }
  // An arc of the ellipse (cx, cy, rx, ry) from angle a0 to a1 (0 to the right, y down).
  void Arc(float cx, float cy, float rx, float ry, float a0, float a1, float width, uint32_t c) {
    // Sixteen straight pieces stand in for the curve. As y points down, 0 to pi draws the lower
    // half, as for a smile, and pi to 2 pi the upper half, as for a raised brow.
    const int steps = 16;
    for (int i = 0; i < steps; ++i) {
      float t0 = a0 + (a1 - a0) * i / steps, t1 = a0 + (a1 - a0) * (i + 1) / steps;
      Line(cx + rx * std::cos(t0), cy + ry * std::sin(t0), cx + rx * std::cos(t1),
           cy + ry * std::sin(t1), width, c);
    }
  }
  void Polygon(const float* xs, const float* ys, int n, uint32_t c) {
    float minY = ys[0], maxY = ys[0];
    for (int i = 1; i < n; ++i) minY = std::min(minY, ys[i]), maxY = std::max(maxY, ys[i]);
    for (int y = static_cast<int>(minY); y <= static_cast<int>(maxY) + 1; ++y) {
      // Scans through pixel centres and fills between pairs of crossings, without a soft edge. An
      // outline that crosses itself would leave holes under this even-odd rule.
      float fy = y + 0.5f;
      std::vector<float> cuts;
      for (int i = 0; i < n; ++i) {
        float ya = ys[i], yb = ys[(i + 1) % n];
        // One end is inclusive and the other is not, so a corner lying exactly on the scan line is
        // not counted twice along a side. Level edges never pass the test, which also keeps yb -
        // ya from being zero.
        if ((ya <= fy && yb > fy) || (yb <= fy && ya > fy)) {
          cuts.push_back(xs[i] + (fy - ya) / (yb - ya) * (xs[(i + 1) % n] - xs[i]));
        }
      }
      std::sort(cuts.begin(), cuts.end());
      for (size_t k = 0; k + 1 < cuts.size(); k += 2) {
        // Takes the pixels whose centres lie between the cuts: cuts at 2.0 and 5.0 fill columns 2,
        // 3 and 4.
        for (int x = static_cast<int>(std::ceil(cuts[k] - 0.5f));
             x <= static_cast<int>(std::floor(cuts[k + 1] - 0.5f)); ++x) {
          Set(x, y, c);
        }
      }
    }
  }
  void Text(const std::string& text, int y, float size, uint32_t c, uint32_t outline) {
    const GlyphFont& font = KitFont();
    int width = font.TextWidth(text, size);
    // Squeezes a text that is too wide, leaving one pixel on each side for the outline. In a
    // picture 50 wide, a text of 96 gets the scale 48 / 96 = 0.5.
    float scale = width > w - 2 ? static_cast<float>(w - 2) / width : 1.0f;
    Canvas canvas(w, h);
    font.DrawText(canvas, (w - static_cast<int>(width * scale)) / 2, y, text, size, scale);
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        // The outline is the text mask grown by one pixel: each pixel takes the strongest coverage
        // among itself and its neighbours. It has to be painted before the letters, since it also
        // covers the area beneath them.
        int edge = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            int x = i + dx, yy = j + dy;
            if (x >= 0 && yy >= 0 && x < w && yy < h) edge = std::max<int>(edge, canvas.At(x, yy));
          }
        }
        if (edge > 0) Blend(i, j, outline, edge / 255.0f);
      }
    }
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        if (canvas.At(i, j) > 0) Blend(i, j, c, canvas.At(i, j) / 255.0f);
      }
    }
  }
  // No texel may be the transparent key colour.
  Bytes ToBmp() {
    for (uint32_t& p : px) {
      // Flipping the lowest green bit changes the colour by a single step, which is enough to
      // differ from the key. This edits the picture itself, not a copy.
      if ((p & 0xFFFFFF) == kKeyColour) p = kKeyColour ^ 0x000100;
    }
    return MakeRgbBmp(w, h, px);
  }
  // An 8-bit picture: the colours as they are when there are at most 256 of them, else with
  // the low bits of every channel dropped, one more at a time, until there are.
  Bytes ToPalettedBmp() {
    // Each try starts with a new palette. By the last one a channel has a single bit left, which
    // allows at most eight colours, so one of the tries is bound to fit.
    for (int drop = 0; drop < 8; ++drop) {
      const uint32_t mask = (0xFFu << drop) & 0xFFu;
      const uint32_t keep = mask << 16 | mask << 8 | mask;
      // Puts the middle of the dropped range back so the picture does not darken. With two bits
      // dropped the mask is 0xFC and the added half is 2, so channel values 4 to 7 all become 6.
      const uint32_t half = drop > 0 ? (1u << (drop - 1)) * 0x010101u : 0u;
      std::map<uint32_t, uint8_t> index;
      std::vector<uint8_t> texels(px.size());
      Palette palette;
      bool fits = true;
      for (size_t i = 0; i < px.size() && fits; ++i) {
        uint32_t c = (px[i] & keep) | half;
        // The key test must follow the rounding, because rounding can turn a harmless colour into
        // the key. Changing it before the lookup keeps palette and index in step.
        if ((c & 0xFFFFFF) == kKeyColour) c ^= 0x000100;
        auto it = index.find(c);
        if (it == index.end()) {
          // The texels are bytes, so index 255 is the last one. A further colour ends this try and
          // the next one drops another bit.
          if (palette.size() == 256) {
            fits = false;
            break;
          }
          it = index.emplace(c, static_cast<uint8_t>(palette.size())).first;
          palette.push_back(c);
        }
        texels[i] = it->second;
      }
      if (fits) return MakeIndexedBmp(w, h, 8, palette, texels);
    }
    return ToBmp();
  }
};

// ---- the logo on a chest ----

void PaintMark(Picture& p, Mark mark, float cx, float cy, float r, float stretch, uint32_t c) {
  // The marks are centred on (cx, cy) with r as their half height. The stretch factor scales
  // horizontal distances only, so the same mark can be drawn wide on a texture and undistorted on
  // the flat figure.
  switch (mark) {
    case Mark::NoMark:
      break;
    case Mark::Star: {
      float xs[10], ys[10];
      // Ten corners 36 degrees apart, starting straight up, alternate between the full radius and
      // 0.45 of it to make the five points.
      for (int i = 0; i < 10; ++i) {
        float a = -kPi / 2 + i * kPi / 5;
        float rr = (i & 1) ? r * 0.45f : r;
        xs[i] = cx + rr * std::cos(a) * stretch;
        ys[i] = cy + rr * std::sin(a);
      }
      p.Polygon(xs, ys, 10, c);
      break;
    }
    case Mark::Heart:
      p.Oval(cx - r * 0.45f * stretch, cy - r * 0.25f, r * 0.55f * stretch, r * 0.5f, c);
      p.Oval(cx + r * 0.45f * stretch, cy - r * 0.25f, r * 0.55f * stretch, r * 0.5f, c);
      {
        // The corners at 0.98 r lie just inside the lobes' outer limit of 0.45 + 0.55 = 1.0 r, and
        // the top edge starts above the centre, so lobes and point join without a gap.
        float xs[3] = {cx - r * 0.98f * stretch, cx + r * 0.98f * stretch, cx};
        float ys[3] = {cy - 0.1f * r, cy - 0.1f * r, cy + r};
        p.Polygon(xs, ys, 3, c);
      }
      break;
    case Mark::Number: {
      const GlyphFont& font = KitFont();
      // The font draws coverage rather than colour, so the digit goes onto a canvas of the
      // picture's size first and is then blended in as a mask.
      Canvas canvas(p.w, p.h);
      font.DrawCentred(canvas, static_cast<int>(cx - r * stretch), static_cast<int>(cy - r),
                       static_cast<int>(2 * r * stretch), static_cast<int>(2 * r), "7", 2.2f * r,
                       stretch);
      for (int j = 0; j < p.h; ++j) {
        for (int i = 0; i < p.w; ++i) {
          if (canvas.At(i, j) > 0) p.Blend(i, j, c, canvas.At(i, j) / 255.0f);
        }
      }
      break;
    }
    case Mark::Bolt: {
      float xs[6] = {cx + 0.2f * r * stretch, cx - 0.6f * r * stretch, cx - 0.05f * r * stretch,
                     cx - 0.3f * r * stretch, cx + 0.6f * r * stretch, cx + 0.05f * r * stretch};
      float ys[6] = {cy - r, cy + 0.15f * r, cy + 0.15f * r, cy + r, cy - 0.2f * r, cy - 0.2f * r};
      p.Polygon(xs, ys, 6, c);
      break;
    }
    case Mark::Ring:
      // A band 0.45 r thick around a radius of 0.75 r reaches from 0.525 r to 0.975 r when
      // unstretched, so the ring stays within r.
      p.Arc(cx, cy, r * 0.75f * stretch, r * 0.75f, 0.0f, 2.0f * kPi, 0.45f * r, c);
      break;
    case Mark::Note:
      p.Oval(cx - 0.35f * r * stretch, cy + 0.6f * r, 0.38f * r * stretch, 0.3f * r, c);
      p.Line(cx - 0.02f * r * stretch, cy + 0.6f * r, cx - 0.02f * r * stretch, cy - r, 0.22f * r,
             c);
      p.Line(cx - 0.02f * r * stretch, cy - r, cx + 0.6f * r * stretch, cy - 0.5f * r, 0.22f * r,
             c);
      break;
  }
}

// ---- fabric ----

void PaintPattern(Picture& p, int y0, int rows, Pattern pattern, uint32_t base, uint32_t trim) {
  // Lays the base cloth over the given rows first, then adds the trim on top of it. The rows must
  // lie inside the picture, because the checks read px without a bounds test.
  for (int y = y0; y < y0 + rows; ++y) {
    for (int x = 0; x < p.w; ++x) {
      // Soft folds so a plain cloth is not flat.
      float fold = 0.94f + 0.06f * std::sin(x * 0.35f + y * 0.2f);
      p.Set(x, y, Shade(base, fold));
    }
  }
  switch (pattern) {
    case Pattern::Plain:
      break;
    case Pattern::Stripes:
      for (int y = y0 + 3; y < y0 + rows; y += 8) p.Rect(0, y, p.w, 3, trim);
      break;
    case Pattern::Dots:
      // Odd rows start four pixels further right, half the spacing, so the dots are staggered.
      for (int y = y0 + 4, r = 0; y < y0 + rows; y += 8, ++r) {
        for (int x = (r & 1) * 4; x < p.w; x += 8) p.Oval(x + 2.0f, y + 0.0f, 1.8f, 1.8f, trim);
      }
      break;
    case Pattern::Checks:
      for (int y = y0; y < y0 + rows; ++y) {
        for (int x = 0; x < p.w; ++x) {
          // Mixes with the pixel already there instead of setting the trim colour, so the folds
          // still show through the squares.
          if (((x / 8) + ((y - y0) / 8)) & 1) p.Set(x, y, Mix(p.px[y * p.w + x], trim, 0.55f));
        }
      }
      break;
    case Pattern::Zigzag:
      for (int x = 0; x < p.w; ++x) {
        // Goes 3, 2, 1, 0 over one group of four columns and 0, 1, 2, 3 over the next. The period
        // is eight columns, so the line meets itself at the seam of a texture 64 wide.
        int zy = y0 + rows / 2 + ((x / 4) & 1 ? (x % 4) : 3 - (x % 4)) - 2;
        p.Rect(x, zy - 1, 1, 3, trim);
      }
      break;
    case Pattern::Glow:
      for (int y = y0; y < y0 + rows; ++y) {
        // Replaces the folded cloth with an even dark base, so the trim lines stand out as if lit.
        for (int x = 0; x < p.w; ++x) p.Set(x, y, Shade(base, 0.55f));
      }
      p.Rect(0, y0 + rows / 3, p.w, 2, trim);
      p.Rect(0, y0 + 2 * rows / 3, p.w, 1, Shade(trim, 0.8f));
      for (int x = 8; x < p.w; x += 16) p.Rect(x, y0, 1, rows, Shade(trim, 0.7f));
      break;
  }
}

void PaintHalf(Picture& p, int half, Material m, const DancerLook& l) {
  // Half 0 covers rows 0 to 31 and half 1 rows 32 to 63. The fixed columns used below, such as the
  // centre at 32, assume a picture 64 wide.
  const int y0 = half * 32, rows = 32;
  switch (m) {
    case Material::Skin:
      for (int y = y0; y < y0 + rows; ++y) {
        for (int x = 0; x < p.w; ++x) {
          // The cosine completes one full turn over the 64 columns, so the left and right edges
          // have matching shades where the texture wraps.
          p.Set(x, y, Shade(l.skin, 0.96f + 0.04f * std::cos((x / 64.0f) * 2 * kPi)));
        }
      }
      break;
    case Material::Hair:
      for (int y = y0; y < y0 + rows; ++y) {
        for (int x = 0; x < p.w; ++x) {
          // The inner sine bends the spacing of the outer one, which keeps the strands from
          // looking evenly ruled. The gloss is a soft bright band centred nine rows below the top
          // of this half.
          float strand = 0.82f + 0.18f * std::sin(x * 1.7f + std::sin(x * 0.3f) * 3.0f);
          float gloss = 1.0f + 0.25f * std::exp(-std::pow((y - y0 - 9.0f) / 4.0f, 2.0f));
          p.Set(x, y, Shade(Shade(l.hair, strand), gloss));
        }
      }
      break;
    case Material::Top:
      PaintPattern(p, y0, rows, l.topPattern, l.top, l.topTrim);
      p.Rect(0, y0, p.w, 2, l.topTrim);  // neck line
      if (l.topStyle == TopStyle::Jacket) {
        p.Rect(31, y0, 2, rows, Shade(l.topTrim, 0.8f));  // zip down the front
        p.Line(26, y0, 31, y0 + 12, 2, l.topTrim);
        p.Line(38, y0, 33, y0 + 12, 2, l.topTrim);
      }
      break;
    case Material::Sleeve:
      PaintPattern(p, y0, rows, l.topPattern, l.top, l.topTrim);
      p.Rect(0, y0 + rows - 3, p.w, 3, l.topTrim);  // cuff
      break;
    case Material::Bottom:
      PaintPattern(p, y0, rows, l.bottomPattern, l.bottom, l.bottomTrim);
      if (l.bottomPattern == Pattern::Plain) {
        // Seams at the sides and a little weave.
        for (int y = y0; y < y0 + rows; ++y) {
          for (int x = 0; x < p.w; ++x) {
            if (((x + y) % 3) == 0) p.Blend(x, y, Shade(l.bottom, 0.8f), 0.3f);
          }
        }
        // Columns 15 and 47 are 32 apart, half the texture's width, which puts the seams on
        // opposite sides.
        p.Rect(15, y0, 1, rows, Shade(l.bottom, 0.7f));
        p.Rect(47, y0, 1, rows, Shade(l.bottom, 0.7f));
      }
      if (l.bottomStyle == BottomStyle::Skirt) {
        for (int x = 2; x < p.w; x += 6) p.Rect(x, y0, 1, rows, Shade(l.bottom, 0.78f));
      }
      p.Rect(0, y0 + rows - 2, p.w, 2, l.bottomTrim);  // hem
      break;
    case Material::Shoes:
      for (int y = y0; y < y0 + rows; ++y) {
        for (int x = 0; x < p.w; ++x) {
          float u = (x + 0.5f) / 64.0f;
          // The sole takes the columns at both ends, 0 to 9 and 54 to 63, which meet when the
          // texture wraps. The laces are drawn around column 32, on the opposite side.
          bool sole = u < 0.16f || u > 0.84f;
          p.Set(x, y, sole ? l.shoeTrim : Shade(l.shoes, 0.9f + 0.1f * std::sin(u * kPi)));
        }
      }
      for (int y = y0 + 6; y < y0 + 22; y += 4) {  // laces over the top of the foot
        p.Line(27, y, 37, y + 3, 1.4f, l.shoeTrim);
        p.Line(37, y, 27, y + 3, 1.4f, l.shoeTrim);
      }
      p.Rect(12, y0 + 24, 40, 3, Shade(l.shoeTrim, 0.9f));  // toe band
      break;
    case Material::Hat:
      PaintPattern(p, y0, rows, Pattern::Plain, l.accent, Contrast(l.accent));
      p.Rect(0, y0 + rows - 6, p.w, 3, Contrast(l.accent));
      // The star and the band use the contrast of the accent, so they remain visible on both light
      // and dark hats.
      PaintMark(p, Mark::Star, 32, y0 + 12, 6, 1.2f, Contrast(l.accent));
      break;
    case Material::Socks:
      PaintPattern(p, y0, rows, Pattern::Plain, 0xF4F4F4, l.accent);
      p.Rect(0, y0 + 2, p.w, 3, l.accent);
      p.Rect(0, y0 + 8, p.w, 2, l.accent);
      break;
    case Material::Print:
      PaintPattern(p, y0, rows, Pattern::Plain, l.top, l.topTrim);
      // With r at 11 around row 16 the mark spans rows 5 to 27 of the half, clear of its
      // neighbour. At 1.6 it reaches 17.6 columns to either side.
      PaintMark(p, l.mark, 32, y0 + 16, 11, 1.6f, l.topTrim);
      break;
    case Material::Gloves:
      PaintPattern(p, y0, rows, Pattern::Plain, l.accent, Contrast(l.accent));
      p.Rect(0, y0, p.w, 4, Contrast(l.accent));
      break;
    case Material::Belt:
      p.Rect(0, y0, p.w, rows, Shade(l.bottomTrim, 0.5f));
      p.Rect(0, y0 + 2, p.w, 2, Shade(l.bottomTrim, 0.7f));
      p.Rect(26, y0 + 6, 12, rows - 12, 0xD8C070);  // buckle at the front
      // Painting the belt colour back over the middle of the buckle leaves a frame three pixels
      // thick.
      p.Rect(29, y0 + 9, 6, rows - 18, Shade(l.bottomTrim, 0.5f));
      break;
    case Material::Collar:
      PaintPattern(p, y0, rows, Pattern::Plain, l.topTrim, l.top);
      p.Rect(0, y0 + rows - 4, p.w, 2, l.top);
      break;
    case Material::Visor:
      for (int y = y0; y < y0 + rows; ++y) {
        for (int x = 0; x < p.w; ++x) {
          float t = static_cast<float>(y - y0) / rows;
          p.Set(x, y, Mix(Shade(l.accent, 1.3f), Shade(l.accent, 0.45f), t));
        }
      }
      p.Rect(0, y0 + 8, p.w, 2, 0xFFFFFF);
      break;
    case Material::Bracelet:
      PaintPattern(p, y0, rows, Pattern::Glow, l.accent, Shade(l.accent, 1.5f));
      break;
    // Paints nothing, so the half keeps the fill colour the picture was created with.
    case Material::Count:
      break;
  }
}

// ---- faces ----

int HairlineRow(HairStyle s) {
  // The base row of the fringe, counted from the top of the face; PaintFace adds the wave and the
  // drop at the sides to it. The side locks start at this row too.
  switch (s) {
    case HairStyle::Mohawk:
      return 4;
    case HairStyle::Spiky:
    case HairStyle::Afro:
    case HairStyle::Bun:
      return 10;
    case HairStyle::Long:
    case HairStyle::TwinTails:
      return 15;
    case HairStyle::Bob:
      return 18;
    default:
      return 12;
  }
}

void PaintEye(Picture& p, float cx, float cy, const DancerLook& l, int variant, bool left) {
  // Variants 1 and 2 are drawn as a single arc and return early. Other variants, including the
  // surprised one, share the open eye below, and their difference lies in the brows and mouth that
  // PaintFace draws.
  const uint32_t dark = Shade(l.eyes, 0.35f);
  const float size = l.eyeStyle == 2 ? 1.25f : (l.eyeStyle == 1 ? 0.85f : 1.0f);
  if (variant == 1) {  // closed
    p.Arc(cx, cy - 1.5f * size, 5.0f * size, 3.0f * size, 0.2f, kPi - 0.2f, 1.6f, dark);
    return;
  }
  if (variant == 2) {  // happy: upturned arcs
    p.Arc(cx, cy + 2.0f * size, 5.0f * size, 4.0f * size, kPi + 0.3f, 2 * kPi - 0.3f, 1.8f, dark);
    return;
  }
  // Style 1 is flattened as well as reduced: 2.8 * 0.85 gives a half height of 2.38, against 4.2
  // for the normal eye.
  const float ry = (l.eyeStyle == 1 ? 2.8f : 4.2f) * size;
  p.Oval(cx, cy, 4.6f * size, ry, 0xFFFFFF);
  // The iris sits 0.6 pixels towards the nose in both eyes. Its height is capped by that of the
  // white, so it does not stick out of a narrow eye.
  p.Oval(cx + (left ? 0.6f : -0.6f), cy + 0.4f, 2.9f * size, std::min(ry, 3.3f * size), l.eyes);
  p.Oval(cx + (left ? 0.6f : -0.6f), cy + 0.6f, 1.4f * size, std::min(ry * 0.6f, 1.8f * size),
         Shade(l.eyes, 0.25f));
  // The highlight lies on the other side from the iris shift and is painted after the pupil, which
  // would otherwise hide it.
  p.Oval(cx + (left ? -0.6f : 0.6f), cy - 1.2f * size, 1.0f, 1.0f, 0xFFFFFF);
  p.Arc(cx, cy, 4.8f * size, ry + 0.4f, kPi + 0.15f, 2 * kPi - 0.15f, l.eyeStyle == 3 ? 1.8f : 1.1f,
        dark);
  if (l.eyeStyle == 3) {  // lashes
    float ox = left ? -1.0f : 1.0f;
    p.Line(cx + ox * 4.8f * size, cy - 1.0f, cx + ox * 6.6f * size, cy - 3.0f, 1.2f, dark);
  }
}

void PaintFace(Picture& p, const DancerLook& l, int variant) {
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      float dx = (x + 0.5f - 32.0f) / 32.0f;
      // Darkens the skin by up to about 12 percent towards the sides and, below row 44, by up to
      // about 8 percent towards the chin, to round the face.
      float shade = 1.0f - 0.12f * dx * dx - 0.08f * std::max(0.0f, (y - 44.0f) / 20.0f);
      p.Set(x, y, Shade(l.skin, shade));
    }
  }
  // Hair over the forehead: bangs with a curved edge, and locks down the sides for long hair.
  const int line = HairlineRow(l.hairStyle);
  for (int x = 0; x < 64; ++x) {
    float wave = 2.5f * std::sin(x * 0.45f) + 2.0f * std::fabs(std::sin(x * 0.19f));
    float dx = (x + 0.5f - 32.0f) / 32.0f;
    // The squared term lowers the fringe by almost five rows at the sides while leaving the middle
    // alone, so the hair frames the face.
    int bottom = static_cast<int>(line + wave + 5.0f * dx * dx);
    for (int y = 0; y < bottom; ++y) {
      float strand = 0.85f + 0.15f * std::sin(x * 1.9f);
      p.Set(x, y, Shade(l.hair, strand));
    }
  }
  const bool locks = l.hairStyle == HairStyle::Long || l.hairStyle == HairStyle::Bob ||
                     l.hairStyle == HairStyle::TwinTails || l.hairStyle == HairStyle::Afro;
  if (locks) {
    int reach = l.hairStyle == HairStyle::Bob ? 54 : 46;
    for (int y = line; y < reach; ++y) {
      // The locks start seven pixels wide and lose one every eight rows, but never go below three.
      int wide = 7 - (y - line) / 8;
      p.Rect(0, y, std::max(wide, 3), 1, Shade(l.hair, 0.9f));
      p.Rect(64 - std::max(wide, 3), y, std::max(wide, 3), 1, Shade(l.hair, 0.9f));
    }
  }
  // Brows and eyes must come after the hair. With a bob the fringe covers rows 0 to 20 at column
  // 17, which would hide the brow at about row 19.
  const uint32_t brow = Shade(l.hair, 0.6f);
  const float eyeY = 27.0f;
  if (variant != 3) {
    p.Line(14, eyeY - 7.5f, 25, eyeY - 8.5f, 2.0f, brow);
    p.Line(39, eyeY - 8.5f, 50, eyeY - 7.5f, 2.0f, brow);
  } else {  // surprised: brows up
    p.Arc(20, eyeY - 8, 6, 2.5f, kPi + 0.3f, 2 * kPi - 0.3f, 2.0f, brow);
    p.Arc(44, eyeY - 8, 6, 2.5f, kPi + 0.3f, 2 * kPi - 0.3f, 2.0f, brow);
  }
  PaintEye(p, 20, eyeY, l, variant, true);
  PaintEye(p, 44, eyeY, l, variant, false);
  // Nose and cheeks.
  p.Line(32, 33, 31, 39, 1.5f, Shade(l.skin, 0.82f));
  if (l.eyeStyle >= 2 || variant == 2) {
    p.Oval(13, 38, 4, 2.5f, Mix(l.skin, 0xFF7F9F, 0.35f));
    p.Oval(51, 38, 4, 2.5f, Mix(l.skin, 0xFF7F9F, 0.35f));
  }
  const uint32_t lips = Mix(Shade(l.skin, 0.7f), 0xC04050, 0.5f);
  switch (variant) {
    case 2:  // a wide open smile
      p.Oval(32, 46, 8, 5, 0x601020);
      // Covers rows 40 to 45 of the mouth with skin again, which turns the oval into an open half
      // moon. The tongue and lip line come afterwards so they are not wiped out.
      p.Rect(23, 40, 18, 6, Shade(l.skin, 1.0f));
      p.Oval(32, 49.5f, 4, 1.8f, 0xE06070);
      p.Arc(32, 45, 8.5f, 5.5f, 0.15f, kPi - 0.15f, 1.4f, lips);
      break;
    case 3:  // open mouth
      p.Oval(32, 47, 4.5f, 5.0f, 0x601020);
      p.Oval(32, 50, 2.8f, 1.8f, 0xE06070);
      p.Arc(32, 47, 4.8f, 5.3f, 0.0f, 2 * kPi, 1.2f, lips);
      break;
    default:
      p.Arc(32, 42, 7, 4.5f, 0.35f, kPi - 0.35f, 1.7f, lips);
      break;
  }
}

// ---- pictures of the whole figure ----

// A front view of the figure, head at (cx, top), about `height` pixels tall.
void PaintFigure(Picture& p, const DancerLook& l, float cx, float top, float height) {
  // The figure is laid out in units with the feet at 0 and the top at 17. Y turns such a height
  // into a pixel row, so Y(17) is the top and Y(0) lies `height` pixels below it.
  const float u = height / 17.0f;  // pixels per figure unit
  const float g = l.build == Build::Slim ? 0.88f : (l.build == Build::Stocky ? 1.14f : 1.0f);
  const float head = l.headPercent / 100.0f;
  auto Y = [&](float y) { return top + (17.0f - y) * u; };
  const uint32_t sleeve =
      l.topStyle == TopStyle::Tank ? l.skin : (l.topStyle == TopStyle::TShirt ? l.top : l.top);
  const bool longSleeve = l.topStyle == TopStyle::LongSleeve || l.topStyle == TopStyle::Jacket;
  // Decides whether the full leg gets the colour of the bottoms. Under a dress the legs are bare
  // even when the look has trousers, and shorts are added separately over the upper leg.
  const bool legsCovered =
      (l.bottomStyle == BottomStyle::Trousers || l.bottomStyle == BottomStyle::Baggy ||
       l.bottomStyle == BottomStyle::Leggings) &&
      l.topStyle != TopStyle::Dress;
  // Legs and shoes.
  for (int s = -1; s <= 1; s += 2) {
    float x = cx + s * 0.95f * u;
    float w = (l.bottomStyle == BottomStyle::Baggy ? 1.6f : 1.2f) * g * u;
    p.Line(x, Y(8.3f), x, Y(1.0f), w, legsCovered ? l.bottom : l.skin);
    if (l.bottomStyle == BottomStyle::Shorts && l.topStyle != TopStyle::Dress) {
      p.Line(x, Y(8.5f), x, Y(6.8f), w * 1.15f, l.bottom);
    }
    p.Oval(x + s * 0.15f * u, Y(0.45f), 0.75f * u, 0.5f * u, l.shoes);
    p.Rect(static_cast<int>(x - 0.7f * u), static_cast<int>(Y(0.15f)), static_cast<int>(1.6f * u),
           std::max(1, static_cast<int>(0.2f * u)), l.shoeTrim);
  }
  // Arms.
  for (int s = -1; s <= 1; s += 2) {
    float x = cx + s * 2.0f * u;
    p.Line(x, Y(13.5f), x + s * 0.35f * u, Y(10.9f), 0.8f * g * u, sleeve);
    // The forearm is decided apart from the upper arm: a T-shirt colours just the part above the
    // elbow.
    p.Line(x + s * 0.35f * u, Y(10.9f), x + s * 0.5f * u, Y(8.6f), 0.65f * g * u,
           longSleeve ? l.top : l.skin);
    p.Oval(x + s * 0.5f * u, Y(8.1f), 0.38f * u, 0.5f * u, l.skin);
  }
  // Body.
  const float sw =
      (l.build == Build::Slim ? 1.72f : (l.build == Build::Stocky ? 2.02f : 1.88f)) * g;
  // The shoulder width already includes g, so the build counts twice: 1.72 * 0.88 = 1.51 units for
  // slim and 2.02 * 1.14 = 2.30 for stocky. The corners must go round the outline in order for
  // Polygon to fill it.
  float bx[4] = {cx - sw * u, cx + sw * u, cx + 1.25f * g * u, cx - 1.25f * g * u};
  float by[4] = {Y(13.8f), Y(13.8f), Y(9.6f), Y(9.6f)};
  p.Polygon(bx, by, 4, l.top);
  if (l.topPattern == Pattern::Stripes) {
    // Draws four bars, at 13.0, 12.1, 11.2 and 10.3. Stripes are the only top pattern shown on the
    // whole figure; the others appear as plain cloth.
    for (float yy = 13.0f; yy > 9.8f; yy -= 0.9f) {
      p.Rect(static_cast<int>(cx - 1.3f * g * u), static_cast<int>(Y(yy)),
             static_cast<int>(2.6f * g * u), std::max(1, static_cast<int>(0.25f * u)), l.topTrim);
    }
  }
  if (l.mark != Mark::NoMark) PaintMark(p, l.mark, cx, Y(12.2f), 0.7f * u, 1.0f, l.topTrim);
  // Hips, skirt.
  float hx[4] = {cx - 1.25f * g * u, cx + 1.25f * g * u, cx + 1.35f * g * u, cx - 1.35f * g * u};
  float hy[4] = {Y(9.8f), Y(9.8f), Y(8.2f), Y(8.2f)};
  p.Polygon(hx, hy, 4, l.topStyle == TopStyle::Dress ? l.top : l.bottom);
  if (l.bottomStyle == BottomStyle::Skirt || l.topStyle == TopStyle::Dress) {
    // A dress ends at 5.9 units and a skirt at 6.5, so the dress hangs lower. Both widen from 1.4
    // to 2.4 units on either side of the middle.
    float hem = l.topStyle == TopStyle::Dress ? 5.9f : 6.5f;
    float sx[4] = {cx - 1.4f * g * u, cx + 1.4f * g * u, cx + 2.4f * g * u, cx - 2.4f * g * u};
    float sy[4] = {Y(9.5f), Y(9.5f), Y(hem), Y(hem)};
    p.Polygon(sx, sy, 4, l.topStyle == TopStyle::Dress ? l.top : l.bottom);
    p.Rect(static_cast<int>(cx - 2.4f * g * u), static_cast<int>(Y(hem)) - 1,
           static_cast<int>(4.8f * g * u), 2, l.bottomTrim);
  }
  // Neck and head.
  p.Line(cx, Y(14.0f), cx, Y(14.9f), 0.9f * u, l.skin);
  const float hr = 1.05f * head * u, hyr = 1.25f * head * u;
  // The centre rises with the head size while the chin stays near 14.4 units, so a larger head
  // grows upwards and still rests on the neck.
  const float hc = Y(14.45f + 1.2f * head);
  // Hair that falls behind the head goes in before the face oval, which then covers its middle and
  // leaves it showing around the edge.
  if (l.hairStyle == HairStyle::Afro) p.Oval(cx, hc - 0.3f * u, hr * 1.5f, hyr * 1.3f, l.hair);
  if (l.hairStyle == HairStyle::Long || l.hairStyle == HairStyle::Bob) {
    p.Oval(cx, hc + 0.6f * u, hr * 1.18f, hyr * 1.15f, l.hair);
  }
  if (l.hairStyle == HairStyle::TwinTails) {
    p.Line(cx - hr * 1.1f, hc, cx - hr * 1.6f, hc + 2.5f * u, 0.6f * u, l.hair);
    p.Line(cx + hr * 1.1f, hc, cx + hr * 1.6f, hc + 2.5f * u, 0.6f * u, l.hair);
  }
  if (l.hairStyle == HairStyle::Ponytail) {
    p.Line(cx + hr * 0.6f, hc - hyr * 0.4f, cx + hr * 1.5f, hc + 1.6f * u, 0.6f * u, l.hair);
  }
  if (l.hairStyle == HairStyle::Bun) p.Oval(cx, hc - hyr * 1.05f, hr * 0.6f, hyr * 0.45f, l.hair);
  p.Oval(cx, hc, hr, hyr, l.skin);
  // Hair cap over the top of the head.
  for (int y = static_cast<int>(hc - hyr - 1); y < static_cast<int>(hc - hyr * 0.35f); ++y) {
    for (int x = static_cast<int>(cx - hr - 1); x <= static_cast<int>(cx + hr + 1); ++x) {
      float dx = (x + 0.5f - cx) / (hr * 1.06f), dy = (y + 0.5f - hc) / (hyr * 1.06f);
      if (dx * dx + dy * dy <= 1.0f) p.Set(x, y, l.hair);
    }
  }
  if (l.hairStyle == HairStyle::Spiky || l.hairStyle == HairStyle::Mohawk) {
    for (int k = -2; k <= 2; ++k) {
      // A mohawk keeps the centre spike alone. For spiky hair the tips lean outwards by 0.3 units
      // per step from the middle.
      if (l.hairStyle == HairStyle::Mohawk && k != 0) continue;
      float x0 = cx + k * hr * 0.45f;
      float xs[3] = {x0 - 0.35f * u, x0 + 0.35f * u, x0 + k * 0.3f * u};
      float ys[3] = {hc - hyr * 0.7f, hc - hyr * 0.7f, hc - hyr - 1.1f * u};
      p.Polygon(xs, ys, 3, l.hair);
    }
  }
  // Eyes and mouth.
  const float ey = hc + 0.1f * hyr;
  for (int s = -1; s <= 1; s += 2) {
    // The minimum radii keep the eyes visible on small figures. At 70 pixels tall with a head of
    // 100 percent, hr is about 4.3 and 0.2 * hr is 0.86, so 0.9 is used.
    p.Oval(cx + s * 0.4f * hr, ey, std::max(0.9f, 0.2f * hr), std::max(1.1f, 0.24f * hyr),
           0xFFFFFF);
    p.Oval(cx + s * 0.4f * hr, ey + 0.3f, std::max(0.6f, 0.13f * hr), std::max(0.8f, 0.17f * hyr),
           Shade(l.eyes, 0.6f));
  }
  p.Arc(cx, hc + 0.45f * hyr, 0.3f * hr, 0.15f * hyr, 0.3f, kPi - 0.3f, std::max(0.8f, 0.08f * hr),
        Mix(Shade(l.skin, 0.6f), 0xC04050, 0.5f));
  // Headwear.
  switch (l.headwear) {
    case Headwear::Cap:
    case Headwear::CapBackwards:
      p.Oval(cx, hc - hyr * 0.55f, hr * 1.1f, hyr * 0.6f, l.accent);
      if (l.headwear == Headwear::Cap) {
        p.Oval(cx, hc - hyr * 0.3f, hr * 1.35f, hyr * 0.18f, Shade(l.accent, 0.8f));
      }
      break;
    case Headwear::Beanie:
      p.Oval(cx, hc - hyr * 0.5f, hr * 1.12f, hyr * 0.65f, l.accent);
      p.Rect(static_cast<int>(cx - hr * 1.12f), static_cast<int>(hc - hyr * 0.2f),
             static_cast<int>(2.24f * hr), std::max(1, static_cast<int>(0.2f * hyr)),
             Shade(l.accent, 0.8f));
      break;
    case Headwear::Headband:
      p.Rect(static_cast<int>(cx - hr), static_cast<int>(hc - hyr * 0.62f),
             static_cast<int>(2 * hr), std::max(1, static_cast<int>(0.18f * hyr)), l.accent);
      break;
    case Headwear::TopHat:
      p.Rect(static_cast<int>(cx - hr * 0.85f), static_cast<int>(hc - hyr - 2.0f * u),
             static_cast<int>(1.7f * hr), static_cast<int>(2.0f * u), l.accent);
      p.Rect(static_cast<int>(cx - hr * 1.5f), static_cast<int>(hc - hyr - 0.1f * u),
             static_cast<int>(3.0f * hr), std::max(1, static_cast<int>(0.2f * u)), l.accent);
      break;
    case Headwear::Visor:
      p.Rect(static_cast<int>(cx - hr), static_cast<int>(ey - 0.25f * hyr),
             static_cast<int>(2 * hr), std::max(2, static_cast<int>(0.35f * hyr)),
             Shade(l.accent, 1.1f));
      break;
    case Headwear::None:
      break;
  }
}

void Backdrop(Picture& p, const DancerLook& l) {
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      // The gradient covers the whole picture, so the fill colour given to the constructor does
      // not show.
      float t = static_cast<float>(y) / p.h;
      p.Set(x, y, Mix(Shade(l.top, 1.45f), Shade(l.bottom, 0.35f), t));
    }
  }
  for (int k = 0; k < 6; ++k) {  // a few rays behind the figure
    // Spreads the six rays evenly about straight up, from 0.875 radians on one side to 0.875 on
    // the other. Parts beyond the frame are clipped.
    float a = -kPi / 2 + (k - 2.5f) * 0.35f;
    float xs[3] = {p.w * 0.5f, p.w * 0.5f + std::cos(a - 0.08f) * p.h,
                   p.w * 0.5f + std::cos(a + 0.08f) * p.h};
    float ys[3] = {p.h * 0.45f, p.h * 0.45f + std::sin(a - 0.08f) * p.h,
                   p.h * 0.45f + std::sin(a + 0.08f) * p.h};
    p.Polygon(xs, ys, 3, Shade(l.top, 1.7f));
  }
}

// ---- backgrounds ----

struct Theme {
  // PaintBackground puts `from` at the bottom of the picture and `to` at the top, and uses the
  // accent for the shapes.
  uint32_t from, to, accent;
  int shapes;  // 0 circles, 1 stripes, 2 stars, 3 grid, 4 waves, 5 diamonds
};
constexpr Theme kThemes[kBackgroundCount] = {
    {0x200838, 0xE05090, 0xFFD0F0, 0}, {0x081830, 0x2080E0, 0xA0E0FF, 1},
    {0x002820, 0x20C0A0, 0xC0FFE8, 2}, {0x281000, 0xE09020, 0xFFF0A0, 3},
    {0x300808, 0xF05030, 0xFFE0B0, 4}, {0x082008, 0x60C040, 0xE0FFB0, 5},
    {0x100828, 0x8060E0, 0xE0D0FF, 2}, {0x101010, 0xC02020, 0xFFA0A0, 1},
    {0x001838, 0xF0D040, 0xFFFFFF, 0}, {0x181818, 0xB0B0B0, 0xFFFFFF, 3},
    {0x082818, 0xA0E060, 0xFFFFC0, 4}, {0x000818, 0x00B0E0, 0x80FFFF, 3},
    {0x200018, 0x2060E0, 0xFFFFFF, 0}, {0x002040, 0xFFFFFF, 0xFFE060, 1},
    {0x280828, 0xD0A0E0, 0xFFFFFF, 5}, {0x180c04, 0xA07040, 0xFFE0C0, 4},
    {0x002828, 0x40D0C0, 0xFFFFFF, 2}, {0x201000, 0xFFB000, 0xFFFFE0, 5},
};

}  // namespace

Bytes PaintDancerTexture(const DancerLook& look, const DancerTextureRole& role) {
  Picture p(kDancerTextureSize, kDancerTextureSize, look.skin);
  // A face value of zero or more means that the whole texture is a face, and the value is the
  // expression variant. Otherwise the two halves show separate materials.
  if (role.face >= 0) {
    PaintFace(p, look, role.face);
  } else {
    PaintHalf(p, 0, role.upper, look);
    PaintHalf(p, 1, role.lower, look);
  }
  return p.ToPalettedBmp();
}

Bytes PaintSelectPicture(const DancerLook& look) {
  Picture p(kSelectPictureWidth, kSelectPictureHeight, 0);
  Backdrop(p, look);
  // The figure ends at row 8 + 128 = 136, so the name bar starting at row 140 stays clear of the
  // feet. The bar has to be painted before the text that lies on it.
  PaintFigure(p, look, 25.0f, 8.0f, 128.0f);
  p.Rect(0, 140, p.w, 20, Shade(look.bottom, 0.3f));
  p.Text(look.name, 155, 13.0f, 0xFFFFFF, 0x101010);
  return p.ToBmp();
}

Bytes PaintPortrait(const DancerLook& look) {
  // Uses the same painters as the select picture. What falls outside the frame is dropped by the
  // bounds tests in Picture, so no cropping step is needed.
  Picture p(kPortraitWidth, kPortraitHeight, 0);
  Backdrop(p, look);
  // Head and shoulders: the figure drawn large, its top half in the frame.
  PaintFigure(p, look, 10.0f, 2.0f, 70.0f);
  return p.ToBmp();
}

Bytes PaintBackground(int theme) {
  // Adding the count before the second remainder brings negative numbers into range, so theme -1
  // picks the last entry.
  const Theme& t = kThemes[((theme % kBackgroundCount) + kBackgroundCount) % kBackgroundCount];
  // The shapes below rely on this layout: 0 to 11 are the gradient, 12 the accent, 13 a softer
  // accent, 14 a dark shade and 15 white. Sixteen colours are the limit for a 4-bit image.
  Palette palette(16);
  for (int i = 0; i < 12; ++i) palette[i] = Mix(t.from, t.to, i / 11.0f);
  palette[12] = t.accent;
  palette[13] = Mix(t.accent, t.to, 0.5f);
  palette[14] = Shade(t.from, 0.5f);
  palette[15] = 0xFFFFFF;
  for (uint32_t& c : palette) {
    if ((c & 0xFFFFFF) == kKeyColour) c ^= 0x000100;
  }
  std::vector<uint8_t> idx(static_cast<size_t>(kBackgroundWidth) * kBackgroundHeight);
  // A gradient from the bottom up, ordered-dithered between the twelve shades.
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < kBackgroundHeight; ++y) {
    for (int x = 0; x < kBackgroundWidth; ++x) {
      float g = 11.0f * (1.0f - static_cast<float>(y) / kBackgroundHeight);
      // Adds a soft glow around column 320, from 0.75 shades brighter in the middle to almost 0.75
      // darker far from it.
      g += 1.5f * std::exp(-std::pow((x - 320.0f) / 260.0f, 2.0f)) - 0.75f;
      // The matrix adds between about -0.47 and +0.47 before truncation, so neighbouring shades
      // mix in proportion. With g at 5.25, twelve cells of sixteen give shade 5 and four give
      // shade 4.
      float level = g + (kBayer[y & 3][x & 3] + 0.5f) / 16.0f - 0.5f;
      // The clamp is needed because glow and dither can pass the ends. At the top middle the level
      // reaches about 12.2, and index 12 is the accent colour, not a gradient shade.
      idx[static_cast<size_t>(y) * kBackgroundWidth + x] =
          static_cast<uint8_t>(std::clamp(static_cast<int>(level), 0, 11));
    }
  }
  auto put = [&](int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < kBackgroundWidth && y < kBackgroundHeight) {
      idx[static_cast<size_t>(y) * kBackgroundWidth + x] = c;
    }
  };
  auto disc = [&](float cx, float cy, float r, uint8_t c, bool ring) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y) {
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
        float d = std::hypot(x - cx, y - cy);
        // A ring keeps just the outer four pixels of the disc.
        if (d <= r && (!ring || d >= r - 4.0f)) put(x, y, c);
      }
    }
  };
  // Seeding from the theme number makes repeated calls for one theme draw the same shapes. The
  // number is used before it is wrapped, so two values that share colours can still differ in
  // their shapes.
  uint32_t seed = 0x9E3779B9u * static_cast<uint32_t>(theme + 1);
  auto next = [&]() {
    seed = seed * 1664525u + 1013904223u;
    // Leaves out the low eight bits, since the low bits of a generator that wraps at a power of
    // two repeat after short cycles.
    return (seed >> 8) & 0xFFFF;
  };
  switch (t.shapes) {
    case 0:
      for (int k = 0; k < 26; ++k) {
        // Where k is a multiple of three the disc is filled, which makes 9 of the 26; the others
        // are rings.
        disc(next() % 640, next() % 480, 10 + next() % 50, static_cast<uint8_t>(12 + (k & 1)),
             k % 3 != 0);
      }
      break;
    case 1:
      for (int y = 0; y < kBackgroundHeight; ++y) {
        for (int x = 0; x < kBackgroundWidth; ++x) {
          // One diagonal band of 24 pixels in every 96 is painted.
          if (((x + y) / 24) % 4 == 0) put(x, y, 13);
        }
      }
      break;
    case 2:
      for (int k = 0; k < 60; ++k) {
        int cx = next() % 640, cy = next() % 360, r = 2 + next() % 6;
        // The white cross reaches twice the radius in each direction, and the accent disc is laid
        // over its centre afterwards.
        for (int d = -r * 2; d <= r * 2; ++d) put(cx + d, cy, 15), put(cx, cy + d, 15);
        disc(cx, cy, r * 0.7f, 12, false);
      }
      break;
    case 3:
      for (int y = 240; y < kBackgroundHeight; ++y) {
        // Depth grows from almost 0 at the horizon to 1 at row 479, and the lines spread from
        // column 320 with it: at row 359 it is 0.5 and they are 96 pixels apart.
        float depth = (y - 239) / 240.0f;
        for (int k = -12; k <= 12; ++k) put(static_cast<int>(320 + k * 48 * depth * 4), y, 13);
        // The square root makes the cross bars thicken towards the viewer: the one at row 242 is a
        // single row, while the one from 434 to 444 has eleven.
        if (static_cast<int>(std::pow(depth, 0.5f) * 40) % 4 == 0) {
          for (int x = 0; x < kBackgroundWidth; x += 1) put(x, y, 13);
        }
      }
      break;
    case 4:
      for (int band = 0; band < 6; ++band) {
        for (int x = 0; x < kBackgroundWidth; ++x) {
          // Adding the band number to the angle shifts each wave, so the six do not run parallel.
          int y = 120 + band * 60 + static_cast<int>(18 * std::sin(x * 0.02f + band));
          for (int d = 0; d < 8; ++d) put(x, y + d, static_cast<uint8_t>(band & 1 ? 12 : 13));
        }
      }
      break;
    default:
      for (int y = 0; y < kBackgroundHeight; y += 80) {
        // Odd rows are moved by half a cell. Each diamond is made of two triangles, one widening
        // down from y and one widening up from y + 48.
        for (int x = (y / 80 % 2) * 40; x < kBackgroundWidth; x += 80) {
          for (int d = 0; d < 24; ++d) {
            for (int e = -d; e <= d; ++e) {
              put(x + e, y + d, 12), put(x + e, y + 48 - d, 12);
            }
          }
        }
      }
      break;
  }
  // Spotlights fanning up from the stage floor.
  for (int k = 0; k < 5; ++k) {
    float base = 64.0f + k * 128.0f, top = base + (k - 2) * 90.0f;
    for (int y = 0; y < 330; y += 2) {
      float f = static_cast<float>(y) / 330.0f;
      // The centre runs from `top` at row 0 to `base` near row 330, while the half width shrinks
      // from 36 to 6, so the beams fan out upwards.
      int cx = static_cast<int>(top + (base - top) * f);
      int half = static_cast<int>(6 + 30 * (1.0f - f));
      // Touches every second pixel on every second row, so the shapes behind remain visible. The
      // term (y & 2) / 2 moves alternate painted rows by one pixel.
      for (int x = cx - half; x <= cx + half; x += 2) put(x + (y & 2) / 2, y, 14);
    }
  }
  for (int x = 0; x < kBackgroundWidth; ++x) {
    for (int y = 400; y < 404; ++y) put(x, y, 15);
  }
  return MakeIndexedBmp(kBackgroundWidth, kBackgroundHeight, 4, palette, idx);
}

Bytes PaintPanelTexture(int kind) {
  Picture p(kDancerTextureSize, kDancerTextureSize, 0x30343C);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // The distance to the nearest border gives a bevel: the outer three pixels are light, the
      // next two dark and the inside unchanged.
      int edge = std::min(std::min(x, 63 - x), std::min(y, 63 - y));
      float k = edge < 3 ? 1.5f : (edge < 5 ? 0.7f : 1.0f);
      p.Set(x, y, Shade(kind == 0 ? 0x5A6070 : 0x23262E, k));
    }
  }
  if (kind == 0) {  // the frame: brushed metal with bolts
    for (int y = 0; y < 64; y += 3) p.Rect(0, y, 64, 1, 0x646A7A);
    for (int c : {6, 57}) {
      p.Oval(static_cast<float>(c), 6.0f, 2.0f, 2.0f, 0xA0A8B8);
      p.Oval(static_cast<float>(c), 57.0f, 2.0f, 2.0f, 0xA0A8B8);
    }
  } else if (kind == 1) {  // an arrow pointing up
    // The corners start at the tip, at row 8, and go clockwise; row numbers grow downwards, so the
    // arrow points up.
    float xs[7] = {32, 54, 41, 41, 23, 23, 10};
    float ys[7] = {8, 32, 32, 56, 56, 32, 32};
    float xo[7], yo[7];
    for (int i = 0; i < 7; ++i)
      xo[i] = 32 + (xs[i] - 32) * 1.18f, yo[i] = 32 + (ys[i] - 32) * 1.15f;
    // Paints from the largest to the smallest, so that the bigger arrow is left as an outline and
    // the smaller one as a highlight. The outline's tip lies at 32 - 24 * 1.15 = 4.4 and the
    // highlight's at 28 - 24 * 0.6 = 13.6.
    p.Polygon(xo, yo, 7, 0x1040A0);
    p.Polygon(xs, ys, 7, 0x40B0FF);
    float xi[7], yi[7];
    for (int i = 0; i < 7; ++i) xi[i] = 32 + (xs[i] - 32) * 0.6f, yi[i] = 28 + (ys[i] - 32) * 0.6f;
    p.Polygon(xi, yi, 7, 0xB0E8FF);
  } else {  // a plain panel with a ring
    p.Oval(32, 32, 14, 14, 0x505868);
    // The inner disc repeats the panel's base colour, leaving a ring four pixels wide.
    p.Oval(32, 32, 10, 10, 0x23262E);
  }
  return p.ToPalettedBmp();
}

std::vector<ImageEntry> MakeDancerImages() {
  std::vector<ImageEntry> out;
  // Archive entries already painted. Characters may share a texture or picture entry, and the
  // first one in the table then decides how it looks.
  std::set<int32_t> painted;
  for (const BuiltInCharacter& c : BuiltInCharacters) {
    DancerTextureRole roles[kDancerMaxTextures];
    int n = ParseDancerRoles(c.roles.codes, roles);
    // Stops at the shorter of the parsed roles and the character's texture count, since each
    // texture needs both a role and an entry.
    for (int t = 0; t < n && t < c.textureCount; ++t) {
      if (!painted.insert(c.textureEntries[t]).second) continue;
      out.push_back({c.textureEntries[t], PaintDancerTexture(c.look, roles[t])});
    }
    if (painted.insert(c.pictureEntry).second) {
      out.push_back({c.pictureEntry, PaintSelectPicture(c.look)});
    }
  }
  // Backgrounds take consecutive entries from the first one, while panel textures look theirs up
  // in a table. Neither is checked against `painted`.
  for (int k = 0; k < kBackgroundCount; ++k) {
    out.push_back({kFirstBackgroundEntry + k, PaintBackground(k)});
  }
  for (int k = 0; k < kDancePanelTextureCount; ++k) {
    out.push_back({kDancePanelTextureEntries[k], PaintPanelTexture(k)});
  }
  return out;
}
