/*
 * Turns the game's global state into plain values and yes/no tests that scenarios can wait on, and
 * logs the run's course. The probes keep nothing between calls, so each answer holds for the
 * moment it is asked. WatchTheGame registers watchers on the driver that remember what they last
 * saw and write a report line when it changes, plus memory samples at a fixed interval.
 */
#include "tests/e2e/driver/game_probe.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "frontend/main_menu.h"
#include "frontend/style_select.h"
#include "gameplay/play/player_records.h"
#include "gameplay/session/endless_score.h"
#include "gameplay/stage/stage_camera.h"
#include "overlays/debug_menu.h"
#include "overlays/info_overlay.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/card_layer.h"
#include "runtime/screens/fades.h"
#include "runtime/screens/main_game_mode.h"
#include "runtime/screens/screen_links.h"
#include "runtime/songs/song_record.h"
#include "runtime/songs/song_table.h"
#include "tests/e2e/driver/driver.h"
#include "workout/pc_menu.h"
#include "workout/workout_diary.h"

namespace scenario {

int ArrowKey(const PadKeys& keys, int panel) {
  // Double play numbers the second pad's panels 4 to 7, and the mask folds them back: panel 6
  // becomes 2, the up key. The caller picks the pad through `keys`.
  switch (panel & 3) {
    case 0:
      return keys.left;
    case 1:
      return keys.down;
    case 2:
      return keys.up;
    default:
      return keys.right;
  }
}

int TopMode() {
  return GetMainState()->mode;
}

int ScreenState() {
  return mainGameModeContext.screen.state;
}

int Scene() {
  return sessionGlobals.scene;
}

uint32_t ScreenFrame() {
  return sessionGlobals.screenFrame;
}

bool Frozen() {
  return GetMainState()->frozen != 0;
}

bool TitleTakesStart() {
  // The screen state is only taken as meaningful in the main game mode, so the mode is tested
  // first.
  return TopMode() == static_cast<int>(GameMode::MainGame) && ScreenState() == 0 &&
         screenLinks.IsAttractStartEnabled() != 0;
}

int MenuChoice() {
  return MenuItemResult(mainMenuState.cursor);
}

bool PcMenuReady() {
  // Both positions must match exactly; a frame with any other value, or with a negative cursor,
  // counts as not ready.
  return ScreenState() == 16 && pcMenu.cursor >= 0 && pcMenu.itemOffsets[0] == -16 &&
         pcMenu.titleX == -60;
}

int PcMenuCursor() {
  return pcMenu.cursor;
}

bool DebugMenuReady() {
  return GetMainState()->mode == 32 && debugMenu.state == kDebugMenu &&
         debugMenu.frameCounter >= 10;
}

int DebugMenuCursor() {
  return debugMenu.cursor;
}

int DebugMenuStep() {
  return debugMenu.state;
}

// Unlike DebugMenuReady this leaves the top-level mode unchecked, so it also serves for tool
// states entered from the menu.
bool DebugToolReady(int state) {
  return debugMenu.state == state && debugMenu.frameCounter >= 10;
}

int DebugMenuResult() {
  return debugMenu.lastResult;
}

bool InfoShows(int task) {
  // Besides the right task, the shutter must be open and the fade full. Task 1 also needs its
  // animation to have run: at 69 animation frames it is still not ready, whatever the frame
  // counter says.
  return debugMenu.state == 72 && infoOverlay.runner.currentTask == task && GetInfoState() == 2 &&
         infoOverlay.frameCounter >= 12 && Shutter->mode == kShutterOpen &&
         Fade->mode == kFadeFull && (task != 1 || infoOverlay.animationFrames >= 70);
}

int InfoCursorRow() {
  return infoOverlay.cursorRow;
}

int MenuQuitState() {
  return mainMenuState.quitState;
}

int CardMessage() {
  return cardJob != nullptr ? cardJob->message : 0;
}

bool CardQuestionOpen() {
  return cardJob != nullptr && cardJob->questionActive != 0;
}

int CardAnswer() {
  // No card job also reads as 0, the same as No, so the answer means something only while
  // CardQuestionOpen holds.
  return cardJob != nullptr ? cardJob->answer : 0;
}

bool StyleSelectTakesKeys() {
  return Scene() == 9 && styleSelect.phase == 5;
}

bool EndlessSetupTakesKeys() {
  // The screen machine's endless entry runs the caution screen first, then the set-up, which
  // reads the pad from its frame 64 on and then holds its count: between frames it reads 63.
  return ScreenState() == 7 && playModeFlags.endlessSub == EndlessEntryStep::Setup &&
         ScreenFrame() >= 63;
}

int EndlessStage() {
  return GetEndlessStage();
}

std::string EndlessTotal() {
  std::string groups;
  for (int g = 0; g < kBigGroups; ++g) {
    if (g > 0) groups += ',';
    // Groups are not padded with zeros: a total of 12340005 starts the list with "5,1234", and a
    // reader must weight each group by its power of 10000.
    groups += std::to_string(endlessScore.total.group[g]);
  }
  return groups;
}

uint32_t WorkoutCalorieTotal(int player) {
  // The mask keeps the index within the two players' entries.
  return LiveWorkoutDiary.players[player & 1].calorieTotal;
}

int WorkoutPlayCount(int player) {
  return LiveWorkoutDiary.players[player & 1].playCount;
}

Memory MemoryNow() {
  Memory m{};
  const struct mallinfo2 info = mallinfo2();
  // Large blocks that malloc maps directly are missing from uordblks and counted in hblkhd, so the
  // sum covers both kinds.
  m.heapBytes = info.uordblks + info.hblkhd;
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    // The first two fields are total and resident size in pages, hence the page size below: 2560
    // pages of 4096 bytes give 10485760. If the file can't be opened or parsed, the resident size
    // stays 0 and the heap figure still stands.
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  m.residentBytes = static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return m;
}

void WatchTheGame(Driver& d, uint32_t memoryEvery) {
  struct Seen {
    int mode = -1, state = -1, scene = -9999;
  };
  // `seen` lives in the closure and lasts from frame to frame, because the driver moves a watcher
  // that returns true back into its list.
  d.Watch([&d, seen = Seen{}](uint32_t frame) mutable {
    const int mode = TopMode();
    // Outside the main game mode the state is fixed at -1, so leftover screen values there cause
    // no "screen" lines.
    const int state = mode == static_cast<int>(GameMode::MainGame) ? ScreenState() : -1;
    const int scene = Scene();
    // Runs on each entry into the main game mode, not just the first, and before that entry's
    // "screen" line. Empty slots are skipped but the others keep their table index, so gaps stay
    // visible.
    if (mode != seen.mode && mode == static_cast<int>(GameMode::MainGame)) {
      // The song table the start-up built, for the tests' account of the system data.
      for (int i = 0; i < SongTable.count; ++i) {
        const SongRecord* song = SongTable.songs[i];
        if (song == nullptr) continue;
        d.Out().Line("song", {{"slot", std::to_string(i)},
                              {"id", std::to_string(song->id)},
                              {"key", std::to_string(song->key)},
                              {"short", song->shortName},
                              {"unlockbit", std::to_string(song->unlockBit)},
                              {"threshold", std::to_string(song->unlockThreshold)},
                              {"pack", std::to_string(song->packSlot)}});
      }
    }
    if (mode != seen.mode || state != seen.state || scene != seen.scene) {
      d.Out().Line("screen", {{"frame", std::to_string(frame)},
                              {"mode", std::to_string(mode)},
                              {"state", std::to_string(state)},
                              {"scene", std::to_string(scene)}});
      seen = {mode, state, scene};
    }
    return true;
  });
  // Each shot the stage camera takes: the eight-beat block, the move, its class and whether its
  // eye travels.
  d.Watch([&d, block = -1](uint32_t frame) mutable {
    // One line per new block while the scene is 4; the start value -1 stands for no block seen
    // yet.
    if (Scene() != 4 || stageCamera.block == block) return true;
    block = stageCamera.block;
    d.Out().Line("camera", {{"frame", std::to_string(frame)},
                            {"block", std::to_string(block)},
                            {"move", std::to_string(stageCamera.move)},
                            {"class", std::to_string(stageCamera.cls)},
                            {"moving", std::to_string(stageCamera.moving)}});
    return true;
  });
  // Zero turns sampling off and must leave here, since the watcher below divides by it. With 600,
  // samples fall on frames that are multiples of 600.
  if (memoryEvery == 0) return;
  d.Watch([&d, memoryEvery](uint32_t frame) {
    if (frame % memoryEvery == 0) {
      const Memory m = MemoryNow();
      d.Out().Line("memory", {{"frame", std::to_string(frame)},
                              {"heap", std::to_string(m.heapBytes)},
                              {"resident", std::to_string(m.residentBytes)}});
    }
    return true;
  });
}

}  // namespace scenario
