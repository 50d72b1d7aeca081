#include "runtime/draw/image_drawers.h"

#include <algorithm>

#include "pc_psx/system_stubs.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"

namespace {

bool InTable(int otIndex) {
  return otIndex >= 0 && otIndex < 32;
}

bool InBudget(int count) {
  return count >= 0 && count <= 255;
}

// Where a piece starting at texel column t and line s of the picture reads its texels.
struct PieceTexture {
  int u, v;
  uint16_t clut, tpage;
};
PieceTexture TextureAt(const ImageDescriptor& d, int t, int s) {
  int mode = d.colourMode;
  int pageX = (t >> (2 - mode)) & 0xFFC0;
  int pageY = s & 0xFF00;
  return {t & (0xFF >> mode), s & 0xFF, GetClut(d.clutX, d.clutY), GetTPage(mode, 3, pageX, pageY)};
}

// One opaque quad in strip order, linked at the head of the entry; its copy queued for the next
// frame when `deferred`.
void EmitQuad(int otIndex, int brightness, const PieceTexture& tex, int x0, int y0, int x1, int y1,
              int u0, int u1, int v0, int v1, bool deferred) {
  auto* p = NewPacket<POLY_FT4>(otIndex);
  if (p == nullptr) return;
  p->code = 0x2C;
  p->r0 = p->g0 = p->b0 = static_cast<uint8_t>(brightness);
  p->x0 = static_cast<int16_t>(x0), p->y0 = static_cast<int16_t>(y0);
  p->x1 = static_cast<int16_t>(x1), p->y1 = static_cast<int16_t>(y0);
  p->x2 = static_cast<int16_t>(x0), p->y2 = static_cast<int16_t>(y1);
  p->x3 = static_cast<int16_t>(x1), p->y3 = static_cast<int16_t>(y1);
  p->u0 = p->u2 = static_cast<uint8_t>(u0);
  p->u1 = p->u3 = static_cast<uint8_t>(u1);
  p->v0 = p->v1 = static_cast<uint8_t>(v0);
  p->v2 = p->v3 = static_cast<uint8_t>(v1);
  p->clut = tex.clut;
  p->tpage = tex.tpage;
  p->pad1 = p->pad2 = 0;
  LinkPacket(p, PacketEntry(otIndex));
  if (deferred) QueueDeferredPrim(*p);
}

// A piece with a texture coordinate of 256 is one texel short, and a strip of its last texel
// column or line (or both) fills the rest.
int Piece(int count, int otIndex, int brightness, int du, int dv, int w, int h, int ox, int oy,
          const ImageDescriptor& d, bool deferred) {
  if (w <= 0 || h <= 0) return count;
  PieceTexture tex = TextureAt(d, d.x + du, d.y + dv);
  int x = du + ox - 320, y = dv + oy - 240;
  bool cutWidth = tex.u + w == 256, cutHeight = tex.v + h == 256;
  int wm = cutWidth ? w - 1 : w, hm = cutHeight ? h - 1 : h;
  int u = tex.u, v = tex.v;
  EmitQuad(otIndex, brightness, tex, x, y, x + wm, y + hm, u, u + wm, v, v + hm, deferred);
  int quads = 1;
  if (cutWidth) {
    EmitQuad(otIndex, brightness, tex, x + wm, y, x + wm + 1, y + hm, 255, 255, v, v + hm,
             deferred);
    ++quads;
  }
  if (cutHeight) {
    EmitQuad(otIndex, brightness, tex, x, y + hm, x + wm, y + hm + 1, u, u + wm, 255, 255,
             deferred);
    ++quads;
  }
  if (cutWidth && cutHeight) {
    EmitQuad(otIndex, brightness, tex, x + wm, y + hm, x + wm + 1, y + hm + 1, 255, 255, 255, 255,
             deferred);
    ++quads;
  }
  return count + quads;
}

// The pieces of a texel rectangle, page row by page row, left to right. `checked` pieces stop
// at the budget: once one is refused, every later one is too and the result is -1.
int Tiled(int count, int otIndex, int brightness, int x, int y, int w, int h, int ox, int oy,
          const ImageDescriptor& d, bool deferred) {
  if (w <= 0 || h <= 0) return count;
  int left = d.x + x + 320, right = left + w;
  int top = d.y + y + 240, bottom = top + h;
  for (int row = top & ~0xFF; row < bottom; row += 256) {
    int lineFrom = std::max(row, top), lineTo = std::min(row + 256, bottom);
    for (int col = left & ~0x3F; col < right; col += 64) {
      int colFrom = std::max(col, left), colTo = std::min(col + 64, right);
      if (!deferred && !InBudget(count)) return -1;
      count = Piece(count, otIndex, brightness, colFrom - d.x, lineFrom - d.y, colTo - colFrom,
                    lineTo - lineFrom, ox, oy, d, deferred);
    }
  }
  return count;
}

}  // namespace

