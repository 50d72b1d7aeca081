#include "gameplay/play/play_links.h"

#include "gameplay/play/player_records.h"
#include "gameplay/play/song_chart_table.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/pad_predicates.h"
#include "pc_psx/root_counters.h"
#include "pc_psx/sound_effects.h"
#include "platform/win_time.h"
#include "runtime/entry/frame_pacing.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/pad_vibration.h"
#include "runtime/saves/system_data.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/song_table.h"
#include "vrgl/input.h"

namespace {

int TableCount() {
  return SongTable.count;
}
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
  if (entry < 0 || entry >= kDataArchiveEntryCount || capacity <= 0) return -1;
  const uint32_t size = DataBinEntrySize(entry);
  if (size == 0 || size > static_cast<uint32_t>(capacity)) return -1;
  return DataBinRead(entry, buffer) != 0 ? static_cast<int32_t>(size) : -1;
}
// Pack reads report success without a length: the whole buffer counts as read.
int32_t PackAssetInto(const SongRecord* song, int type, uint8_t* buffer, int32_t capacity) {
  if (capacity <= 0) return -1;
  return LoadPackSongAsset(song, type, buffer, static_cast<size_t>(capacity), 0) ? capacity : -1;
}
int SongTempo(const SongRecord* song) {
  return ::EstimateSongTempo(song);
}
// The dancer layer is not in the build yet: the tempo factor has no reader.
void IgnoreInt(int) {}
// The edit catalogue is not in the build yet: no player holds a user chart.
const uint8_t* NoUserChart(int, int32_t* size) {
  if (size != nullptr) *size = 0;
  return nullptr;
}

// The workout diary's totals are not in the build yet: nothing to add to.
void NoWorkoutTotal(int, uint32_t) {}

// Workout, practice, play screen and endless modules are not in the build yet: no calories,
// no goal (-1, as for a player without one), nothing drawn, no challenge task.
int32_t NoCalories(int) {
  return 0;
}
void NoCalorieState() {}
int32_t NoGoal(int) {
  return -1;
}
int32_t UnitWeight(int) {
  return 1;
}
void NoExerciseTotals(int, uint32_t, uint32_t, uint32_t) {}
int AllSteps(int) {
  return 2;
}
int ReturnZeroValue() {
  return 0;
}
int DrawFlagOn() {
  return 1;
}
void Nothing() {}
void NoStepFlags(int, int, int) {}
void NoEndlessScore(int, int) {}
int StyleKindOfMainPlayer() {
  const uint8_t style = playerRecords[playModeFlags.mainPlayer & 1].settings.style;
  return style == kStyleDouble ? 2 : style == kStyleSixPanels ? 3 : 0;
}
// The difficulty select is not in the build yet: its request bytes are kept here.
uint8_t heldOptionRequests[2];
uint8_t* HeldOptionRequest(int player) {
  return &heldOptionRequests[player & 1];
}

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
uint32_t RawPadWord(int port) {
  const MainState* ms = GetMainState();
  return ms != nullptr ? ms->rawPads[port & 1].held : 0;
}
uint32_t TimerMs() {
  return timeGetTime();
}
void Sound(int id) {
  ::PlaySound(id);
}
// The texture-set layer that keeps the applied display mode is not in the build yet; the
// screen width of the main state tells the same.
bool ScreenIs320() {
  const MainState* ms = GetMainState();
  return ms != nullptr && ms->screenWidth == 320;
}
int32_t FrameTicks() {
  return framePacing.lastFrameTicks;
}

}  // namespace

PlayLinks playLinks;

void ResetPlayLinks() {
  PlayLinks& l = playLinks;
  l.SongTableCount = TableCount;
  l.SongTableAt = TableSong;
  l.SongIdOf = IdOf;
  l.IsBaseGameSong = BaseGameSong;
  l.SongChartEntry = ChartEntryOf;
  l.ReadDataBinEntry = DataBinEntryInto;
  l.ReadPackSongAsset = PackAssetInto;
  l.EstimateSongTempo = SongTempo;
  l.SetDancerTempoFactor = IgnoreInt;
  l.GetPlayerChartBuffer = NoUserChart;
  l.SystemDataByte = ::SystemDataByte;
  l.AddWorkoutCalories = NoWorkoutTotal;
  l.GetGameLevel = ::GetGameLevel;
  l.IsOverDuringSongOn = ::IsOverDuringSongOn;
  l.CountStepCalories = NoCalories;
  l.BaseStepCalories = NoCalories;
  l.ResetCalorieState = NoCalorieState;
  l.GetCalorieGoal = NoGoal;
  l.GetTimeGoal = NoGoal;
  l.GetWeightFactor = UnitWeight;
  l.AddExerciseTotals = NoExerciseTotals;
  l.GetStepThinningLevel = AllSteps;
  l.IsChallengeTaskRunning = ReturnZeroValue;
  l.EditTestPlayDrawFlag = DrawFlagOn;
  l.InitPlayFieldGraphics = Nothing;
  l.SetupPlayScreen = Nothing;
  l.DrawPlayScreen = Nothing;
  l.ClosePlayScreen = Nothing;
  l.PushStepFlagsHistory = NoStepFlags;
  l.EndlessScoreJudgement = NoEndlessScore;
  l.EndlessComboBreak = IgnoreInt;
  l.EndlessSongCounter = ReturnZeroValue;
  l.PlayPadVibration = ::PlayPadVibration;
  l.GetStyleKind = StyleKindOfMainPlayer;
  l.OptionRequestByte = HeldOptionRequest;
  l.CdAudioReadPosition = ::CdAudioReadPosition;
  l.CdAudioIsRunning = ::CdAudioIsRunning;
  l.CdAudioIsPlaying = ::CdAudioIsPlaying;
  l.CdAudioGetPosition = ::CdAudioGetPosition;
  l.CdAudioPlay = ::CdAudioPlay;
  l.CdAudioPlayTrack = ::CdAudioPlayTrack;
  l.CdAudioFadeOut = ::CdAudioFadeOut;
  l.PlayPackSongPreview = ::PlayPackSongPreview;
  l.PlayPackSongMainMusic = ::PlayPackSongMainMusic;
  l.PlaySound = Sound;
  l.PlaySoundEffect = ::PlaySoundEffect;
  l.PadTriggered = PadDirectionTriggered;
  l.RawPadHeld = RawPadWord;
  l.IsKeyTriggered = ::IsKeyTriggered;
  l.SystemTimeMs = TimerMs;
  l.VSync = ::VSync;
  l.DisplayIs320 = ScreenIs320;
  l.LastFrameTicks = FrameTicks;
}

namespace {
struct PlayLinksInit {
  PlayLinksInit() {
    ResetPlayLinks();
    // The song table's chart lengths read the built-in songs' basic charts by this table.
    SetBuiltInChartEntryLookup(SongChartEntry);
  }
} playLinksInit;
}  // namespace
