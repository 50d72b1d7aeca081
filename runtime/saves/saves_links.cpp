#include "runtime/saves/saves_links.h"

#include "pc_psx/sound_effects.h"

namespace {

// The fades and shutter wipes are not in the build yet: there is no wipe to make a sound.
void NoShutterSound() {}

// The text kit's fonts are not in the build yet: texts take no room and draw nothing.
int NoTextWidth(const char*, int) {
  return 0;
}
void NoSchemeText(const char*, int, int, int, int, int32_t) {}
void NoText16(int, int, const char*, uint32_t) {}

// The VRAM upload queue is not in the build yet: no display-mode byte to keep.
void NoDisplayModeByte(uint8_t) {}

// The overlays' menu sprite slots are not in the build yet: nothing to upload.
void NoMenuSpriteSlot(int) {}

constexpr SavesLinks kStartLinks = {
    ::PlaySoundEffect, NoShutterSound,    NoTextWidth,      NoSchemeText,
    NoText16,          NoDisplayModeByte, NoMenuSpriteSlot,
};

}  // namespace

SavesLinks savesLinks = kStartLinks;

void ResetSavesLinks() {
  savesLinks = kStartLinks;
}
