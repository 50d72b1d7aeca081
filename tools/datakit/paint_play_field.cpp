// Pictures of the play field and the play screen: the arrows of both systems (the left-pointing
// cell and the diagonal one, each with an outline, a shading run the palettes shimmer along and
// the beat marks that light with the quarter beats), the gauge, score frame, bars, stamps and
// stage labels of GAMEN_25, the chart labels, badges and stage box of GMSLC_25, the danger
// tiles and the judgement words. The arrow palettes are rewritten by the game every frame; the
// colours here are what the picture shows before that.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gameplay/play/play_pictures.h"
#include "tools/datakit/glyph_font.h"
#include "tools/datakit/image_painters.h"

namespace {

using namespace play_pictures;

uint32_t Rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

uint32_t Mix(uint32_t a, uint32_t b, int k, int of) {
  auto ch = [&](int s) {
    const int x = static_cast<int>(a >> s & 255), y = static_cast<int>(b >> s & 255);
    return x + (y - x) * k / std::max(1, of);
  };
  return Rgb(ch(16), ch(8), ch(0));
}

// Palette entries first..first+n-1: a ramp from `dark` to `light`.
void Ramp(Palette& p, int first, int n, uint32_t dark, uint32_t light) {
  if (p.size() < static_cast<size_t>(first + n)) p.resize(static_cast<size_t>(first + n), 0);
  for (int k = 0; k < n; ++k) p[static_cast<size_t>(first + k)] = Mix(dark, light, k, n - 1);
}

void Clear(Picture& p, uint8_t index) {
  std::fill(p.indices.begin(), p.indices.end(), index);
}

void Set(Picture& p, int x, int y, int index) {
  if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.At(x, y) = static_cast<uint8_t>(index);
}

// ---- Shapes.

struct Point {
  double x, y;
};

double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = dx * dx + dy * dy;
  double t = len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

bool Inside(Point p, const std::vector<Point>& poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point& a = poly[i];
    const Point& b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

double EdgeDistance(Point p, const std::vector<Point>& poly) {
  double d = 1e9;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    d = std::min(d, SegmentDistance(p, poly[j], poly[i]));
  return d;
}

// The arrow pointing left, tip at the left edge: a head and a shaft, in a 32 x 32 cell.
std::vector<Point> LeftArrow() {
  return {{1.5, 16}, {15.5, 2}, {15.5, 10}, {30.5, 10}, {30.5, 22}, {15.5, 22}, {15.5, 30}};
}

// The same turned an eighth of a turn, tip to the upper left, a little smaller to fit.
std::vector<Point> UpLeftArrow() {
  std::vector<Point> out;
  const double c = std::cos(std::numbers::pi / 4), s = std::sin(std::numbers::pi / 4), k = 0.92;
  for (const Point& p : LeftArrow()) {
    const double x = (p.x - 16) * k, y = (p.y - 16) * k;
    out.push_back({16 + x * c - y * s + 0.5, 16 + x * s + y * c + 0.5});
  }
  return out;
}

// Roles of an arrow's texels.
enum class ArrowPart { None, Outline, Body, Beat };

struct ArrowTexel {
  ArrowPart part = ArrowPart::None;
  double shade = 0;  // 0 at the lit (upper-left) side, 1 at the far side
  double along = 0;  // 0 at the tail, 1 at the tip, along the arrow
  int mark = -1;     // beat mark 0..2 nearest the head first
};

// The arrow's texels: an outline about 1.5 texels wide, the body, and in the body three beat
// marks across the shaft (turned with the arrow).
std::array<ArrowTexel, 32 * 32> ArrowCell(bool diagonal) {
  const std::vector<Point> poly = diagonal ? UpLeftArrow() : LeftArrow();
  std::array<ArrowTexel, 32 * 32> cell{};
  const double c = diagonal ? std::cos(std::numbers::pi / 4) : 1.0,
               s = diagonal ? std::sin(std::numbers::pi / 4) : 0.0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const Point p = {x + 0.5, y + 0.5};
      const bool in = Inside(p, poly);
      const double d = EdgeDistance(p, poly);
      ArrowTexel& t = cell[static_cast<size_t>(y * 32 + x)];
      if (in && d < 1.6) {
        t.part = ArrowPart::Outline;
      } else if (!in && d < 0.7) {
        t.part = ArrowPart::Outline;
      } else if (in) {
        t.part = ArrowPart::Body;
      }
      // Back in the unturned cell's frame: u runs tip (0) to tail (31), w across.
      const double dx = p.x - 16, dy = p.y - 16;
      const double u = 16 + dx * c + dy * s, w = 16 - dx * s + dy * c;
      t.along = std::clamp((31 - u) / 30, 0.0, 1.0);
      t.shade = std::clamp((u * 0.35 + w) / 42, 0.0, 1.0);
      if (t.part == ArrowPart::Body && w > 12.2 && w < 19.8) {
        for (int m = 0; m < 3; ++m) {
          const double at = 18.5 + 4.0 * m;
          if (u >= at && u < at + 2.0) {
            t.part = ArrowPart::Beat;
            t.mark = m;
          }
        }
      }
    }
  }
  return cell;
}

