#include "tools/datakit/paint_backgrounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "gameplay/stage/bg_sets.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/texture_transfer.h"
#include "tools/datakit/bmp_writer.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A set's colours from dark through two hues to its hottest, as 0xRRGGBB.
struct Theme {
  uint32_t stops[4];
};
constexpr Theme kThemes[18] = {
    {{0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF}},  // (no pictures)
    {{0x140000, 0xC01800, 0xFF8C00, 0xFFF4B0}},  // boss: fire
    {{0x1A0020, 0xFF2E9A, 0x30E0FF, 0xF4FFFF}},  // dpop: pink and cyan
    {{0x000418, 0x2030C8, 0x9A50FF, 0xE8E0FF}},  // dsad: blue and violet
    {{0x180800, 0xE0A000, 0xFF30C0, 0xFFF0F8}},  // feve: gold and magenta
    {{0x000814, 0x1870FF, 0x80F0FF, 0xFFFFFF}},  // ligh: lightning
    {{0x001408, 0x10B060, 0x70FFD0, 0xF0FFF8}},  // mero: green and teal
    {{0x10001C, 0x8030E0, 0xB0FF30, 0xFFFFE0}},  // bexo: violet and lime
    {{0x100C00, 0xE0C000, 0xFF5020, 0xFFFFE8}},  // rapp: yellow and orange
    {{0x180000, 0xFF1020, 0xFFFFFF, 0xFFE0E0}},  // riot: red and white
    {{0x000C18, 0xFF4040, 0x40E040, 0xFFFF60}},  // toys: primaries
    {{0x001010, 0x00C0C0, 0xFF8040, 0xFFFFF0}},  // qatt: teal and orange
    {{0x140014, 0xC000FF, 0xFFD000, 0xFFFFFF}},  // qdis: purple and gold
    {{0x081000, 0x60FF00, 0x00A0FF, 0xF0FFF0}},  // qhip: lime and azure
    {{0x180010, 0xFF0080, 0xFFFF00, 0xFFFFFF}},  // qiiz: rose and yellow
    {{0x000018, 0x0080FF, 0xFF00FF, 0xFFF0FF}},  // qpar: azure and magenta
    {{0x180C00, 0xFF6000, 0x00FFA0, 0xF0FFF8}},  // qpop: orange and mint
    {{0x0C0C0C, 0xFF3060, 0x40C0FF, 0xFFFFFF}},  // qsam: coral and sky
};

uint32_t Mix(uint32_t a, uint32_t b, double f) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * f)) << shift;
  }
  return out;
}

// Entry 0 is the transparent key; 1..255 run through the theme's stops.
Palette ThemePalette(const Theme& theme) {
  Palette p(256);
  p[0] = kKeyColour;
  for (int i = 1; i < 256; ++i) {
    const double x = (i - 1) / 254.0 * 3.0;
    const int seg = std::min(2, static_cast<int>(x));
    uint32_t c = Mix(theme.stops[seg], theme.stops[seg + 1], x - seg);
    if (c == kKeyColour) c ^= 0x000100;
    p[static_cast<size_t>(i)] = c;
  }
  return p;
}

double Clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}
double Smooth(double edge, double v) {
  return Clamp01(v / edge);
}
double Gauss(double d, double width) {
  return std::exp(-(d * d) / (width * width));
}

