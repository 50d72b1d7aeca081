// The dancer layer: turns the current dancers into model objects with their textures, steps
// their one-bar motions every frame at the song's tempo with a changing expression, and lights
// them; the attract scene's dancer on its dance panel; and the staff roll's dancer viewer.
#pragma once

#include <cstdint>

struct DancerLayerState {
  float tempoFactor;    // beats per minute / 120
  int32_t motionClock;  // motion frames since the tempo was set, as of the last step
  int32_t frameStep;    // motion frames to advance this frame
  uint16_t lastFrameClock;
  int32_t attractPhase;
  int32_t attractLastMotion;
  int32_t viewerState;
  uint8_t viewerPulseFalling;
  float viewerPulseLevel;
  uint8_t viewerAutoTurn;
};

extern DancerLayerState dancerLayer;

// Tempo 120, clock 0, frame step 1, ambient black, viewer and attract dancer at their start.
void ResetDancerLayer();

// Tempo factor = bpm / 120; the motion clock starts again.
void SetDancerTempo(int bpm);
// This frame's frame step from the frame clock.
void AdvanceDancerClock();

void LoadDancer(int position);
void ReleaseDancer(int position);
void ReleaseDancerPair();

// The play stage: load and place both dancers; each frame step, add them and the ambient light.
void LoadStageDancers();
void PlaceStageDancer(int position);
void UpdateStageDancers();
void AnimateStageDancer(int position);
// The light the ambient colour makes: along the view, diffuse the colour, light ambient twice it.
void AddDancerAmbientLight();

// The attract scene's dancer: drawn anew and set to tempo 120; one frame of it; its panel.
void PickAttractDancer();
void UpdateAttractDancer(int motionIndex, bool paused);
int LoadDancePanel(int position);
// Both attract objects released (the dancer and its panel share the positions).
void ReleaseAttractDancers();

// The staff roll's viewer; 0 while running, 1 when there is nothing to show, 3 after the end.
int RunDancerViewer(int flag);
