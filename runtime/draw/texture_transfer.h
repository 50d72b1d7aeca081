// Image lists to VRAM: places the pictures of a texture list as texture pages (their BMP files
// read from data.bin or a song pack's data file) and loads raw colour blocks into the
// emulated VRAM. The glue between the archives and the console-library emulation.
#pragma once

#include <cstdint>

struct TexturePage;

struct TexImageDesc {
  uint16_t clut;   // clut word of the image's colour table
  uint16_t clutX;  // the same position as coordinates
  uint16_t clutY;
  uint16_t clutWidth;  // entries per CLUT row
  uint16_t clutRows;
  uint16_t unused;
  int16_t x, y, w, h;  // VRAM rectangle
  int32_t entry;       // data.bin (or pack) entry holding the BMP file
};
static_assert(sizeof(TexImageDesc) == 24);

struct VramBlockDesc {
  uint16_t x, y, w, h;
  uint32_t entry;  // data.bin entry of raw block data
};
static_assert(sizeof(VramBlockDesc) == 12);

// Either list may be null; each ends with a record whose w and h are both 0.
struct TexTransList {
  const TexImageDesc* images;
  const VramBlockDesc* blocks;
};
// The list pointer value that marks a dead link.
inline TexTransList* const kDeadTexTransList = reinterpret_cast<TexTransList*>(0xDEAD);

// Where the transfers read their entries: data.bin unless a test puts another source here.
struct TextureEntrySource {
  uint32_t (*size)(int entry);
  // Reads the whole entry into a buffer of `size` bytes; true when read.
  bool (*read)(int entry, void* buffer, uint32_t size);
};
extern const TextureEntrySource* TextureDataSource;
extern const TextureEntrySource kDataBinTextureSource;

TexturePage* PlaceTexturePage(const TexImageDesc* desc, int x, int y);
// The same from entry desc->entry of that song pack's data file; the CLUT word is made from
// the CLUT coordinates and no palette goes into VRAM.
TexturePage* PlacePackTexturePage(const TexImageDesc* desc, int x, int y, int pack);
// 1, or 0 when no buffer could be had or the entry could not be read.
int LoadVramBlocks(const VramBlockDesc* desc, int x, int y);
int TexTransSub2(TexTransList* const* holder);
int TexTransSub2AllCluts(TexTransList* const* holder);
