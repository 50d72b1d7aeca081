// The attract dancer scene's pictures: the "how to play" title and subtitle, the tile of its
// scrolling background, and the instruction panels and bubbles it shows while the dancer steps.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/datakit/glyph_font.h"
#include "tools/datakit/image_painters.h"

namespace {

// Index 0 the ground around a panel, 1 the panel's edge, 2 the panel, 3..15 a ramp to the
// white ink. The pictures are opaque plates; the instruction groups overlap theirs, so the
// plates of those groups leave their ground clear (the key colour): the rounded corners, the
// speech bubbles' insides and the space around the words.
constexpr int kGround = 0, kEdge = 1, kPanel = 2, kInkFirst = 3, kInkLast = 15;
constexpr uint32_t kInk = 0xF8F8F8;
constexpr uint32_t kSolidGround = 0x101828;
constexpr uint32_t kClearGround = kKeyColour;

void SetPalette(Picture& p, uint32_t edge, uint32_t panel, uint32_t ink = kInk,
                uint32_t ground = kSolidGround) {
  for (uint32_t& c : p.palette) c = 0x808080;
  p.palette[kGround] = ground;
  p.palette[kEdge] = edge;
  p.palette[kPanel] = panel;
  for (int i = kInkFirst; i <= kInkLast; ++i) {
    const float t = static_cast<float>(i - kInkFirst) / (kInkLast - kInkFirst);
    auto mix = [&](int shift) {
      const int a = (panel >> shift) & 255, b = (ink >> shift) & 255;
      return static_cast<uint32_t>(a + (b - a) * t) << shift;
    };
    p.palette[i] = mix(16) | mix(8) | mix(0);
  }
  p.semiTransparent = false;
}

void Clear(Picture& p, uint8_t index) {
  std::fill(p.indices.begin(), p.indices.end(), index);
}

// A rounded panel with an edge, inset by `inset` texels.
void Panel(Picture& p, int inset) {
  const int r = std::max(4, p.height / 6);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const int dx = std::max({inset + r - x, 0, x - (p.width - 1 - inset - r)});
      const int dy = std::max({inset + r - y, 0, y - (p.height - 1 - inset - r)});
      const int d2 = dx * dx + dy * dy;
      if (d2 > r * r) continue;
      p.At(x, y) = d2 > (r - 2) * (r - 2) || x < inset + 2 || y < inset + 2 ||
                           x > p.width - 3 - inset || y > p.height - 3 - inset
                       ? kEdge
                       : kPanel;
    }
  }
}

// Coverage onto the ink ramp, over what the picture holds.
void Ink(Picture& p, Canvas& canvas) {
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const int c = canvas.At(x, y);
      if (c == 0) continue;
      p.At(x, y) = static_cast<uint8_t>(kInkFirst + c * (kInkLast - kInkFirst) / 255);
    }
  }
}

// Text centred in a band of the picture (the whole height by default) over one or more lines,
// anti-aliased into the ink ramp.
void Lines(Picture& p, const std::vector<std::string>& lines, float size, int bandTop = 0,
           int bandHeight = -1) {
  const GlyphFont& font = KitFont();
  Canvas canvas(p.width, p.height);
  const int rows = static_cast<int>(lines.size());
  const int lineHeight = static_cast<int>(size * 1.15f);
  const int band = bandHeight < 0 ? p.height : bandHeight;
  const int top = bandTop + (band - rows * lineHeight) / 2;
  for (int i = 0; i < rows; ++i) {
    float fit = size;
    while (fit > 6.0f && font.TextWidth(lines[i], fit) > p.width - 12) fit -= 1.0f;
    font.DrawCentred(canvas, 0, top + i * lineHeight, p.width, lineHeight, lines[i], fit);
  }
  Ink(p, canvas);
}

// The size on screen at which the scene shows a plate: it stretches the whole picture to its
// placement, so an instruction plate's words are drawn squeezed by the inverse and read at
// their own shape there.
struct Shown {
  int w, h;
};

// A part of a shown plate, in screen pixels from its top-left corner.
struct Band {
  float left, top, w, h;
};

