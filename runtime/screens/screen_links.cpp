#include "runtime/screens/screen_links.h"

#include "frontend/course_select.h"
#include "frontend/dancer_select.h"
#include "frontend/list_select.h"
#include "frontend/music_select_list.h"
#include "gameplay/play/play_screen.h"
#include "gameplay/session/endless_flow.h"
#include "gameplay/session/endless_setup.h"
#include "gameplay/session/game_session.h"
#include "overlays/nonstop_order.h"
#include "runtime/saves/save_page.h"
#include "runtime/screens/round_machine.h"
#include "runtime/screens/screen_placeholders.h"
#include "runtime/songs/stage_grid.h"

namespace {

// The grid keeps its state in the round context's work space.
static_assert(sizeof(StageSongGrid) <= kRoundWorkBytes);
static_assert(alignof(StageSongGrid) <= alignof(RoundContext));

constexpr ScreenLinks DefaultScreenLinks() {
  ScreenLinks l{};
  l.EnterAttract = PlaceholderEnterAttract;
  l.RunAttract = PlaceholderRunAttract;
  l.IsAttractStartEnabled = PlaceholderIsAttractStartEnabled;
  l.LeaveAttract = PlaceholderLeaveAttract;
  l.EnterMainMenu = PlaceholderEnterMainMenu;
  l.RunMainMenu = PlaceholderRunMainMenu;
  l.ReleaseTitleVram = PlaceholderReleaseTitleVram;
  l.StartTitleLoadJob = PlaceholderStartTitleLoadJob;

  l.EnterStyleSelect = PlaceholderEnterStyleSelect;
  l.RunStyleSelect = PlaceholderRunStyleSelect;
  l.LeaveStyleSelect = PlaceholderLeaveStyleSelect;
  l.EnterDancerSelect = ::EnterDancerSelect;
  l.RunDancerSelect = ::RunDancerSelect;
  l.LeaveDancerSelect = ::LeaveDancerSelect;
  l.EnterMusicSelect = ::EnterMusicSelect;
  l.RunMusicSelect = ::RunMusicSelect;
  l.LeaveMusicSelect = ::LeaveMusicSelect;
  l.EnterDifficultySelect = PlaceholderEnterDifficultySelect;
  l.RunDifficultySelect = PlaceholderRunDifficultySelect;
  l.LeaveDifficultySelect = PlaceholderLeaveDifficultySelect;
  l.EnterListSelect = ::EnterListSelect;
  l.RunListSelect = ::RunListSelect;
  l.LeaveListSelect = ::LeaveListSelect;
  l.EnterCourseSelect = ::EnterCourseSelect;
  l.RunCourseSelect = ::RunCourseSelect;
  l.LeaveCourseSelect = ::LeaveCourseSelect;
  l.EnterStageSongGrid = ::EnterStageSongGrid;
  l.StepStageSongGrid = ::StepStageSongGrid;
  l.LeaveStageSongGrid = ::LeaveStageSongGrid;
  l.PrepareNonstopOrders = ::PrepareNonstopOrders;

  l.UploadCautionImages = PlaceholderUploadCautionImages;
  l.DrawCautionScreen = PlaceholderDrawCautionScreen;
  l.ResetShutterWipe = PlaceholderResetShutterWipe;
  l.StepShutterWipe = PlaceholderStepShutterWipe;

  l.EnterGameSession = ::EnterGameSession;
  l.StepGameSession = ::StepGameSession;
  l.LeaveGameSession = ::LeaveGameSession;

  l.StartEndlessMode = ::StartEndlessMode;
  l.RunEndlessSetup = ::RunEndlessSetup;
  l.ReshuffleEndlessSongs = ::ReshuffleEndlessSongs;

  l.EnterAutoSave = ::EnterAutoSave;
  l.RunAutoSave = ::RunAutoSave;
  l.PcMenuInit = PlaceholderPcMenuInit;
  l.PcMenuInput = PlaceholderPcMenuInput;
  l.PcMenuDraw = PlaceholderPcMenuDraw;
  l.ReleasePcMenuArea = PlaceholderReleasePcMenuArea;

  l.SetScreenBrightness = ::SetScreenBrightness;
  l.DrawScreenFrameLayer = ::DrawScreenFrameLayer;
  // No overlay main is in the build yet.
  return l;
}

}  // namespace

// Constant-initialised, so the table is complete before any code runs.
constinit ScreenLinks screenLinks = DefaultScreenLinks();

void ResetScreenLinks() {
  screenLinks = DefaultScreenLinks();
}