// A glowing shape in a cell: (u, v) from -1 to 1, t the frame's phase 0..1.
double SpriteShape(int kind, double u, double v, double t) {
  const double r = std::hypot(u, v);
  const double a = std::atan2(v, u);
  switch (kind) {
    case 0: {  // a turning five-point star
      const double edge = 0.42 + 0.3 * std::cos(5 * (a - t * 2 * kPi / 5));
      return Smooth(0.08, edge - r) * (1.0 - 0.45 * r) + 0.5 * Gauss(r - edge, 0.1);
    }
    case 1: {  // a ring that grows and fades, with a core
      const double radius = 0.15 + 0.7 * t;
      return Gauss(r - radius, 0.11) * (1.0 - 0.3 * t) + 0.9 * Gauss(r, 0.16) * (1.0 - t);
    }
    case 2: {  // a spinning diamond with a bright rim
      const double c = std::cos(t * kPi / 2), s = std::sin(t * kPi / 2);
      const double d = std::fabs(c * u - s * v) + std::fabs(s * u + c * v);
      return Smooth(0.06, 0.75 - d) * (0.45 + 0.55 * d) + 0.4 * Gauss(d - 0.75, 0.08);
    }
    case 3: {  // an equaliser of five bars
      const int bar = static_cast<int>(std::floor((u + 1.0) * 2.5));
      if (bar < 0 || bar > 4) return 0.0;
      const double centre = -0.8 + 0.4 * bar;
      const double height = 0.2 + 0.75 * std::fabs(std::sin(kPi * (2 * t + 0.37 * bar)));
      const double level = (1.0 - v) / 2.0;
      if (std::fabs(u - centre) > 0.14 || level > height) return 0.0;
      return 0.35 + 0.65 * level / height;
    }
    case 4: {  // three petals turning
      const double edge = 0.3 + 0.55 * std::fabs(std::cos(3 * a / 2 + t * kPi));
      return Smooth(0.07, edge - r) * (0.4 + 0.6 * (1.0 - r));
    }
    case 5: {  // a pulsing orb with a sparkle
      const double size = 0.4 + 0.25 * std::sin(2 * kPi * t);
      const double cross = std::max(Gauss(u, 0.05) * Gauss(v, 0.7), Gauss(v, 0.05) * Gauss(u, 0.7));
      return std::max(Gauss(r, size), 0.8 * cross);
    }
    case 6: {  // a dance arrow turning a quarter each quarter of the sheet, pulsing
      const int turn = static_cast<int>(t * 4) & 3;
      double x = u, y = v;
      for (int k = 0; k < turn; ++k) {
        const double nx = -y;
        y = x;
        x = nx;
      }
      const double pulse = 0.85 + 0.15 * std::cos(2 * kPi * t * 4);
      x /= pulse;
      y /= pulse;
      const bool head = y > -0.85 && y < 0.05 && std::fabs(x) < (y + 0.85) * 0.95;
      const bool stem = y >= 0.05 && y < 0.8 && std::fabs(x) < 0.28;
      if (!head && !stem) return 0.0;
      return 0.45 + 0.55 * (1.0 - (y + 0.85) / 1.65);
    }
    case 7: {  // a beating heart
      const double beat = 1.0 + 0.18 * std::sin(2 * kPi * t);
      const double x = u * 1.25 / beat, y = -(v * 1.25 / beat) + 0.25;
      const double f = std::pow(x * x + y * y - 1.0, 3.0) - x * x * y * y * y;
      return f < 0 ? 0.45 + 0.55 * Clamp01(-f * 6) : 0.0;
    }
    case 8: {  // spiral arms
      if (r > 0.95) return 0.0;
      const double arms = 0.5 + 0.5 * std::cos(3 * a + 9 * r - 2 * kPi * t);
      return arms * arms * (1.0 - r) * 1.2;
    }
    default: {  // a turning square frame
      const double c = std::cos(t * kPi / 2), s = std::sin(t * kPi / 2);
      const double d = std::max(std::fabs(c * u - s * v), std::fabs(s * u + c * v));
      return Gauss(d - 0.62, 0.1) + 0.35 * Gauss(r, 0.2);
    }
  }
}

// A laser line across a whole-width band: (x, y) 0..1 inside the band.
double BandShape(int kind, double x, double y, double t) {
  const double waves = 1 + kind % 3;
  const double centre = 0.5 + 0.32 * std::sin(2 * kPi * (x * waves + t));
  const double line = Gauss(y - centre, 0.09);
  const double sparkle = 0.5 + 0.5 * std::cos(2 * kPi * (x * 12 - 2 * t));
  return line * (0.6 + 0.4 * sparkle) + 0.25 * Gauss(y - centre, 0.3);
}

// A spotlight beam up a whole-height column: (x, y) 0..1, y down.
double BeamShape(int kind, double x, double y, double t) {
  const double sway = 0.5 + 0.3 * std::sin(2 * kPi * (t + kind * 0.13));
  const double up = 1.0 - y;
  const double centre = 0.5 + (sway - 0.5) * up;
  const double width = 0.06 + 0.3 * up;
  return Gauss(x - centre, width) * (0.35 + 0.65 * y) +
         0.5 * Gauss(x - 0.5, 0.08) * Gauss(y - 1, 0.1);
}