// Four-panel arrow: outline 1, beat marks 2..4, the shading run 5..13 (13 the brightest).
void PaintArrowSheetA(const PictureSpec& spec, Picture& p) {
  Clear(p, 0);
  const auto cell = ArrowCell(false);
  for (int y = 0; y < 32 && y < p.height; ++y) {
    for (int x = 0; x < 32 && x < p.width; ++x) {
      const ArrowTexel& t = cell[static_cast<size_t>(y * 32 + x)];
      int index = 0;
      if (t.part == ArrowPart::Outline) index = 1;
      if (t.part == ArrowPart::Beat) index = 2 + t.mark;
      if (t.part == ArrowPart::Body) index = 13 - std::clamp(static_cast<int>(t.shade * 9), 0, 8);
      p.At(x, y) = static_cast<uint8_t>(index);
    }
  }
  // One row per palette row asked for, each a hue of its own (the game writes its own).
  const int rows = std::max(1, spec.paletteRows);
  p.palette.assign(static_cast<size_t>(16 * rows), kKeyColour);
  static constexpr uint32_t kHues[4][2] = {
      {0x2850C8, 0xAADCFF}, {0xC83228, 0xFFC8AA}, {0x28A040, 0xC8FFC8}, {0xC8A020, 0xFFF0B4}};
  for (int r = 0; r < rows; ++r) {
    const int base = 16 * r;
    p.palette[static_cast<size_t>(base + 1)] = Rgb(16, 16, 24);
    for (int j = 0; j < 3; ++j) p.palette[static_cast<size_t>(base + 2 + j)] = Rgb(80, 80, 96);
    Ramp(p.palette, base + 5, 9, kHues[r % 4][0], kHues[r % 4][1]);
  }
  p.semiTransparent = false;
}

// Six-panel arrows: the straight cell on top, the diagonal one below; outline 1, the shading
// run 16..47, the beat bar 48..63 from the tail towards the tip.
void PaintArrowSheetB(const PictureSpec&, Picture& p) {
  Clear(p, 0);
  for (int c = 0; c < 2; ++c) {
    const auto cell = ArrowCell(c == 1);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32 && x < p.width; ++x) {
        const ArrowTexel& t = cell[static_cast<size_t>(y * 32 + x)];
        int index = 0;
        if (t.part == ArrowPart::Outline) index = 1;
        if (t.part == ArrowPart::Body)
          index = 47 - std::clamp(static_cast<int>(t.shade * 32), 0, 31);
        if (t.part == ArrowPart::Beat)
          index = 48 + std::clamp(static_cast<int>(t.along * 16), 0, 15);
        if (32 * c + y < p.height) p.At(x, 32 * c + y) = static_cast<uint8_t>(index);
      }
    }
  }
  p.palette.assign(256, kKeyColour);
  p.palette[1] = Rgb(16, 16, 24);
  Ramp(p.palette, 16, 32, Rgb(40, 90, 200), Rgb(170, 220, 255));
  Ramp(p.palette, 48, 16, Rgb(60, 60, 110), Rgb(200, 200, 255));
  p.semiTransparent = false;
}

