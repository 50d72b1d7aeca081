#include "gameplay/stage/stage_links.h"

namespace {

// The play field, the sprite kit's tiled background and image drawers and the load jobs are
// not in the build yet: the attract scene draws its dancer and nothing else.
void NoPlayField() {}
void NoTiledBackground(int, int, int, int, int, const char*) {}
void NoImage(int, int, int, int, int, int, int, int) {}
void NoLoadJob(int) {}

constexpr StageLinks kStart = {NoPlayField, NoTiledBackground, NoImage, NoLoadJob};

}  // namespace

StageLinks stageLinks = kStart;

void ResetStageLinks() {
  stageLinks = kStart;
}
