/*
 * Rasterises text through stb_truetype into 8-bit coverage canvases. The drawing methods place a
 * pen and baseline, using the measured advances to centre text, and hand each character to
 * DrawGlyph. Pixels are merged by maximum, so overlapping glyphs never darken each other. Until
 * Load succeeds, measuring and drawing fall back to proportions of the pixel height, so KitFont is
 * usable even without its file.
 */
#include "tools/datakit/glyph_font.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#ifndef DATAKIT_FONT_PATH
#define DATAKIT_FONT_PATH "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

// Goes through Max, so parts outside the canvas are clipped and brighter pixels already there
// stay.
void Canvas::Fill(int x, int y, int w, int h, uint8_t v) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) Max(i, j, v);
  }
}

void Canvas::Frame(int x, int y, int w, int h, uint8_t v) {
  Fill(x, y, w, 1, v);
  Fill(x, y + h - 1, w, 1, v);
  Fill(x, y, 1, h, v);
  Fill(x + w - 1, y, 1, h, v);
}

// stbtt_fontinfo keeps a pointer into the file bytes, so `file` must stay unchanged while `info`
// is in use.
struct GlyphFont::Impl {
  std::vector<unsigned char> file;
  stbtt_fontinfo info{};
};

GlyphFont::GlyphFont() : impl_(new Impl) {}
GlyphFont::~GlyphFont() {
  delete impl_;
}

bool GlyphFont::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A path that cannot be opened returns before any state changes, so a font loaded earlier stays
  // in use.
  if (!in) return false;
  impl_->file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  loaded_ = !impl_->file.empty() &&
            stbtt_InitFont(&impl_->info, impl_->file.data(),
                           stbtt_GetFontOffsetForIndex(impl_->file.data(), 0)) != 0;
  return loaded_;
}

int GlyphFont::Advance(uint32_t codepoint, float pixelHeight) const {
  if (!loaded_) return static_cast<int>(pixelHeight * 0.6f);
  float scale = stbtt_ScaleForPixelHeight(&impl_->info, pixelHeight);
  int advance = 0;
  int bearing = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(codepoint), &advance, &bearing);
  return static_cast<int>(std::lround(advance * scale));
}

int GlyphFont::TextWidth(std::string_view text, float pixelHeight) const {
  int w = 0;
  for (char c : text) w += Advance(static_cast<unsigned char>(c), pixelHeight);
  return w;
}

void GlyphFont::DrawGlyph(Canvas& canvas, float pen, int baseline, uint32_t c, float pixelHeight,
                          float scaleX) const {
  if (!loaded_) {
    // At height 20 and scale 1 the box is 10 wide and 14 high; the 12-pixel advance then leaves a
    // 2-pixel gap.
    int w = static_cast<int>(pixelHeight * 0.5f * scaleX);
    int h = static_cast<int>(pixelHeight * 0.7f);
    if (c != ' ') canvas.Fill(static_cast<int>(pen), baseline - h, w, h, 255);
    return;
  }
  float scale = stbtt_ScaleForPixelHeight(&impl_->info, pixelHeight);
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* bitmap = stbtt_GetCodepointBitmap(&impl_->info, scale * scaleX, scale,
                                                   static_cast<int>(c), &w, &h, &xoff, &yoff);
  // A glyph without an outline, such as a space, yields null: nothing to draw or free.
  if (bitmap == nullptr) return;
  int left = static_cast<int>(std::lround(pen)) + xoff;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) canvas.Max(left + i, baseline + yoff + j, bitmap[j * w + i]);
  }
  stbtt_FreeBitmap(bitmap, nullptr);
}

void GlyphFont::DrawText(Canvas& canvas, int x, int baseline, std::string_view text,
                         float pixelHeight, float scaleX) const {
  // The pen stays fractional so scaled advances do not lose a fraction at each character;
  // DrawGlyph rounds only the drawing position.
  float pen = static_cast<float>(x);
  for (char ch : text) {
    uint32_t c = static_cast<unsigned char>(ch);
    DrawGlyph(canvas, pen, baseline, c, pixelHeight, scaleX);
    pen += (loaded_ ? Advance(c, pixelHeight) : pixelHeight * 0.6f) * scaleX;
  }
}

void GlyphFont::DrawInCell(Canvas& canvas, int cellX, int cellY, int cellW, int cellH,
                           uint32_t codepoint, float pixelHeight, float scaleX) const {
  int width = static_cast<int>(Advance(codepoint, pixelHeight) * scaleX);
  int x = cellX + (cellW - width) / 2;
  // The baseline sits 0.36 of the text height below the cell's middle: 12-pixel text in a 16-pixel
  // cell gives 8 + 4.32, rounded to 12.
  int baseline = cellY + static_cast<int>(std::lround(cellH * 0.5f + pixelHeight * 0.36f));
  // Draw into a cell-sized canvas so nothing spills into the neighbours.
  Canvas cell(cellW, cellH);
  DrawGlyph(cell, static_cast<float>(x - cellX), baseline - cellY, codepoint, pixelHeight, scaleX);
  for (int j = 0; j < cellH; ++j) {
    for (int i = 0; i < cellW; ++i) canvas.Max(cellX + i, cellY + j, cell.At(i, j));
  }
}

void GlyphFont::DrawCentred(Canvas& canvas, int x, int y, int w, int h, std::string_view text,
                            float pixelHeight, float scaleX) const {
  int width = static_cast<int>(TextWidth(text, pixelHeight) * scaleX);
  if (width > w - 4 && width > 0) {  // shrink a label that does not fit its box
    // A 120-pixel label of height 20 in a 100-pixel box becomes 20 * 96 / 120 = 16 high. The width
    // is measured again because advances round per character and need not shrink in proportion.
    pixelHeight = pixelHeight * static_cast<float>(w - 4) / static_cast<float>(width);
    width = static_cast<int>(TextWidth(text, pixelHeight) * scaleX);
  }
  int baseline = y + static_cast<int>(std::lround(h * 0.5f + pixelHeight * 0.36f));
  DrawText(canvas, x + (w - width) / 2, baseline, text, pixelHeight, scaleX);
}

const GlyphFont& KitFont() {
  static GlyphFont font;
  // The static initialiser runs once, so the file is read, and a failure reported, only on the
  // first call.
  static const bool loaded = [] {
    bool ok = font.Load(DATAKIT_FONT_PATH);
    if (!ok)
      std::fprintf(stderr, "datakit: no font at %s; glyphs become boxes\n", DATAKIT_FONT_PATH);
    return ok;
  }();
  (void)loaded;
  return font;
}