// An opaque scene over the whole picture: (x, y) in pixels of 320 x 240.
double SceneShape(int kind, double x, double y) {
  const double u = (x - 160) / 160.0, v = (y - 120) / 160.0;
  const double r = std::hypot(u, v), a = std::atan2(v, u);
  switch (kind) {
    case 0:  // sunburst
      return 0.15 + 0.45 * Smooth(0.15, std::cos(12 * a)) * (1.0 - 0.4 * r) + 0.6 * Gauss(r, 0.25);
    case 1:  // tunnel of rings
      return 0.12 + 0.7 * std::pow(0.5 + 0.5 * std::cos(24 * std::sqrt(r + 0.02)), 3) * (0.3 + r) +
             0.3 * Gauss(r, 0.12);
    case 2: {  // a lit dance floor under a glow
      if (y < 110)
        return 0.08 + 0.6 * Gauss((y - 110) / 110.0, 0.35) * (0.6 + 0.4 * std::cos(u * 7));
      const double depth = (y - 100) / 140.0;
      const double fx = u / depth, fy = 1.0 / depth;
      const bool lit =
          ((static_cast<int>(std::floor(fx * 3)) + static_cast<int>(std::floor(fy * 2))) & 1) != 0;
      return (lit ? 0.85 : 0.2) * (0.4 + 0.6 * depth);
    }
    case 3:  // plasma
      return 0.5 + 0.125 * (std::sin(x / 17.0) + std::sin(y / 11.0) + std::sin((x + y) / 23.0) +
                            std::sin(r * 14.0));
    case 4: {  // stage beams and stars
      double beams = 0;
      for (int k = 0; k < 5; ++k) {
        const double bx = 32 + 64 * k, slope = (k - 2) * 0.5;
        const double cx = bx + slope * (240 - y);
        beams =
            std::max(beams, Gauss((x - cx) / (12 + 0.25 * (240 - y)), 1.0) * (0.3 + 0.7 * y / 240));
      }
      // Through a signed integer: a point left of or above the picture has a negative coordinate.
      const auto ix = static_cast<uint32_t>(static_cast<int64_t>(x));
      const auto iy = static_cast<uint32_t>(static_cast<int64_t>(y));
      const uint32_t h = ix * 2654435761u ^ iy * 40503u;
      const double star = (h % 97 == 0) ? 0.9 : 0.0;
      return std::max(0.06 + beams * 0.9, star);
    }
    default: {  // a wall of lamps
      const double cx = std::fmod(x, 10.0) - 5, cy = std::fmod(y, 10.0) - 5;
      const double level = 0.5 + 0.25 * (std::sin(x / 29.0 + y / 37.0) + std::cos(r * 9.0));
      return 0.05 + Gauss(std::hypot(cx, cy) / 3.2, 1.0) * (0.25 + 0.75 * level);
    }
  }
}

struct PictureInfo {
  int set;   // 1..17
  int slot;  // 0..15
  const ImageDescriptor* image;
};

bool InfoOf(int index, PictureInfo* info) {
  for (int set = 1; set < kBgSetCount; ++set) {
    for (int slot = 0; slot < BgSetPictureCount(set); ++slot) {
      if (BgSetPictureIndex(set, slot) != index) continue;
      const int16_t d = ImageDescriptorSlots[static_cast<size_t>(index)];
      if (d < 0) return false;
      *info = {set, slot, &ImageDescriptorDefaults[static_cast<size_t>(d)]};
      return true;
    }
  }
  return false;
}

int IndexOfName(const std::string& name) {
  for (int index = kFirstBgPictureIndex; index <= kLastBgPictureIndex; ++index) {
    const auto& entry = ImageNameTable[static_cast<size_t>(index)];
    if (name.size() <= entry.size() && std::equal(name.begin(), name.end(), entry.begin()) &&
        (name.size() == entry.size() || entry[name.size()] == '\0')) {
      return index;
    }
  }
  return 0;
}

std::string NameOf(int index) {
  const auto& entry = ImageNameTable[static_cast<size_t>(index)];
  std::string name(entry.begin(), entry.end());
  return name.substr(0, name.find('\0'));
}

uint8_t IndexOf(double intensity, bool opaque) {
  const double i = Clamp01(intensity);
  if (!opaque && i < 0.05) return 0;
  return static_cast<uint8_t>(1 + std::lround(i * 254));
}