// Lines of words for a plate shown at `shown`, centred in `band`. Every line takes one size:
// `size` (screen pixels), or less where the widest line would not fit, so no line ends up
// squeezed more than another.
void ShownLines(Picture& p, Shown shown, const std::vector<std::string>& lines, float size,
                Band band) {
  const GlyphFont& font = KitFont();
  const float sx = static_cast<float>(p.width) / shown.w;
  const float sy = static_cast<float>(p.height) / shown.h;
  const float room = band.w - 12.0f;
  for (const std::string& line : lines) {
    while (size > 6.0f && font.TextWidth(line, size * sy) / sy > room) size -= 0.5f;
  }
  const float lineHeight = size * 1.15f;
  const float top = band.top + (band.h - lineHeight * static_cast<float>(lines.size())) / 2;
  const int left = static_cast<int>(std::lround(band.left * sx));
  const int width = static_cast<int>(std::lround(band.w * sx));
  Canvas canvas(p.width, p.height);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int y = static_cast<int>(std::lround((top + lineHeight * static_cast<float>(i)) * sy));
    font.DrawCentred(canvas, left, y, width, static_cast<int>(std::lround(lineHeight * sy)),
                     lines[i], size * sy, sx / sy);
  }
  Ink(p, canvas);
}

void Title(const PictureSpec&, Picture& p) {
  SetPalette(p, 0x102060, 0x2040B0);
  Clear(p, kGround);
  Panel(p, 2);
  Lines(p, {"HOW TO PLAY"}, p.height * 0.6f);
}

void Subtitle(const PictureSpec&, Picture& p) {
  SetPalette(p, 0x601040, 0xB02070);
  Clear(p, kGround);
  Panel(p, 6);
  Lines(p, {"STEP TO THE BEAT"}, p.height * 0.42f);
}

void Tile(const PictureSpec&, Picture& p) {
  SetPalette(p, 0x183050, 0x20406A);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const bool dark = ((x / (p.width / 2)) + (y / (p.height / 2))) % 2 != 0;
      p.At(x, y) = static_cast<uint8_t>(dark ? kEdge : kPanel);
    }
  }
  // A faint arrow pointing up in the middle of the tile.
  const float cx = p.width / 2.0f, cy = p.height / 2.0f, s = p.width / 5.0f;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const float dx = std::fabs(x + 0.5f - cx), dy = y + 0.5f - cy;
      const bool head = dy > -s && dy < 0 && dx < (dy + s);
      const bool stem = dy >= 0 && dy < s && dx < s * 0.35f;
      if (head || stem) p.At(x, y) = static_cast<uint8_t>(kInkFirst + 3);
      // Its outline in the ink.
      const bool edge = (head && dx > (dy + s) - 1.5f) || (stem && dx > s * 0.35f - 1.5f);
      if (edge) p.At(x, y) = kInkLast;
    }
  }
}

// A dark rim around the ink on a clear ground, so the words read over any background.
void Outline(Picture& p, int reach) {
  const std::vector<uint8_t> ink = p.indices;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (p.At(x, y) != kGround) continue;
      bool near = false;
      for (int dy = -reach; dy <= reach && !near; ++dy) {
        for (int dx = -reach; dx <= reach && !near; ++dx) {
          const int u = x + dx, v = y + dy;
          near = u >= 0 && v >= 0 && u < p.width && v < p.height &&
                 ink[static_cast<size_t>(v) * p.width + u] >= kInkFirst + 4;
        }
      }
      if (near) p.At(x, y) = kEdge;
    }
  }
}

