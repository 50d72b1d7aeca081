#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/draw/font_tables.h"
#include "runtime/game_ids.h"
#include "tools/datakit/font_painter.h"
#include "tools/datakit/fonts.h"

namespace {

const SpriteFontImage& FontOf(int id) {
  for (const SpriteFontImage& f : SpriteFontImages) {
    if (f.id == id) return f;
  }
  return SpriteFontImages[0];
}

Canvas ImageOf(int id) {
  const SpriteFontImage& f = FontOf(id);
  return Canvas(f.w * 4, f.h);
}

// The cell origins of a fixed font: 16 glyphs to a column, columns side by side (glyph g =
// character - 32 at column g >> 4, row g & 15).
void ColumnFont(Canvas& c, int cellW, int cellH, int pitch, int firstRow, float caps,
                int baseline) {
  const GlyphFit fit = {cellW, cellH, baseline, cellW, cellW - 1, PixelHeightForCaps(caps)};
  for (int g = 0; g < 95; ++g) {
    PutCell(c, (g >> 4) * cellW, (g & 15) * pitch + firstRow, FitGlyph(32 + g, fit));
  }
}

// A number font: one column of cells, row r showing `characters[r]` (a space leaves it blank).
void NumberColumn(Canvas& c, const char* characters, int cellW, int cellH, int pitch, int firstRow,
                  float caps, int baseline) {
  const GlyphFit fit = {cellW, cellH, baseline, cellW, cellW - 1, PixelHeightForCaps(caps)};
  for (int r = 0; characters[r] != '\0'; ++r) {
    PutCell(c, 0, r * pitch + firstRow, FitGlyph(static_cast<unsigned char>(characters[r]), fit));
  }
}

// Rings ink with a dark edge one pixel wide (coverage 60, the ramp's darkest visible shades).
void Outline(Canvas& c) {
  Canvas ring(c.width, c.height);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      int near = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx >= 0 && yy >= 0 && xx < c.width && yy < c.height)
            near = std::max<int>(near, c.At(xx, yy));
        }
      }
      if (near > 100 && c.At(x, y) < 100) ring.At(x, y) = 60;
    }
  }
  for (size_t i = 0; i < c.pixels.size(); ++i) c.pixels[i] = std::max(c.pixels[i], ring.pixels[i]);
}

struct GlyphRect {
  uint16_t u, v, w, h;
};

// A proportional font: each character's glyph at its DejaVu advance in a rectangle of the
// design height, packed in lines; characters outside `characters` get an empty rectangle.
struct Proportional {
  Canvas image;
  GlyphRect rects[96];
};

// `pad` widens each rectangle by that many columns around the glyph, and `outline` rings the
// ink with a dark edge: a font drawn with a negative spacing overlaps its rectangles by it.
Proportional PackProportional(int id, int height, float pixelHeight, int baseline,
                              const std::string& characters, int pad = 0, bool outline = false) {
  for (float ph = pixelHeight;; ph -= 0.5f) {
    Proportional p{ImageOf(id), {}};
    int x = 0, y = 0;
    bool fits = true;
    for (char ch : characters) {
      const unsigned char c = static_cast<unsigned char>(ch);
      const int w = std::max(1, KitFont().Advance(c, ph)) + pad;
      if (c == ' ') {
        p.rects[c - 32] = {0, 0, static_cast<uint16_t>(w), static_cast<uint16_t>(height)};
        continue;
      }
      if (x + w > p.image.width) {
        x = 0;
        y += height;
      }
      if (y + height > p.image.height) {
        fits = false;
        break;
      }
      Canvas cell(w, height);
      KitFont().DrawText(cell, pad / 2, baseline, std::string(1, ch), ph);
      if (outline) Outline(cell);
      PutCell(p.image, x, y, cell);
      p.rects[c - 32] = {static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                         static_cast<uint16_t>(w), static_cast<uint16_t>(height)};
      x += w + 1;
    }
    if (fits || ph < 6.0f) return p;
  }
}

