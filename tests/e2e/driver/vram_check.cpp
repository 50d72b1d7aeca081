/*
 * Checks that the fonts a screen prints with are still whole in VRAM. CheckScreenFonts takes the
 * screen's row of the VRAM plan and, for each font, compares the image descriptor with the planned
 * place, looks up which texture page now holds each inked texel, and compares the palette rows
 * with the colours in data.bin. The page list and the block table are read as they stand at the
 * call, so call it while the screen is showing. Faults are grouped per font by kind and culprit,
 * so one picture lying over many glyphs gives one report line with a count.
 */
#include "tests/e2e/driver/vram_check.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"
#include "runtime/draw/font_tables.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/draw/vram_plan.h"
#include "runtime/game_ids.h"
#include "runtime/songs/data_archive.h"
#include "tests/e2e/driver/driver.h"

namespace scenario {
namespace {

// A glyph's cell in texels of its font image.
struct Cell {
  int character;
  int u, v, w, h;
};

// A font can be the fixed-cell image of some styles and the proportional image of others. Each
// matching style adds its cells, so a character can appear more than once and later counts are of
// cells, not of distinct characters.
void AddSpriteFontCells(int16_t font, std::vector<Cell>& cells) {
  if (font == kFontSmallDigits) {
    // The digit strip: twelve 12 x 12 cells stacked.
    for (int r = 0; r < 12; ++r) cells.push_back({'0' + r, 0, 12 * r, 9, 12});
    return;
  }
  for (const TextStyle& s : TextStyleTable) {
    if (s.image == font && s.cellW > 0) {
      // Cells 13 high sit 16 rows apart and are checked whole. Other heights are packed without a
      // gap and their last row is left out: a cell 16 high has pitch 16 and h 15.
      const int pitch = s.cellH == 13 ? 16 : s.cellH;
      const int h = s.cellH == 13 ? 13 : s.cellH - 1;
      for (int g = 1; g < 95; ++g) {
        // Glyphs count from the space and run down columns of 16: 'A' is g = 33, so column 2, row
        // 1.
        int col = g >> 4, row = g & 15;
        if (font == kPlanSmallFont) col = g & 31, row = g >> 5;
        if (font == kPlanMenuFont) col = g % 48, row = g / 48;
        cells.push_back({32 + g, s.uOffset + s.cellW * col, s.vOffset + pitch * row, s.cellW, h});
      }
    }
    // The range test comes before the index, so a style without a valid width table adds nothing
    // here.
    if (s.propImage == font && s.widthTable >= 0 && s.widthTable < kWidthTableCount) {
      for (int g = 1; g < 95; ++g) {
        const GlyphRectangle& e = ProportionalWidthTables[s.widthTable][g];
        if (e.w > 0 && e.h > 0) cells.push_back({32 + g, e.u, e.v, e.w, e.h});
      }
    }
  }
}

// The cells of the glyphs a font's printers read from one of its images.
std::vector<Cell> GlyphCells(int16_t font, const VramFontImage& image) {
  std::vector<Cell> cells;
  switch (font) {
    case kPlanScaledFont:
      // v is 0 for every glyph and u repeats after 16, so one image's range must stay within a
      // single row of 16 for its cells to be distinct. 'M' is 18 wide: it starts at u = 208 and
      // reaches two texels into the next cell.
      for (int g = image.firstGlyph; g <= image.lastGlyph; ++g) {
        cells.push_back({32 + g, (g % 16) * 16, 0, g == 'M' - 32 ? 18 : 16, 16});
      }
      break;
    case kPlanPcFont:
      cells.push_back({' ', 0, 0, 16, 16});
      for (const GlyphCell& c : PcFontCells) cells.push_back({c.character, c.u, c.v, 16, 16});
      break;
    case kPlanSystemFont:
      // Column order again, with u moved right by one texel: 'A' (g = 33) is at u = 33, v = 16.
      for (int g = 0; g < 94; ++g)
        cells.push_back({32 + g, (g / 16) * 16 + 1, (g % 16) * 16, 16, 16});
      break;
    case kPlanSmallFont:
      for (int g = 1; g < 96; ++g) cells.push_back({32 + g, (g & 31) * 8, (g >> 5) * 8, 8, 8});
      break;
    case kPlanMenuFont:
      for (int g = 1; g < 96; ++g) cells.push_back({32 + g, (g % 48) * 16, (g / 48) * 16, 16, 16});
      break;
    default:
      AddSpriteFontCells(font, cells);
      break;
  }
  return cells;
}

// Gives an entry number in the form page names take, so that CheckGlyphs can compare it with
// page->name as text. PictureOf goes the other way and reads the name as hexadecimal.
std::string Hex4(int entry) {
  char name[5];
  TexturePageName(static_cast<uint32_t>(entry), name);
  return name;
}

// The picture a texture page holds: its data.bin entry, its directory name when a descriptor
// has its place and size, and the texture lists that place it.
std::string PictureOf(const TexturePage* page) {
  if (page == nullptr) return "no picture";
  const int entry = static_cast<int>(std::strtol(page->name, nullptr, 16));
  std::string out = "data.bin entry " + std::to_string(entry);
  for (int i = 1; i < kImageNameCount; ++i) {
    const ImageDescriptor* d = GetImageDescriptor(i);
    if (d == nullptr || d->colourMode > 2) continue;
    // Descriptors measure x and w in texels, pages in 16-bit VRAM words. Mode 0 packs four texels
    // into a word, so x = 1280 becomes 320; mode 1 packs two and mode 2 one.
    const int shift = 2 - d->colourMode;
    if ((d->x >> shift) != page->x0 || d->y != page->y0 || (d->w >> shift) != page->w ||
        d->h != page->h) {
      continue;
    }
    if (i <= kLastBgPictureIndex) {
      out += " (a background picture of slot " +
             std::string(1, static_cast<char>(ImageNameTable[i][0] - 'A' + 'a')) + ")";
    } else {
      out += ' ';
      // The length is capped at 8 because a name that fills its field may have no terminator.
      out.append(ImageNameTable[i].data(), strnlen(ImageNameTable[i].data(), 8));
    }
    break;
  }
  std::string lists;
  for (int i = 0; i < BuiltinTexListCount(); ++i) {
    const BuiltinTexList l = BuiltinTexListAt(i);
    if (l.list == nullptr || l.list->images == nullptr) continue;
    // The image array has no count; it ends at the first element whose w and h are both 0.
    for (const TexImageDesc* d = l.list->images; d->w != 0 || d->h != 0; ++d) {
      if (d->entry == entry && lists.find(l.label) == std::string::npos) {
        lists += lists.empty() ? l.label : std::string(", ") + l.label;
      }
    }
  }
  out += " at (" + std::to_string(page->x0) + ", " + std::to_string(page->y0) + ")";
  if (!lists.empty()) out += " of the list " + lists;
  return out;
}

// The texture lists whose palettes lie on a block: the suspects of a palette fault.
std::string PalettesOn(uint32_t block) {
  // A block is 16 words on one line, 64 blocks to a line: block 30725 is 480 * 64 + 5, so x = 80,
  // y = 480.
  const int bx = static_cast<int>(block & 63) * 16, by = static_cast<int>(block >> 6);
  std::string out;
  for (int i = 0; i < BuiltinTexListCount(); ++i) {
    const BuiltinTexList l = BuiltinTexListAt(i);
    if (l.list == nullptr) continue;
    bool hit = false;
    for (const TexImageDesc* d = l.list->images; d != nullptr && (d->w != 0 || d->h != 0); ++d) {
      const int rows = d->clutRows > 0 ? d->clutRows : 1;
      // Images with no palette rows cannot match. A block counts as hit when its left edge lies
      // inside the palette's rectangle.
      hit |= d->clutRows > 0 && bx >= d->clutX && bx < d->clutX + d->clutWidth && by >= d->clutY &&
             by < d->clutY + rows;
    }
    for (const VramBlockDesc* b = l.list->blocks; b != nullptr && (b->w != 0 || b->h != 0); ++b) {
      hit |= bx >= b->x && bx < b->x + b->w && by >= b->y && by < b->y + b->h;
    }
    if (hit && out.find(l.label) == std::string::npos) {
      out += out.empty() ? l.label : std::string(", ") + l.label;
    }
  }
  return out.empty() ? "a transfer outside the lists" : "the palettes of " + out;
}

// Returns an empty vector for an index out of range, an empty entry, a file that does not open or
// a short read. Ink then reports no inked texel, and CheckPalette reports every row as a fault.
// The path is relative to the working directory.
std::vector<uint8_t> ReadEntry(int entry) {
  std::vector<uint8_t> bytes;
  if (entry < 0 || entry >= static_cast<int>(kDataArchiveEntryCount)) return bytes;
  std::ifstream f("data.bin", std::ios::binary);
  const uint32_t from = DataArchiveOffsets[entry], to = DataArchiveOffsets[entry + 1];
  if (!f || to <= from) return bytes;
  bytes.resize(to - from);
  f.seekg(from);
  f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) bytes.clear();
  return bytes;
}

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// One group of faults with the same culprit. `detail` only holds the first few examples, while
// `count` goes on past them.
struct Fault {
  std::string what;  // "glyphs", "palette", "place"
  std::string by;
  std::string detail;
  int count = 0;
};

// Which texels of a 4-bit font picture the kit inked (a palette index other than 0).
class Ink {
 public:
  // Keeps a reference, so the vector must outlive this object. If the BMP header is not
  // recognised, bits_ stays 0 and At answers false everywhere.
  explicit Ink(const std::vector<uint8_t>& bmp) : bmp_(bmp) {
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return;
    offset_ = Le32(bmp.data() + 10);
    width_ = static_cast<int32_t>(Le32(bmp.data() + 18));
    height_ = static_cast<int32_t>(Le32(bmp.data() + 22));
    bits_ = bmp[28] | bmp[29] << 8;
  }
  bool At(int u, int v) const {
    if (bits_ != 4 || u < 0 || v < 0 || u >= width_ || v >= (height_ < 0 ? -height_ : height_))
      return false;
    // BMP rows are padded to four bytes: 130 texels need 65 bytes and take 68.
    const size_t stride = ((static_cast<size_t>(width_) * 4 + 31) / 32) * 4;
    // A positive height means the bottom row is stored first, a negative one the top row.
    const size_t row = height_ > 0 ? static_cast<size_t>(height_ - 1 - v) : static_cast<size_t>(v);
    const size_t at = offset_ + row * stride + static_cast<size_t>(u) / 2;
    if (at >= bmp_.size()) return false;
    const uint8_t byte = bmp_[at];
    // The left texel of each pair is in the high half of the byte: u = 5 reads the low half of
    // byte 2.
    return ((u & 1) == 0 ? byte >> 4 : byte & 15) != 0;
  }