// The painter of every background picture: the cells from the spec, the set from the name.
void PaintBackground(const PictureSpec& spec, Picture& picture) {
  PictureInfo info;
  if (!InfoOf(IndexOfName(spec.name), &info) || picture.bits != 8) return;
  const int W = picture.width, H = picture.height;
  const int cw = spec.cellWidth != 0 ? std::min(spec.cellWidth, W) : W;
  const int ch = spec.cellHeight != 0 ? std::min(spec.cellHeight, H) : H;
  if (cw <= 0 || ch <= 0) return;
  const int columns = W / cw, rows = H / ch, frames = columns * rows;
  const BgPictureKind kind = BackgroundPictureKind(IndexOfName(spec.name));
  const int variety = info.set * 3 + info.slot;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const int col = x / cw, row = y / ch;
      double value = 0;
      if (kind == BgPictureKind::Scene) {
        value = SceneShape(variety % 6, x + 0.5, y + 0.5);
      } else if (col < columns && row < rows) {
        const double t = static_cast<double>(row * columns + col) / frames;
        const double lx = (x - col * cw + 0.5) / cw, ly = (y - row * ch + 0.5) / ch;
        if (kind == BgPictureKind::Bands) {
          value = BandShape(variety, lx, ly, t);
        } else if (kind == BgPictureKind::Beams) {
          value = BeamShape(variety, lx, ly, t);
        } else {
          value = SpriteShape(variety % 10, lx * 2 - 1, ly * 2 - 1, t);
        }
      }
      picture.At(x, y) = IndexOf(value, kind == BgPictureKind::Scene);
    }
  }
  const Palette theme = ThemePalette(kThemes[info.set]);
  for (size_t i = 0; i < picture.palette.size(); ++i) picture.palette[i] = theme[i % theme.size()];
}

}  // namespace

void PaintSongScene(Picture& picture, uint32_t seed) {
  if (picture.bits != 8 || picture.width <= 0 || picture.height <= 0) return;
  const int W = picture.width, H = picture.height;
  const int kind = static_cast<int>(seed % 6);
  // The scene's centre shifted by the seed, so songs that share a shape and colours differ.
  const double dx = static_cast<double>(seed * 2654435761u >> 24) / 255.0 * 48.0 - 24.0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const double value = SceneShape(kind, (x + 0.5) * 320.0 / W + dx, (y + 0.5) * 240.0 / H);
      picture.At(x, y) = IndexOf(value, true);
    }
  }
  // Two thirds of the theme's light: the arrows and the words stay the brightest things.
  const Palette theme = ThemePalette(kThemes[1 + (seed / 6) % 17]);
  picture.palette.resize(std::max<size_t>(picture.palette.size(), theme.size()));
  for (size_t i = 0; i < picture.palette.size(); ++i) {
    const size_t k = i % theme.size();
    uint32_t c = k == 0 ? theme[0] : Mix(0x000000, theme[k], 0.66) | 0x010101u;
    if (k != 0 && c == kKeyColour) c ^= 0x000100;
    picture.palette[i] = c;
  }
}

BgPictureKind BackgroundPictureKind(int index) {
  PictureInfo info;
  if (!InfoOf(index, &info)) return BgPictureKind::Scene;
  const int cw = info.image->cellWidth, ch = info.image->cellHeight;
  if (cw == 0 && ch == 0) return BgPictureKind::Scene;
  if (cw == 0) return BgPictureKind::Bands;
  if (ch == 0) return BgPictureKind::Beams;
  return BgPictureKind::Sprites;
}

int BackgroundFrameCount(int index) {
  PictureInfo info;
  if (!InfoOf(index, &info)) return 0;
  const ImageDescriptor& d = *info.image;
  const int cw = d.cellWidth != 0 ? std::min<int>(d.cellWidth, d.w) : d.w;
  const int ch = d.cellHeight != 0 ? std::min<int>(d.cellHeight, d.h) : d.h;
  return cw > 0 && ch > 0 ? (d.w / cw) * (d.h / ch) : 0;
}

void AddBackgroundPictures(ArchiveBuilder& archive) {
  for (int set = 1; set < kBgSetCount; ++set) {
    const TexTransList* list = BgSetTextureList(set);
    std::vector<std::string> names;
    for (int slot = 0; slot < BgSetPictureCount(set); ++slot) {
      const int index = BgSetPictureIndex(set, slot);
      if (index > 0) names.push_back(NameOf(index));
    }
    if (list != nullptr) AddListPictures(archive, *list, names);
  }
}

void RegisterPainters_backgrounds(PainterRegistry& registry) {
  for (int index = kFirstBgPictureIndex; index <= kLastBgPictureIndex; ++index) {
    registry.ByName(NameOf(index), PaintBackground);
  }
}
