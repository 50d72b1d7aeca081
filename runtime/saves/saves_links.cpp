#include "runtime/saves/saves_links.h"

#include "pc_psx/sound_effects.h"

namespace {

// The fades and shutter wipes are not in the build yet: there is no wipe to make a sound.
void NoShutterSound() {}

// The text kit's fonts are not in the build yet: texts take no room and draw nothing.
int NoTextWidth(const char*, int) {
  return 0;
}
void NoSchemeText(const char*, int, int, int, int, int) {}
void NoText16(int, int, const char*, int) {}

// The overlays' menu sprite slots are not in the build yet: nothing to upload.
void NoMenuSpriteSlot(int) {}

constexpr SavesLinks kStartLinks = {
    ::PlaySoundEffect, NoShutterSound, NoTextWidth, NoSchemeText, NoText16, NoMenuSpriteSlot,
};

}  // namespace

SavesLinks savesLinks = kStartLinks;

void ResetSavesLinks() {
  savesLinks = kStartLinks;
}
