#include "runtime/saves/saves_links.h"

#include "overlays/menu_sprite_slots.h"
#include "pc_psx/sound_effects.h"
#include "runtime/draw/fixed_text.h"
#include "runtime/draw/proportional_fonts.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/screens/fades.h"

namespace {

void SetDisplayModeByte(uint8_t value) {
  vramUploadQueue.displayMode = value;
}

void LoadMenuSlot(int slot) {
  LoadMenuSpriteSlot(slot);
}

constexpr SavesLinks kStartLinks = {
    ::PlaySoundEffect, ::ShutterSoundOn,   ::SchemeTextWidth, ::DrawSchemeText,
    ::DrawText16,      SetDisplayModeByte, LoadMenuSlot,
};

}  // namespace

SavesLinks savesLinks = kStartLinks;

void ResetSavesLinks() {
  savesLinks = kStartLinks;
}
