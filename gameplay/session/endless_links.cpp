#include "gameplay/session/endless_links.h"

#include "gameplay/session/game_session.h"
#include "gameplay/stage/dancers.h"
#include "pc_psx/sound_effects.h"
#include "pc_psx/texture_pages.h"

namespace {

void Sound(int id) {
  ::PlaySound(id);
}

// The front end's upload is not in the build yet. The texture cache here never alters the
// image it is given, so placing it directly keeps the caller's bytes as the upload must.
int PlaceImage(int x, int y, int w, int h, const uint8_t* image, int32_t size) {
  if (image == nullptr || size <= 0) return 0;
  return CreateTexturePageFromImage(x, y, w, h, image, static_cast<uint32_t>(size)) != nullptr ? 1
                                                                                               : 0;
}

constexpr EndlessLinks kStartLinks = {
    .PlaySound = Sound,
    .CheckPlayerQuit = ::CheckPlayerQuit,
    .IsCharacterAvailable = ::IsCharacterAvailable,
    .UpdateCharacterAvailability = ::UpdateCharacterAvailability,
    .SetDancerCharacter = ::SetDancerCharacter,
    .GetCharacterPictureSize = ::GetCharacterPictureSize,
    .GetCharacterPicture = ::GetCharacterPicture,
    .LoadCharacterBackground = ::LoadCharacterBackground,
    .UploadImageKeepSource = PlaceImage,
};

}  // namespace

// Constant-initialized, so every slot holds its start value before any code runs.
EndlessLinks endlessLinks = kStartLinks;

void ResetEndlessLinks() {
  endlessLinks = kStartLinks;
}
