// The developer menu: starts any mode overlay directly and offers memory-card, link-data and
// message test tools. It is top-level mode 32, which no screen of the normal flow sets; the
// program's development switch enters it once after start-up. Leaving it goes to the display
// set-up and from there into the game. Input is the pad-word view: Start confirms, Select
// backs out, the arrows move.
#pragma once

#include <cstdint>

constexpr int kDebugMenuItemCount = 21;

enum DebugMenuState : uint8_t {
  kDebugStart = 0,
  kDebugPrepare = 1,
  kDebugMenu = 2,
  kDebugLeave = 254,
};

struct DebugMenuItem {
  const char* label;
  uint8_t state;
};
extern const DebugMenuItem DebugMenuItems[kDebugMenuItemCount];

struct DebugMenuRecord {
  uint8_t state;
  uint8_t cursor;  // 0..20
  uint32_t frameCounter;
  uint8_t overlayRequested;
  uint8_t toolStep;  // the current tool's sub-state; 255 leaves the tool
  uint8_t toolCursor;
  int32_t counters[4];
  int32_t lastResult;  // the last card wait or job result the tool shows
  uint16_t holdFrames;
};
extern DebugMenuRecord debugMenu;

// One step a frame; true in the frame it leaves (the game mode is then 16).
bool DebugMenu();

// "D INFO": every line of the information messages that have pictures earned, as new.
void EarnAllInformation();

// "D LINK"'s test image: the directory and every section filled (16384 bytes).
void BuildLinkTestImage(uint8_t* image);

void ResetDebugMenu();
