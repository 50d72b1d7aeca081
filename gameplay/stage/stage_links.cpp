#include "gameplay/stage/stage_links.h"

#include "gameplay/play/play_field.h"
#include "gameplay/play/play_screen.h"

namespace {

// The sprite kit's image drawers and the load jobs are not in the build yet: the attract scene
// draws no pictures of its own and loads nothing.
void NoImage(int, int, int, int, int, int, int, int) {}
void NoLoadJob(int) {}

constexpr StageLinks kStart = {::DrawPlayField, ::DrawTiledBackground, NoImage, NoLoadJob};

}  // namespace

StageLinks stageLinks = kStart;

void ResetStageLinks() {
  stageLinks = kStart;
}
