/*
 * Starts one numbered job at a time and calls its body again until it returns nonzero, servicing
 * music and vibration after each call. StartLoadJob rewinds the counters, then either runs a
 * single step or loops to the end; after an async start the starter keeps calling RunLoadJobStep.
 * All of this lives in loadJobState, whose depth selects the counter that GetJobStep and
 * SetJobStep touch. The frame words at the end are separate and live in sessionGlobals.
 */
#include "runtime/screens/load_jobs.h"

#include <cstdio>

#include "gameplay/play/player_records.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/root_counters.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/saves/pad_vibration.h"
#include "runtime/screens/load_job_bodies.h"
#include "vrgl/report.h"

LoadJobState loadJobState;

void ResetLoadJobState() {
  loadJobState = LoadJobState{};
}

void PushJobLevel() {
  loadJobState.jobDepth += 1;
}

void PopJobLevel() {
  loadJobState.jobDepth -= 1;
}

namespace {
// The nesting used stays within two levels; a level outside the table reads 0 and keeps
// nothing, so an unbalanced body cannot write past the counters.
bool LevelInRange(int level) {
  return level >= 0 && level < kJobLevels;
}
}  // namespace

int GetJobStep() {
  const int level = loadJobState.jobDepth;
  return LevelInRange(level) ? loadJobState.jobSteps[level] : 0;
}

void SetJobStep(int step) {
  const int level = loadJobState.jobDepth;
  if (!LevelInRange(level)) return;
  loadJobState.jobSteps[level] = static_cast<int16_t>(step);
  // A sub-body called from the new step must begin at 0: moving level 1 from 4 to 5 clears levels
  // 2 to 15.
  for (int deeper = level + 1; deeper < kJobLevels; ++deeper) loadJobState.jobSteps[deeper] = 0;
}

void NextJobStep() {
  SetJobStep(GetJobStep() + 1);
}

int RunLoadJobBody(int id) {
  if (id < 1 || id > kLoadJobCount) return 0;
  return LoadJobBodies[id - 1]();
}

int RunLoadJobStep() {
  if (loadJobState.jobActive == 0) return 0;
  const int done = RunLoadJobBody(loadJobState.jobId);
  CdAudioService();
  VibrationFrame();
  return done;
}

bool RunLoadJobToEnd(int limit) {
  for (int step = 0; step < limit; ++step) {
    if (RunLoadJobStep() != 0) return true;
    VSync(0);
  }
  char line[64];
  std::snprintf(line, sizeof line, "Load job %d did not finish.", loadJobState.jobId);
  vrgl_report.Write(line, true);
  return false;
}

int StartLoadJob(int id, int flags) {
  // A job that does not exist would never report done.
  if (id < 1 || id > kLoadJobCount) return 0;
  // The id outlives its job, so this also refuses a job that has already finished.
  if ((flags & kJobNoRestart) != 0 && id == loadJobState.jobId) return 0;
  BlankNextFrame();
  SetJobStep(0);
  loadJobState.jobActive = 1;
  loadJobState.jobId = static_cast<uint8_t>(id);
  // A go-ahead left from the previous job must not release this one, so the starter sets it after
  // this call.
  loadJobState.goAhead = 0;
  if ((flags & kJobAsync) != 0) {
    RunLoadJobStep();
    return 1;
  }
  RunLoadJobToEnd();
  return 1;
}

void SetFrameInterval(int value) {
  sessionGlobals.frameInterval = static_cast<uint8_t>(value);
}

int GetFrameWait() {
  // Interval 2 gives 2 in display mode 0 and 0 in any other applied mode.
  if (sessionGlobals.frameInterval == 1 || AppliedDisplayMode() != 0) return 0;
  return sessionGlobals.frameInterval;
}

void SetFrameCounter(uint32_t value) {
  sessionGlobals.frameCounter.store(value, std::memory_order_relaxed);
}

uint32_t GetFrameCounter() {
  return sessionGlobals.frameCounter.load(std::memory_order_relaxed);
}
