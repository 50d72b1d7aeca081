// BMP decoding and D3DXCreateTextureFromFileInMemoryEx. The file is outside data: every size,
// count and offset is checked against the buffer before use, and anything malformed fails.
#include <algorithm>
#include <cstring>

#include "platform/d3dx/d3dx8.h"
#include "platform/le_bytes.h"

namespace {

// Turns a BMP held in memory into a filled texture. DecodeBmp validates the headers, works out
// where masks, palette and rows lie, and writes 32-bit ARGB pixels, top row first, into a
// BmpImage; Channel does the bitfield arithmetic for 16- and 32-bit pixels.
// D3DXCreateTextureFromFileInMemoryEx decodes first, then creates the texture and copies the
// pixels into its top level, scaling if needed. Colour keying happens during decoding, so the copy
// handles transparency as ordinary pixel values.
constexpr int kMaxDimension = 4096;

// A channel mask of a 16- or 32-bit bitfield image.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  static Channel Of(uint32_t mask) {
    Channel c;
    c.mask = mask;
    // An empty mask must leave here, since the search below for its lowest set bit would never
    // end. Otherwise shift and bits describe the run of ones: 0x03E0 gives shift 5 and bits 5.
    if (mask == 0) return c;
    while (((mask >> c.shift) & 1u) == 0) ++c.shift;
    while (c.shift + c.bits < 32 && ((mask >> (c.shift + c.bits)) & 1u)) ++c.bits;
    return c;
  }
  // The raw field value.
  uint32_t Raw(uint32_t pixel) const { return (pixel & mask) >> shift; }
  // Expanded to 8 bits by repeating its bits.
  uint32_t Expand(uint32_t pixel) const {
    if (bits == 0) return 0;
    uint32_t v = Raw(pixel);
    if (bits >= 8) return (v >> (bits - 8)) & 255u;
    uint32_t out = 0;
    // A 5-bit value of 16 is placed at shift 3 (128), then at shift -2 (4), giving 132; 31 becomes
    // 248 | 7 = 255, so full intensity stays full.
    for (int s = 8 - bits; s > -bits; s -= bits) out |= s >= 0 ? v << s : v >> -s;
    return out & 255u;
  }
  // The key channel reduced to this field's precision.
  uint32_t ReduceKey(uint32_t key8) const {
    // Raw also gives 0 for an empty mask, so a channel the file lacks never prevents a key match.
    if (bits == 0) return 0;
    return bits >= 8 ? key8 << (bits - 8) : key8 >> (8 - bits);
  }
};

}  // namespace

