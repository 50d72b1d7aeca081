/*
 * Cuts pieces out of pictures in VRAM and places them as textured quads. The grey variant goes
 * through the per-channel one, which splits a wide piece at texture-page borders, while a sheet
 * piece needs just one quad. Both paths ask AddSpriteQuad for blending by setting bit 31 of the
 * slot and of the mode.
 */
#include "frontend/select_draw.h"

#include <utility>

#include "frontend/select_sheet.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"

const ImageDescriptor* SelectPicture(const char* name) {
  return GetImageDescriptor(FindImageIndex(name));
}

void DrawPicturePieceRgb(const ImageDescriptor* d, int u, int v, int w, int h, int x, int y, int dw,
                         int dh, int r, int g, int b, int slot, int blend) {
  if (d == nullptr || w <= 0 || h <= 0) return;
  const int mode = d->colourMode > 2 ? 2 : d->colourMode;
  // A page is 64 VRAM words wide: 256 texels in mode 0, 128 in mode 1 and 64 in mode 2.
  const int pageTexels = 64 << (2 - mode);
  const int32_t ot =
      blend >= 0 ? static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(slot)) : slot;
  const int32_t texMode =
      blend >= 0 ? static_cast<int32_t>(0x80000000u | static_cast<uint32_t>((blend & 3) << 4) |
                                        static_cast<uint32_t>(mode))
                 : mode;
  // Texel column t of the picture sits at VRAM word (d->x + t) >> (2 - mode).
  int done = 0;
  // With 256-texel pages, a piece of w 40 starting at texel 240 is cut into runs of 16 and 24. For
  // dw 80 they cover 0..32 and 32..80: both edges come from the same formula, so neighbours meet
  // without a gap.
  while (done < w) {
    const int texel = d->x + u + done;
    const int pageStart = texel / pageTexels * pageTexels;
    int run = pageStart + pageTexels - texel;
    if (run > w - done) run = w - done;
    const int x0 = x + dw * done / w, x1 = x + dw * (done + run) / w;
    const int vramX = (pageStart >> (2 - mode));
    const int vy = d->y + v;
    const int pageY = vy & ~255;
    AddSpriteQuad(x0, y, x1 - x0, dh, vramX, pageY, d->clutX, d->clutY, texel - pageStart,
                  vy - pageY, run, h, r, g, b, ot, texMode);
    done += run;
  }
}

void DrawPicturePiece(const ImageDescriptor* d, int u, int v, int w, int h, int x, int y, int dw,
                      int dh, int grey, int slot, int blend) {
  DrawPicturePieceRgb(d, u, v, w, h, x, y, dw, dh, grey, grey, grey, slot, blend);
}

POLY_FT4* DrawSheetPiece(const PicturePiece& p, int x, int y, int w, int h, int row, int grey,
                         int slot, bool additive, bool mirror) {
  // A piece lies inside one texture page of the sheet's two.
  const int page = p.u < 256 ? 0 : 1;
  const int32_t ot =
      additive ? static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(slot)) : slot;
  // The packing used above: bit 31, blend 1 in bits 4..5, colour mode 0.
  const int32_t mode = additive ? static_cast<int32_t>(0x80000010u) : 0;
  // A piece at u 320 is read from VRAM x 704 at u 64.
  POLY_FT4* q =
      AddSpriteQuad(x, y, w, h, kSheetVramX + 64 * page, kSheetVramY, kSheetClutX,
                    kSheetClutY + row, p.u - 256 * page, p.v, p.w, p.h, grey, grey, grey, ot, mode);
  if (q != nullptr && mirror) {
    std::swap(q->u0, q->u1);
    std::swap(q->u2, q->u3);
  }
  return q;
}
