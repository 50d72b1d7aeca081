/*
 * Turns strings into sprite packets linked into an ordering table entry, with one fixed advance
 * for each character. The number printers first write their digits into a local buffer and then
 * call the text printer of the same font. The system font draws scalable quads that carry their
 * own texture page, while the two SPRT printers link a draw-mode packet for the page after each
 * glyph. Packets of one entry are drawn in the reverse of linking order, so these steps cannot be
 * swapped.
 */
#include "runtime/draw/fixed_text.h"

#include "pc_psx/texture_pages.h"
#include "runtime/draw/font_tables.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/text_flags.h"

namespace {

constexpr int kSystemFontX = 256;
constexpr int kSystemFontY = 256;
constexpr int kMenuFontClutX = 256;
constexpr int kMenuFontClutY = 480;

// A scale of 0 would divide by zero; it counts as -1.
int Scaled(int base, int scale) {
  return ScaledSize(base, scale == 0 ? -1 : scale);
}

struct Cell {
  int w, h;
};
// A width of 0 marks a cell number without a size, and DrawTextFont tests for it before it
// measures or draws.
Cell FontCell(uint32_t flags) {
  switch ((flags >> 8) & 0xF) {
    case 0:
    case 7:
      return {8, 8};
    case 1:
      return {12, 12};
    case 2:
      return {16, 16};
    case 3:
      return {8, 12};
    default:
      return {0, 0};
  }
}

bool IsGap(unsigned char c) {
  return c == '~' || c == ' ';
}

}  // namespace

void FormatDecimalDigits(uint32_t value, int n, char* out) {
  // Digits are taken from the right and higher ones drop out: 1234 gives 34 for n = 2 and 001234
  // for n = 6.
  for (int i = n - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out[n] = '\0';
}

int LoadSystemFont() {
  return TexTransSub2(&SystemFontListHolder);
}

void ReleaseSystemFontArea() {
  ReleaseVramArea(kSystemFontX, kSystemFontY, 256, 256);
}

void DrawSystemChar(int character, int x, int y, int clutX, int clutY, int brightness,
                    int32_t otIndex, int scale) {
  if (character < 32 || character > 125) return;
  const int i = character - 32;
  const int size = Scaled(16, scale);
  // Glyphs run down the columns, 16 to each: '}' is glyph 93, in column 5 and row 13, so u is 81
  // and v is 208.
  AddSpriteQuad(x, y, size, size, kSystemFontX, kSystemFontY, clutX, clutY, (i / 16) * 16 + 1,
                (i % 16) * 16, 16, 16, brightness, brightness, brightness, otIndex, 0);
}

void DrawSystemText(const char* text, int x, int y, int scale, int paletteRow, int32_t otIndex) {
  if (text == nullptr) return;
  const int advance = Scaled(16, scale);
  const int line = Scaled(32, scale);
  int px = x;
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\n') {
      px = x;
      y += line;
      continue;
    }
    // The advance below is taken even when the character has no glyph, which keeps the columns
    // aligned.
    DrawSystemChar(c, px, y, kSystemFontX, kSystemFontY + paletteRow, 128, otIndex, scale);
    px += advance;
  }
}

void DrawText16(int x, int y, const char* text, uint32_t flags) {
  if (text == nullptr) return;
  if ((flags & kTextCentre) != 0) {
    int width = 0;
    for (const char* p = text; *p != '\0'; ++p)
      width += IsGap(static_cast<unsigned char>(*p)) ? 8 : 16;
    // The caller's x is replaced here, whereas DrawTextFont centres around it: "A B" is 16 + 8 +
    // 16 wide and starts at -20.
    x = -(width / 2);
  }
  const int32_t index = TextIndex(flags);
  const int grey = TextGrey(flags);
  const int clutY = kMenuFontClutY + TextPaletteRow(flags);
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (IsGap(c)) {
      x += 8;
      continue;
    }
    const int i = c - 32;
    // The second remainder keeps the slot in 0..47 even for characters below the space: i = -1
    // gives 47.
    const int slot = (i % 48 + 48) % 48;
    AddSprt(x, y, 16, 16, (i & 15) * 16, i < 48 ? 224 : 240, kMenuFontClutX, clutY, grey, index);
    // Linked after its sprite, the glyph's page takes effect before it.
    AddDrawTPage(static_cast<uint32_t>(16 + slot / 16), index);
    x += 16;
  }
}

void DrawNumber16(int x, int y, uint32_t value, int digits, uint32_t flags) {
  // Only the low byte counts, so 0x104 means 4 digits; ten digits hold the largest 32-bit value
  // and fit the buffer with its terminator.
  int n = digits & 0xFF;
  if (n == 0 || n > 10) n = 10;
  char text[11];
  FormatDecimalDigits(value, n, text);
  DrawText16(x, y, text, flags);
}

void DrawHex16(int x, int y, uint32_t value, int digits) {
  int n = digits & 0xFF;
  if (n == 0 || n > 8) n = 8;
  char text[9];
  for (int i = n - 1; i >= 0; --i) {
    text[i] = "0123456789ABCDEF"[value & 15];
    value >>= 4;
  }
  text[n] = '\0';
  // The flag passed below takes the entry from this field, so it must be cleared first.
  GetControlState()->textDepth = 0;
  DrawText16(x, y, text, kTextStateDepth);
}

void DrawTextFont(const FontRecord* font, int x, int y, const char* text, uint32_t flags) {
  if (font == nullptr || text == nullptr) return;
  const Cell cell = FontCell(flags);
  if (cell.w == 0) return;  // no cell size: nothing drawn, no advance
  if ((flags & kTextCentre) != 0) {
    int width = 0;
    for (const char* p = text; *p != '\0'; ++p)
      width += IsGap(static_cast<unsigned char>(*p)) ? cell.w / 2 : cell.w;
    x -= width / 2;
  }
  const int32_t index = TextIndex(flags);
  const int grey = TextGrey(flags);
  const int clutY = font->clutY + TextPaletteRow(flags);
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (IsGap(c)) {
      x += cell.w / 2;
      continue;
    }
    const int i = c - 32;
    // The column is in VRAM words of four 4-bit texels. For textureX 896, 8-wide cells and glyph
    // 65 it is 896 + 4 * 2 = 904, which lies in page 14 at u = 32.
    const int column = font->textureX + (i / 16) * (cell.w / 4);
    AddSprt(x, y, cell.w, cell.h, (column & 0x3F) * 4, (font->textureY + (i % 16) * cell.h) & 0xFF,
            font->clutX, clutY, grey, index);
    if ((flags & kTextNoDrawMode) == 0) AddDrawTPage(static_cast<uint32_t>(column / 64), index);
    x += cell.w;
  }
}

void DrawNumberFont(const FontRecord* font, int x, int y, uint32_t value, int digits,
                    uint32_t flags) {
  int n = digits & 0xFF;
  if (n == 0 || n > 10) n = 10;
  char text[11];
  FormatDecimalDigits(value, n, text);
  DrawTextFont(font, x, y, text, flags);
}
