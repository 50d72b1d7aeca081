/*
 * Holds the table of function pointers through which the screen code calls the screens, so a
 * caller can swap single entries without touching the machines that use them. One constexpr
 * function builds the default table; it serves both as the initial value of screenLinks and as the
 * value that ResetScreenLinks puts back. A link added to ScreenLinks needs its default assigned in
 * that function.
 */
#include "runtime/screens/screen_links.h"

#include "frontend/attract.h"
#include "frontend/course_select.h"
#include "frontend/dancer_select.h"
#include "frontend/difficulty_select.h"
#include "frontend/list_select.h"
#include "frontend/main_menu.h"
#include "frontend/music_select_list.h"
#include "frontend/style_select.h"
#include "gameplay/play/play_screen.h"
#include "gameplay/session/endless_flow.h"
#include "gameplay/session/endless_setup.h"
#include "gameplay/session/game_session.h"
#include "overlays/info_overlay.h"
#include "overlays/nonstop_order.h"
#include "runtime/draw/prim_builders.h"
#include "runtime/saves/save_page.h"
#include "runtime/screens/overlay_executive.h"
#include "runtime/screens/round_machine.h"
#include "runtime/songs/stage_grid.h"
#include "workout/pc_menu.h"

namespace {

// The grid keeps its state in the round context's work space.
static_assert(sizeof(StageSongGrid) <= kRoundWorkBytes);
// The work space starts at offset 8, after two 4-byte fields, and is aligned to 8. A grid type
// that needed 16 would fail here instead of being placed at a misaligned address.
static_assert(alignof(StageSongGrid) <= alignof(RoundContext));

constexpr ScreenLinks DefaultScreenLinks() {
  // The braces give every link a defined value, so entries not assigned below, such as the other
  // overlay mains, keep their default.
  ScreenLinks l{};
  l.EnterAttract = ::EnterAttract;
  l.RunAttract = ::RunAttract;
  l.IsAttractStartEnabled = ::IsAttractStartEnabled;
  l.EnterMainMenu = ::EnterMainMenu;
  l.RunMainMenu = ::RunMainMenu;

  l.EnterStyleSelect = ::EnterStyleSelect;
  l.RunStyleSelect = ::RunStyleSelect;
  l.LeaveStyleSelect = ::LeaveStyleSelect;
  l.EnterDancerSelect = ::EnterDancerSelect;
  l.RunDancerSelect = ::RunDancerSelect;
  l.EnterMusicSelect = ::EnterMusicSelect;
  l.RunMusicSelect = ::RunMusicSelect;
  l.EnterDifficultySelect = ::EnterDifficultySelect;
  l.RunDifficultySelect = ::RunDifficultySelect;
  l.LeaveDifficultySelect = ::LeaveDifficultySelect;
  l.EnterListSelect = ::EnterListSelect;
  l.RunListSelect = ::RunListSelect;
  l.LeaveListSelect = ::LeaveListSelect;
  l.EnterCourseSelect = ::EnterCourseSelect;
  l.RunCourseSelect = ::RunCourseSelect;
  l.LeaveCourseSelect = ::LeaveCourseSelect;
  l.EnterStageSongGrid = ::EnterStageSongGrid;
  l.StepStageSongGrid = ::StepStageSongGrid;

  l.UploadCautionImages = ::UploadCautionImages;
  l.DrawCautionScreen = ::DrawCautionScreen;
  l.ResetShutterWipe = ::ResetShutterWipe;
  l.StepShutterWipe = ::StepShutterWipe;

  l.EnterGameSession = ::EnterGameSession;
  l.StepGameSession = ::StepGameSession;
  l.LeaveGameSession = ::LeaveGameSession;

  l.StartEndlessMode = ::StartEndlessMode;
  l.RunEndlessSetup = ::RunEndlessSetup;

  l.EnterAutoSave = ::EnterAutoSave;
  l.RunAutoSave = ::RunAutoSave;
  l.PcMenuInit = ::PcMenuInit;
  l.PcMenuInput = ::PcMenuInput;
  l.PcMenuDraw = ::PcMenuDraw;
  l.ReleasePcMenuArea = ::ReleasePcMenuArea;

  l.SetScreenBrightness = ::SetScreenBrightness;
  l.DrawScreenFrameLayer = ::DrawScreenFrameLayer;
  // The slot is the number of the overlay mode itself, so the table follows the order of
  // OverlayMode.
  l.OverlayMains[static_cast<int>(OverlayMode::Info)] = ::RunInfoOverlay;
  return l;
}

}  // namespace

// Constant-initialised, so the table is complete before any code runs.
constinit ScreenLinks screenLinks = DefaultScreenLinks();

// Assigns the whole table, so every replaced link is undone at once, including those set by an
// earlier test.
void ResetScreenLinks() {
  screenLinks = DefaultScreenLinks();
}
