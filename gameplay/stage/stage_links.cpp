#include "gameplay/stage/stage_links.h"

#include "gameplay/play/play_field.h"
#include "gameplay/play/play_screen.h"
#include "gameplay/stage/image_rect.h"
#include "runtime/screens/load_jobs.h"

namespace {

// A blocking start: the job has run to its end when the call returns.
void RunJob(int job) {
  StartLoadJob(job, 0);
}

constexpr StageLinks kStart = {::DrawPlayField, ::DrawTiledBackground, ::DrawImageRect, RunJob};

}  // namespace

StageLinks stageLinks = kStart;

void ResetStageLinks() {
  stageLinks = kStart;
}