std::string Printable() {
  std::string s;
  for (int c = 32; c < 127; ++c) s += static_cast<char>(c);
  return s;
}

Bytes FourBit(const Canvas& c) {
  return MakeIndexedBmp(c.width, c.height, 4, ColourRamp(FontRowColour(0)), CoverageToRamp(c));
}

void Add(std::vector<ImageEntry>& out, int id, const Canvas& image) {
  const SpriteFontImage& f = FontOf(id);
  out.push_back({f.imageEntry, FourBit(image)});
  out.push_back({f.blockEntry, MakeClutBlocks(FontRows(f.clutRows), f.clutRows)});
}

}  // namespace

std::vector<ImageEntry> MakeSpriteFontImages() {
  std::vector<ImageEntry> out;
  Canvas aa = ImageOf(kFontAA0808);
  ColumnFont(aa, 8, 7, 8, 0, 5.0f, 6);
  Add(out, kFontAA0808, aa);
  Canvas ac12 = ImageOf(kFontAC0812);
  ColumnFont(ac12, 8, 11, 12, 0, 7.0f, 8);
  Add(out, kFontAC0812, ac12);
  Canvas ac1112 = ImageOf(kFontAC1112);
  ColumnFont(ac1112, 11, 11, 12, 0, 7.5f, 9);
  Add(out, kFontAC1112, ac1112);
  // The number fonts hold characters '0' onwards from their top (their styles start one
  // column to the left of the image).
  Canvas nm16 = ImageOf(kFontNM1216);
  NumberColumn(nm16, "0123456789:;", 12, 15, 16, 0, 11.0f, 13);
  Add(out, kFontNM1216, nm16);
  Canvas nm20 = ImageOf(kFontNM1220);
  NumberColumn(nm20, "0123456789", 12, 19, 20, 0, 14.0f, 17);
  Add(out, kFontNM1220, nm20);
  Canvas nm21 = ImageOf(kFontNM1821);
  NumberColumn(nm21, "0123456789:;", 18, 20, 21, 0, 15.0f, 18);
  Add(out, kFontNM1821, nm21);
  // Also the rolling digits' strip: cells 0..9 the digits, cell 10 blank (a column not yet
  // reached), cell 11 the colon; ink within lines 1..13 of each 16.
  Canvas sc = ImageOf(kFontSC1216);
  NumberColumn(sc, "0123456789 :", 12, 13, 16, 1, 11.0f, 12);
  Add(out, kFontSC1216, sc);
  Canvas small = ImageOf(kFontSmallDigits);
  NumberColumn(small, "0123456789-.", 12, 12, 12, 0, 9.0f, 11);
  Add(out, kFontSmallDigits, small);

  // The proportional fonts and their rectangles, in width-table order: tables 0..4 belong to
  // ACXX16, ACXX20, NMXX32, ACXX12 and REXX16.
  const std::string all = Printable();
  Proportional tables[kSpriteFontWidthTables] = {
      PackProportional(kFontACXX16, 16, 16.0f, 13, all),
      PackProportional(kFontACXX20, 20, 20.0f, 16, all),
      PackProportional(kFontNMXX32, 32, 34.0f, 27, "0123456789,.:-+%/x "),
      PackProportional(kFontACXX12, 12, 12.0f, 10, all),
      PackProportional(kFontREXX16, 16, 16.0f, 13, all, 6, true),  // drawn 4..7 columns closer
  };
  const int ids[kSpriteFontWidthTables] = {kFontACXX16, kFontACXX20, kFontNMXX32, kFontACXX12,
                                           kFontREXX16};
  Bytes widths;
  for (int t = 0; t < kSpriteFontWidthTables; ++t) {
    Add(out, ids[t], tables[t].image);
    for (const GlyphRect& r : tables[t].rects) {
      PutU16(widths, r.u);
      PutU16(widths, r.v);
      PutU16(widths, r.w);
      PutU16(widths, r.h);
    }
  }
  out.push_back({kSpriteFontWidthEntry, widths});
  return out;
}