// ---- Lettering.

// Coverage of a text centred in a w x h box.
Canvas Lettering(int w, int h, const std::string& text, float height, float scaleX = 1.0f) {
  Canvas c(w, h);
  KitFont().DrawCentred(c, 0, 0, w, h, text, height, scaleX);
  return c;
}

// Text into the picture's box: the letters in a vertical ramp (first..first+n-1, light at the
// top), an outline `outline` texels wide in index `outlineIndex` around them, the rest left.
void PaintWord(Picture& p, int bx, int by, int w, int h, const std::string& text, float height,
               float scaleX, int first, int n, int outlineIndex, int outline = 1) {
  const Canvas c = Lettering(w, h, text, height, scaleX);
  int top = h, bottom = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (c.pixels[static_cast<size_t>(y * w + x)] > 100) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  const int span = std::max(1, bottom - top);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto ink = [&](int i, int j) {
        return i >= 0 && j >= 0 && i < w && j < h && c.pixels[static_cast<size_t>(j * w + i)] > 100;
      };
      if (ink(x, y)) {
        const int k = (n - 1) - std::clamp((y - top) * (n - 1) / span, 0, n - 1);
        Set(p, bx + x, by + y, first + k);
        continue;
      }
      bool near = false;
      for (int j = -outline; j <= outline && !near; ++j)
        for (int i = -outline; i <= outline && !near; ++i) near = ink(x + i, y + j);
      if (near) Set(p, bx + x, by + y, outlineIndex);
    }
  }
}

// ---- GAMEN_25.

// Palette of GAMEN_25.
constexpr int kGreys = 1;        // 1..15 black to white
constexpr int kFrame = 16;       // 16..31 the gauge frame's steel
constexpr int kSegments = 48;    // 48 + 3k + shade: segment k, three shades
constexpr int kGap = 99;         // between segments
constexpr int kGold = 100;       // 100..131
constexpr int kCyan = 132;       // 132..163
constexpr int kRed = 164;        // 164..195
constexpr int kViolet = 196;     // 196..227
constexpr int kInk = 228;        // near black outline
constexpr int kBandShade = 229;  // the score band: what it takes from the background

Palette GamenPalette() {
  Palette p(256, kKeyColour);
  Ramp(p, kGreys, 15, Rgb(12, 12, 16), Rgb(255, 255, 255));
  Ramp(p, kFrame, 16, Rgb(40, 44, 56), Rgb(236, 240, 250));
  for (int k = 0; k < 17; ++k) {
    // Red at the empty end through amber and yellow to green at the full end.
    const uint32_t base = k < 8 ? Mix(Rgb(240, 40, 30), Rgb(250, 200, 40), k, 8)
                                : Mix(Rgb(250, 200, 40), Rgb(60, 230, 90), k - 8, 8);
    p[static_cast<size_t>(kSegments + 3 * k)] = Mix(base, Rgb(0, 0, 0), 2, 5);
    p[static_cast<size_t>(kSegments + 3 * k + 1)] = base;
    p[static_cast<size_t>(kSegments + 3 * k + 2)] = Mix(base, Rgb(255, 255, 255), 1, 2);
  }
  p[kGap] = Rgb(20, 20, 28);
  Ramp(p, kGold, 32, Rgb(150, 70, 0), Rgb(255, 250, 190));
  Ramp(p, kCyan, 32, Rgb(0, 70, 160), Rgb(200, 255, 255));
  Ramp(p, kRed, 32, Rgb(110, 0, 10), Rgb(255, 170, 150));
  Ramp(p, kViolet, 32, Rgb(30, 16, 70), Rgb(190, 170, 255));
  p[kInk] = Rgb(14, 10, 20);
  p[kBandShade] = Rgb(72, 72, 72);
  return p;
}

