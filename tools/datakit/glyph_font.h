// Glyphs rendered from a TrueType font (DejaVu) into coverage canvases, for the font and
// label images the kit draws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// An 8-bit coverage (or index) picture, top row first.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
  uint8_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  void Max(int x, int y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < width && y < height && At(x, y) < v) At(x, y) = v;
  }
  void Fill(int x, int y, int w, int h, uint8_t v);
  void Frame(int x, int y, int w, int h, uint8_t v);
};

class GlyphFont {
 public:
  GlyphFont();
  ~GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  // Loads the font file; without one, glyphs are drawn as plain boxes so the images stay valid.
  bool Load(const std::string& path);
  bool Loaded() const { return loaded_; }

  // Advance of a character at a pixel height, in pixels (rounded).
  int Advance(uint32_t codepoint, float pixelHeight) const;
  int TextWidth(std::string_view text, float pixelHeight) const;

  // Draws text with its left edge at x and its baseline at y; `scaleX` widens the glyphs.
  void DrawText(Canvas& canvas, int x, int baseline, std::string_view text, float pixelHeight,
                float scaleX = 1.0f) const;

  // Draws one character centred in a cell; `scaleX` widens it.
  void DrawInCell(Canvas& canvas, int cellX, int cellY, int cellW, int cellH, uint32_t codepoint,
                  float pixelHeight, float scaleX = 1.0f) const;

  // Draws text centred in a box.
  void DrawCentred(Canvas& canvas, int x, int y, int w, int h, std::string_view text,
                   float pixelHeight, float scaleX = 1.0f) const;

 private:
  void DrawGlyph(Canvas& canvas, float pen, int baseline, uint32_t codepoint, float pixelHeight,
                 float scaleX) const;
  struct Impl;
  Impl* impl_;
  bool loaded_ = false;
};

// The font the kit draws with, loaded once (DejaVu Sans Bold where it is installed).
const GlyphFont& KitFont();
