// Placeholders of the screens not in the build yet, gathered in one file. Every one goes when
// its screen lands (the front end's screens, the PC menu); screenLinks then points at the real
// screen. They end at once, and where a screen decides something its placeholder hands out the
// decisions in turn, so that running the machines visits every state. Where a screen's contract
// with the machines is a fixed effect (a VRAM release, a load job, a cleared flag) the
// placeholder does that much.
#include "runtime/screens/screen_placeholders.h"

#include "gameplay/play/player_records.h"
#include "pc_psx/texture_pages.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/entry/game_state.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/screens/round_machine.h"
#include "runtime/songs/song_queries.h"

namespace {

// The decisions handed out in turn.
struct PlaceholderTurns {
  int menu;    // index into kMenuTour
  int pcMenu;  // index into kPcMenuTour
};
PlaceholderTurns turns;

// Every main-menu decision once: the three play kinds, the overlay screens, the endless entry,
// the PC menu and back to the attract.
constexpr int kMenuTour[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
// The PC menu's decisions: the game session, the nonstop-order editor, the main menu.
constexpr int kPcMenuTour[] = {3, 2, 1};

template <typename T, int N>
int Next(const T (&tour)[N], int& index) {
  const int value = tour[index];
  index = (index + 1) % N;
  return value;
}

}  // namespace

void ResetScreenPlaceholders() {
  turns = PlaceholderTurns{};
}

void PlaceholderEnterAttract(void*) {}
void PlaceholderRunAttract(void*) {}
int PlaceholderIsAttractStartEnabled() {
  return 1;
}
void PlaceholderLeaveAttract(void*) {}

// The menu's entry clears the frozen flag that ended the last session.
void PlaceholderEnterMainMenu() {
  GetMainState()->frozen = 0;
}
// The decision is player 1's, who thereby joins.
int PlaceholderRunMainMenu() {
  playerRecords[0].joinState = 1;
  return Next(kMenuTour, turns.menu);
}
void PlaceholderReleaseTitleVram() {
  ReleaseVramArea(320, 0, 320, 480);
  ReleaseVramArea(640, 0, 384, 512);
}
void PlaceholderStartTitleLoadJob() {
  StartLoadJob(5, 0);
}

void PlaceholderEnterStyleSelect(void*) {}
// Single play; the workout entry leaves the play mode as it was, as the workout screens do.
int PlaceholderRunStyleSelect(void*) {
  if (playModeFlags.workout == 0) {
    sessionGlobals.style = kStyleSingle;
    sessionGlobals.playMode = 1;
    GetMainState()->playVariant = 0;
  }
  return kSelectDone;
}
void PlaceholderLeaveStyleSelect() {
  ReleaseVramArea(640, 0, 1024, 512);
}

void PlaceholderEnterDifficultySelect() {}
int PlaceholderRunDifficultySelect() {
  return kSelectDone;
}
// Both players play the song's own chart.
void PlaceholderLeaveDifficultySelect() {
  for (PlayerRecord& p : playerRecords) p.settings.chartChoice = -1;
}

// The caution picture is among the title pictures; it goes up when they are the loaded set.
int PlaceholderUploadCautionImages() {
  if (loadJobState.jobId == 5) TexTransSub2(&TitleListHolder);
  return 0;
}
void PlaceholderDrawCautionScreen(int) {}
void PlaceholderResetShutterWipe() {}
bool PlaceholderStepShutterWipe() {
  return true;
}

void PlaceholderPcMenuInit() {}
int PlaceholderPcMenuInput() {
  return Next(kPcMenuTour, turns.pcMenu);
}
void PlaceholderPcMenuDraw() {}
void PlaceholderReleasePcMenuArea() {
  ReleaseVramArea(768, 0, 128, 512);
}
