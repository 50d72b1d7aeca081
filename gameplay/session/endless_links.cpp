/*
 * Fills one global table of function pointers from a constant start table; a test may overwrite
 * single slots, and ResetEndlessLinks copies the whole table back, undoing them together.
 */
#include "gameplay/session/endless_links.h"

#include "frontend/dancer_select.h"
#include "gameplay/session/game_session.h"
#include "gameplay/stage/dancers.h"
#include "pc_psx/sound_effects.h"

namespace {

// Has exactly the slot's type, void (int), as the initializer needs.
void Sound(int id) {
  ::PlaySound(id);
}

constexpr EndlessLinks kStartLinks = {
    .PlaySound = Sound,
    .IsCharacterAvailable = ::IsCharacterAvailable,
    .SetDancerCharacter = ::SetDancerCharacter,
    .GetCharacterPictureSize = ::GetCharacterPictureSize,
    .GetCharacterPicture = ::GetCharacterPicture,
    .LoadCharacterBackground = ::LoadCharacterBackground,
    .UploadImageKeepSource = ::UploadImageKeepSource,
};

}  // namespace

// Constant-initialized, so every slot holds its start value before any code runs.
EndlessLinks endlessLinks = kStartLinks;

void ResetEndlessLinks() {
  endlessLinks = kStartLinks;
}
