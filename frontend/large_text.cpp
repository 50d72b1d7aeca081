/*
 * Walks a string with a pen that starts at 0 and hands each drawable character and its offset to a
 * callback. Measuring passes an empty callback and drawing one that emits a quad, so both get the
 * same advances; right alignment relies on that.
 */
#include "frontend/large_text.h"

#include "frontend/select_sheet.h"
#include "runtime/draw/packet_builders.h"

namespace {

// Scale 2 turns 28 into 56 and -2 turns it into 14; the division drops the remainder, so -3 gives
// 9.
int Scaled(int units, int scale) {
  if (scale == 0) scale = 1;
  return scale > 0 ? units * scale : units / -scale;
}

// Calls `glyph` (character, x offset) for every drawn character; returns the total advance.
template <typename Glyph>
int Walk(const char* text, int scale, Glyph glyph) {
  if (text == nullptr) return 0;
  const int u = Scaled(4, scale);
  const int w = Scaled(28, scale);
  int pen = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const int c = static_cast<unsigned char>(*p);
    if (c == ' ') {
      pen += 3 * u;
    } else if (c == 'I') {
      glyph(c, pen - u);
      pen += w - 2 * u;
    } else {
      if (c > 32 && c <= 125) glyph(c, pen);
      pen += w;
    }
  }
  return pen;
}

}  // namespace

void DrawLargeGlyph(int character, int x, int y, int scale, int clutX, int clutY, int grey,
                    int slot) {
  if (character < 32 || character > 125) return;
  const int g = character - 32;
  const int size = Scaled(32, scale);
  // Cells run down the columns, 16 to each: 'A' gives g = 33, so column 2, row 1.
  AddSpriteQuad(x, y, size, size, kSheetVramX, kSheetVramY, clutX, clutY, kLargeGlyphW * (g / 16),
                kLargeGlyphTop + kLargeGlyphH * (g % 16), kLargeGlyphW, kLargeGlyphH, grey, grey,
                grey, slot, 0);
}

int LargeTextAdvance(const char* text, int scale) {
  return Walk(text, scale, [](int, int) {});
}

int DrawLargeText(const char* text, int x, int y, int scale, int row, int slot, int rightAlign,
                  int grey) {
  if (rightAlign != 0) x -= LargeTextAdvance(text, scale);
  const int advance = Walk(text, scale, [&](int c, int dx) {
    DrawLargeGlyph(c, x + dx, y, scale, kSheetClutX, kSheetClutY + row, grey, slot);
  });
  return x + advance;
}
