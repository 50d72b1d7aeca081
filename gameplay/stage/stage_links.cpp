#include "gameplay/stage/stage_links.h"

#include "runtime/screens/load_jobs.h"

namespace {

// A blocking start: the job has run to its end when the call returns.
void RunJob(int job) {
  StartLoadJob(job, 0);
}

constexpr StageLinks kStart = {RunJob};

}  // namespace

StageLinks stageLinks = kStart;

void ResetStageLinks() {
  stageLinks = kStart;
}
