// Pictures of the endless set-up screen: its backdrop, the title and row labels, and the value
// cells of every option, each cell a plate with its value's name between two arrows. The labels
// and cells lie where the screen takes them (gameplay/session/endless_cells.h).
#include <algorithm>
#include <cmath>
#include <string>

#include "gameplay/session/endless_cells.h"
#include "tools/datakit/glyph_font.h"
#include "tools/datakit/image_painters.h"

namespace {

constexpr int kBackdropEntry = 279;
constexpr int kLabelsEntry = 1540;
constexpr int kCellsEntry[2] = {280, 284};

// 8-bit palettes: a ramp of 32 entries from `first` for each colour of the screen.
constexpr int kLabelRamp = 32;
constexpr int kTitleRamp = 64;
constexpr int kCellRamp = 96;
constexpr int kRandomRamp = 128;
constexpr int kOffRamp = 160;
constexpr uint8_t kInk = 250;
constexpr uint8_t kShadow = 251;

uint32_t Scaled(uint32_t colour, int k, int of) {
  const uint32_t r = (colour >> 16 & 255) * k / of, g = (colour >> 8 & 255) * k / of,
                 b = (colour & 255) * k / of;
  return std::max<uint32_t>(r << 16 | g << 8 | b, 0x060606u);
}

void FillRamp(Picture& p, int first, uint32_t colour) {
  for (int k = 0; k < 32; ++k)
    p.palette[static_cast<size_t>(first + k)] = Scaled(colour, 10 + k, 41);
}

void ScreenPalette(Picture& p) {
  p.palette.assign(256, 0x808080u);
  p.palette[0] = kKeyColour;
  FillRamp(p, kLabelRamp, 0x5078E8);
  FillRamp(p, kTitleRamp, 0xF0B830);
  FillRamp(p, kCellRamp, 0x30C8B0);
  FillRamp(p, kRandomRamp, 0xD060E0);
  FillRamp(p, kOffRamp, 0x909098);
  p.palette[kInk] = 0xFFFFFFu;
  p.palette[kShadow] = 0x101018u;
  p.semiTransparent = false;
}

// A plate of a ramp inside (x, y, w, h): lit from the top, a bright rim, the corners cut, and
// the text centred on it in white over a dark shadow.
void LabelPlate(Picture& p, int x, int y, int w, int h, int ramp, const std::string& text,
                float size) {
  Canvas ink(w, h), shade(w, h);
  KitFont().DrawCentred(ink, 0, 0, w, h, text, size);
  KitFont().DrawCentred(shade, 1, 1, w, h, text, size);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const int edge = std::min({i, j, w - 1 - i, h - 1 - j});
      const bool corner =
          (i + j < 3) || (w - 1 - i + j < 3) || (i + h - 1 - j < 3) || (w - 1 - i + h - 1 - j < 3);
      uint8_t index = 0;
      if (!corner) {
        int level = 6 + 20 * (h - 1 - j) / std::max(1, h - 1);
        if (edge == 0) level = 31;
        if (edge == 1) level = 3;
        index = static_cast<uint8_t>(ramp + std::clamp(level, 0, 31));
        if (shade.At(i, j) > 100) index = kShadow;
        if (ink.At(i, j) > 100) index = kInk;
      }
      p.At(x + i, y + j) = index;
    }
  }
}

// A value cell: the plate with the name between a left and a right arrow.
void ValueCell(Picture& p, int x, int y, int ramp, const std::string& name) {
  LabelPlate(p, x, y, kEndlessCellW, kEndlessCellH, ramp, name, 15.0f);
  for (int k = 0; k < 5; ++k) {
    for (int j = 12 - k; j <= 11 + k; ++j) {
      p.At(x + 5 + k, y + j) = kInk;
      p.At(x + kEndlessCellW - 6 - k, y + j) = kInk;
    }
  }
}