void Rect(Picture& p, int x, int y, int w, int h, int index) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) Set(p, x + i, y + j, index);
}

void PaintGauge(Picture& p) {
  const PicturePiece& f = kGaugeFrame;
  // The frame: a steel plate with a dark trough where the segments go.
  for (int y = 0; y < f.h; ++y) {
    for (int x = 0; x < f.w; ++x) {
      const bool edge = y == 0 || y == f.h - 1 || x == 0 || x == f.w - 1;
      int level = 12 - 8 * y / f.h;
      if (edge) level = y == 0 || x == 0 ? 15 : 2;
      Set(p, f.u + x, f.v + y, kFrame + std::clamp(level, 0, 15));
    }
  }
  Rect(p, f.u + 10, f.v + 2, 104, 16, kGreys);
  Rect(p, f.u + 3, f.v + 4, 5, 12, kFrame + 15);  // a light notch at the gauge's start
  // Segments: five lit columns and a gap, lighter at the top.
  for (int k = 0; k < 17; ++k) {
    for (int y = 0; y < 14; ++y) {
      const int shade = y < 4 ? 2 : y < 10 ? 1 : 0;
      for (int c = 0; c < 6; ++c) {
        const int index = c == 5 ? kGap : kSegments + 3 * k + shade;
        Set(p, kGaugeSegmentsLeft.u + 6 * k + c, kGaugeSegmentsLeft.v + y, index);
        // The right-hand gauge is the mirror image: its segment k at 302 - 6k.
        const int mirrored = c == 5 ? kGap : kSegments + 3 * k + shade;
        Set(p, 302 - 6 * k + (5 - c), kGaugeSegmentsRight.v + y, mirrored);
      }
    }
  }
}

void PaintScoreFrame(Picture& p) {
  const int v = kScoreFrame.v;
  // The band behind the digits (drawn subtracting): one shade, 18 rows.
  Rect(p, kScoreBand.u, v, 3, 18, kBandShade);
  // Caps and middle: a light rule along the top and bottom, clear inside.
  for (int x = 200; x < 216; ++x) {
    if (x == 205 || x == 211) continue;
    Set(p, x, v, kFrame + 14);
    Set(p, x, v + 1, kFrame + 10);
    Set(p, x, v + 20, kFrame + 6);
    Set(p, x, v + 21, kFrame + 3);
  }
  for (int y = 1; y < 21; ++y) {
    Set(p, 200, v + y, kFrame + 12);
    Set(p, 201, v + y, kFrame + 12);
    Set(p, 202, v + y, kFrame + 6);
    Set(p, 215, v + y, kFrame + 4);
    Set(p, 214, v + y, kFrame + 9);
  }
}

void PaintHeaderBar(Picture& p) {
  const PicturePiece& b = kHeaderBar;
  for (int y = 0; y < b.h; ++y) {
    for (int x = 0; x < b.w; ++x) {
      int level = 6 + 18 * (b.h - 1 - y) / (b.h - 1);
      if (((x + 2 * y) / 10) % 2 == 0) level += 3;
      if (y < 2) level = 31;
      if (y >= b.h - 2) level = 2;
      Set(p, b.u + x, b.v + y, kViolet + std::clamp(level, 0, 31));
    }
  }
}

