// The title and attract sequence: the logos, the title picture, the dancer show and a demo
// play of a built-in song, over and over until a player presses start; and the caution picture
// shown before endless mode and a game. A small state machine of its own, stepped by the screen
// machine's attract state.
#pragma once

#include <cstdint>

#include "frontend/attract_logos.h"
#include "gameplay/stage/attract_scene.h"

enum class AttractState : int32_t {
  Logos = 0,
  SongListReset = 3,
  Title = 4,
  DemoPlay = 5,
  DemoPreparation = 6,
  DancerShow = 7,
  EndOfCycle = 8,
};
constexpr int kAttractStateCount = 9;  // 1 and 2 are never entered

// The screen machine's attract record, kept in its work area.
struct AttractRecord {
  int32_t state;
  int32_t cycle;  // 0 on entry, not advanced
  AttractScene scene;
  uint8_t demoSong;  // 1 when the demo play's enter found a song to play
};

// Module state: the start-enabled flag survives every attract run (it starts 0 at program
// start); the logo sub-state 0..17.
struct AttractGlobals {
  int32_t startEnabled;
  int32_t logoStep;
};
extern AttractGlobals attractGlobals;

// The demo's songs when the base edition is active, by key.
constexpr int kAttractDemoKeyCount = 12;
extern const int16_t AttractDemoKeys[kAttractDemoKeyCount];

void EnterAttract(void* record);
void RunAttract(void* record);
void LeaveAttract(void* record);
int IsAttractStartEnabled();

// The title pack: load job 5 with the title, menu and caution pictures; its VRAM released.
void StartTitleLoadJob();
void ReleaseTitleVram();
void DrawTitleImage(int brightness);
// The caution picture: uploaded when the title pack is the pack loaded last; drawn full screen.
int UploadCautionImages();
void DrawCautionScreen(int brightness);

// The module state back to program start (tests).
void ResetAttract();
