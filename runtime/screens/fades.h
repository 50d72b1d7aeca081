// The two page transitions of the overlays and menus: a brightness fade (a level the screens
// draw with, 128 normal) and a shutter wipe (black bars that slide over the screen and off
// again), each one global record stepped once per frame by the running screen.
#pragma once

#include <cstdint>

enum FadeMode : uint8_t {
  kFadeIdle = 0,
  kFadeInStart = 1,
  kFadeRising = 2,
  kFadeFull = 3,
  kFadeFalling = 4,
  kFadeDone = 5,
};

struct FadeRecord {
  uint8_t mode;
  uint8_t level;  // 0 dark; the first value not below 128 when full
  uint8_t inStep;
  uint8_t outStep;
};

enum ShutterMode : uint8_t {
  kShutterIdle = 0,
  kShutterOpening = 1,
  kShutterClosing = 2,
  kShutterOpen = 3,
};

struct ShutterRecord {
  uint32_t frame;       // frames since the motion started
  uint32_t barPhase;    // 0..12
  uint32_t panelPhase;  // 0..24
  uint16_t topHeight;
  uint16_t bottomHeight;
  int16_t barX;    // left edge of the top and bottom bars
  int16_t panelX;  // left edge of the middle panel
  uint8_t mode;
  uint8_t opened;
  uint8_t closed;
};

extern FadeRecord fadeRecord;
extern FadeRecord* const Fade;
extern ShutterRecord shutterRecord;
extern ShutterRecord* const Shutter;
// 1 makes the overlays' shutter-sound hook click.
extern int32_t ShutterSoundFlag;

void FadeInit();
void FadeInStart(int step);
void FadeOutStart(int step);
void FadeStep();

void ShutterInit(int topHeight, int bottomHeight);
void ShutterOpenStart();
void ShutterCloseStart();
void ShutterStep();
void ShutterDraw();
void ShutterTick();
void ShutterSoundOn();
void ShutterSoundOff();
void ShutterSoundHook();

// Both records and the sound flag back to zero (tests).
void ResetFades();