void PaintDangerBand(Picture& p) {
  // Both halves make one 32-row band: hazard stripes with the word across the middle.
  const int x0 = kDangerBandTop.u, y0 = kDangerBandTop.v;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < kDangerBandTop.w; ++x) {
      const bool stripe = ((x + y) / 8) % 2 == 0;
      int index = stripe ? kRed + 18 : kInk;
      if (y < 2 || y >= 30) index = kGold + 20;
      Set(p, x0 + x, y0 + y, index);
    }
  }
  Rect(p, x0 + 62, y0 + 5, 131, 22, kInk);
  PaintWord(p, x0 + 62, y0 + 4, 131, 24, "DANGER", 22.0f, 1.2f, kGold + 4, 28, kInk);
}

void PaintShutterBar(Picture& p) {
  const PicturePiece& s = kShutterBar;
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      int level = 5 + 9 * (s.h - 1 - std::abs(2 * y - s.h + 1)) / s.h;
      if (x >= s.w - 2) level = 15;
      if (y == 0) level = 13;
      if (y == s.h - 1) level = 2;
      Set(p, s.u + x, s.v + y, kFrame + std::clamp(level, 0, 15));
    }
  }
}

void PaintStamps(Picture& p) {
  struct Word {
    int stamp;
    const char* text;
    int ramp;
    float height, scaleX;
  };
  const Word words[] = {
      {kStampReady, "READY?", kGold, 36.0f, 1.0f},
      {kStampGo, "GO!", kCyan, 40.0f, 1.2f},
      {kStampGameOver, "GAME OVER", kRed, 34.0f, 0.9f},
      {kStampClear, "CLEAR!", kGold, 32.0f, 0.9f},
  };
  for (const Word& w : words) {
    const PicturePiece& b = kStamps[w.stamp];
    PaintWord(p, b.u, b.v, b.w, b.h, w.text, w.height, w.scaleX, w.ramp, 32, kInk, 2);
  }
}

void PaintStageLabels(Picture& p) {
  const char* top[kLabelCount] = {"1st", "2nd", "3rd", "4th", "5th", "EXTRA", "FINAL", "DEMO"};
  const char* bottom[kLabelCount] = {"STAGE", "STAGE", "STAGE", "STAGE",
                                     "STAGE", "STAGE", "STAGE", "PLAY"};
  for (int l = 0; l < kLabelCount; ++l) {
    const PicturePiece b = StageLabelPiece(l);
    // A dark plate with a light rim.
    for (int y = 0; y < b.h; ++y) {
      for (int x = 0; x < b.w; ++x) {
        const bool corner = (x < 2 || x >= b.w - 2) && (y < 2 || y >= b.h - 2);
        if (corner) continue;
        const bool rim = x == 0 || y == 0 || x == b.w - 1 || y == b.h - 1;
        Set(p, b.u + x, b.v + y, rim ? kFrame + 13 : kViolet + 4 + 6 * (b.h - y) / b.h);
      }
    }
    const int ramp = l == kLabelFinalStage ? kRed : l == kLabelExtraStage ? kCyan : kGold;
    PaintWord(p, b.u + 1, b.v + 1, b.w - 2, 14, top[l], 15.0f, 1.0f, ramp, 32, kInk);
    PaintWord(p, b.u + 1, b.v + 14, b.w - 2, 9, bottom[l], 9.0f, 1.1f, kGreys + 8, 7, kInk);
  }
}

void PaintGamen(const PictureSpec&, Picture& p) {
  Clear(p, 0);
  p.palette = GamenPalette();
  PaintGauge(p);
  PaintScoreFrame(p);
  PaintHeaderBar(p);
  PaintDangerBand(p);
  PaintShutterBar(p);
  PaintStamps(p);
  PaintStageLabels(p);
}

// ---- GMSLC_25: chart labels, badges, the stage box, its digits and suffixes.

constexpr int kLabelRamps = 16;  // four label ramps of 32: basic, trick, maniac, battle
constexpr int kBadgePlate = 144;
constexpr int kBoxFill = 176;
constexpr int kWhite = 208;
constexpr int kDark = 209;
constexpr int kBoxInk = 210;  // 210..241 grey to white