struct CellName {
  int column;  // 0 the cells at x 832, 1 those at x 909
  int index;   // cell of the column, from the top
  const char* name;
  int ramp;
};
constexpr CellName kCellNames[] = {
    {0, 0, "SINGLE", kCellRamp},   {0, 1, "DOUBLE", kCellRamp},  {0, 2, "RANDOM", kRandomRamp},
    {0, 3, "6 PANELS", kCellRamp}, {0, 4, "SUDDEN", kCellRamp},  {0, 5, "HIDDEN", kCellRamp},
    {0, 6, "BASIC", kCellRamp},    {0, 7, "OFF", kOffRamp},      {0, 8, "ON", kCellRamp},
    {1, 0, "MIRROR", kCellRamp},   {1, 1, "MANIAC", kCellRamp},  {1, 2, "TRICK", kCellRamp},
    {1, 3, "STEALTH", kCellRamp},  {1, 4, "SHUFFLE", kCellRamp}, {1, 5, "LEFT", kCellRamp},
    {1, 6, "RIGHT", kCellRamp},
};

void PaintCells(int column, Picture& p) {
  ScreenPalette(p);
  std::fill(p.indices.begin(), p.indices.end(), 0);
  for (const CellName& c : kCellNames) {
    if (c.column != column) continue;
    const int y = kEndlessCellH * c.index;
    if (y + kEndlessCellH <= p.height) ValueCell(p, 0, y, c.ramp, c.name);
  }
}

void PaintCellsLeft(const PictureSpec&, Picture& p) {
  PaintCells(0, p);
}
void PaintCellsRight(const PictureSpec&, Picture& p) {
  PaintCells(1, p);
}

void PaintLabels(const PictureSpec&, Picture& p) {
  ScreenPalette(p);
  std::fill(p.indices.begin(), p.indices.end(), 0);
  LabelPlate(p, 0, 0, kEndlessTitleW, 24, kTitleRamp, "ENDLESS MODE", 19.0f);
  static constexpr const char* kRows[6] = {"STYLE",      "DIFFICULTY", "ARRANGE",
                                           "APPEARANCE", "LITTLE",     "REST BREAK"};
  for (int r = 0; r < 6; ++r)
    LabelPlate(p, 0, kEndlessLabelV + 24 * r, kEndlessLabelW, 24, kLabelRamp, kRows[r], 15.0f);
  LabelPlate(p, 0, kEndlessDancerLabelV, kEndlessDancerLabelW, 24, kLabelRamp,
             "DANCER   < LEFT / RIGHT >", 15.0f);
}

// 4-bit: a night-blue gradient with soft diagonal light bands and a fine grid.
void PaintBackdrop(const PictureSpec&, Picture& p) {
  p.palette.assign(16, 0);
  p.palette[0] = kKeyColour;
  for (int k = 1; k < 16; ++k) {
    const double t = (k - 1) / 14.0;
    const int r = static_cast<int>(18 + 70 * t), g = static_cast<int>(14 + 40 * t),
              b = static_cast<int>(60 + 150 * t);
    p.palette[static_cast<size_t>(k)] = static_cast<uint32_t>(r << 16 | g << 8 | b);
  }
  p.semiTransparent = false;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      double level = 2.0 + 6.0 * y / p.height;
      const double band = std::sin((x + 2 * y) * 0.012);
      if (band > 0.6) level += 3.0 * (band - 0.6) / 0.4;
      if (x % 32 == 0 || y % 32 == 0) level += 1.5;
      p.At(x, y) = static_cast<uint8_t>(std::clamp(static_cast<int>(level), 1, 15));
    }
  }
}

}  // namespace

void RegisterPainters_endless(PainterRegistry& registry) {
  registry.ByEntry(kBackdropEntry, PaintBackdrop);
  registry.ByEntry(kLabelsEntry, PaintLabels);
  registry.ByEntry(kCellsEntry[0], PaintCellsLeft);
  registry.ByEntry(kCellsEntry[1], PaintCellsRight);
}