bool DecodeBmp(const void* data, size_t size, D3DCOLOR colorKey, BmpImage* out) {
  if (!data || !out) return false;
  LeReader r(static_cast<const uint8_t*>(data), size);
  // 18 bytes cover the 14-byte file header and the size field of the header after it, which are
  // read before the rest can be checked.
  if (!r.Has(0, 18) || r.U16At(0) != 0x4D42) return false;  // "BM"
  uint32_t pixelOffset = r.U32At(10);
  uint32_t headerSize = r.U32At(14);
  if (headerSize < 12 || !r.Has(14, headerSize)) return false;
  int64_t width, height;
  int bpp;
  uint32_t compression = 0, colorsUsed = 0;
  // The 12-byte core header has 16-bit dimensions and no compression or colour count, so those two
  // keep their zero defaults.
  bool core = headerSize < 40;
  if (core) {
    if (headerSize != 12) return false;
    width = r.U16At(18);
    height = static_cast<int16_t>(r.U16At(20));
    bpp = r.U16At(24);
  } else {
    width = r.I32At(18);
    height = r.I32At(22);
    bpp = r.U16At(28);
    compression = r.U32At(30);
    colorsUsed = r.U32At(46);
  }
  bool topDown = height < 0;
  // A negative height marks rows stored top first. The 64-bit type lets even the lowest 32-bit
  // value be negated without overflow, and the size limit then rejects it.
  if (topDown) height = -height;
  if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;

  // Colour masks.
  Channel red, green, blue;
  size_t paletteAt = 14 + headerSize;
  if (compression == 3) {  // BI_BITFIELDS
    if (bpp != 16 && bpp != 32) return false;
    // Headers of 52 bytes or more hold the masks themselves, at offset 54. After a shorter one the
    // masks follow the header, which pushes the palette 12 bytes further on.
    size_t masksAt = headerSize >= 52 ? 54 : 14 + headerSize;
    if (!r.Has(masksAt, 12)) return false;
    red = Channel::Of(r.U32At(masksAt));
    green = Channel::Of(r.U32At(masksAt + 4));
    blue = Channel::Of(r.U32At(masksAt + 8));
    if (headerSize < 52) paletteAt += 12;
  } else if (compression != 0) {
    return false;  // run-length and other encodings are not read
  } else if (bpp == 16) {
    red = Channel::Of(0x7C00), green = Channel::Of(0x03E0), blue = Channel::Of(0x001F);
  } else if (bpp == 32) {
    red = Channel::Of(0xFF0000), green = Channel::Of(0xFF00), blue = Channel::Of(0xFF);
  }

  // Palette.
  uint32_t palette[256];
  uint32_t paletteCount = 0;
  if (bpp <= 8) {
    uint32_t maxColors = 1u << bpp;
    // A count of 0 means the full palette for the depth, for example 16 entries at 4 bits.
    paletteCount = colorsUsed == 0 ? maxColors : colorsUsed;
    // The game's 4-bit images carry several 16-colour rows (its CLUTs); the pixels use the
    // first. More than 256 entries is no palette.
    if (paletteCount > 256) return false;
    // Core palettes store three bytes per entry, B, G, R; the others add a fourth, which is
    // skipped, and every entry becomes opaque.
    size_t entry = core ? 3 : 4;
    if (!r.Has(paletteAt, static_cast<size_t>(paletteCount) * entry)) return false;
    for (uint32_t i = 0; i < paletteCount; ++i) {
      const uint8_t* p = r.BytesAt(paletteAt + i * entry, 3);
      palette[i] =
          0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    }
  }

  uint64_t stride = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
  uint64_t pixelBytes = stride * static_cast<uint64_t>(height);
  // Testing the offset first keeps the subtraction from wrapping, and comparing against the
  // remainder avoids adding two values taken from the file.
  if (pixelOffset > size || pixelBytes > size - pixelOffset) return false;

  uint32_t keyRgb = colorKey & 0x00FFFFFFu;
  // A key of 0 turns keying off. Black can still be keyed with 0xFF000000, because only the low 24
  // bits are compared.
  bool keyed = colorKey != 0;
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->bitsPerPixel = bpp;
  // No failure return follows the first write to the output, so a rejected file leaves the
  // caller's BmpImage as it was.
  out->pixels.assign(static_cast<size_t>(width * height), 0);
  for (int64_t y = 0; y < height; ++y) {
    int64_t fileRow = topDown ? y : height - 1 - y;
    const uint8_t* row = r.BytesAt(pixelOffset + static_cast<size_t>(fileRow * stride), stride);
    uint32_t* dst = out->pixels.data() + y * width;
    for (int64_t x = 0; x < width; ++x) {
      uint32_t argb;
      bool isKey;
      if (bpp <= 8) {
        uint32_t index;
        if (bpp == 8) {
          index = row[x];
        } else if (bpp == 4) {
          index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15u;
        } else {
          // The leftmost pixel is in the highest bit: x = 9 reads byte 1 shifted right by 6.
          index = (row[x >> 3] >> (7 - (x & 7))) & 1u;
        }
        // An index past the palette reads black rather than memory beyond it.
        argb = index < paletteCount ? palette[index] : 0xFF000000u;
        isKey = keyed && (argb & 0x00FFFFFFu) == keyRgb;
      } else if (bpp == 24) {
        const uint8_t* p = row + x * 3;
        argb = 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 |
               p[0];
        isKey = keyed && (argb & 0x00FFFFFFu) == keyRgb;
      } else {
        uint32_t pixel = bpp == 16 ? static_cast<uint32_t>(row[x * 2] | row[x * 2 + 1] << 8)
                                   : static_cast<uint32_t>(row[x * 4]) |
                                         static_cast<uint32_t>(row[x * 4 + 1]) << 8 |
                                         static_cast<uint32_t>(row[x * 4 + 2]) << 16 |
                                         static_cast<uint32_t>(row[x * 4 + 3]) << 24;
        argb =
            0xFF000000u | red.Expand(pixel) << 16 | green.Expand(pixel) << 8 | blue.Expand(pixel);
        // The key is compared at the precision of the file's own fields.
        isKey = keyed && red.Raw(pixel) == red.ReduceKey((keyRgb >> 16) & 255u) &&
                green.Raw(pixel) == green.ReduceKey((keyRgb >> 8) & 255u) &&
                blue.Raw(pixel) == blue.ReduceKey(keyRgb & 255u);
      }
      // Keyed pixels become transparent black; all others have alpha 255, as any alpha in a 32-bit
      // file is dropped.
      dst[x] = isKey ? 0u : argb;
    }
  }
  return true;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, LPCVOID srcData,
                                            UINT srcDataSize, UINT width, UINT height,
                                            UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD, DWORD, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* srcInfo, PALETTEENTRY*,
                                            IDirect3DTexture8** texture) {
  // The output pointer is cleared before the other arguments are checked, so each later failure
  // leaves the caller with null.
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (!device || !srcData) return D3DERR_INVALIDCALL;
  BmpImage image;
  if (!DecodeBmp(srcData, srcDataSize, colorKey, &image)) return D3DXERR_INVALIDDATA;
  UINT w = (width == 0 || width == D3DX_DEFAULT) ? static_cast<UINT>(image.width) : width;
  UINT h = (height == 0 || height == D3DX_DEFAULT) ? static_cast<UINT>(image.height) : height;
  if (format == D3DFMT_UNKNOWN) {
    // The file's own depth, with an alpha channel when a colour key asks for transparency.
    if (image.bitsPerPixel == 16) {
      format = colorKey != 0 ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
    } else {
      format = colorKey != 0 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    }
  }
  // A level count of 0 asks CreateTexture for the whole mip chain.
  UINT levels = mipLevels == D3DX_DEFAULT ? 0 : mipLevels;
  IDirect3DTexture8* tex = nullptr;
  HRESULT hr = device->CreateTexture(w, h, levels, usage, format, pool, &tex);
  if (FAILED(hr)) return hr;
  D3DLOCKED_RECT locked;
  hr = tex->LockRect(0, &locked, nullptr, 0);
  if (FAILED(hr)) {
    // The texture has not been handed to the caller yet, so this function must release it.
    tex->Release();
    return hr;
  }
  uint32_t* texels = static_cast<uint32_t*>(locked.pBits);
  for (UINT y = 0; y < h; ++y) {
    // A size other than the file's is filled by nearest-texel scaling.
    size_t sy = static_cast<size_t>(y) * static_cast<size_t>(image.height) / h;
    for (UINT x = 0; x < w; ++x) {
      // Since x is below w, the result stays below the image width: widening 64 texels to 128 maps
      // x = 127 to 63.
      size_t sx = static_cast<size_t>(x) * static_cast<size_t>(image.width) / w;
      texels[static_cast<size_t>(y) * w + x] =
          image.pixels[sy * static_cast<size_t>(image.width) + sx];
    }
  }
  tex->UnlockRect(0);
  // The optional info describes the file, not the texture, so scaling or a requested format does
  // not show in it.
  if (srcInfo) {
    srcInfo->Width = static_cast<UINT>(image.width);
    srcInfo->Height = static_cast<UINT>(image.height);
    srcInfo->Depth = 1;
    srcInfo->MipLevels = 1;
    switch (image.bitsPerPixel) {
      case 16:
        srcInfo->Format = D3DFMT_X1R5G5B5;
        break;
      case 24:
        srcInfo->Format = D3DFMT_R8G8B8;
        break;
      case 32:
        srcInfo->Format = D3DFMT_X8R8G8B8;
        break;
      default:
        // Depths 1, 4 and 8 are all reported as 8-bit palettised.
        srcInfo->Format = D3DFMT_P8;
        break;
    }
    srcInfo->ResourceType = D3DRTYPE_TEXTURE;
    srcInfo->ImageFileFormat = D3DXIFF_BMP;
  }
  *texture = tex;
  return D3D_OK;
}
