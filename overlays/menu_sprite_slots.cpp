/*
 * Brings three shared menu pictures into VRAM and links a draw-area packet. Slot 0 goes through
 * the texture list declared here, slot 2 through the font texture loader, and slot 1 is read from
 * the data archive into a buffer and then loaded as raw words. Callers that pass no buffer share
 * iconBuffer, so each such load overwrites the last one.
 */
#include "overlays/menu_sprite_slots.h"

#include "pc_psx/vram.h"
#include "runtime/draw/c_init.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/texture_sets.h"
#include "runtime/entry/frame_tick.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/songs/data_archive.h"

namespace {

constexpr uint16_t kSheetClut = (95 << 6) | (960 >> 4);
constexpr TexImageDesc kSheetImages[] = {
    {kSheetClut, 960, 95, 16, 1, 0, 960, 0, 22, 96, kMenuSheetEntry}, {}};
constexpr VramBlockDesc kSheetBlocks[] = {{960, 95, 16, 1, kMenuSheetClutEntry}, {}};
TexTransList kSheetList = {kSheetImages, kSheetBlocks};
TexTransList* const kSheetHolder = &kSheetList;

alignas(4) uint8_t iconBuffer[kMenuIconBytes];

// The block is 512 bytes; an entry of another size is not put into VRAM.
int UploadIconBlock(void* buffer, int x, int y) {
  // The size test comes first, so an entry of another length is never read into the buffer.
  if (DataBinEntrySize(kMenuIconEntry) != kMenuIconBytes ||
      DataBinRead(kMenuIconEntry, buffer, kMenuIconBytes) == 0)
    return 0;
  // 16 x 16 words of two bytes make the 512 bytes read.
  RECT r = {static_cast<int16_t>(x), static_cast<int16_t>(y), 16, 16};
  return LoadImage(&r, buffer, 0);
}

}  // namespace

int LoadMenuSpriteSlot(int slot, void* buffer) {
  switch (slot) {
    case 0:
      Tim_TransNoRefresh(&kSheetHolder, 0, 0, 0, 0, -1);
      return 0;
    case 1:
      return UploadIconBlock(buffer != nullptr ? buffer : iconBuffer, 976, 240);
    case 2:
      return PlaceTexture(kFontAC0812, 1008, 0, 992, 240);
    default:
      return 0;
  }
}

int UploadIcon16(int x, int y) {
  UploadIconBlock(iconBuffer, x, y);
  return 0;
}

void AddDrawAreaPrim(int slot) {
  AddDrawArea(DrawEnvironments[CurrentBufferIndex & 1].clip, slot);
}
