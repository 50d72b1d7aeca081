// The dance stage behind the play field: the players' dancers placed on the stage, three
// coloured lights and an ambient light that follow the music and the players' life gauges,
// and the order of the stage's work each frame. The play screen sets it up when play starts,
// updates it every frame the dancers show, and closes it when play ends.
#pragma once

#include <cstdint>

#include "gameplay/stage/scene_calls.h"

struct StageLightsRecord {
  GsF_LIGHT light[3];
  uint16_t ambient[3];  // 4096 = 1.0
};

extern StageLightsRecord StageLights;

// Set-up, in this order.
void InitStageView();
void InitStageLights();
void InitStageDancers();

// One frame of the stage: the dancers, the lights, then the camera (which stands still in the
// stage-end scene after a game over).
void UpdateStage();
void UpdateStageLights();

// Releases both dancers.
void CloseStage();
