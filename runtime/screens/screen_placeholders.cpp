// Placeholders of the screens not in the build yet, gathered in one file. Every one goes when
// its screen lands (the PC menu); screenLinks then points at the real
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
  int pcMenu;  // index into kPcMenuTour
};
PlaceholderTurns turns;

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

void PlaceholderPcMenuInit() {}
int PlaceholderPcMenuInput() {
  return Next(kPcMenuTour, turns.pcMenu);
}
void PlaceholderPcMenuDraw() {}
void PlaceholderReleasePcMenuArea() {
  ReleaseVramArea(768, 0, 128, 512);
}
