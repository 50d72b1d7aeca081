// The calls of the game session, the stage slots and the results screens that tests replace with
// doubles, as one table of function pointers (restored with ResetSessionLinks); the game never
// changes it, and calls nothing replaces go straight to their modules. Each slot starts at the
// module's own function where that module is in the build; where it is not yet, the slot starts
// at a neutral answer and its definition says so, and the module that lands points it at itself.
#pragma once

#include <cstdint>

struct RoundContext;
struct SongRecord;
struct StageSettings;

struct SessionLinks {
  // Play core.
  void (*StartPlay)();
  int (*UpdatePlay)();
  int (*EndPlay)();
  int (*InitChartPlayState)();

  // Sounds, voices and music.
  void (*PlaySound)(int id);
  int (*RequestVoice)(int clip);
  int (*PlayVoiceClip)();
  int (*ResetBgmRestart)();
  int (*StepBgmRestart)(int musicEntry);
  void (*SeekSongMusic)(const SongRecord* song);

  // Load jobs and the round machine.
  int (*StartLoadJob)(int id, int flags);
  int (*RunLoadJobStep)();
  bool (*RunLoadJobToEnd)(int limit);
  void (*RoundMachineInit)(RoundContext* context);
  int (*RoundMachineStep)(RoundContext* context);
  void (*RoundMachineExit)(RoundContext* context);

  // Pads (the button masks of the select routines).
  int (*ButtonHeld)(int player, uint32_t mask);
  int (*ButtonPressed)(int player, uint32_t mask);

  // The song's high scores, and the chart a player chose on the difficulty select.
  void (*RecordSongResult)();
  int (*ChosenChartChoice)(int player);
  const char* (*ChosenChartName)(int player);

  // The results screens' header bar.
  void (*DrawResultsHeaderBar)();

  // Nonstop courses: the order list and the per-stage chart choices of an order's entries.
  const SongRecord* (*GetOrderEntrySong)(int entry, int order);
  int (*ApplyCourseStage)(int unused, int order, int entry, int player, StageSettings* settings);

  // Workout services.
  void (*AppendPlayRecord)();
  uint32_t (*AddPlayAndGetAverage)(int player, uint32_t calories);
  void (*WorkoutScreenInit)();
  int32_t (*WorkoutResultRun)();
  void (*RestartWorkoutGoalCounters)();

  // Ranking codes of the stage just played (the result-code builders and their text slots).
  void (*MakeSongRankingCode)(int player, const char* title, int pack, int indexInPack, int style,
                              int difficulty, uint32_t score);
  void (*MakeEndlessRankingCode)(int player, int style, int difficulty, const int16_t* total);
  const char* (*GetRankingCode)(int player);

  // Endless mode: its run set-up and stage flow, its score and its best record.
  void (*AdvanceEndlessStage)();
  int (*RunEndlessBreak)();
  int (*IsEndlessBreakOn)();
  int (*GetEndlessStage)();
  // The endless total: 16 base-10000 groups, least significant first.
  const int16_t* (*GetEndlessTotal)();
};

extern SessionLinks sessionLinks;

// Every slot back to its start value.
void ResetSessionLinks();
