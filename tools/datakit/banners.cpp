#include "tools/datakit/banners.h"

#include <algorithm>
#include <cmath>

#include "runtime/songs/banners.h"
#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/demo_catalog.h"
#include "tools/datakit/glyph_font.h"

namespace {

constexpr int kW = 128;
constexpr int kH = 32;
constexpr int kGreys = 64;  // palette 0..63: black to white for the lettering

// A colour slot's hue spread round the circle by the golden angle, so neighbours differ.
uint32_t SlotColour(int slot, int shade) {
  const double h = std::fmod(slot * 0.618034, 1.0) * 6.0;
  const double s = 0.55 + 0.2 * (slot % 3) / 2.0;
  const double v = (0.42 + 0.19 * shade) * (0.9 + 0.1 * (slot % 2));
  const int i = static_cast<int>(h);
  const double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r = v, g = t, b = p;
  switch (i % 6) {
    case 1:
      r = q, g = v, b = p;
      break;
    case 2:
      r = p, g = v, b = t;
      break;
    case 3:
      r = p, g = q, b = v;
      break;
    case 4:
      r = t, g = p, b = v;
      break;
    case 5:
      r = v, g = p, b = q;
      break;
    default:
      break;
  }
  auto c = [](double x) { return static_cast<uint32_t>(std::clamp(x, 0.0, 1.0) * 255 + 0.5); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

Palette BannerPalette() {
  Palette p;
  // Pure black stands for the colour key in the game's transfers; the darkest grey stays above.
  for (int i = 0; i < kGreys; ++i)
    p.push_back(std::max<uint32_t>(i * 255 / 63 * 0x010101u, 0x080808u));
  for (int slot = 0; slot < kBannerColourSlots; ++slot) {
    for (int shade = 0; shade < 4; ++shade) p.push_back(SlotColour(slot, shade));
  }
  return p;
}

// The title in one line, or two lines split at the space nearest the middle, as large as fits.
Canvas Lettering(const std::string& title) {
  const GlyphFont& font = KitFont();
  Canvas ink(kW, kH);
  const int room = kW - 8;
  float size = 15.0f;
  if (font.TextWidth(title, size) <= room) {
    font.DrawCentred(ink, 0, 0, kW, kH, title, size);
    return ink;
  }
  size_t split = std::string::npos;
  for (size_t i = 0; i < title.size(); ++i) {
    if (title[i] == ' ' &&
        (split == std::string::npos ||
         std::abs(static_cast<int>(i) - static_cast<int>(title.size() / 2)) <
             std::abs(static_cast<int>(split) - static_cast<int>(title.size() / 2))))
      split = i;
  }
  if (split == std::string::npos) {
    font.DrawCentred(ink, 2, 0, kW - 4, kH, title, size);  // shrinks to fit
    return ink;
  }
  const std::string top = title.substr(0, split), bottom = title.substr(split + 1);
  size = 12.5f;
  const int widest = std::max(font.TextWidth(top, size), font.TextWidth(bottom, size));
  if (widest > room) size = size * room / widest;
  font.DrawCentred(ink, 0, 1, kW, 15, top, size);
  font.DrawCentred(ink, 0, 16, kW, 15, bottom, size);
  return ink;
}

}  // namespace

uint32_t BannerSlotColour(int colourSlot) {
  return SlotColour(std::clamp(colourSlot, 0, kBannerColourSlots - 1), 2);
}

Bytes MakeBannerPicture(const std::string& title, int colourSlot) {
  const int base = kGreys + 4 * std::clamp(colourSlot, 0, kBannerColourSlots - 1);
  const Canvas ink = Lettering(title);
  std::vector<uint8_t> px(static_cast<size_t>(kW) * kH);
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // The lettering: its coverage on the grey ramp, ringed by a dark edge one pixel wide.
      int ring = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx >= 0 && yy >= 0 && xx < kW && yy < kH)
            ring = std::max<int>(ring, ink.pixels[yy * kW + xx]);
        }
      }
      uint8_t v;
      if (ring > 64) {
        v = static_cast<uint8_t>(ink.pixels[y * kW + x] * (kGreys - 1) / 255);
      } else {
        // A dithered gradient from the brightest shade at the top to the darkest at the bottom,
        // with a bevelled edge.
        const int level = (3 * 16 * (kH - 1 - y)) / (kH - 1) + kBayer[y & 3][x & 3];
        int shade = std::clamp(level / 16, 0, 3);
        if (y == 0 || x == 0) shade = 3;
        if (y == kH - 1 || x == kW - 1) shade = 0;
        v = static_cast<uint8_t>(base + shade);
      }
      px[static_cast<size_t>(y) * kW + x] = v;
    }
  }
  return MakeIndexedBmp(kW, kH, 8, BannerPalette(), px);
}

std::vector<ImageEntry> MakeSongBanners() {
  std::vector<ImageEntry> out;
  const std::vector<DemoSong> songs = DemoSongs();
  for (int i = 0; i < static_cast<int>(songs.size()) && i < kBannerImageCount; ++i)
    out.push_back(
        {kBannerFirstEntry + i, MakeBannerPicture(songs[static_cast<size_t>(i)].title, i)});
  return out;
}
