// Pictures of the select screens whose pieces the select-screen routines and the stage song
// grid draw: the list screens' top band (LSLTP_16), their item plates, cursor frame and title
// bar (LSLIT_25), the band piece and item-bar caps of SSSIT_25, and the button plates of
// HBOTA_25. Everything outside the pieces keeps the default plate.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tools/datakit/glyph_font.h"
#include "tools/datakit/image_painters.h"

namespace {

uint32_t Shade(uint32_t colour, int k, int of) {
  const uint32_t r = (colour >> 16 & 255) * k / of, g = (colour >> 8 & 255) * k / of,
                 b = (colour & 255) * k / of;
  return std::max<uint32_t>(r << 16 | g << 8 | b, 0x080808u);
}

// Palette entries first..first+31: a ramp from dark to `colour`.
void Ramp(Picture& p, int first, uint32_t colour) {
  if (p.palette.size() < 256) p.palette.resize(256, 0x808080u);
  for (int k = 0; k < 32; ++k) p.palette[static_cast<size_t>(first + k)] = Shade(colour, 8 + k, 39);
}

// A bevelled plate of a ramp with a label set in type over it, inside (x, y, w, h).
void Plate(Picture& p, int x, int y, int w, int h, int ramp, const std::string& label, float size) {
  Canvas text(w, h);
  if (!label.empty()) KitFont().DrawCentred(text, 0, 0, w, h, label, size);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      int level = 10 + 14 * (h - 1 - j) / std::max(1, h - 1);
      if (j == 0 || i == 0) level = 30;
      if (j == h - 1 || i == w - 1) level = 2;
      const int ink = text.At(i, j);
      if (ink > 40) level = 31;  // the lettering in the ramp's brightest colour
      p.At(x + i, y + j) = static_cast<uint8_t>(ramp + std::clamp(level, 0, 31));
    }
  }
}

void PaintListTopBand(const PictureSpec&, Picture& p) {
  // 4-bit: a blue ramp, diagonal stripes, a light rule along the bottom.
  p.palette.assign(16, 0);
  p.palette[0] = 0xF800F8u;
  for (int k = 1; k < 16; ++k) p.palette[static_cast<size_t>(k)] = Shade(0x3060D0, 4 + k, 19);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      int level = 3 + 8 * (p.height - 1 - y) / (p.height - 1);
      if (((x + y) / 12) % 2 == 0) level += 2;
      if (y >= p.height - 3) level = 15;
      p.At(x, y) = static_cast<uint8_t>(std::clamp(level, 1, 15));
    }
  }
}

void PaintListItems(const PictureSpec& spec, Picture& p) {
  PaintPlate(spec, p);
  Ramp(p, 64, 0xF0D040);   // basic
  Ramp(p, 96, 0xF04848);   // trick
  Ramp(p, 128, 0x48E060);  // maniac
  Ramp(p, 160, 0x4890F8);  // edit
  Ramp(p, 192, 0xA060E0);  // title bar
  Ramp(p, 224, 0xF0F0F0);  // cursor frame
  Plate(p, 0, 0, 64, 12, 64, "BASIC", 11.5f);
  Plate(p, 64, 0, 64, 12, 96, "TRICK", 11.5f);
  Plate(p, 128, 0, 64, 12, 128, "MANIAC", 11.5f);
  Plate(p, 192, 0, 64, 12, 160, "EDIT", 11.5f);
  // The cursor frame: a two-texel bright border, clear inside.
  for (int y = 12; y < 24; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool edge = y < 13 || y > 22 || x < 2 || x > 61;
      p.At(x, y) = edge ? static_cast<uint8_t>(224 + 31) : 0;
    }
  }
  p.palette[0] = 0xF800F8u;
  Plate(p, 0, 24, 256, 40, 192, "", 0.0f);
}

