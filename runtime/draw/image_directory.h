// The directory of the pictures the 2D screens draw from VRAM: 241 eight-character names and,
// for most of them, where the picture lies in VRAM, its size, colour mode, cell size and
// palette. Screens look a picture up by name (with '?' wildcards and the "_16" / "_25"
// suffixes tried for them) and draw from its descriptor. The compiled-in table is the
// catalogue the data kit links too; only the texture placement rewrites a few descriptors
// while the game runs. Also the white patch: an 8 x 8 white texture for plain-coloured quads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int kImageNameCount = 241;
constexpr int kImageNameLength = 8;
constexpr int kImageDescriptorCount = 214;
// First and last background picture of the background-animation sets.
constexpr int kFirstBgPictureIndex = 1;
constexpr int kLastBgPictureIndex = 158;

struct ImageDescriptor {
  int16_t flags;       // 0x00: 0 for every compiled-in picture
  int16_t x;           // 0x02: texels of the colour mode from VRAM x 0 (VRAM x = x >> (2 - mode))
  int16_t y;           // 0x04: top VRAM line
  int16_t w;           // 0x06: texels
  int16_t h;           // 0x08: lines
  uint8_t colourMode;  // 0x0A: 0 4-bit, 1 8-bit, 2 16-bit
  uint8_t spare;       // 0x0B
  uint8_t cellWidth;   // 0x0C: one frame of a sheet; 0 = the whole width
  uint8_t cellHeight;  // 0x0D: 0 = the whole height
  int16_t clutX;       // 0x0E
  int16_t clutY;       // 0x10
  int16_t spareWords[3];  // 0x12
};
static_assert(sizeof(ImageDescriptor) == 24);
static_assert(offsetof(ImageDescriptor, cellWidth) == 12);
static_assert(offsetof(ImageDescriptor, cellHeight) == 13);
static_assert(offsetof(ImageDescriptor, clutX) == 14);

// The catalogue. Names are upper case; a shorter name ends with zero bytes, so every entry
// compares as eight characters.
extern const std::array<std::array<char, kImageNameLength>, kImageNameCount> ImageNameTable;
// Per name index: its descriptor's number in ImageDescriptorDefaults, or -1 (index 0 and the
// names that have none). Several names share one descriptor.
extern const std::array<int16_t, kImageNameCount> ImageDescriptorSlots;
extern const std::array<ImageDescriptor, kImageDescriptorCount> ImageDescriptorDefaults;

// The live descriptors, compiled in as ImageDescriptorDefaults.
extern std::array<ImageDescriptor, kImageDescriptorCount> ImageDescriptors;
void ResetImageDirectory();

// Index 0..240 of the first entry matching all eight positions ('?' in `name` matches any
// character), or -1.
int SearchImageName(const char name[kImageNameLength]);
// Index 1..240 for a name found (tried as given, then with the "_16" and "_25" suffixes); -1
// when a name with a '?' is not found; otherwise "unknow name (%s)\n" on the standard output
// and 0, the "NONE" entry.
int FindImageIndex(const char* name);
// The index's descriptor; null for 0, for the names without one and outside 1..240.
ImageDescriptor* GetImageDescriptor(int index);

// The white patch: 8 x 8 texels of a 4-bit page at VRAM (0, 496) drawn through the all-white
// palette at (192, 511).
extern ImageDescriptor WhitePatch;
constexpr int kWhitePatchClutX = 192;
constexpr int kWhitePatchClutY = 511;
// Sets the record and writes the white palette into VRAM; returns 0.
int SetUpWhitePatch();
