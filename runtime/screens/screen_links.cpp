#include "runtime/screens/screen_links.h"

#include "frontend/course_select.h"
#include "frontend/dancer_select.h"
#include "frontend/list_select.h"
#include "frontend/music_select_list.h"
#include "overlays/nonstop_order.h"
#include "runtime/saves/save_page.h"
#include "runtime/screens/screen_placeholders.h"

namespace {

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
  l.EnterStageSongGrid = PlaceholderEnterStageSongGrid;
  l.StepStageSongGrid = PlaceholderStepStageSongGrid;
  l.LeaveStageSongGrid = PlaceholderLeaveStageSongGrid;
  l.PrepareNonstopOrders = ::PrepareNonstopOrders;

  l.UploadCautionImages = PlaceholderUploadCautionImages;
  l.DrawCautionScreen = PlaceholderDrawCautionScreen;
  l.ResetShutterWipe = PlaceholderResetShutterWipe;
  l.StepShutterWipe = PlaceholderStepShutterWipe;

  l.EnterGameSession = PlaceholderEnterGameSession;
  l.StepGameSession = PlaceholderStepGameSession;
  l.LeaveGameSession = PlaceholderLeaveGameSession;

  l.StartEndlessMode = PlaceholderStartEndlessMode;
  l.RunEndlessSetup = PlaceholderRunEndlessSetup;
  l.ReshuffleEndlessSongs = PlaceholderReshuffleEndlessSongs;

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
