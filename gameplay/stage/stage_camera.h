// The dance-stage camera: every eight beats it takes a new shot ("move") of one dancer or of
// both, drawn from two weighted pattern tables, and glides its look-at point and eye there in
// stage units; which dancers it films follows the players' life gauges. It hands the view to
// the scene every frame.
#pragma once

#include <array>
#include <cstdint>

#include "gameplay/stage/scene_calls.h"

constexpr int kSingleMoveCount = 18;
constexpr int kPairMoveCount = 15;
constexpr int kSinglePatternCount = 67;
constexpr int kPairPatternCount = 61;

// Camera flag bits.
constexpr uint16_t kCameraClose = 1 << 1;
constexpr uint16_t kCameraLookAtArrived = 1 << 3;
constexpr uint16_t kCameraEyeArrived = 1 << 4;
constexpr uint16_t kCameraNear = 1 << 5;

struct CameraPointRef {
  int16_t a, b, w;  // element A, element B (-1 none), weight of A (4096 = A only)
};

struct SingleCameraMove {
  uint16_t flags;  // bit 0 linear glide, bit 3 end eye turned with the view
  int16_t speed;
  int16_t spare;
  int16_t next;  // >= 0: the move that continues after the start
  CameraPointRef point[2];
  int16_t offset[2][4];
  int16_t angles[4];
  int16_t distance;
  int16_t nearDepth;
  int16_t endAngles[4];
  int32_t endLength;
};

struct PairCameraMove {
  uint16_t flags;
  int16_t speed;
  int16_t next;
  int16_t weight;  // 4096 = player 1's point only
  int16_t yScale;
  int16_t yMode;
  int16_t xOffset;
  int16_t yValue;
  int16_t zOffset;
  int16_t spare;
  int16_t angles[4];
  int32_t distance;
  int16_t endAngles[4];
  int32_t endLength;
};

struct StageCameraState {
  uint16_t flags;
  uint16_t moving;  // 1: the eye travels from eyeStart to eyeEnd over the block
  int16_t move;
  int16_t cls;  // 0 film player 1, 1 player 2, 2 both with player 1 ahead, 3 both with player 2
  int32_t newMove;
  int32_t block;  // eight-beat block of the current move
  int16_t dir[3];
  int32_t eyeStart[3];
  int32_t eyeEnd[3];
};

extern GsRVIEW2 StageView;
extern StageCameraState stageCamera;
extern const SingleCameraMove kSingleCameraMoves[kSingleMoveCount];
extern const PairCameraMove kPairCameraMovesA[kPairMoveCount];
extern const PairCameraMove kPairCameraMovesB[kPairMoveCount];
// The pattern tables: 0 empty, the low five bits a move, bit 5 a moving eye. They hold their
// first order from the program's start; each pick swaps the entry it took to the front, so the
// order changes over the run.
extern std::array<uint8_t, kSinglePatternCount> singleCameraPatterns;
extern std::array<uint8_t, kPairPatternCount> pairCameraPatterns;

// The pattern tables back in their first order (tests).
void ResetCameraPatterns();

void InitStageCamera();
void UpdateStageCamera();

// The steps, for the stage and its tests.
int ChooseCameraClass();
int PickCameraPattern(int cls);
void StartCameraMove(int cls, int move);
void ContinueCameraMove(int cls, int move, int progress);
int32_t CameraStepLength(const int32_t delta[3], int speed, uint16_t arrivedBit, bool linear);