void Instruction(Picture& p) {
  SetPalette(p, 0x0A1830, 0x183870, kInk, kClearGround);
  Clear(p, kGround);
  Panel(p, 1);
}
// A wide low strip whose left part the dancer stands in front of: the words keep to the right.
void Inst0(const PictureSpec&, Picture& p) {
  Instruction(p);
  ShownLines(p, {240, 32}, {"Arrows rise", "up the screen"}, 12.0f, {100, 0, 136, 32});
}
void Inst1(const PictureSpec&, Picture& p) {
  Instruction(p);
  ShownLines(p, {160, 60}, {"Step on the panel", "when an arrow", "meets its outline"}, 11.5f,
             {0, 0, 160, 60});
}
// A speech bubble is drawn over this plate, its inside from screen row 5 to 53 of the scene
// where the plate starts at row 14: the words sit in the bubble's middle.
void Inst2(const PictureSpec&, Picture& p) {
  Instruction(p);
  ShownLines(p, {174, 51}, {"Keep in time", "with the music"}, 11.0f, {0, 2, 174, 27});
}
// The scene shows this plate from row 96 at the foot of the screen, where only its top 24 rows
// are on screen: the words sit there.
void Inst3(const PictureSpec&, Picture& p) {
  Instruction(p);
  ShownLines(p, {160, 72}, {"Two arrows at once?", "Jump onto both!"}, 10.0f, {0, 2, 160, 22});
}
// The praise word sits in the top band: the scene shows it over the top of the instruction
// plate drawn at the same place.
void Inst4(const PictureSpec&, Picture& p) {
  SetPalette(p, 0x201000, 0x905000, 0xFFE070, kClearGround);
  Clear(p, kGround);
  Lines(p, {"PERFECT!"}, p.height * 0.2f, 0, p.height / 4);
  Outline(p, 2);
}

// An exclamation sign. The scene squeezes this 256 x 80 picture into 32 x 48, so it is drawn in
// those proportions.
void Inst5(const PictureSpec&, Picture& p) {
  SetPalette(p, 0x604000, 0xE0A020, kInk, kClearGround);
  Clear(p, kGround);
  constexpr float kW = 32.0f, kH = 48.0f;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const float tx = (x + 0.5f) * kW / p.width, ty = (y + 0.5f) * kH / p.height;
      const float dx = std::max(std::fabs(tx - kW / 2) - (kW / 2 - 6), 0.0f);
      const float dy = std::max(std::fabs(ty - kH / 2) - (kH / 2 - 6), 0.0f);
      const float corner = dx * dx + dy * dy;
      if (corner > 25.0f) continue;
      p.At(x, y) = corner > 12.0f ? kEdge : kPanel;
      const float bx = std::fabs(tx - kW / 2);
      const bool bar = ty > 8 && ty < 31 && bx < 4.5f - (ty - 8) * 0.08f;
      const bool dot = (tx - kW / 2) * (tx - kW / 2) + (ty - 38) * (ty - 38) < 16.0f;
      if (bar || dot) p.At(x, y) = kInkLast;
    }
  }
}

// A speech bubble's outline with its tail pointing down at the panel; inside it the ground is
// clear, so the words drawn behind it show through.
void Bubble(const PictureSpec&, Picture& p) {
  SetPalette(p, 0x102040, 0x8090B0, 0xE8F0FF, kClearGround);
  Clear(p, kGround);
  const float cx = p.width / 2.0f, cy = p.height * 0.45f;
  const float rx = p.width * 0.48f, ry = p.height * 0.43f;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      const float d = dx * dx + dy * dy;
      const float tail = (y + 0.5f - (cy + ry * 0.9f)) / (p.height - (cy + ry * 0.9f));
      const bool inTail = tail >= 0 && tail <= 1 &&
                          std::fabs(x + 0.5f - (cx - p.width * 0.1f * tail)) < 10 * (1 - tail);
      if (d > 1.05f && !inTail) continue;
      if (d >= 0.80f) {
        p.At(x, y) = d > 0.98f || d < 0.85f ? kEdge : kInkLast;
      } else if (inTail) {
        p.At(x, y) = kInkLast;
      }
    }
  }
}

}  // namespace

void RegisterPainters_attract(PainterRegistry& registry) {
  registry.ByName("LHOWT_25", Title);
  registry.ByName("SHOWT_25", Subtitle);
  registry.ByName("BTILE_25", Tile);
  registry.ByName("INST0_16", Inst0);
  registry.ByName("INST1_16", Inst1);
  registry.ByName("INST2_16", Inst2);
  registry.ByName("INST3_16", Inst3);
  registry.ByName("INST4_16", Inst4);
  registry.ByName("INST5_16", Inst5);
  registry.ByName("INSB1_16", Bubble);
  registry.ByName("INSB2_16", Bubble);
  registry.ByName("INSB3_16", Bubble);
}
