#include "runtime/screens/screen_links.h"

#include "frontend/attract.h"
#include "frontend/main_menu.h"
#include "frontend/prim_builders.h"
#include "frontend/style_select.h"
#include "gameplay/session/endless_flow.h"
#include "gameplay/session/endless_setup.h"
#include "gameplay/session/game_session.h"
#include "runtime/saves/save_page.h"
#include "runtime/screens/screen_placeholders.h"

namespace {

constexpr ScreenLinks DefaultScreenLinks() {
  ScreenLinks l{};
  l.EnterAttract = ::EnterAttract;
  l.RunAttract = ::RunAttract;
  l.IsAttractStartEnabled = ::IsAttractStartEnabled;
  l.LeaveAttract = ::LeaveAttract;
  l.EnterMainMenu = ::EnterMainMenu;
  l.RunMainMenu = ::RunMainMenu;
  l.ReleaseTitleVram = ::ReleaseTitleVram;
  l.StartTitleLoadJob = ::StartTitleLoadJob;

  l.EnterStyleSelect = ::EnterStyleSelect;
  l.RunStyleSelect = ::RunStyleSelect;
  l.LeaveStyleSelect = ::LeaveStyleSelect;
  l.EnterDancerSelect = PlaceholderEnterDancerSelect;
  l.RunDancerSelect = PlaceholderRunDancerSelect;
  l.LeaveDancerSelect = PlaceholderLeaveDancerSelect;
  l.EnterMusicSelect = PlaceholderEnterMusicSelect;
  l.RunMusicSelect = PlaceholderRunMusicSelect;
  l.LeaveMusicSelect = PlaceholderLeaveMusicSelect;
  l.EnterDifficultySelect = PlaceholderEnterDifficultySelect;
  l.RunDifficultySelect = PlaceholderRunDifficultySelect;
  l.LeaveDifficultySelect = PlaceholderLeaveDifficultySelect;
  l.EnterListSelect = PlaceholderEnterListSelect;
  l.RunListSelect = PlaceholderRunListSelect;
  l.LeaveListSelect = PlaceholderLeaveListSelect;
  l.EnterCourseSelect = PlaceholderEnterCourseSelect;
  l.RunCourseSelect = PlaceholderRunCourseSelect;
  l.LeaveCourseSelect = PlaceholderLeaveCourseSelect;
  l.EnterStageSongGrid = PlaceholderEnterStageSongGrid;
  l.StepStageSongGrid = PlaceholderStepStageSongGrid;
  l.LeaveStageSongGrid = PlaceholderLeaveStageSongGrid;
  l.PrepareNonstopOrders = PlaceholderPrepareNonstopOrders;

  l.UploadCautionImages = ::UploadCautionImages;
  l.DrawCautionScreen = ::DrawCautionScreen;
  l.ResetShutterWipe = ::ResetShutterWipe;
  l.StepShutterWipe = ::StepShutterWipe;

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

  l.SetScreenBrightness = PlaceholderSetScreenBrightness;
  l.DrawScreenFrameLayer = PlaceholderDrawScreenFrameLayer;
  // No overlay main is in the build yet.
  return l;
}

}  // namespace

// Constant-initialised, so the table is complete before any code runs.
constinit ScreenLinks screenLinks = DefaultScreenLinks();

void ResetScreenLinks() {
  screenLinks = DefaultScreenLinks();
}
