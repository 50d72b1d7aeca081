// The attract sequence's dancer scene: a dancer on the dance panel, instruction sprites over a
// scrolling tiled background and the play field flashing a short built-in step pattern, driven
// by a timeline script of {handler, argument} steps. The scene borrows the player records'
// dance-stage fields and both chart lists, which the next session rebuilds.
#pragma once

#include <cstdint>

#include "gameplay/stage/scene_calls.h"

struct PlayerRecord;
struct AttractScene;

// One timeline step; a null handler ends the script. A handler returns the step to go on with,
// or null for the one after it.
struct TimelineStep {
  const TimelineStep* (*handler)(AttractScene& scene, const TimelineStep* self);
  const void* argument;
};

struct AttractCameraMover {
  GsRVIEW2* view;
  int32_t endEye[3], endRef[3], endRoll;
  int32_t startEye[3], startRef[3], startRoll;
  int32_t framesLeft, totalFrames;
};

struct AttractSprite {
  void (*callback)(AttractScene& scene, int index);
  int32_t frame;
  uint8_t enabled;
};

// Where one picture of the scene goes: x, y, width, height, depth, flags (1 additive).
struct AttractPlacement {
  int16_t x, y, w, h, depth, flags;
};

constexpr int kAttractSpriteCount = 9;
constexpr int kAttractPlacementCount = 12;
constexpr int kAttractChartEntries = 17;
constexpr int kAttractDancerMotions = 5;

struct AttractScene {
  AttractCameraMover camera;
  AttractSprite sprites[kAttractSpriteCount];
  AttractPlacement placements[kAttractPlacementCount];
  struct {
    int32_t clock;
    uint8_t running;
    uint8_t paused;
  } chartClock;
  struct {
    PlayerRecord* player;  // player 2
    int32_t copied;        // from player 1's dance-stage block
    int32_t spare[8];
    int32_t verticalOffset;
    int32_t keptValue;    // player 2's dance-stage value before the last move
    int32_t motionValue;  // the dancer's motion, 0..4
    uint8_t mode;
    uint8_t effect;
    uint8_t savedDancer;
  } second;
  int32_t scriptValues[3];
  struct {
    PlayerRecord* player;  // player 1
    int32_t frame;
    uint8_t pattern[20];
    uint8_t on;
    uint8_t blinkMode;  // 0 steady, 1 and 2 two patterns alternating every 16 frames
    uint8_t savedDancer;
  } lamps;
  uint8_t effectFlags[4];
  struct {
    const TimelineStep* current;
    uint32_t startFrame;
    int32_t waitFrames;
    AttractScene* owner;
  } timeline;
  uint16_t lampFlags;
  uint8_t variant;
  GsRVIEW2 view;
};

// The script the scene runs.
extern const TimelineStep AttractTimeline[];

void InitAttractDancerScene(AttractScene* scene, int dancerIndex);
// 1 once the script has ended (nothing drawn then), else 0 after drawing the frame.
int UpdateAttractDancerScene(AttractScene* scene);
void ExitAttractDancerScene(AttractScene* scene);

// 1 when the script ended.
int RunTimeline(AttractScene* scene);
// The view goes from where it is to the given eye and reference point (null keeps the current
// one) over `frames` frames.
void CameraMoveTo(AttractCameraMover* camera, const int32_t* eye, const int32_t* reference,
                  int32_t roll, int32_t frames);
// One frame of the camera move; true while it still moves.
bool StepCameraMover(AttractCameraMover* camera);

void BuildAttractCharts();
void StepAttractCharts(AttractScene* scene);
