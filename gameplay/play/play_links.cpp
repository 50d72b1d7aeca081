/*
 * Fills the table of function pointers through which play code reaches other modules, and puts it
 * back on request. Most slots hold a module's function directly; the small wrappers cover slots
 * that need a bounds check, a failure value, a dropped result, a field read or several calls in a
 * row. kStartLinks is the single source of start values: playLinks is initialized from it and
 * ResetPlayLinks copies it back. Callers go through playLinks at the moment of each call, so a
 * replaced slot takes effect from the next call on.
 */
#include "gameplay/play/play_links.h"

#include "gameplay/play/play_field.h"
#include "gameplay/play/play_screen.h"
#include "gameplay/play/player_records.h"
#include "gameplay/play/song_chart_table.h"
#include "gameplay/session/endless_score.h"
#include "gameplay/session/stage_slots.h"
#include "gameplay/session/workout_counters.h"
#include "gameplay/stage/dance_stage.h"
#include "gameplay/stage/dancer_layer.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/pad_predicates.h"
#include "pc_psx/root_counters.h"
#include "pc_psx/sound_effects.h"
#include "platform/win_time.h"
#include "practice/edit_catalogue.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/frame_pacing.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/card_layer.h"
#include "runtime/saves/pad_vibration.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/song_table.h"
#include "vrgl/input.h"
#include "workout/calorie_counter.h"
#include "workout/workout_diary.h"

