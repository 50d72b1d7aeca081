/*
 * Both entry points share one path: check the holder and list, bound the index, work out the two
 * positions, place the texture page, then load the colour block. The page comes first, so a colour
 * block refused at (0, 0) still leaves its image placed. The entry points differ only in whether
 * covered pages are evicted between those two steps.
 */
#include "runtime/draw/c_init.h"

#include <cstdint>

#include "pc_psx/texture_pages.h"
#include "vrgl/report.h"

namespace {

// The list's records up to its end record (w and h both 0).
template <typename Desc>
int CountUpToEnd(const Desc* list, int limit) {
  // The scan stops at limit + 1, so a result above the index proves that the record exists: with
  // two records, index 1 gives 2 and index 5 also gives 2.
  int n = 0;
  while (n <= limit && !(list[n].w == 0 && list[n].h == 0)) ++n;
  return n;
}

void Transfer(TexTransList* const* holder, int x, int y, int clutX, int clutY, int index,
              bool refresh) {
  if (index == -1) index = 0;
  // The marker can stand at either level, so the holder is compared with it before being
  // dereferenced.
  if (holder == reinterpret_cast<TexTransList* const*>(kDeadTexTransList) ||
      (holder != nullptr && *holder == kDeadTexTransList)) {
    vrgl_report.Write("dead link was passed to Tim_Trans() in C_INIT.", true);
    return;
  }
  if (holder == nullptr || *holder == nullptr) {
    vrgl_report.Write("NULL was passed to Tim_Trans() in C_INIT.", true);
    return;
  }
  const TexTransList* list = *holder;
  if (list->images == nullptr) {
    vrgl_report.Write("No Tims passed to Tim_Trans() in C_INIT.", true);
    return;
  }
  // An index past the list's end record names no image; reading it would leave the list.
  if (index < 0 || CountUpToEnd(list->images, index) <= index) return;
  const TexImageDesc& image = list->images[index];
  const VramBlockDesc* clut = nullptr;
  if (list->blocks != nullptr && CountUpToEnd(list->blocks, index) > index) {
    clut = &list->blocks[index];
  }

  int px;
  int py;
  int cx = clutX;
  int cy = clutY;
  // Only the low 16 bits of x decide: 0x8000 + 320 is negative as int16_t and masks to 320.
  if (static_cast<int16_t>(x) < 0) {
    px = x & 0x3FF;
    py = y;
  } else {
    px = static_cast<int16_t>(image.x + x);
    py = static_cast<int16_t>(image.y + y);
    if (clut != nullptr) {
      cx = static_cast<uint16_t>(clut->x + clutX);
      cy = static_cast<uint16_t>(clut->y + clutY);
    }
  }

  PlaceTexturePage(&image, px, py);
  if (refresh) EvictCoveredTexturePages();

  if (clut == nullptr) return;
  if (cx == 0 && cy == 0) {
    vrgl_report.Write("clutx=0 and cluty=0 in Tim_Trans() in C_INIT.", true);
    return;
  }
  LoadVramBlocks(clut, cx, cy);
}

}  // namespace

void Tim_Trans(TexTransList* const* holder, int x, int y, int clutX, int clutY, int index) {
  Transfer(holder, x, y, clutX, clutY, index, true);
}

void Tim_TransNoRefresh(TexTransList* const* holder, int x, int y, int clutX, int clutY,
                        int index) {
  Transfer(holder, x, y, clutX, clutY, index, false);
}
