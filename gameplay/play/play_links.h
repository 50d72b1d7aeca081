// The calls that the chart loader, the play core and utilities and the flow utilities make
// into modules outside them, gathered as one table of function pointers. The table is there so
// that tests can put in doubles (and restore it with ResetPlayLinks); the game never changes
// it. Each slot starts at the module's own function where that module is in the build; where
// it is not yet, the slot starts at a neutral answer (nothing read, nothing to count, the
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
  void (*InitPlayFieldGraphics)();
  void (*SetupPlayScreen)();
  void (*DrawPlayScreen)();
  void (*ClosePlayScreen)();
  void (*PushStepFlagsHistory)(int player, int row, int kind);
  void (*EndlessScoreJudgement)(int player, int level);
  void (*EndlessComboBreak)(int player);
  int (*EndlessSongCounter)();
  void (*PlayPadVibration)(int player, int kind, int strength);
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
  int (*GetStyleKind)();
  // The difficulty select's option-request byte of a player.
  uint8_t* (*OptionRequestByte)(int player);

  // Stage slots and the course and edit catalogue of the select screens.
  const SongRecord* (*GetStageSlot)(int stage, int player, StageSettings* out);
  void (*ClearCourseChartSlots)();
  void (*ResetCourseStageCounter)();
  // The edit list of user charts, read from the memory card.
  int (*RequestEditListLoad)(int flag);
  int (*BuildEditList)();
  int (*FindNextEditEntry)(int songId, int start);
  const SongRecord* (*GetEditEntrySong)(int entry);
  int (*GetEditEntryType)(int entry);
  const char* (*GetEditListName)(int entry);
  int (*SetEditListState)(int cardResult);
  int (*StepCardInfo)();
  // The play screen's full-screen brightness.
  void (*SetScreenBrightness)(int level);

  // Music, sounds, display and input.
  int (*CdAudioReadPosition)();
  int (*CdAudioIsRunning)();
  int (*CdAudioIsPlaying)();
  int (*CdAudioGetPosition)();
  int (*CdAudioPlay)(int entry, uint32_t startSectors);
  int (*CdAudioPlayTrack)(int track, uint32_t startSectors);
  int (*CdAudioFadeOut)(int frames);
  int (*PlayPackSongPreview)(const SongRecord* song, uint32_t start);
  int (*PlayPackSongMainMusic)(const SongRecord* song, uint32_t start);
  void (*PlaySound)(int id);
  int (*PlaySoundEffect)(int id);
  bool (*PadTriggered)(int player, int direction);
  uint32_t (*RawPadHeld)(int port);
  int (*IsKeyTriggered)(int key);
  uint32_t (*SystemTimeMs)();
  int (*VSync)(int mode);
  bool (*DisplayIs320)();
  int32_t (*LastFrameTicks)();
};

extern PlayLinks playLinks;

// Every slot back to its start value.
void ResetPlayLinks();
