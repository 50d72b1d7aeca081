// The pictures of the image directory and of the game's texture lists: every picture is made
// at the size, depth and palette place its reader expects, by a painter chosen by its directory
// name or its data.bin entry. Without a painter of its own a picture gets the default plate:
// its name set in type on a gradient of a colour taken from the name, a border, and for a sheet
// of cells the frame numbers, so any two pictures are told apart on the screen.
//
// Adding painters for a topic (the play field, a front-end screen, the backgrounds, ...):
//   1. Create tools/datakit/paint_<topic>.cpp (the build finds every paint_*.cpp; <topic> is a
//      C++ identifier).
//   2. Define in it
//        void RegisterPainters_<topic>(PainterRegistry& registry) {
//          registry.ByName("GAMEN_25", PaintGauges);   // a directory picture
//          registry.ByEntry(1967, PaintArrowSheet);    // a list image with no directory name
//        }
//      where a painter is void (const PictureSpec& spec, Picture& picture): `picture` arrives
//      sized (width, height, bits, one index per texel) with the default plate's palette rows;
//      draw the indices and set the palette (16 or 256 colours per row, spec.paletteRows rows,
//      0xRRGGBB; kKeyColour is transparent and pure black is stored as transparent too; clear
//      `semiTransparent` for a picture that must stay opaque under a blending primitive).
//   3. Nothing else changes: the generated kit_painters.cpp calls every RegisterPainters_ once.
// A name or entry registered twice is an error the kit reports and fails on. Painters must be
// deterministic (no clocks, no unseeded random numbers).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/datakit/archive_builder.h"
#include "tools/datakit/bmp_writer.h"

struct TexTransList;

struct PictureSpec {
  std::string name;    // directory name ("GAMEN_25"), or empty for a list image without one
  int32_t entry = -1;  // data.bin entry, -1 when the picture is not placed in one
  int width = 0;       // texels
  int height = 0;
  int bits = 8;  // 4, 8 or 16
  int paletteRows = 1;
  int cellWidth = 0;  // a sheet of equal frames; 0 = the whole width or height
  int cellHeight = 0;
  int vramX = 0;  // VRAM words
  int vramY = 0;
  int clutX = 0;
  int clutY = 0;
};

struct Picture {
  int width = 0;
  int height = 0;
  int bits = 8;
  std::vector<uint8_t> indices;  // 4 and 8 bits: one per texel, top row first
  std::vector<uint32_t> rgb;     // 16 bits: 0xRRGGBB per texel, top row first
  Palette palette;               // (16 or 256) x paletteRows colours, 0xRRGGBB
  // The palette's colours blend when a semi-transparent primitive draws them (the VRAM
  // semi-transparency flag); off, such a primitive draws the picture opaque.
  bool semiTransparent = true;
  uint8_t& At(int x, int y) { return indices[static_cast<size_t>(y) * width + x]; }
};

using Painter = void (*)(const PictureSpec& spec, Picture& picture);

class PainterRegistry {
 public:
  void ByName(const std::string& name, Painter painter);
  void ByEntry(int32_t entry, Painter painter);
  // The entry's painter, else the name's, else null.
  Painter Find(const PictureSpec& spec) const;
  // Names and entries registered twice.
  const std::vector<std::string>& Duplicates() const { return duplicates_; }

 private:
  std::map<std::string, Painter> byName_;
  std::map<int32_t, Painter> byEntry_;
  std::vector<std::string> duplicates_;
};

// Every registered painter of the kit, gathered once.
const PainterRegistry& KitPainters();

// The default plate's palette: for each row a gradient of a colour taken from `seed`, border,
// shadow and text colours; the hue turns from row to row.
Palette PlatePalette(const std::string& seed, int bits, int rows);
// The default plate (indices or rgb) with `picture` already sized.
void PaintPlate(const PictureSpec& spec, Picture& picture);

// The picture made by the registered painter, or the plate.
Picture PaintPicture(const PictureSpec& spec, const PainterRegistry& painters = KitPainters());
// A BMP file as the texture loader reads it.
Bytes PictureBmp(const Picture& picture);
// The palette with the semi-transparency flag of the picture in each entry's top byte.
Palette FlaggedPalette(const Picture& picture);
// `rows` lines of `width` palette entries (flags in the top bytes) as raw VRAM blocks, 16
// entries a block.
Bytes PictureClutBlocks(const Palette& palette, int width, int rows);

// The spec of directory picture `index` (1..240), from its descriptor; false for the names
// without one.
bool DirectorySpec(int index, PictureSpec* spec);
// The directory index whose descriptor has this VRAM rectangle (words) and depth, or 0.
int DirectoryIndexAt(int vramX, int vramY, int vramW, int h, int bits);

// Paints every image of the list into its entry and every colour block, with the palette of the
// picture whose colour table it is, or a plate palette. Image i is the directory picture
// names[i] when given (the background slots of all sets share their places), else the one
// lying at the image's rectangle, else a picture of its entry. An entry written again with the
// same bytes is left alone; different bytes count as a conflict of the archive.
void AddListPictures(ArchiveBuilder& archive, const TexTransList& list,
                     const std::vector<std::string>& names = {},
                     const PainterRegistry& painters = KitPainters());