 private:
  const std::vector<uint8_t>& bmp_;
  size_t offset_ = 0;
  int32_t width_ = 0, height_ = 0;
  int bits_ = 0;
};

// The glyph cells of one font image a page other than the font's own shows where the kit
// inked them.
void CheckGlyphs(int16_t font, const char* reads, const VramFontImage& image,
                 std::map<std::string, Fault>& faults, int& glyphs) {
  const std::string own = Hex4(image.entry);
  const std::vector<uint8_t> bmp = ReadEntry(image.entry);
  const Ink ink(bmp);
  for (const Cell& c : GlyphCells(font, image)) {
    if (reads != nullptr && std::strchr(reads, c.character) == nullptr) continue;
    const int u0 = c.u < 0 ? 0 : c.u, v0 = c.v < 0 ? 0 : c.v;
    // image.w is in VRAM words, four texels each, so a width of 64 clips cells at u = 256.
    const int u1 = c.u + c.w > 4 * image.w ? 4 * image.w : c.u + c.w;
    const int v1 = c.v + c.h > image.h ? image.h : c.v + c.h;
    bool inked = false;
    const TexturePage* cover = nullptr;
    bool covered = false;
    // The scan stops at the first inked texel that is not on the font's own page, so a glyph is
    // charged to one culprit. Blank texels are passed over, since a picture lying there hides
    // nothing of the glyph.
    for (int v = v0; v < v1 && !covered; ++v) {
      for (int u = u0; u < u1 && !covered; ++u) {
        if (!ink.At(u, v)) continue;
        inked = true;
        const int x = image.x + u / 4, y = image.y + v;
        const TexturePage* page = TexturePageList;
        while (page != nullptr && !(page->x0 <= x && x < page->x1 && page->y0 <= y && y < page->y1))
          page = page->next;
        // Name and origin must both match: the same entry loaded at another place does not count.
        // A texel on no page leaves `cover` null, which PictureOf words as "no picture".
        if (page != nullptr && own == page->name && page->x0 == image.x && page->y0 == image.y)
          continue;
        covered = true;
        cover = page;
      }
    }
    if (!inked) continue;
    ++glyphs;
    if (!covered) continue;
    Fault& f = faults["glyphs " + PictureOf(cover)];
    f.what = "glyphs";
    f.by = PictureOf(cover);
    // The detail is written between double quotes in the report line, so a '"' glyph is shown as
    // an apostrophe.
    if (f.count < 12) f.detail += c.character == '"' ? '\'' : static_cast<char>(c.character);
    ++f.count;
  }
}

// The font's palette rows against the colours of the entry the kit wrote them from.
void CheckPalette(const VramFontImage& image, std::map<std::string, Fault>& faults) {
  const std::vector<uint8_t> bytes = ReadEntry(image.paletteEntry);
  // A palette inside a font picture follows the 54 bytes of BMP headers; a separate palette entry
  // starts with its colours.
  const size_t base = image.paletteInImage ? 54 : 0;
  for (int r = 0; r < image.clutRows; ++r) {
    const uint32_t block = static_cast<uint32_t>((image.clutY + r) << 6 | image.clutX >> 4);
    const VramBlock* b = block < kVramBlockCount ? VramBlockTable[block] : nullptr;
    bool same = b != nullptr;
    for (int k = 0; k < 16 && same; ++k) {
      // Each row is 16 colours of four bytes: row 2, colour 3 is 140 bytes past `base`. An entry
      // too short for the row counts as a mismatch.
      const size_t at = base + 4 * (16 * static_cast<size_t>(r) + static_cast<size_t>(k));
      same = at + 4 <= bytes.size() && b->pixel[k] == Le32(bytes.data() + at);
    }
    if (same) continue;
    const std::string by = b == nullptr ? "nothing (never written)" : PalettesOn(block);
    Fault& f = faults["palette " + by];
    f.what = "palette";
    f.by = by;
    if (f.count < 6) {
      if (!f.detail.empty()) f.detail += ',';
      f.detail += std::to_string(r);
    }
    ++f.count;
  }
}

}  // namespace