int DrawBackgroundColumns(int count, int otIndex, int brightness, const ImageDescriptor* image) {
  return DrawBackgroundColumnsAt(count, otIndex, brightness, 0, 0, image);
}

int DrawBackgroundColumnsAt(int count, int otIndex, int brightness, int offsetX, int offsetY,
                            const ImageDescriptor* image) {
  if (image == nullptr || !InTable(otIndex)) return count;
  // Bands of picture lines: the first page row but its last line, the next page row, and that
  // last line on its own, so no quad's texture reaches line 256 of its page.
  struct Band {
    int firstLine, screenLines, textureLines;
  };
  static constexpr Band kBands[3] = {{0, 255, 255}, {256, 224, 224}, {255, 1, 0}};
  for (int k = 0; k < 30; ++k) {
    int c = (k % 10) * 64;
    const Band& band = kBands[k / 10];
    PieceTexture tex = TextureAt(*image, image->x + c, image->y + band.firstLine);
    int x0 = c - 320 + offsetX, y0 = band.firstLine - 240 + offsetY;
    int y1 = y0 + band.screenLines;
    int v0 = tex.v, v1 = (tex.v + band.textureLines) & 0xFF;
    if (tex.u + 64 == 256) {
      EmitQuad(otIndex, brightness, tex, x0, y0, x0 + 63, y1, tex.u, 255, v0, v1, false);
      EmitQuad(otIndex, brightness, tex, x0 + 63, y0, x0 + 64, y1, 255, 255, v0, v1, false);
      count += 2;
    } else {
      EmitQuad(otIndex, brightness, tex, x0, y0, x0 + 64, y1, tex.u, tex.u + 64, v0, v1, false);
      ++count;
    }
  }
  return count;
}

int DrawImage(int count, int otIndex, int brightness, int x, int y, int w, int h,
              const ImageDescriptor* image) {
  return DrawImageTiledEx(count, otIndex, brightness, x, y, w, h, 0, 0, image);
}

int DrawImageTiledEx(int count, int otIndex, int brightness, int x, int y, int w, int h,
                     int offsetX, int offsetY, const ImageDescriptor* image) {
  if (!InBudget(count)) return -1;
  if (image == nullptr || !InTable(otIndex)) return count;
  return Tiled(count, otIndex, brightness, x, y, w, h, offsetX, offsetY, *image, false);
}

int DrawImagePiece(int count, int otIndex, int brightness, int du, int dv, int w, int h,
                   int offsetX, int offsetY, const ImageDescriptor* image) {
  if (!InBudget(count)) return -1;
  if (image == nullptr || !InTable(otIndex)) return count;
  return Piece(count, otIndex, brightness, du, dv, w, h, offsetX, offsetY, *image, false);
}

int DrawImageDeferred(int count, int otIndex, int brightness, int x, int y, int w, int h,
                      const ImageDescriptor* image) {
  return DrawImageDeferredEx(count, otIndex, brightness, x, y, w, h, 0, 0, image);
}

int DrawImageDeferredEx(int count, int otIndex, int brightness, int x, int y, int w, int h,
                        int offsetX, int offsetY, const ImageDescriptor* image) {
  if (!InBudget(count)) return -1;
  if (image == nullptr || !InTable(otIndex)) return count;
  return Tiled(count, otIndex, brightness, x, y, w, h, offsetX, offsetY, *image, true);
}

int DrawImageDeferredPiece(int count, int otIndex, int brightness, int du, int dv, int w, int h,
                           int offsetX, int offsetY, const ImageDescriptor* image) {
  if (image == nullptr || !InTable(otIndex)) return count;
  return Piece(count, otIndex, brightness, du, dv, w, h, offsetX, offsetY, *image, true);
}