void PaintItemParts(const PictureSpec& spec, Picture& p) {
  PaintPlate(spec, p);
  Ramp(p, 192, 0x304878);
  Ramp(p, 224, 0x90C0FF);
  // The band piece: a dark ramp under a light rule.
  for (int y = 0; y < 35; ++y) {
    for (int x = 0; x < 64; ++x)
      p.At(x, y) = static_cast<uint8_t>(y < 2 ? 224 + 28 : 192 + 6 + 12 * (34 - y) / 34);
  }
  // The item bar at (64, 96): a rounded left cap, a one-texel middle, a rounded right cap.
  for (int y = 0; y < 24; ++y) {
    const int level = 10 + 16 * (23 - y) / 23;
    for (int x = 64; x < 77; ++x) {
      const int fromLeft = x - 64, fromRight = 76 - x;
      const int corner = std::min(fromLeft, fromRight < 6 ? fromRight : 99);
      const bool cut = corner < 2 && (y < 2 - corner || y > 21 + corner);
      p.At(x, 96 + y) = cut ? 0 : static_cast<uint8_t>(224 + (y == 0 ? 31 : level));
    }
  }
  // The music and course selects' pieces: a thin bar, the rating plate under a banner, a glow,
  // two arrows and the small foot filled and empty.
  Ramp(p, 64, 0xF0D040);
  Ramp(p, 96, 0x8890A0);
  Ramp(p, 128, 0x60E0F0);
  for (int x = 0; x < 64; ++x) {
    for (int y = 36; y < 42; ++y)
      p.At(x, y) = static_cast<uint8_t>(224 + 31 - 4 * std::abs(y - 38));
  }
  for (int y = 0; y < 24; ++y) {
    for (int x = 128; x < 256; ++x) {
      const bool edge = y == 0 || y == 23 || x == 128 || x == 255;
      p.At(x, y) = static_cast<uint8_t>(edge ? 224 + 26 : 96 + 4 + 10 * (23 - y) / 23);
    }
  }
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The glow is a bright rim, clear inside, drawn stretched round the slot under the cursor.
      const int edge = std::min(std::min(x, 15 - x), std::min(y, 15 - y));
      p.At(x, 48 + y) = edge < 2 ? static_cast<uint8_t>(128 + 31 - 8 * edge) : 0;
      const int half = std::abs(y - 8);
      const bool left = x >= 3 + half && x <= 12 && half <= 5;
      const bool right = x <= 12 - half && x >= 3 && half <= 5;
      p.At(16 + x, 48 + y) = left ? static_cast<uint8_t>(224 + 31 - half) : 0;
      p.At(32 + x, 48 + y) = right ? static_cast<uint8_t>(224 + 31 - half) : 0;
    }
  }
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const float fx = (x + 0.5f) / 12 - 0.5f, fy = (y + 0.5f) / 12;
      const float d = fx * fx / 0.12f + (fy - 0.6f) * (fy - 0.6f) / 0.14f;
      const bool toe = fy < 0.28f && std::abs(fx) < 0.36f;
      const bool in = d < 1.0f || toe;
      p.At(48 + x, 48 + y) = in ? static_cast<uint8_t>(64 + 31 - static_cast<int>(fy * 12)) : 0;
      p.At(60 + x, 48 + y) = in ? static_cast<uint8_t>(d > 0.55f || toe ? 96 + 20 : 96 + 4) : 0;
    }
  }
  p.palette[0] = 0xF800F8u;
}

void PaintButtonPlates(const PictureSpec& spec, Picture& p) {
  PaintPlate(spec, p);
  Ramp(p, 160, 0xE08030);
  Ramp(p, 192, 0x4070C0);
  Ramp(p, 224, 0xF0F0F0);
  // The plate of each side's strip: side 3 (0..215), side 0 (36..303), side 2 (304..603); side
  // 1 (356..623) shows the end of side 2's.
  Plate(p, 0, 0, 216, 24, 160, "PRESS START", 13.0f);
  Plate(p, 216, 0, 88, 24, 192, "", 0.0f);
  Plate(p, 304, 0, 336, 24, 192, "PRESS START TO DECIDE", 13.0f);
}

}  // namespace

void RegisterPainters_select(PainterRegistry& registry) {
  registry.ByName("LSLTP_16", PaintListTopBand);
  registry.ByName("LSLIT_25", PaintListItems);
  registry.ByName("SSSIT_25", PaintItemParts);
  registry.ByName("HBOTA_25", PaintButtonPlates);
}