// The stage-ordinal box of the workout readout and the endless label: its top and bottom
// halves (54 x 10 each, a rounded frame, the word in the bottom half; the top half is drawn
// over the digits, so it is clear inside its frame), the digits 0..9 (9 x 8 at u 10d) and the
// suffixes (16 x 7 at v 87 + 10s).
void PaintStageBox(Picture& p) {
  auto half = [&](int v, bool top) {
    for (int j = 0; j < 10; ++j) {
      for (int i = 0; i < 54; ++i) {
        const bool rim = top ? j == 0 : j == 9;
        const bool side = i == 0 || i == 53;
        const bool corner = (i < 2 || i > 51) && (top ? j < 2 : j > 7);
        int level = 8 + 6 * (top ? 9 - j : j) / 9;
        if (rim || side) level = 30;
        const bool clear = corner || (top && !rim && !side);
        p.At(i, v + j) = clear ? 0 : static_cast<uint8_t>(kBoxFill + level);
      }
    }
  };
  half(74, true);
  half(135, false);
  PaintWord(p, 0, 135, 54, 9, "STAGE", 8.0f, 1.0f, kBoxInk + 31, 1, kBoxInk + 31, 0);
  for (int d = 0; d < 10; ++d)
    PaintWord(p, 10 * d, 184, 9, 8, std::string(1, static_cast<char>('0' + d)), 9.5f, 1.0f,
              kBoxInk + 24, 8, kBoxInk + 24, 0);
  const char* suffixes[4] = {"st", "nd", "rd", "th"};
  for (int s = 0; s < 4; ++s)
    PaintWord(p, 14, 87 + 10 * s, 16, 7, suffixes[s], 8.0f, 1.0f, kBoxInk + 28, 1, kBoxInk + 28, 0);
}

void PaintChartLabels(const PictureSpec&, Picture& p) {
  Clear(p, 0);
  p.palette.assign(256, kKeyColour);
  const uint32_t colours[4] = {Rgb(240, 210, 60), Rgb(240, 80, 80), Rgb(80, 220, 100),
                               Rgb(90, 150, 250)};
  for (int k = 0; k < 4; ++k)
    Ramp(p.palette, kLabelRamps + 32 * k, 32, Mix(colours[k], Rgb(0, 0, 0), 3, 4), colours[k]);
  Ramp(p.palette, kBadgePlate, 32, Rgb(20, 24, 60), Rgb(110, 130, 220));
  Ramp(p.palette, kBoxFill, 32, Rgb(10, 14, 40), Rgb(170, 190, 255));
  p.palette[kWhite] = Rgb(250, 250, 255);
  p.palette[kDark] = Rgb(12, 12, 20);
  Ramp(p.palette, kBoxInk, 32, Rgb(64, 64, 64), Rgb(255, 255, 255));

  const char* labels[4] = {"BASIC", "TRICK", "MANIAC", "BATTLE"};
  for (int row = 0; row < 4; ++row) {
    const int y0 = 14 * row + 1, ramp = kLabelRamps + 32 * row;
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 66; ++x)
        Set(p, x, y0 + y, ramp + (y == 0 ? 31 : y == 12 ? 2 : 12 + 14 * (12 - y) / 12));
    PaintWord(p, 0, y0, 66, 13, labels[row], 12.0f, 1.1f, kDark, 1, kDark, 0);
  }
  const char* badges[13] = {"MIRROR", "LEFT", "RIGHT",   "SHUFFLE", "HIDDEN",  "SUDDEN", "STEALTH",
                            "LITTLE", "FLAT", "LR-FLIP", "L-SHIFT", "R-SHIFT", "UD-FLIP"};
  for (int row = 0; row < 13; ++row) {
    const int y0 = 11 * row;
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 62; ++x) {
        const bool corner = (x == 0 || x == 61) && (y == 0 || y == 10);
        if (corner) continue;
        const bool rim = x == 0 || x == 61 || y == 0 || y == 10;
        Set(p, 66 + x, y0 + y, kBadgePlate + (rim ? 31 : 6 + 8 * (10 - y) / 10));
      }
    }
    PaintWord(p, 66, y0, 62, 11, badges[row], 10.0f, 1.0f, kWhite, 1, kDark, 0);
  }
  PaintStageBox(p);
}

