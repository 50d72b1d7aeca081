// Pictures of the game session and its results: the results parts (RSLIT_25: the title banner,
// the five grade pictures, the bottom band tile and twelve sparkle frames), the results top
// band (RSLUP_16), at the places the results screen draws from.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/datakit/glyph_font.h"
#include "tools/datakit/image_painters.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

uint32_t Mix(uint32_t a, uint32_t b, int k, int of) {
  auto ch = [&](int s) {
    const int x = static_cast<int>(a >> s & 255), y = static_cast<int>(b >> s & 255);
    return static_cast<uint32_t>(x + (y - x) * k / of) << s;
  };
  // Pure black would be stored as transparent: the darkest shade stays just above it.
  return std::max<uint32_t>(ch(16) | ch(8) | ch(0), 0x080808u);
}

// Palette entries first..first+31: a ramp from `dark` to `light`.
void Ramp(Picture& p, int first, uint32_t dark, uint32_t light) {
  if (p.palette.size() < 256) p.palette.resize(256, 0x808080u);
  for (int k = 0; k < 32; ++k) p.palette[static_cast<size_t>(first + k)] = Mix(dark, light, k, 31);
}

void Clear(Picture& p, int x, int y, int w, int h) {
  for (int j = y; j < y + h && j < p.height; ++j) {
    for (int i = x; i < x + w && i < p.width; ++i) p.At(i, j) = 0;
  }
}

// Text in a box: its letters in the ramp's light end shaded top to bottom, a dark outline round
// them, everything else left as it was.
void Lettering(Picture& p, int x, int y, int w, int h, const std::string& text, float size,
               int ramp, int outline) {
  Canvas c(w, h);
  KitFont().DrawCentred(c, 0, 0, w, h, text, size);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      if (c.At(i, j) > 100) {
        p.At(x + i, y + j) = static_cast<uint8_t>(ramp + 31 - 12 * j / std::max(1, h - 1));
        continue;
      }
      bool near = false;
      for (int dj = -outline; dj <= outline && !near; ++dj) {
        for (int di = -outline; di <= outline && !near; ++di) {
          const int u = i + di, v = j + dj;
          near = u >= 0 && v >= 0 && u < w && v < h && c.At(u, v) > 100;
        }
      }
      if (near) p.At(x + i, y + j) = static_cast<uint8_t>(ramp + 2);
    }
  }
}

// A bevelled plate of a ramp inside (x, y, w, h).
void Plate(Picture& p, int x, int y, int w, int h, int ramp) {
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      int level = 6 + 12 * (h - 1 - j) / std::max(1, h - 1);
      if (j == 0 || i == 0) level = 28;
      if (j == h - 1 || i == w - 1) level = 1;
      p.At(x + i, y + j) = static_cast<uint8_t>(ramp + level);
    }
  }
}

// --- RSLIT_25
constexpr int kBannerRamp = 32, kTileRamp = kBannerRamp, kGradeRamps = 64, kSparkleRamp = 224;
constexpr const char* kGradeNames[5] = {"AAA", "AA", "A", "B", "E"};

// A four-pointed star that turns and breathes over the twelve frames.
void Sparkle(Picture& p, int cx, int cy, int frame) {
  const double turn = frame * kPi / 24.0;
  const double reach = 11.0 + 4.0 * std::sin(frame * 2.0 * kPi / 12.0);
  for (int j = 0; j < 32; ++j) {
    for (int i = 0; i < 32; ++i) {
      const double dx = i - 15.5, dy = j - 15.5;
      const double a = dx * std::cos(turn) + dy * std::sin(turn);
      const double b = -dx * std::sin(turn) + dy * std::cos(turn);
      const double arm = std::max(1.0 - std::abs(a) / reach - std::abs(b) / 2.2,
                                  1.0 - std::abs(b) / reach - std::abs(a) / 2.2);
      const double core = 1.0 - std::sqrt(dx * dx + dy * dy) / 6.0;
      const double v = std::max(arm, core);
      if (v <= 0.05) continue;
      p.At(cx + i, cy + j) =
          static_cast<uint8_t>(kSparkleRamp + std::min(31, static_cast<int>(v * 32)));
    }
  }
}

void PaintResultsParts(const PictureSpec&, Picture& p) {
  p.palette.assign(256, 0x808080u);
  std::fill(p.indices.begin(), p.indices.end(), 0);
  p.palette[0] = kKeyColour;
  Ramp(p, kBannerRamp, 0x0C1850, 0x7CB8FF);
  Ramp(p, kGradeRamps + 0, 0x402000, 0xFFE060);    // AAA gold
  Ramp(p, kGradeRamps + 32, 0x202838, 0xE8F0FF);   // AA silver
  Ramp(p, kGradeRamps + 64, 0x003010, 0x70FF90);   // A green
  Ramp(p, kGradeRamps + 96, 0x001040, 0x60B0FF);   // B blue
  Ramp(p, kGradeRamps + 128, 0x300000, 0xFF6050);  // E red
  Ramp(p, kSparkleRamp, 0x201000, 0xFFFFE0);

  // The title banner.
  Plate(p, 0, 0, 300, 24, kBannerRamp);
  Lettering(p, 0, 0, 300, 24, "RESULTS", 20.0f, kGradeRamps + 32, 1);
  // The grades, three to a row, 106 across and 40 down.
  for (int c = 0; c < 5; ++c) {
    const int x = 106 * (c % 3), y = 25 + 40 * (c / 3);
    Lettering(p, x, y, 106, 39, kGradeNames[c], 36.0f, kGradeRamps + 32 * c, 2);
  }
  // The bottom band tile: a dark band under a light rule.
  for (int y = 0; y < 35; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int level = y < 2 ? 30 : 2 + 10 * (34 - y) / 34 + ((x / 8 + y / 8) % 2 == 0 ? 2 : 0);
      p.At(x, 105 + y) = static_cast<uint8_t>(kTileRamp + level);
    }
  }
  // The sparkle frames, ten to a row from line 139.
  Clear(p, 0, 139, 320, p.height - 139);
  for (int k = 0; k < 12; ++k) Sparkle(p, 32 * (k % 10), 139 + 32 * (k / 10), k);
}

// --- RSLUP_16: the top band, a deep blue with diagonal stripes and a light rule at its foot.
void PaintResultsTopBand(const PictureSpec&, Picture& p) {
  p.palette.assign(16, 0);
  p.palette[0] = kKeyColour;
  for (int k = 1; k < 16; ++k) p.palette[static_cast<size_t>(k)] = Mix(0x060A30, 0x90C8FF, k, 15);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      int level = 2 + 6 * y / (p.height - 1);
      if (((x + 2 * y) / 16) % 2 == 0) level += 1;
      if (y >= p.height - 3) level = 14;
      p.At(x, y) = static_cast<uint8_t>(std::clamp(level, 1, 15));
    }
  }
}

}  // namespace

void RegisterPainters_session(PainterRegistry& registry) {
  registry.ByName("RSLIT_25", PaintResultsParts);
  registry.ByName("RSLUP_16", PaintResultsTopBand);
}
