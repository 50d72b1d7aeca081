#include "gameplay/stage/stage_links.h"

#include "runtime/screens/load_jobs.h"

namespace {

// The play field, the sprite kit's tiled background and the picture-in-a-rectangle drawer the
// scene uses are not in the build yet: the attract scene draws its dancer and nothing else.
void NoPlayField() {}
void NoTiledBackground(int, int, int, int, int, const char*) {}
void NoImage(int, int, int, int, int, int, int, int) {}
// A blocking start: the job has run to its end when the call returns.
void RunJob(int job) {
  StartLoadJob(job, 0);
}

constexpr StageLinks kStart = {NoPlayField, NoTiledBackground, NoImage, RunJob};

}  // namespace

StageLinks stageLinks = kStart;

void ResetStageLinks() {
  stageLinks = kStart;
}