// ---- DANGR_16: dark red stripes, repeating every 64 texels across.

void PaintDangerTiles(const PictureSpec&, Picture& p) {
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const int phase = (x + y) % 16;
      int level = phase < 8 ? 9 : 3;
      if (phase == 0 || phase == 8) level = 6;
      // A soft glow towards the middle of each 64-texel tile.
      const int cx = std::abs((x % 64) - 32);
      level += cx < 10 ? 2 : cx < 20 ? 1 : 0;
      p.At(x, y) = static_cast<uint8_t>(std::clamp(level, 1, 15));
    }
  }
  p.palette.assign(16, kKeyColour);
  Ramp(p.palette, 1, 15, Rgb(24, 0, 4), Rgb(230, 50, 40));
  p.semiTransparent = false;
}

// ---- The judgement words: one 4-bit sheet, each word in its own palette row.

struct JudgementWord {
  int u, v, w, h;
  const char* text;
  int row;  // palette row
  float height, scaleX;
};
constexpr JudgementWord kWords[] = {
    {0, 18, 88, 18, "PERFECT", 1, 19.0f, 0.95f}, {0, 36, 66, 18, "GREAT", 2, 19.0f, 1.0f},
    {0, 54, 47, 18, "GOOD", 3, 19.0f, 0.85f},    {0, 72, 41, 18, "MISS", 4, 19.0f, 0.8f},
    {0, 90, 80, 18, "ALMOST", 5, 19.0f, 0.95f},  {41, 72, 48, 18, "OK", 3, 19.0f, 1.2f},
    {0, 108, 53, 13, "COMBO", 6, 14.0f, 1.0f},
};

void PaintJudgementSheet(const PictureSpec& spec, Picture& p) {
  Clear(p, 0);
  for (const JudgementWord& w : kWords)
    PaintWord(p, w.u, w.v, w.w, w.h, w.text, w.height, w.scaleX, 2, 14, 1, 1);
  const uint32_t light[kJudgementClutRows] = {
      Rgb(200, 200, 200), Rgb(255, 255, 200), Rgb(200, 255, 190), Rgb(190, 230, 255),
      Rgb(230, 200, 220), Rgb(255, 210, 255), Rgb(255, 255, 255)};
  const uint32_t dark[kJudgementClutRows] = {
      Rgb(90, 90, 90),    Rgb(230, 140, 0),  Rgb(30, 170, 40), Rgb(20, 90, 220),
      Rgb(120, 110, 130), Rgb(170, 40, 200), Rgb(230, 200, 60)};
  const int rows = std::max(1, spec.paletteRows);
  p.palette.assign(static_cast<size_t>(16 * rows), kKeyColour);
  for (int r = 0; r < rows && r < kJudgementClutRows; ++r) {
    p.palette[static_cast<size_t>(16 * r + 1)] = Rgb(10, 10, 24);
    for (int k = 0; k < 14; ++k)
      p.palette[static_cast<size_t>(16 * r + 2 + k)] = Mix(dark[r], light[r], k, 13);
  }
  p.semiTransparent = false;
}

}  // namespace

void RegisterPainters_play_field(PainterRegistry& registry) {
  registry.ByName("ARROW_16", PaintArrowSheetA);
  registry.ByName("ARROS_25", PaintArrowSheetB);
  registry.ByName("GAMEN_25", PaintGamen);
  registry.ByName("GMSLC_25", PaintChartLabels);
  registry.ByName("DANGR_16", PaintDangerTiles);
  registry.ByEntry(1969, PaintJudgementSheet);
}
