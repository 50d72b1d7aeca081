// The play core: once per frame it advances each player's music clock and chart position,
// collects the panels pressed, judges the chart rows against the timing windows and keeps
// combo, score, life, counts and grade; it counts calories, plays the combo, crowd and stage
// voices, plays an unjoined side by itself and reports lead-in, end, cut or all failed.
#pragma once

#include <cstdint>

struct ChartEntry;

// Timing windows in ticks for PERFECT, GREAT, GOOD, ALMOST.
extern const int8_t JudgeEarly[4];
extern const int8_t JudgeLate[4];
extern const int8_t GradeWeights[6];

// The music clock, the throttled-sound clock and the voice counter.
struct PlayCoreState {
  uint32_t clockLastMs;
  double clockRemainderMs;
  uint8_t clockStarted;
  uint16_t playTimeBase;  // 0: the next frame takes the frame clock as its base
  uint32_t throttleFrame;
  int32_t voiceCounter;
};

extern PlayCoreState playCoreState;

void ResetPlayCore();

// UpdatePlay results.
constexpr int kPlayLeadIn = -1;
constexpr int kPlayRunning = 0;
constexpr int kPlayCut = 1;
constexpr int kPlayEnded = 2;
constexpr int kPlayAllFailed = -2;

void StartPlay();
int UpdatePlay();
int EndPlay();
int InitChartPlayState();
uint8_t ComputeLifeLevel(int player);
int16_t ComputeGrade(const int32_t counts[6], int32_t judgedRows, int16_t presetGrade);
void UpdateLife(const ChartEntry& row, int player, int lifeLevel);
void PlaySoundThrottled(int id);
int MusicClockTicks();
void ResetMusicClock();
// Judgement level 0..3 of a row at `rowTime` pressed at `now`, 4 when outside every window.
int JudgeLevel(int32_t rowTime, int32_t now);
