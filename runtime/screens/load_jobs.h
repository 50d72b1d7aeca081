// The load-job scheduler: every change of screen that needs new data (pictures, sound banks,
// voice clips, a stage's script and charts) runs one of 34 numbered jobs. A job is a resumable
// step machine: each call runs steps until one has to wait for the next frame. Job bodies nest,
// each nesting level keeping its own step counter. Beside it, the session's frame words that
// the frame tick reads.
#pragma once

#include <cstdint>

constexpr int kLoadJobCount = 34;  // ids 1..34
constexpr int kJobLevels = 16;

// StartLoadJob flags.
constexpr int kJobAsync = 0x01;      // run one step and return; the starter steps it per frame
constexpr int kJobNoRestart = 0x10;  // refused when the id is the most recently started job

struct LoadJobState {
  int32_t jobDepth;              // current nesting level; 0 outside any job body
  int16_t jobSteps[kJobLevels];  // step counter per level
  uint8_t jobActive;             // set by the first StartLoadJob
  uint8_t jobId;                 // most recently started job, kept after it ends
  uint8_t goAhead;               // set by the starter when the job may pass its commit step
  uint8_t bgAnimOff;             // the stage load skips the background pictures
};

extern LoadJobState loadJobState;

// 1 when started, 0 when refused (an id outside 1..34, or the no-restart flag with the id of
// the current job). Without kJobAsync the job runs to its end before the call returns.
int StartLoadJob(int id, int flags);
// One call of the current job's body, then the music and vibration services. 1 once the job
// has finished, 0 while it runs and before any job was started (then nothing is serviced).
int RunLoadJobStep();

// Steps a blocking load is given before it is abandoned: far more than any job takes.
constexpr int kLoadJobStepLimit = 10000;
// Steps the current job with VSync(0) between steps until it reports done; true when it did
// within `limit` steps. A job that never ends is reported to the log and left where it is.
bool RunLoadJobToEnd(int limit = kLoadJobStepLimit);

// One call of job `id`'s body alone, on the current counters (no services); 0 for an id
// outside 1..34.
int RunLoadJobBody(int id);

// Step counters of the nesting levels.
void PushJobLevel();
void PopJobLevel();
int GetJobStep();
void SetJobStep(int step);
void NextJobStep();
// The current level's step as a body's own step enum, and the jump to a named step.
template <typename StepEnum>
StepEnum CurrentStep() {
  return static_cast<StepEnum>(GetJobStep());
}
template <typename StepEnum>
void GoToStep(StepEnum step) {
  SetJobStep(static_cast<int>(step));
}

// Pushes a level on entry and pops it on every exit of a body.
class JobLevel {
 public:
  JobLevel() { PushJobLevel(); }
  ~JobLevel() { PopJobLevel(); }
  JobLevel(const JobLevel&) = delete;
  JobLevel& operator=(const JobLevel&) = delete;
};

// Frame words of the session.
void SetFrameInterval(int value);
// The frame tick's VSync argument: 0 when the interval is 1 or the 640x480 mode is applied.
int GetFrameWait();
void SetFrameCounter(uint32_t value);
uint32_t GetFrameCounter();

// The whole record back to zero (start-up state, tests).
void ResetLoadJobState();
