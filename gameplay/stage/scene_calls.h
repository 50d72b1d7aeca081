// The console-style camera and light calls the stage code uses, done on scene 0 of the
// graphics object: the view record in stage units, the flat light and the ambient colour.
// Lights are taken from the pool anew every frame; the frame tick frees them all.
#pragma once

#include <cstdint>

struct Light;

struct GsCOORDINATE2;

// The view: eye and look-at point in stage units, roll and parent (neither is used here).
struct GsRVIEW2 {
  int32_t vpx, vpy, vpz;
  int32_t vrx, vry, vrz;
  int32_t rz;
  GsCOORDINATE2* super;
};

// A directional light: direction and colour.
struct GsF_LIGHT {
  int32_t vx, vy, vz;
  uint8_t r, g, b;
};

// Stage units to platform units, and the height the stage's origin is lifted to.
constexpr float kStageUnit = 0.0063031833f;
constexpr float kStageLift = 15.25f;

// Scene 0's eye and look-at from the view; 1.
int GsSetRefView2(const GsRVIEW2* view);
// One directional light from the flat light in scene 0; id is not used; 0.
int GsSetFlatLight(int id, const GsF_LIGHT* light);
// Stores the ambient colour the dancer layer's ambient light takes (4096 = 1.0 per channel).
void GsSetAmbient(int r, int g, int b);
// The stored ambient colour, per channel r, g, b.
const float* GetStageAmbient();
void SetStageAmbient(float r, float g, float b);

// A light from the pool, initialised and visible; null when the pool has none free.
Light* NewSceneLight();

// Stands for console calls and hooks that have nothing to do here: ignores its arguments, 0.
int ReturnZero(...);
