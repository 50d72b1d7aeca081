/*
 * Runs two screen transitions, a fade level and a sliding shutter, each a small state machine in
 * one shared record. A start call picks the mode and the step functions move it on. For the
 * shutter, ShutterStep turns the frame count into positions, ShutterDraw queues tiles from them
 * and ShutterTick advances the count, so a step must come before the draw that shows it. The fade
 * only produces a level here; nothing in this code draws it.
 */
#include "runtime/screens/fades.h"

#include <algorithm>

#include "pc_psx/sound_effects.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"

FadeRecord fadeRecord;
FadeRecord* const Fade = &fadeRecord;
ShutterRecord shutterRecord;
ShutterRecord* const Shutter = &shutterRecord;
int32_t ShutterSoundFlag = 0;

namespace {
constexpr uint8_t kDefaultFadeStep = 8;
constexpr uint32_t kBarFrames = 12;
constexpr uint32_t kPanelFrames = 24;
constexpr int32_t kShutterDepth = 1;
}  // namespace

void ResetFades() {
  fadeRecord = FadeRecord{};
  shutterRecord = ShutterRecord{};
  ShutterSoundFlag = 0;
}

void FadeInit() {
  *Fade = FadeRecord{};
  Fade->inStep = kDefaultFadeStep;
  Fade->outStep = kDefaultFadeStep;
}

// A step of 0 selects the default. The level is left alone until the next FadeStep, which sets it
// to 0.
void FadeInStart(int step) {
  Fade->inStep = step == 0 ? kDefaultFadeStep : static_cast<uint8_t>(step);
  Fade->mode = kFadeInStart;
}

// Falls from whatever level is current, so a fade-out may interrupt a fade-in halfway.
void FadeOutStart(int step) {
  Fade->outStep = step == 0 ? kDefaultFadeStep : static_cast<uint8_t>(step);
  Fade->mode = kFadeFalling;
}

void FadeStep() {
  FadeRecord& f = *Fade;
  switch (f.mode) {
    case kFadeInStart:
      f.level = 0;
      f.mode = kFadeRising;
      break;
    case kFadeRising:
      // With step 8, sixteen rising steps reach 128. Other steps may end higher: 50 gives 50, 100,
      // 150.
      f.level = static_cast<uint8_t>(f.level + f.inStep);
      if (f.level >= 128) f.mode = kFadeFull;
      break;
    case kFadeFalling:
      // Compared before subtracting so the unsigned level cannot wrap: level 5 with step 8 becomes
      // 0.
      f.level = f.level > f.outStep ? static_cast<uint8_t>(f.level - f.outStep) : 0;
      if (f.level == 0) f.mode = kFadeDone;
      break;
    default:
      break;
  }
}

void ShutterInit(int topHeight, int bottomHeight) {
  *Shutter = ShutterRecord{};
  Shutter->topHeight = static_cast<uint16_t>(topHeight);
  Shutter->bottomHeight = static_cast<uint16_t>(bottomHeight);
}

// Clears only its own flag; closed keeps its value until the next close or reset.
void ShutterOpenStart() {
  Shutter->frame = 0;
  Shutter->mode = kShutterOpening;
  Shutter->opened = 0;
}

void ShutterCloseStart() {
  Shutter->frame = 0;
  Shutter->mode = kShutterClosing;
  Shutter->closed = 0;
}

void ShutterStep() {
  ShutterRecord& s = *Shutter;
  const uint32_t w = static_cast<uint32_t>(GetMainState()->screenWidth);
  uint32_t base = 0;
  if (s.mode == kShutterOpening) {
    s.barPhase = s.frame;
    s.panelPhase = s.frame;
    if (s.panelPhase >= kPanelFrames) {
      s.opened = 1;
      s.mode = kShutterOpen;
    }
  } else if (s.mode == kShutterClosing) {
    // Clamped because the frame count may run on while the shutter stays closed.
    s.barPhase = std::min(s.frame, kBarFrames);
    s.panelPhase = std::min(s.frame, kPanelFrames);
    base = w;
    // The mode stays closing, so the closed shutter keeps covering the screen.
    if (s.panelPhase >= kPanelFrames) s.closed = 1;
  }
  // The panel waits until the bars have finished their 12 frames.
  const uint32_t panelRun = s.panelPhase > kBarFrames ? s.panelPhase - kBarFrames : 0;
  // X is measured from the screen centre. At width 320, opening moves the bars from -160 to -480
  // by frame 12, then the panel from -160 to 160 by frame 24; closing brings the bars in from 160
  // and the panel from -480, both to -160. The unsigned difference may wrap, and the cast to
  // int32_t makes it negative again.
  s.barX = static_cast<int16_t>(static_cast<int32_t>(base - (s.barPhase * w) / kBarFrames) -
                                static_cast<int32_t>(w / 2));
  s.panelX = static_cast<int16_t>(static_cast<int32_t>((w * panelRun) / kBarFrames) -
                                  static_cast<int32_t>(w / 2) - static_cast<int32_t>(base));
}

void ShutterDraw() {
  const ShutterRecord& s = *Shutter;
  if (s.mode == kShutterIdle || s.mode == kShutterOpen) return;
  const MainState* ms = GetMainState();
  const int w = ms->screenWidth;
  const int h = ms->screenHeight;
  // While opening, the bars are dropped after frame 12, being fully off screen; while closing, the
  // clamp keeps them drawn.
  if (s.barPhase <= kBarFrames) {
    AddTile(s.barX, -h / 2, w, s.topHeight, 0, 0, 0, 0, kShutterDepth);
    AddTile(s.barX, h / 2 - s.bottomHeight, w, s.bottomHeight, 0, 0, 0, 0, kShutterDepth);
  }
  if (s.panelPhase <= kPanelFrames) {
    AddTile(s.panelX, s.topHeight - h / 2, w, h - s.topHeight - s.bottomHeight, 0, 0, 0, 0,
            kShutterDepth);
  }
}

void ShutterTick() {
  Shutter->frame += 1;
}

void ShutterSoundOn() {
  ShutterSoundFlag = 1;
}

void ShutterSoundOff() {
  ShutterSoundFlag = 0;
}

// Matches exact frames, so it should run once per tick: a second call on the same frame plays the
// sound again. Frame 16 falls during the panel's movement.
void ShutterSoundHook() {
  if ((Shutter->frame == 1 || Shutter->frame == 16) && ShutterSoundFlag == 1)
    PlaySound(kSoundShutter);
}
