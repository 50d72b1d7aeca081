#include "tools/datakit/system_images.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/glyph_font.h"

namespace {

uint32_t Scale(uint32_t rgb, int k, int of) {
  uint32_t r = (rgb >> 16 & 255) * k / of, g = (rgb >> 8 & 255) * k / of, b = (rgb & 255) * k / of;
  return r << 16 | g << 8 | b;
}

// Sixteen colours: the key, then a ramp from near black to `colour`, so antialiased glyph edges
// map onto indices 1..15.
Palette Ramp(uint32_t colour) {
  Palette p{kKeyColour};
  for (int k = 1; k < 16; ++k) p.push_back(Scale(colour, k, 15));
  return p;
}

// Coverage 0..255 to a ramp index (0 stays transparent).
std::vector<uint8_t> ToRamp(const Canvas& c) {
  std::vector<uint8_t> out(c.pixels.size());
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<uint8_t>((c.pixels[i] * 15 + 254) / 255);
  return out;
}

// Key caps and buttons: index 15 for the outline and the label, 1 for the cap's face, dark so
// the light label reads even when a screen draws the icon brighter than its colours.
// A label of one arrow character is drawn as that arrow.
void Cap(Canvas& c, int x, int y, int w, int h, const std::string& label, float size, float scaleX,
         uint32_t arrow = 0) {
  c.Fill(x + 1, y + 1, w - 2, h - 2, 10);
  c.Frame(x + 1, y, w - 2, 1, 255);
  c.Frame(x + 1, y + h - 1, w - 2, 1, 255);
  c.Fill(x, y + 1, 1, h - 2, 255);
  c.Fill(x + w - 1, y + 1, 1, h - 2, 255);
  Canvas text(w, h);
  if (arrow != 0) {
    KitFont().DrawInCell(text, 0, 0, w, h, arrow, size + 3.0f, scaleX);
  } else {
    KitFont().DrawCentred(text, 0, 0, w, h, label, size, scaleX);
  }
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      if (text.At(i, j) > 0) c.At(x + i, y + j) = std::max<uint8_t>(text.At(i, j), 160);
    }
  }
}

struct IconPlace {
  int x, y, w, h;
  const char* label;
};

// Key caps at their places in the 912 x 48 texel image at VRAM (0, 430): icon texel x =
// page x * 4 + u, row = v - 174.
Bytes KeyIcons() {
  static const IconPlace kIcons[12] = {
      {0, 0, 48, 24, "<"},           {48, 0, 48, 24, "v"},         {96, 0, 48, 24, "^"},
      {144, 0, 48, 24, ">"},         {256, 0, 92, 24, "^v"},       {352, 0, 94, 24, "<>"},
      {512, 0, 86, 24, "TAB"},       {608, 0, 100, 24, "SHIFT"},   {768, 0, 144, 24, "SPACE"},
      {0, 24, 144, 24, "BACKSPACE"}, {256, 24, 152, 24, "DELETE"}, {512, 24, 152, 24, "F1 HELP"}};
  Canvas c(912, 48);
  // Icons 0..3: the arrow keys left, down, up, right.
  const uint32_t arrows[4] = {0x2190, 0x2193, 0x2191, 0x2192};
  // Icons 4 and 5 label the moves the screens offer: up/down (items, zoom, the stage count)
  // and left/right (scrolling, the next order). Each is a pair of arrow caps.
  const uint32_t pairs[2][2] = {{0x2191, 0x2193}, {0x2190, 0x2192}};
  for (int i = 0; i < 12; ++i) {
    const IconPlace& p = kIcons[i];
    if (i == 4 || i == 5) {
      const int half = p.w / 2;
      Cap(c, p.x, p.y, half - 1, p.h, "", 15.0f, 2.0f, pairs[i - 4][0]);
      Cap(c, p.x + half + 1, p.y, p.w - half - 1, p.h, "", 15.0f, 2.0f, pairs[i - 4][1]);
      continue;
    }
    Cap(c, p.x, p.y, p.w, p.h, p.label, 15.0f, 2.0f, i < 4 ? arrows[i] : 0);
  }
  return MakeIndexedBmp(c.width, c.height, 4, Ramp(0xF0F0F0), ToRamp(c));
}

