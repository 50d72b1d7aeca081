#include "runtime/saves/saves_links.h"

#include "pc_psx/sound_effects.h"
#include "runtime/draw/fixed_text.h"
#include "runtime/draw/proportional_fonts.h"

namespace {

// The fades and shutter wipes are not in the build yet: there is no wipe to make a sound.
void NoShutterSound() {}

// The VRAM upload queue is not in the build yet: no display-mode byte to keep.
void NoDisplayModeByte(uint8_t) {}

// The overlays' menu sprite slots are not in the build yet: nothing to upload.
void NoMenuSpriteSlot(int) {}

constexpr SavesLinks kStartLinks = {
    ::PlaySoundEffect, NoShutterSound,    ::SchemeTextWidth, ::DrawSchemeText,
    ::DrawText16,      NoDisplayModeByte, NoMenuSpriteSlot,
};

}  // namespace

SavesLinks savesLinks = kStartLinks;

void ResetSavesLinks() {
  savesLinks = kStartLinks;
}
