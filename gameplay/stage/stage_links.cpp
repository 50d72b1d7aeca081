#include "gameplay/stage/stage_links.h"

#include "gameplay/play/play_field.h"
#include "gameplay/play/play_screen.h"
#include "runtime/screens/load_jobs.h"

namespace {

// The picture-in-a-rectangle drawer the scene uses is not in the build yet: the attract scene
// draws no pictures of its own.
void NoImage(int, int, int, int, int, int, int, int) {}
// A blocking start: the job has run to its end when the call returns.
void RunJob(int job) {
  StartLoadJob(job, 0);
}

constexpr StageLinks kStart = {::DrawPlayField, ::DrawTiledBackground, NoImage, RunJob};

}  // namespace

StageLinks stageLinks = kStart;

void ResetStageLinks() {
  stageLinks = kStart;
}