// Returns the number of fault groups over all the screen's fonts, or 1 when the plan has no such
// screen. Only that last case calls d.Fail; font faults go to the report and stderr, and the
// caller decides what to do with the count.
int CheckScreenFonts(Driver& d, const std::string& screen) {
  const VramScreenPlan* row = FindVramScreenPlan(screen.c_str());
  if (row == nullptr) {
    d.Fail("the VRAM plan has no row for the screen \"" + screen + "\"");
    return 1;
  }
  int faultCount = 0, glyphs = 0, fonts = 0;
  for (const VramFontPlace& place : row->fonts) {
    if (place.font == 0) break;
    ++fonts;
    const std::string font = VramFontName(place.font);
    std::map<std::string, Fault> faults;
    if (place.font > 0 && place.font != kPlanSmallFont && place.font != kPlanMenuFont &&
        place.font != kFontSmallDigits) {
      // The printers draw from the descriptor PlaceTexture wrote: it must name the plan's place.
      const ImageDescriptor* desc = GetImageDescriptor(place.font);
      // The descriptor's x is in texels and the plan's in words, hence the division by 4. A font
      // without a descriptor adds no fault here.
      if (desc != nullptr && (desc->x / 4 != place.x || desc->y != place.y ||
                              desc->clutX != place.clutX || desc->clutY != place.clutY)) {
        Fault& f = faults["place"];
        f.what = "place";
        f.by = "its descriptor";
        f.detail = std::to_string(desc->x / 4) + "," + std::to_string(desc->y) + " clut " +
                   std::to_string(desc->clutX) + "," + std::to_string(desc->clutY);
        f.count = 1;
      }
    }
    VramFontImage images[kMaxFontImages];
    // A font may be spread over several images. They share `faults`, so a picture that covers
    // glyphs in two of them is still reported once.
    const int n = VramFontImages(place, images);
    for (int i = 0; i < n; ++i) {
      CheckGlyphs(place.font, place.reads, images[i], faults, glyphs);
      CheckPalette(images[i], faults);
    }
    for (const auto& [key, f] : faults) {
      ++faultCount;
      d.Out().Line("vram", {{"screen", "\"" + screen + "\""},
                            {"font", "\"" + font + "\""},
                            {"what", f.what},
                            {"count", std::to_string(f.count)},
                            {"by", "\"" + f.by + "\""},
                            {"detail", "\"" + f.detail + "\""}});
      std::fprintf(stderr, "VRAM: on %s the %s of %s (%d: %s) are covered by %s\n", screen.c_str(),
                   f.what.c_str(), font.c_str(), f.count, f.detail.c_str(), f.by.c_str());
    }
  }
  // Written even without faults, so the report shows that the screen was checked and how many
  // inked glyph cells were looked at.
  d.Out().Line("vramcheck", {{"screen", "\"" + screen + "\""},
                             {"frame", std::to_string(d.Frame())},
                             {"fonts", std::to_string(fonts)},
                             {"glyphs", std::to_string(glyphs)},
                             {"faults", std::to_string(faultCount)}});
  return faultCount;
}

}  // namespace scenario
