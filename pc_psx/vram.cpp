/*
 * Keeps the emulated VRAM in VramBlockTable, whose entries stay null until VramBlockAt is asked
 * for them. LoadImage turns 16-bit console pixels into ARGB words and, once the whole rectangle is
 * stored, passes the touched block indexes to writeHandler; StoreImage makes the reverse trip
 * without allocating. LoadVramBlockWords copies words that are ARGB already and calls no handler.
 * Table and handler are shared by the whole program, and a pointer from VramBlockAt is good only
 * until FreeVramBlocks runs. disk_decode stands apart and touches none of this state.
 */
#include "pc_psx/vram.h"

#include <cstring>
#include <new>

#include "vrgl/report.h"

VramBlock* VramBlockTable[kVramBlockCount];

namespace {

VramWriteHandler writeHandler = nullptr;

bool InsideVram(int x, int y) {
  return x >= 0 && x < kVramWidth && y >= 0 && y < kVramHeight;
}
// Needs a position that passed InsideVram: the two parts are ORed, so an x of 1024 or more would
// spill into the row bits. Example: (1016, 5) gives (5 << 6) | 63 = 383.
uint32_t BlockIndex(int x, int y) {
  return (static_cast<uint32_t>(y) << 6) | (x >> 4);
}

// Built from single bytes, so the caller's buffer needs no alignment and the host's byte order
// does not matter.
uint16_t ReadPixel(const void* data, size_t i) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  return static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}
void WritePixel(void* data, size_t i, uint16_t value) {
  auto* bytes = static_cast<uint8_t*>(data);
  bytes[2 * i] = static_cast<uint8_t>(value);
  bytes[2 * i + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

uint32_t VramPixelToBlock(uint16_t pixel) {
  // Only the exact value 0 becomes the key; 0x8000, black with bit 15 set, goes on to become
  // 0xFF000000.
  if (pixel == 0) return kVramColourKey;
  uint32_t r = (pixel & 0x1Fu) << 3;
  uint32_t g = ((pixel >> 5) & 0x1Fu) << 3;
  uint32_t b = ((pixel >> 10) & 0x1Fu) << 3;
  uint32_t a = (pixel & 0x8000u) != 0 ? 0xFFu : 0u;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Drops the low three bits of each component, which undoes the << 3 of VramPixelToBlock exactly.
// Any non-zero alpha sets bit 15. The colour key gets no special case and comes back as 0x7C1F,
// not 0.
uint16_t VramPixelFromBlock(uint32_t argb) {
  uint32_t r = ((argb >> 16) & 0xFFu) >> 3;
  uint32_t g = ((argb >> 8) & 0xFFu) >> 3;
  uint32_t b = (argb & 0xFFu) >> 3;
  uint32_t stp = (argb >> 24) != 0 ? 1u : 0u;
  return static_cast<uint16_t>(r | (g << 5) | (b << 10) | (stp << 15));
}

VramBlock* VramBlockAt(uint32_t index) {
  if (index >= static_cast<uint32_t>(kVramBlockCount)) return nullptr;
  if (VramBlockTable[index] == nullptr) VramBlockTable[index] = new (std::nothrow) VramBlock();
  return VramBlockTable[index];
}

// A pure query: an empty block answers false and is not allocated. The alpha byte may be 0xFF
// (pixel 0 had bit 15 set) or 1 (only a later pixel had it), hence the test against zero.
bool VramBlockHasSemiTransparency(uint32_t index) {
  if (index >= static_cast<uint32_t>(kVramBlockCount) || VramBlockTable[index] == nullptr) {
    return false;
  }
  return (VramBlockTable[index]->pixel[0] >> 24) != 0;
}

int LoadImage(const RECT* rect, const void* data, int mode) {
  // Only the low byte selects the mode; higher bits are ignored.
  int kind = mode & 0xFF;
  if (kind != 0 && kind != 2) {
    vrgl_report.Write(
        "LoadImage() for texture image loading is not supported yet. Please talk to Tamsel.", true);
    return 0;
  }
  if (rect == nullptr || data == nullptr || rect->w <= 0 || rect->h <= 0) return 0;
  // Mode 0 stops at 256 pixels, so 16x16 passes and 17x16 = 272 is refused before any block
  // changes. Mode 2 skips this check and otherwise takes the same path.
  if (kind == 0 && rect->w * rect->h > 256) {
    vrgl_report.Write(
        "This may be a function call of texture load with LoadImage(). Please pass 1 to the "
        "last argument of LoadImage().",
        true);
    return 0;
  }
  size_t i = 0;
  for (int row = 0; row < rect->h; ++row) {
    int y = rect->y + row;
    // No block index has this value, so the first pixel of the row that lies inside VRAM fetches
    // its block.
    uint32_t previous = 0xFFFFFFFFu;
    VramBlock* block = nullptr;
    for (int col = 0; col < rect->w; ++col, ++i) {
      int x = rect->x + col;
      uint16_t pixel = ReadPixel(data, i);
      if (!InsideVram(x, y)) continue;
      uint32_t index = BlockIndex(x, y);
      if (index != previous) {
        previous = index;
        block = VramBlockAt(index);
        // The flag restarts when the row enters a block and then gathers bit 15 of the pixels
        // written there. Since x only grows, pixel 0 is stored before the others add to its alpha;
        // storing it later would wipe what they had set.
        if (block != nullptr) block->pixel[0] &= 0x00FFFFFFu;
      }
      if (block == nullptr) continue;
      block->pixel[x & 15] = VramPixelToBlock(pixel);
      block->pixel[0] |= static_cast<uint32_t>(pixel >> 15) << 24;
    }
  }
  // Runs after the last pixel is stored, so the handler sees finished blocks even when several
  // rows changed.
  if (writeHandler != nullptr) {
    for (int row = 0; row < rect->h; ++row) {
      int y = rect->y + row;
      if (y < 0 || y >= kVramHeight) continue;
      int first = rect->x < 0 ? 0 : rect->x;
      int last = rect->x + rect->w - 1;
      if (last >= kVramWidth) last = kVramWidth - 1;
      // Rounding down to a multiple of 16 reports a partly covered first block too: x 8 to 27
      // visits 0 and 16. A rectangle wholly left or right of VRAM makes first exceed last, and
      // nothing is reported.
      for (int x = first & ~15; x <= last; x += 16) writeHandler(BlockIndex(x, y));
    }
  }
  return 0;
}

int StoreImage(const RECT* rect, void* data) {
  if (rect == nullptr || data == nullptr || rect->w <= 0 || rect->h <= 0) return 0;
  if (rect->w * rect->h > 256) {
    vrgl_report.Write(
        "This may be a function call of texture store with StoreImage(). It is not supported.",
        true);
    return 0;
  }
  size_t i = 0;
  for (int row = 0; row < rect->h; ++row) {
    for (int col = 0; col < rect->w; ++col, ++i) {
      int x = rect->x + col, y = rect->y + row;
      uint16_t value = 0;
      if (InsideVram(x, y)) {
        // The InsideVram test keeps the index at or below (511 << 6) | 63 = 32767, the last table
        // entry.
        const VramBlock* block = VramBlockTable[BlockIndex(x, y)];
        if (block != nullptr) value = VramPixelFromBlock(block->pixel[x & 15]);
      }
      WritePixel(data, i, value);
    }
  }
  return 0;
}

void LoadVramBlockWords(int x, int y, int w, int h, const uint8_t* data, size_t size) {
  if (data == nullptr) return;
  size_t offset = 0;
  constexpr size_t kBlockBytes = kVramBlockPixels * 4;
  for (int row = 0; row < h; ++row) {
    for (int dx = 0; dx < w; dx += 16) {
      // Comparing with size - kBlockBytes instead of adding to offset avoids overflow, and the
      // size test before it keeps that subtraction from wrapping. A partial block at the end is
      // not copied.
      if (size < kBlockBytes || offset > size - kBlockBytes) return;
      uint32_t index = (static_cast<uint32_t>(y + row) << 6) | (static_cast<uint32_t>(x + dx) >> 4);
      // The x limit matters on its own: at y 0, x 1024 would give index 64, which is the first
      // block of row 1.
      bool inside = y + row >= 0 && x + dx >= 0 && x + dx < kVramWidth &&
                    index < static_cast<uint32_t>(kVramBlockCount);
      VramBlock* block = inside ? VramBlockAt(index) : nullptr;
      if (block != nullptr) {
        for (int p = 0; p < kVramBlockPixels; ++p) {
          const uint8_t* b = data + offset + 4 * p;
          block->pixel[p] = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                            (static_cast<uint32_t>(b[2]) << 16) |
                            (static_cast<uint32_t>(b[3]) << 24);
        }
      }
      offset += kBlockBytes;
    }
  }
}

void SetVramWriteHandler(VramWriteHandler handler) {
  writeHandler = handler;
}

// Entries are nulled after the delete so that VramBlockAt can allocate them again. The write
// handler stays installed.
void FreeVramBlocks() {
  for (VramBlock*& block : VramBlockTable) {
    delete block;
    block = nullptr;
  }
}

int disk_decode(const uint8_t* source, size_t sourceSize, uint8_t* destination,
                size_t destinationSize) {
  vrgl_report.Write("disk_decode() is called ! Please check if it is a correct call! (Tamsel)",
                    true);
  if (source == nullptr || destination == nullptr) return 0;
  size_t in = 0, out = 0;
  // Copies one byte, or returns false with nothing changed when either buffer is at its end.
  auto literal = [&]() -> bool {
    if (in >= sourceSize || out >= destinationSize) return false;
    destination[out++] = source[in++];
    return true;
  };
  for (;;) {
    if (in >= sourceSize) return static_cast<int>(out);
    uint8_t flags = source[in++];
    // Flag bits are used from the lowest up: 0 means one literal byte, 1 means a code.
    for (int bit = 0; bit < 8; ++bit, flags >>= 1) {
      if ((flags & 1) == 0) {
        if (!literal()) return static_cast<int>(out);
        continue;
      }
      if (in >= sourceSize) return static_cast<int>(out);
      uint8_t b = source[in++];
      size_t distance = 0, length = 0;
      // Two-byte copy: a 10-bit distance up to 1023 and a length of 3 to 34.
      if (b < 0x80) {
        if (in >= sourceSize) return static_cast<int>(out);
        distance = (static_cast<size_t>(b & 3) << 8) | source[in++];
        length = (b >> 2) + 3u;
      } else if (b < 0xC0) {
        // One-byte copy: distance 1 to 16, length 2 to 5. Example: 0x9A gives distance 10 + 1 = 11
        // and length 1 + 2 = 3.
        distance = (b & 15u) + 1u;
        length = ((b >> 4) & 3u) + 2u;
      } else if (b < 0xFF) {
        // A run of 8 to 70 literals paid for with a single flag bit; 0xFF is left out of the range
        // because it is the end code.
        for (int n = (b & 0x3F) + 8; n > 0; --n) {
          if (!literal()) return static_cast<int>(out);
        }
        continue;
      } else {
        return static_cast<int>(out);
      }
      // A distance of 0 or one reaching before the output start is not in the format.
      if (distance == 0 || distance > out) return -1;
      for (; length > 0; --length) {
        if (out >= destinationSize) return static_cast<int>(out);
        // Must go byte by byte: when length exceeds distance, the copy reads bytes it has just
        // written, which is how short patterns repeat.
        destination[out] = destination[out - distance];
        ++out;
      }
    }
  }
}