// Joypad buttons in the 512 x 48 texel image at VRAM (128, 382): texel x = (page x - 128) * 4
// + u, row = v - 126.
Bytes ButtonIcons() {
  Canvas c(512, 48);
  for (int i = 0; i < 12; ++i) {
    int page = i < 8 ? (i / 4) * 256 : 0;
    int x = page + (i % 4) * 64;
    int y = i < 8 ? 0 : 28;
    Cap(c, x, y, 52, 20, std::to_string(i + 1), 14.0f, 2.0f);
  }
  return MakeIndexedBmp(c.width, c.height, 4, Ramp(0xFFE080), ToRamp(c));
}

// "keyboard.bmp": a keyboard seen from above, 8-bit, drawn over the lower part of the display.
Bytes KeyboardPicture() {
  constexpr int kW = 600, kH = 206;
  Canvas c(kW, kH);
  c.Fill(0, 0, kW, kH, 30);
  struct Row {
    int y;
    int x;
    int keys;
  };
  const Row rows[] = {{14, 5, 13},   {58, 5, 14},   {83, 12, 14},
                      {109, 16, 13}, {134, 22, 12}, {160, 60, 1}};
  for (const Row& r : rows) {
    for (int k = 0; k < r.keys; ++k) c.Fill(r.x + k * 26, r.y, 23, 21, 140);
  }
  c.Fill(150, 160, 180, 21, 140);  // space bar
  for (int k = 0; k < 3; ++k) {    // cursor block and keypad
    for (int j = 0; j < 2; ++j) c.Fill(412 + k * 26, 58 + j * 25, 23, 21, 140);
  }
  for (int k = 0; k < 4; ++k) {
    for (int j = 0; j < 5; ++j) c.Fill(492 + k * 26, 58 + j * 25, 23, 21, 140);
  }
  KitFont().DrawText(c, 8, 200, "KEYBOARD", 10.0f);
  Palette p;
  for (int i = 0; i < 256; ++i) p.push_back(static_cast<uint32_t>(i) * 0x010101u);
  return MakeIndexedBmp(kW, kH, 8, p, c.pixels);
}

// "buttons.bmp": eighths across, quarters down: arrow symbols for each player in rows 0 and 1,
// start and select in rows 2 and 3; the key colour around them.
Bytes ButtonsPicture() {
  constexpr int kW = 256, kH = 128;
  Canvas c(kW, kH);  // 0 = key colour
  const uint32_t arrows[6] = {0x2191, 0x2193, 0x2190, 0x2192, 0x2196, 0x2197};
  for (int p = 0; p < 2; ++p) {
    for (int a = 0; a < 6; ++a) {
      Canvas cell(32, 32);
      cell.Fill(2, 2, 28, 28, 60);
      KitFont().DrawInCell(cell, 0, 0, 32, 32, arrows[a], 26.0f);
      for (int j = 0; j < 32; ++j) {
        for (int i = 0; i < 32; ++i) {
          uint8_t v = cell.At(i, j);
          if (v > 0) c.At(a * 32 + i, p * 32 + j) = static_cast<uint8_t>(p * 128 + v / 2);
        }
      }
    }
    Canvas row(256, 32);
    row.Fill(2, 4, 76, 24, 60);
    row.Fill(82, 4, 92, 24, 60);
    KitFont().DrawCentred(row, 0, 0, 80, 32, "START", 18.0f);
    KitFont().DrawCentred(row, 80, 0, 96, 32, "SELECT", 18.0f);
    for (int j = 0; j < 32; ++j) {
      for (int i = 0; i < 256; ++i) {
        uint8_t v = row.At(i, j);
        if (v > 0) c.At(i, 64 + p * 32 + j) = static_cast<uint8_t>(p * 128 + v / 2);
      }
    }
  }
  Palette pal{kKeyColour};
  for (int i = 1; i < 256; ++i) {
    int k = i & 127;
    pal.push_back(i < 128 ? Scale(0xFF6040, k + 20, 147) : Scale(0x40A0FF, k + 20, 147));
  }
  return MakeIndexedBmp(kW, kH, 8, pal, c.pixels);
}

}  // namespace

std::vector<ImageEntry> MakeSystemImages() {
  std::vector<ImageEntry> out;
  out.push_back({kKeyIconEntry, KeyIcons()});
  out.push_back({kButtonIconEntry, ButtonIcons()});
  out.push_back({kKeyboardPictureEntry, KeyboardPicture()});
  out.push_back({kButtonsPictureEntry, ButtonsPicture()});
  return out;
}
