/*
 * Turns characters into coverage cells, and coverage into 4-bit indices with matching palettes.
 * FitGlyph measures and squeezes a glyph, PutCell places the cell in a sheet, CoverageToRamp turns
 * the sheet into indices, and ColourRamp or FontRows supplies the colours they select. Measuring
 * and index mapping share the threshold of 48, so the ink counted for the fit is the ink that ends
 * up visible.
 */
#include "tools/datakit/font_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The columns holding ink, or {width, -1} for an empty canvas.
std::pair<int, int> InkColumns(const Canvas& c) {
  int left = c.width, right = -1;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      if (c.pixels[static_cast<size_t>(y) * c.width + x] < 48) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  return {left, right};
}

}  // namespace

Canvas FitGlyph(uint32_t codepoint, const GlyphFit& fit) {
  Canvas cell(fit.width, fit.height);
  if (codepoint == ' ' || fit.maxInk <= 0) return cell;
  const GlyphFont& font = KitFont();
  const std::string text(1, static_cast<char>(codepoint));
  const int natural = std::max(1, font.Advance(codepoint, fit.pixelHeight));
  float scaleX = std::clamp(static_cast<float>(fit.advance) / natural, 0.6f, 1.5f);
  // Draw in a wide scratch canvas, measure the ink, narrow it when it does not fit.
  const int pad = 8;
  // Ink need not shrink in exact proportion to the scale, so it is measured again after each
  // narrowing; the fourth pass accepts whatever width results. Ink of 20 against a limit of 15
  // multiplies the scale by 0.75.
  for (int attempt = 0; attempt < 4; ++attempt) {
    Canvas scratch(fit.width * 2 + 2 * pad, fit.height);
    font.DrawText(scratch, pad, fit.baseline, text, fit.pixelHeight, scaleX);
    auto [left, right] = InkColumns(scratch);
    if (right < left) return cell;
    const int ink = right - left + 1;
    if (ink > fit.maxInk && attempt < 3) {
      scaleX *= static_cast<float>(fit.maxInk) / static_cast<float>(ink);
      continue;
    }
    int x0 = (std::min(fit.advance, fit.maxInk) - ink) / 2;
    // The clamp keeps the ink within the limit: advance 16, limit 15 and ink 9 give column 3. Ink
    // that is still too wide starts at column 0.
    x0 = std::clamp(x0, 0, std::max(0, fit.maxInk - ink));
    for (int y = 0; y < fit.height; ++y) {
      for (int x = left; x <= right; ++x) cell.Max(x0 + x - left, y, scratch.At(x, y));
    }
    return cell;
  }
  return cell;
}

void PutCell(Canvas& image, int x, int y, const Canvas& cell) {
  for (int j = 0; j < cell.height; ++j) {
    for (int i = 0; i < cell.width; ++i)
      image.Max(x + i, y + j, cell.pixels[static_cast<size_t>(j) * cell.width + i]);
  }
}

float PixelHeightForCaps(float capHeight) {
  // DejaVu: capitals 0.729 em, and a pixel height spans ascent to descent, 1.164 em.
  return capHeight / 0.729f * 1.164f;
}

std::vector<uint8_t> CoverageToRamp(const Canvas& c) {
  std::vector<uint8_t> out(c.pixels.size());
  for (size_t i = 0; i < out.size(); ++i) {
    const int v = c.pixels[i];
    // Coverage 48 gives 1, 150 gives 1 + 1428 / 207 = 7, and 255 gives 15.
    out[i] = v < 48 ? 0 : static_cast<uint8_t>(1 + (v - 48) * 14 / 207);
  }
  return out;
}

Palette ColourRamp(uint32_t colour) {
  Palette p{kKeyColour};
  for (int k = 1; k < 16; ++k) {
    // Index 1 gets 6/20 of the colour and index 15 all of it, so white starts at 76 per channel.
    uint32_t r = (colour >> 16 & 255) * (5 + k) / 20, g = (colour >> 8 & 255) * (5 + k) / 20,
             b = (colour & 255) * (5 + k) / 20;
    // Pure black is the transfer's colour key; the darkest ink stays just above it.
    p.push_back(std::max<uint32_t>(r << 16 | g << 8 | b, 0x080808u));
  }
  return p;
}

uint32_t FontRowColour(int row) {
  static constexpr uint32_t kRows[16] = {
      0xFFFFFF, 0xFFE040, 0x40E0FF, 0x60FF60, 0xFF9830, 0xFF70C0, 0x202020, 0xFF3030,
      0x5080FF, 0xC060FF, 0xB0FF80, 0xB0B0B0, 0xFFC860, 0x80D0FF, 0x585858, 0xE0E0E0,
  };
  return kRows[row & 15];
}

Palette FontRows(int rows) {
  Palette p;
  for (int r = 0; r < rows; ++r) {
    Palette ramp = ColourRamp(FontRowColour(r));
    p.insert(p.end(), ramp.begin(), ramp.end());
  }
  return p;
}
