// The screens that the screen machine, the round machine and the overlay executive run but do
// not own: the front end's attract, menu and select screens, the game session, the endless
// entry, the stage song grid, the auto-save, the PC menu and the overlay mains. The ones tests
// replace with doubles are reached through this table of function pointers; the others are
// called directly. Each slot starts at the screen's own function; an overlay main is null while
// its overlay is not built, and the executive then leaves the overlay at once.
#pragma once

#include <cstdint>

struct ScreenLinks {
  // Title and attract sequence, main menu (the record is the screen machine's work space).
  void (*EnterAttract)(void* record);
  void (*RunAttract)(void* record);
  int (*IsAttractStartEnabled)();
  void (*EnterMainMenu)();
  int (*RunMainMenu)();

  // Select screens of the round machine (the record is the round context's work space).
  void (*EnterStyleSelect)(void* record);
  int (*RunStyleSelect)(void* record);
  void (*LeaveStyleSelect)();
  void (*EnterDancerSelect)();
  int (*RunDancerSelect)();
  void (*EnterMusicSelect)(void* list);
  int (*RunMusicSelect)(void* list);
  void (*EnterDifficultySelect)();
  int (*RunDifficultySelect)();
  void (*LeaveDifficultySelect)();
  void (*EnterListSelect)(void* list);
  int (*RunListSelect)(void* list);
  void (*LeaveListSelect)();
  void (*EnterCourseSelect)(void* list);
  int (*RunCourseSelect)(void* list);
  void (*LeaveCourseSelect)();
  void (*EnterStageSongGrid)(void* context);
  int (*StepStageSongGrid)(void* context);

  // Caution picture and the vertical shutter wipe of the front end.
  int (*UploadCautionImages)();
  void (*DrawCautionScreen)(int brightness);
  void (*ResetShutterWipe)();
  bool (*StepShutterWipe)();

  // The game session (the context is the screen machine's work space).
  void (*EnterGameSession)(void* context);
  int (*StepGameSession)(void* context);
  void (*LeaveGameSession)(void* context);

  // Endless-mode entry.
  void (*StartEndlessMode)();
  int (*RunEndlessSetup)();

  // Auto-save and the PC three-choice menu.
  void (*EnterAutoSave)();
  int (*RunAutoSave)();
  void (*PcMenuInit)();
  int (*PcMenuInput)();
  void (*PcMenuDraw)();
  void (*ReleasePcMenuArea)();

  // Play-screen services the menus use.
  void (*SetScreenBrightness)(int level);
  void (*DrawScreenFrameLayer)();

  // Overlay mains by mode 1..11 (0, the auto-load overlay, is the executive's own); null when
  // the overlay is not built.
  int (*OverlayMains[12])();
};

extern ScreenLinks screenLinks;

// Every slot back to its start value.
void ResetScreenLinks();
