// The calls of the chart loader, the play core and utilities and the flow utilities that tests,
// benchmarks or fuzz targets replace with doubles, as one table of function pointers (restored
// with ResetPlayLinks); the game never changes it, and calls nothing replaces go straight to
// their modules. Each slot starts at the module's own function where that module is in the build;
// where it is not yet, the slot starts at a neutral answer (nothing read, nothing to count, the
// option's default) and its definition says so.
#pragma once

#include <cstdint>

struct SongRecord;
struct StageSettings;

// Directions of the pad predicates the play core and option entry read.
enum PadDirection : int {
  kDirLeft = 0,
  kDirDown = 1,
  kDirUp = 2,
  kDirRight = 3,
  kDirUpperLeft = 4,
  kDirUpperRight = 5,
};

struct PlayLinks {
  // Song table and step files.
  int (*SongTableCount)();
  const SongRecord* (*SongTableAt)(int index);
  int (*SongIdOf)(const SongRecord* song);
  bool (*IsBaseGameSong)(const SongRecord* song);
  // Entry number of slot 0..11 of a built-in song's row of the chart-entry table, or -1.
  int (*SongChartEntry)(int row, int slot);
  // Reads a data.bin entry whole into at most `capacity` bytes: bytes read, or -1 when it
  // fails or would not fit.
  int32_t (*ReadDataBinEntry)(int entry, uint8_t* buffer, int32_t capacity);
  // The same for an asset of a pack or song-folder song (types 0..10).
  int32_t (*ReadPackSongAsset)(const SongRecord* song, int type, uint8_t* buffer, int32_t capacity);
  int (*EstimateSongTempo)(const SongRecord* song);
  void (*SetDancerTempoFactor)(int tempo);
  // A whole user chart image and its size in bytes, or null.
  const uint8_t* (*GetPlayerChartBuffer)(int player, int32_t* size);

  // System data and options.
  uint8_t (*SystemDataByte)(int offset);
  void (*AddWorkoutCalories)(int player, uint32_t calories);
  int (*GetGameLevel)();
  int (*IsOverDuringSongOn)();

  // Workout services.
  int32_t (*CountStepCalories)(int player);
  int32_t (*BaseStepCalories)(int player);
  void (*ResetCalorieState)();
  int32_t (*GetCalorieGoal)(int player);
  int32_t (*GetTimeGoal)(int player);
  int32_t (*GetWeightFactor)(int player);
  void (*AddExerciseTotals)(int player, uint32_t a, uint32_t b, uint32_t c);
  int (*GetStepThinningLevel)(int player);

  // Practice and edit modes.
  int (*IsChallengeTaskRunning)();
  int (*EditTestPlayDrawFlag)();

  // Play screen, play field, dancers, endless scoring.
  void (*DrawPlayScreen)();
  void (*PushStepFlagsHistory)(int player, int row, int kind);
  int (*EndlessSongCounter)();
  // The dance stage behind the field: set up when play starts, one frame, released at the end.
  void (*SetUpDanceStage)();
  void (*UpdateDanceStage)();
  void (*CloseDanceStage)();
  // The endless readouts and the workout counters that replace the score and stage label.
  void (*DrawEndlessStageLabel)(int x, int y, int otIndex);
  int (*DrawEndlessScore)(int layer, int quad);
  void (*DrawWorkoutCalories)();
  void (*DrawWorkoutPlayTime)();
  void (*DrawStageOrdinal)(int x, int y, int otIndex);

  // Stage slots and the course and edit catalogue of the select screens.
  const SongRecord* (*GetStageSlot)(int stage, int player, StageSettings* out);
  // The edit list of user charts.
  int (*BuildEditList)();
  int (*FindNextEditEntry)(int songId, int start);
  const SongRecord* (*GetEditEntrySong)(int entry);

  // Music, sounds, display and input.
  int (*CdAudioReadPosition)();
  int (*CdAudioIsRunning)();
  int (*CdAudioIsPlaying)();
  int (*CdAudioGetPosition)();
  int (*CdAudioPlay)(int entry, uint32_t startSectors);
  int (*CdAudioPlayTrack)(int track, uint32_t startSectors);
  int (*CdAudioFadeOut)(int frames);
  void (*PlaySound)(int id);
  int (*PlaySoundEffect)(int id);
  bool (*PadTriggered)(int player, int direction);
  int (*IsKeyTriggered)(int key);
  uint32_t (*SystemTimeMs)();
  int32_t (*LastFrameTicks)();
};

extern PlayLinks playLinks;

// Every slot back to its start value.
void ResetPlayLinks();
