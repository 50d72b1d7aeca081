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
  int listKind;  // index into kListKinds
  int pcMenu;    // index into kPcMenuTour
};
PlaceholderTurns turns;

// The three list kinds of the list-type select: course, music with automatic difficulty, the
// stage song grid.
constexpr int kListKinds[] = {3, 4, 5};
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

void PlaceholderEnterDancerSelect() {
  ReleaseVramArea(640, 0, 384, 512);
}
int PlaceholderRunDancerSelect() {
  return kSelectDone;
}
void PlaceholderLeaveDancerSelect() {
  ReleaseVramArea(640, 0, 384, 512);
}

void PlaceholderEnterMusicSelect(void*) {}
// The first song of the table is chosen.
int PlaceholderRunMusicSelect(void*) {
  const SongRecord* song = GetFirstSong();
  sessionGlobals.songIndex = static_cast<int16_t>(song != nullptr ? GetSongKey(song) : -1);
  return kSelectDone;
}
int PlaceholderLeaveMusicSelect() {
  return 0;
}

void PlaceholderEnterDifficultySelect() {}
int PlaceholderRunDifficultySelect() {
  return kSelectDone;
}
// Both players play the song's own chart.
void PlaceholderLeaveDifficultySelect() {
  for (PlayerRecord& p : playerRecords) p.settings.chartChoice = -1;
}

void PlaceholderEnterListSelect(void*) {}
int PlaceholderRunListSelect(void*) {
  sessionGlobals.playMode = static_cast<uint8_t>(Next(kListKinds, turns.listKind));
  return kSelectDone;
}
void PlaceholderLeaveListSelect() {}

void PlaceholderEnterCourseSelect(void*) {}
int PlaceholderRunCourseSelect(void*) {
  return kSelectDone;
}
void PlaceholderLeaveCourseSelect() {
  ReleaseVramArea(768, 0, 64, 256);
  ReleaseVramArea(640, 256, 320, 256);
}

void PlaceholderPrepareNonstopOrders() {}

void PlaceholderPcMenuInit() {}
int PlaceholderPcMenuInput() {
  return Next(kPcMenuTour, turns.pcMenu);
}
void PlaceholderPcMenuDraw() {}
void PlaceholderReleasePcMenuArea() {
  ReleaseVramArea(768, 0, 128, 512);
}