namespace {

int TableCount() {
  return SongTable.count;
}
// The check is against the table's capacity, not SongTable.count, so an index past the count but
// inside the array yields whatever pointer that place holds. Anything outside the array gives
// null, which IdOf turns into -1.
const SongRecord* TableSong(int index) {
  return index >= 0 && index < kSongTableCapacity ? SongTable.songs[index] : nullptr;
}
int IdOf(const SongRecord* song) {
  return song != nullptr ? song->id : -1;
}
bool BaseGameSong(const SongRecord* song) {
  return ::IsBaseGameSong(song);
}
int ChartEntryOf(int row, int slot) {
  return SongChartEntry(row, slot);
}
// data.bin reads take the whole entry: one that does not fit the buffer is not read.
int32_t DataBinEntryInto(int entry, uint8_t* buffer, int32_t capacity) {
  // A zero or negative capacity has to be refused here: the cast to size_t below would turn -1
  // into a huge limit.
  if (entry < 0 || entry >= kDataArchiveEntryCount || capacity <= 0) return -1;
  const uint32_t size = DataBinEntrySize(entry);
  // An entry of size 0 counts as a failure, so a caller never gets 0 as a byte count from here.
  if (size == 0) return -1;
  // DataBinRead's result is tested only for being non-zero; the count handed back is the entry's
  // size from the directory query above.
  return DataBinRead(entry, buffer, static_cast<size_t>(capacity)) != 0 ? static_cast<int32_t>(size)
                                                                        : -1;
}
// Only what the read brought counts: a failed read must not let a stale chart be played.
int32_t PackAssetInto(const SongRecord* song, int type, uint8_t* buffer, int32_t capacity) {
  // Same guard as in DataBinEntryInto: a negative capacity must not reach the unsigned conversion.
  if (capacity <= 0) return -1;
  return ReadPackSongStepFile(song, type, buffer, static_cast<size_t>(capacity));
}
int SongTempo(const SongRecord* song) {
  return ::EstimateSongTempo(song);
}
// The slot has no use for the 0 the totals give back.
void ExerciseTotals(int player, uint32_t a, uint32_t b, uint32_t c) {
  ::AddExerciseTotals(player, a, b, c);
}
// Practice modules not in the build yet: no challenge task, the test play is drawn.
int ReturnZeroValue() {
  return 0;
}
int DrawFlagOn() {
  return 1;
}
// The dance stage's set-up in its order; its projection and fog are the platform's own.
void SetUpStage() {
  InitStageView();
  InitStageLights();
  InitStageDancers();
}

// A direction outside the six PadDirection values reads as not triggered, so a caller may pass an
// unchecked number.
bool PadDirectionTriggered(int player, int direction) {
  switch (direction) {
    case kDirLeft:
      return IsPadLeftTriggered(player);
    case kDirDown:
      return IsPadDownTriggered(player);
    case kDirUp:
      return IsPadUpTriggered(player);
    case kDirRight:
      return IsPadRightTriggered(player);
    case kDirUpperLeft:
      return IsPadUpperLeftTriggered(player);
    case kDirUpperRight:
      return IsPadUpperRightTriggered(player);
    default:
      return false;
  }
}
// timeGetTime counts milliseconds in 32 bits and wraps to 0 after about 49.7 days. Compare two
// readings by unsigned subtraction, which stays right across the wrap, and not by which is larger.
uint32_t TimerMs() {
  return timeGetTime();
}
void Sound(int id) {
  ::PlaySound(id);
}
// Reads the field on each call, so the slot follows framePacing as it changes; a value stored in
// the table would stay at its first reading.
int32_t FrameTicks() {
  return framePacing.lastFrameTicks;
}

// Designated initializers must follow the order in which PlayLinks declares its slots. A slot left
// out here still compiles but becomes a null pointer, and the first call through it would crash,
// so a new slot needs its line here as well.
constexpr PlayLinks kStartLinks = {
    .SongTableCount = TableCount,
    .SongTableAt = TableSong,
    .SongIdOf = IdOf,
    .IsBaseGameSong = BaseGameSong,
    .SongChartEntry = ChartEntryOf,
    .ReadDataBinEntry = DataBinEntryInto,
    .ReadPackSongAsset = PackAssetInto,
    .EstimateSongTempo = SongTempo,
    .SetDancerTempoFactor = SetDancerTempo,
    .GetPlayerChartBuffer = ::GetPlayerChartImage,
    .SystemDataByte = ::SystemDataByte,
    .AddWorkoutCalories = ::AddWorkoutCalories,
    .GetGameLevel = ::GetGameLevel,
    .IsOverDuringSongOn = ::IsOverDuringSongOn,
    .CountStepCalories = ::CountStepCalories,
    .BaseStepCalories = ::BaseStepCalories,
    .ResetCalorieState = ::ResetCalorieState,
    .GetCalorieGoal = ::GetCalorieGoal,
    .GetTimeGoal = ::GetTimeGoal,
    .GetWeightFactor = ::GetWeightFactor,
    .AddExerciseTotals = ExerciseTotals,
    .GetStepThinningLevel = ::GetStepThinningLevel,
    .IsChallengeTaskRunning = ReturnZeroValue,
    .EditTestPlayDrawFlag = DrawFlagOn,
    .DrawPlayScreen = ::DrawPlayScreen,
    .PushStepFlagsHistory = ::PushStepFlagsHistory,
    .EndlessSongCounter = ::GetEndlessStage,
    .SetUpDanceStage = SetUpStage,
    .UpdateDanceStage = UpdateStage,
    .CloseDanceStage = CloseStage,
    .DrawEndlessStageLabel = ::DrawEndlessStageLabel,
    .DrawEndlessScore = ::DrawEndlessScore,
    .DrawWorkoutCalories = ::DrawWorkoutCalories,
    .DrawWorkoutPlayTime = ::DrawWorkoutPlayTime,
    .DrawStageOrdinal = ::DrawStageOrdinal,
    .GetStageSlot = ::GetStageSlot,
    .BuildEditList = ::BuildEditList,
    .FindNextEditEntry = ::FindNextEditEntry,
    .GetEditEntrySong = ::GetEditEntrySong,
    .CdAudioReadPosition = ::CdAudioReadPosition,
    .CdAudioIsRunning = ::CdAudioIsRunning,
    .CdAudioIsPlaying = ::CdAudioIsPlaying,
    .CdAudioGetPosition = ::CdAudioGetPosition,
    .CdAudioPlay = ::CdAudioPlay,
    .CdAudioPlayTrack = ::CdAudioPlayTrack,
    .CdAudioFadeOut = ::CdAudioFadeOut,
    .PlaySound = Sound,
    .PlaySoundEffect = ::PlaySoundEffect,
    .PadTriggered = PadDirectionTriggered,
    .IsKeyTriggered = ::IsKeyTriggered,
    .SystemTimeMs = TimerMs,
    .LastFrameTicks = FrameTicks,
};

}  // namespace

// Constant-initialized, so every slot holds its start value before any code runs.
PlayLinks playLinks = kStartLinks;

// Copies the whole table, so replacements in any number of slots are undone at once and a test
// need not remember what it changed.
void ResetPlayLinks() {
  playLinks = kStartLinks;
}
