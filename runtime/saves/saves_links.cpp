/*
 * Fills the savesLinks table with the real functions at start and again on reset. A double written
 * into an entry is used from the next call through the table until ResetSavesLinks copies
 * kStartLinks back.
 */
#include "runtime/saves/saves_links.h"

#include "pc_psx/sound_effects.h"
#include "runtime/draw/fixed_text.h"
#include "runtime/draw/proportional_fonts.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/screens/fades.h"

namespace {

void SetDisplayModeByte(uint8_t value) {
  vramUploadQueue.displayMode = value;
}

constexpr SavesLinks kStartLinks = {
    .PlaySoundEffect = ::PlaySoundEffect,
    .ShutterSoundOn = ::ShutterSoundOn,
    .SchemeTextWidth = ::SchemeTextWidth,
    .DrawSchemeText = ::DrawSchemeText,
    .DrawText16 = ::DrawText16,
    .SetDisplayModeByte = SetDisplayModeByte,
};

}  // namespace

SavesLinks savesLinks = kStartLinks;

void ResetSavesLinks() {
  savesLinks = kStartLinks;
}
