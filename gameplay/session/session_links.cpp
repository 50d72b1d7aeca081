/*
 * Builds the table of function pointers through which session code reaches the play core, sounds,
 * load jobs, pads, records and endless flow. A slot holds either a module's function itself or a
 * small adapter from the unnamed namespace that has exactly the slot's signature. One constant
 * table is both the initial value of sessionLinks and the source that ResetSessionLinks copies
 * from, so the start state and the restored state cannot drift apart.
 */
#include "gameplay/session/session_links.h"

#include <cstring>

#include "gameplay/play/play_core.h"
#include "gameplay/play/play_field.h"
#include "gameplay/play/play_screen.h"
#include "gameplay/play/play_utils.h"
#include "gameplay/play/player_records.h"
#include "gameplay/session/endless_flow.h"
#include "gameplay/session/endless_score.h"
#include "overlays/nonstop_order.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/pad_predicates.h"
#include "pc_psx/sound_effects.h"
#include "practice/edit_catalogue.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/screens/overlay_executive.h"
#include "runtime/screens/round_machine.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/song_table.h"
#include "vrgl/input.h"
#include "workout/play_records.h"
#include "workout/song_records.h"
#include "workout/workout_diary.h"

namespace {

// A function pointer takes no account of default arguments and does not convert between return
// types, so adapters like this one pin down the type the slot needs. The leading :: picks the
// global function.
void StartPlayNow() {
  ::StartPlay();
}
void Sound(int id) {
  ::PlaySound(id);
}
int VoiceRequest(int clip) {
  return ::RequestVoice(clip);
}
void SeekMusic(const SongRecord* song) {
  ::SeekSongMusic(song);
}
bool JobToEnd(int limit) {
  return ::RunLoadJobToEnd(limit);
}

// The whole mask must equal one of the six constants; bits are not tested one by one, so a value
// that matches no case reads as not pressed. `triggered` chooses between the pad's triggered and
// held predicates.
bool PadButton(int player, uint32_t mask, bool triggered) {
  switch (mask) {
    case kButtonStart:
      return triggered ? IsPadStartTriggered(player) : IsPadStartHeld(player);
    case kButtonSelect:
      return triggered ? IsPadSelectTriggered(player) : IsPadSelectHeld(player);
    case kButtonUp:
      return triggered ? IsPadUpTriggered(player) : IsPadUpHeld(player);
    case kButtonRight:
      return triggered ? IsPadRightTriggered(player) : IsPadRightHeld(player);
    case kButtonDown:
      return triggered ? IsPadDownTriggered(player) : IsPadDownHeld(player);
    case kButtonLeft:
      return triggered ? IsPadLeftTriggered(player) : IsPadLeftHeld(player);
    default:
      return false;
  }
}
// Turns the bool into the 0 or 1 that the slot's int result promises.
int ButtonHeldNow(int player, uint32_t mask) {
  return PadButton(player, mask, false) ? 1 : 0;
}
int ButtonPressedNow(int player, uint32_t mask) {
  return PadButton(player, mask, true) ? 1 : 0;
}

void RecordResult() {
  ::RecordSongResult();
}

// The & 1 folds the player number onto the two players: 0 and 2 read entry 0, 1 and 3 read entry
// 1.
int ChosenChartChoice(int player) {
  return ChosenChart[player & 1].choice;
}
// The record holds up to twelve characters without an end: a terminated copy.
const char* ChosenChartName(int player) {
  // Static, so the returned pointer stays valid after the call. Each player has a buffer of their
  // own, so both names can be held at once, but the next call for the same player overwrites the
  // earlier text.
  static char names[2][sizeof ChosenChart[0].name + 1];
  char* out = names[player & 1];
  std::memcpy(out, ChosenChart[player & 1].name, sizeof ChosenChart[0].name);
  // A name that fills the whole field gets its end here: twelve characters take indexes 0 to 11
  // and the terminator takes index 12.
  out[sizeof ChosenChart[0].name] = '\0';
  return out;
}

// The workout result screen is not in the build yet: it closes at once, and nothing is
// restarted for the next song.
void NoPlayRecord() {}
void NoWorkoutScreen() {}
int32_t WorkoutScreenClosed() {
  return 1;
}

// The ranking-code builders are not in the build yet: no code is made, every code is empty.
void NoSongCode(int, const char*, int, int, int, int, uint32_t) {}
void NoEndlessCode(int, int, int, const int16_t*) {}
const char* EmptyCode(int) {
  return "";
}

// Designated initializers must follow the order in which SessionLinks declares its members. A slot
// left out here would still compile and hold a null pointer, so a new member needs an entry in
// this table too.
constexpr SessionLinks kStartLinks = {
    .StartPlay = StartPlayNow,
    .UpdatePlay = ::UpdatePlay,
    .EndPlay = ::EndPlay,
    .InitChartPlayState = ::InitChartPlayState,
    .PlaySound = Sound,
    .RequestVoice = VoiceRequest,
    .PlayVoiceClip = ::PlayVoiceClip,
    .ResetBgmRestart = ::ResetBgmRestart,
    .StepBgmRestart = ::StepBgmRestart,
    .SeekSongMusic = SeekMusic,
    .StartLoadJob = ::StartLoadJob,
    .RunLoadJobStep = ::RunLoadJobStep,
    .RunLoadJobToEnd = JobToEnd,
    .RoundMachineInit = ::RoundMachineInit,
    .RoundMachineStep = ::RoundMachineStep,
    .RoundMachineExit = ::RoundMachineExit,
    .ButtonHeld = ButtonHeldNow,
    .ButtonPressed = ButtonPressedNow,
    .RecordSongResult = RecordResult,
    .ChosenChartChoice = ChosenChartChoice,
    .ChosenChartName = ChosenChartName,
    .DrawResultsHeaderBar = ::DrawResultsHeaderBar,
    .GetOrderEntrySong = ::GetOrderEntrySong,
    .ApplyCourseStage = ::ApplyCourseStage,
    .AppendPlayRecord = ::AppendPlayRecord,
    .AddPlayAndGetAverage = ::AddPlayAndGetAverage,
    .WorkoutScreenInit = NoWorkoutScreen,
    .WorkoutResultRun = WorkoutScreenClosed,
    .RestartWorkoutGoalCounters = NoPlayRecord,
    .MakeSongRankingCode = NoSongCode,
    .MakeEndlessRankingCode = NoEndlessCode,
    .GetRankingCode = EmptyCode,
    .AdvanceEndlessStage = ::AdvanceEndlessStage,
    .RunEndlessBreak = ::RunEndlessBreak,
    .IsEndlessBreakOn = ::IsEndlessBreakOn,
    .GetEndlessStage = ::GetEndlessStage,
    .GetEndlessTotal = ::GetEndlessTotal,
};

}  // namespace

// Constant-initialized, so every slot holds its start value before any code runs.
constinit SessionLinks sessionLinks = kStartLinks;

// Copies the whole table, so any number of replaced slots is undone in one call.
void ResetSessionLinks() {
  sessionLinks = kStartLinks;
}
