/*
 * Films the dancers in a series of table-driven shots, chosen as player 1's display position moves
 * on. UpdateStageCamera decides who is filmed, picks a pattern when the position enters a new
 * block of 8192, then either cuts with StartCameraMove or follows with ContinueCameraMove, and
 * passes the view to GsSetRefView2. StageView and stageCamera carry over between updates, so each
 * follow step starts from the eye and look-at of the last one. InitStageCamera marks a new move,
 * which makes the next update a cut. Weights, matrices and directions are fixed point with 4096 as
 * 1.0.
 */
#include "gameplay/stage/stage_camera.h"

#include <algorithm>
#include <array>
#include <utility>

#include "gameplay/play/player_records.h"
#include "pc_psx/geometry.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/game_rand.h"

// The one view record, in stage units: SetEye and SetLookAt change it, and Eye and LookAt read it
// back as the starting point of the next step.
GsRVIEW2 StageView;
// What a shot carries from one update to the next: its move and class, the stored eye path, the
// arrival and closeness flags and the current block.
StageCameraState stageCamera;

// clang-format off
const SingleCameraMove kSingleCameraMoves[kSingleMoveCount] = {
    {12, 4, 4, -1, {{1, -1, 4096}, {17, -1, 4096}}, {{0, -900, 0, 0}, {0, 0, 0, 0}}, {0, 0, 0, 0}, 4000, 3000, {0, 290, 0, 0}, 9000},
    {8, 4, 4, -1, {{1, -1, 4096}, {1, -1, 4096}}, {{0, -1000, 0, 0}, {0, -1000, 0, 0}}, {512, 800, 0, 0}, 3000, 0, {0, 300, 0, 0}, 9000},
    {0, 4, 4, -1, {{1, -1, 4096}, {1, -1, 4096}}, {{0, -1300, 0, 0}, {0, -1300, 0, 0}}, {-512, 1900, 0, 0}, 3000, 0, {1024, 0, 0, 0}, 9000},
    {4, 4, 4, -1, {{2, 17, 1024}, {2, 17, 1024}}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, {-24, 30, 0, 0}, 1700, 0, {1024, 0, 0, 0}, 6000},
    {0, 4, 4, -1, {{1, -1, 4096}, {1, -1, 4096}}, {{0, -1000, 0, 0}, {0, -1000, 0, 0}}, {-512, 2848, 0, 0}, 3500, 0, {1024, 0, 0, 0}, 7000},
    {8, 4, 4, -1, {{1, -1, 4096}, {17, -1, 4096}}, {{0, -900, 0, 0}, {0, 0, 0, 0}}, {0, 100, 0, 0}, 5000, 3000, {0, 300, 0, 0}, 9000},
    {12, 4, 4, -1, {{1, -1, 4096}, {1, -1, 4096}}, {{0, -300, 0, 0}, {0, -300, 0, 0}}, {0, 1024, 0, 0}, 2200, 0, {0, 700, 0, 0}, 7000},
    {8, 4, 4, -1, {{17, -1, 4096}, {1, -1, 4096}}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, {900, 100, 0, 0}, 2200, 0, {300, 200, 0, 0}, 8000},
    {12, 4, 4, -1, {{17, -1, 4096}, {17, -1, 4096}}, {{0, -100, 0, 0}, {0, -100, 0, 0}}, {0, 0, 0, 0}, 1400, 0, {555, 512, 0, 0}, 5000},
    {8, 4, 4, -1, {{2, 17, 1024}, {2, 17, 1024}}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, {-24, 160, 0, 0}, 3000, 0, {160, 320, 160, 0}, 7000},
    {8, 4, 4, -1, {{2, 17, 1024}, {2, 17, 1024}}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, {476, 0, 0, 0}, 4000, 0, {100, -220, 100, 0}, 7000},
    {8, 4, 4, -1, {{2, 17, 1024}, {2, 17, 1024}}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, {-524, 0, 0, 0}, 2000, 0, {2048, 0, 0, 0}, 4000},
    {8, 4, 4, -1, {{2, 17, 1024}, {2, 17, 1024}}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, {-24, 3072, 0, 0}, 2000, 0, {0, 340, 0, 0}, 7000},
    {0, 4, 4, 14, {{2, -1, 4096}, {2, -1, 4096}}, {{0, -100, 0, 0}, {0, -100, 0, 0}}, {0, 0, 0, 0}, 1000, 0, {0, 1024, 0, 0}, 30000},
    {1, 255, 4, -1, {{2, -1, 4096}, {2, -1, 4096}}, {{0, -100, 0, 0}, {0, -100, 0, 0}}, {0, 0, 0, 0}, 30000, 0, {0, 1024, 0, 0}, 30000},
    {0, 4, 4, 16, {{1, -1, 4096}, {1, -1, 4096}}, {{0, -300, 0, 0}, {0, -300, 0, 0}}, {0, 0, 0, 0}, 1000, 0, {1024, 0, 0, 0}, 9000},
    {5, 16, 16, -1, {{17, -1, 4096}, {17, -1, 4096}}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, {0, 0, 0, 0}, 1000, 0, {0, 300, 300, 0}, 9000},
    {4, 4, 4, -1, {{1, -1, 4096}, {1, -1, 4096}}, {{0, -900, 0, 0}, {0, -900, 0, 0}}, {-104, 0, 0, 0}, 5200, 0, {-200, 100, 0, 0}, 9000},
};

// The pair shots for class 2. The weight is player 1's share of the look-at point, so 4096 looks
// at player 1 alone and 2048 at the middle.
const PairCameraMove kPairCameraMovesA[kPairMoveCount] = {
    {8, 4, -1, 2048, 2048, 0, 0, -1000, 0, 0, {0, 2048, 0, 0}, 4000, {120, 480, 0, 0}, 8000},
    {8, 4, -1, 2048, 2048, 0, 0, -1000, 0, 0, {0, 1600, 0, 0}, 4000, {120, 480, 0, 0}, 8000},
    {0, 4, -1, 4096, 3072, 3, 0, 0, 0, 0, {-512, 2756, 0, 0}, 3200, {3072, 0, 0, 0}, 8000},
    {8, 4, -1, 2048, 2048, 0, 0, -1000, 0, 0, {512, 1800, 0, 0}, 4600, {400, 0, 0, 0}, 9000},
    {8, 4, -1, 2048, 2048, 0, 0, -1000, 0, 0, {512, 1100, 0, 0}, 4600, {500, 0, 0, 0}, 9000},
    {8, 4, -1, 3840, 3072, 3, 0, 0, 0, 0, {0, 2048, 0, 0}, 4000, {60, 600, 0, 0}, 10000},
    {0, 4, -1, 4096, 2048, 3, 0, 0, 0, 0, {512, 2656, 0, 0}, 3000, {1024, 0, 0, 0}, 8000},
    {8, 4, -1, 2148, 2048, 0, 0, -1000, 0, 0, {0, 2048, 0, 0}, 6500, {-200, 400, 0, 0}, 12000},
    {8, 4, -2, 2048, 2048, 0, 0, -200, 0, 0, {0, 2848, 0, 0}, 2600, {200, 2048, 0, 0}, 5000},
    {0, 4, -1, 4096, 3840, 3, 0, 0, 0, 0, {-128, -1100, 0, 0}, 2500, {3072, 0, 0, 0}, 6000},
    {8, 4, -1, 2148, 2048, 0, 0, -1000, 0, 0, {-512, 2048, 0, 0}, 4600, {0, 380, 200, 0}, 9000},
    {8, 4, -1, 2148, 2048, 0, 0, -1000, 0, 0, {-512, 1600, 0, 0}, 4600, {-200, 380, 80, 0}, 9000},
    {1, 255, 13, 2248, 2048, 0, 0, -1000, 0, 0, {0, 2648, 0, 0}, 1000, {300, 2048, 300, 0}, 6000},
    {1, 255, -1, 2248, 2048, 0, 0, -1000, 0, 0, {0, 2648, 0, 0}, 30000, {300, 2048, 300, 0}, 6000},
    {8, 4, -1, 2048, 2048, 0, 0, -1000, 0, 0, {0, 2048, 0, 0}, 5000, {-200, 100, 0, 0}, 1000},
};

// The pair shots for class 3, matched row for row with table A: the weights of the two rows add up
// to 4096, and height mode 3 there is mode 4 here. Keep the rows paired, because a running shot
// can change between the tables while its move index stays the same.
const PairCameraMove kPairCameraMovesB[kPairMoveCount] = {
    {8, 4, -1, 2048, 2048, 0, 0, -1000, 0, 0, {0, 2048, 0, 0}, 4000, {120, -480, 0, 0}, 8000},
    {8, 4, -1, 2048, 2048, 0, 0, -1000, 0, 0, {0, 2448, 0, 0}, 4000, {120, -480, 0, 0}, 8000},
    {0, 4, -1, 0, 3072, 4, 0, 0, 0, 0, {-512, -2756, 0, 0}, 3200, {3072, 0, 0, 0}, 8000},
    {8, 4, -1, 2048, 2048, 0, 0, -1000, 0, 0, {512, -1800, 0, 0}, 4600, {400, 0, 0, 0}, 9000},
    {8, 4, -1, 2048, 2048, 0, 0, -1000, 0, 0, {512, -1100, 0, 0}, 4600, {500, 0, 0, 0}, 9000},
    {8, 4, -1, 256, 3072, 4, 0, 0, 0, 0, {0, 2048, 0, 0}, 4000, {60, -600, 0, 0}, 10000},
    {0, 4, -1, 0, 2048, 4, 0, 0, 0, 0, {512, -2656, 0, 0}, 3000, {1024, 0, 0, 0}, 8000},
    {8, 4, -1, 1948, 2048, 0, 0, -1000, 0, 0, {0, 2048, 0, 0}, 6500, {-200, -400, 0, 0}, 12000},
    {8, 4, -2, 2048, 2048, 0, 0, -200, 0, 0, {0, -2848, 0, 0}, 2600, {200, 2048, 0, 0}, 5000},
    {0, 4, -1, 0, 3840, 4, 0, 0, 0, 0, {-128, 1100, 0, 0}, 2500, {3072, 0, 0, 0}, 6000},
    {8, 4, -1, 1948, 2048, 0, 0, -1000, 0, 0, {-512, 2048, 0, 0}, 4600, {0, -380, 200, 0}, 9000},
    {8, 4, -1, 1948, 2048, 0, 0, -1000, 0, 0, {-512, -1600, 0, 0}, 4600, {-200, -380, 80, 0}, 9000},
    {1, 255, 13, 1848, 2048, 0, 0, -1000, 0, 0, {0, 2048, 0, 0}, 1000, {300, 0, 2048, 0}, 6000},
    {1, 255, -1, 1848, 2048, 0, 0, -1000, 0, 0, {0, 2048, 0, 0}, 30000, {300, 0, 2048, 0}, 6000},
    {8, 4, -1, 2048, 2048, 0, 0, -1000, 0, 0, {0, 2048, 0, 0}, 5000, {-200, -200, 0, 0}, 1000},
};
// clang-format on

namespace {

// A pattern value and the number of table slots it fills; more slots make it more likely to be
// drawn.
struct Run {
  uint8_t value;
  int count;
};

// Bit 5 of a value asks for the stored eye path and the low five bits are the move: 0x29 is move 9
// with the path, 9 the same move without it. 0 marks a slot that picking steps over, so move 0 is
// reached through 0x20.
constexpr Run kSingleRuns[] = {{0, 9},    {1, 4},    {2, 4},    {3, 4},    {4, 4},    {5, 5},
                               {6, 1},    {7, 1},    {8, 3},    {9, 4},    {0x20, 3}, {0x21, 2},
                               {0x22, 3}, {0x23, 2}, {0x24, 3}, {0x25, 2}, {0x26, 1}, {0x27, 2},
                               {0x28, 3}, {0x29, 3}, {0x2A, 2}, {0x2B, 2}};
constexpr Run kPairRuns[] = {{0, 9},    {2, 4},    {3, 4},    {5, 4},    {6, 4},    {7, 2},
                             {8, 1},    {9, 5},    {10, 3},   {0x20, 4}, {0x22, 4}, {0x23, 4},
                             {0x25, 3}, {0x26, 2}, {0x27, 3}, {0x28, 1}, {0x29, 2}, {0x2A, 2}};

// The table in its first order; a run list that does not fill it exactly is a build error.
template <size_t N, size_t M>
constexpr std::array<uint8_t, N> Expand(const Run (&runs)[M]) {
  std::array<uint8_t, N> table{};
  size_t i = 0;
  for (const Run& r : runs) {
    for (int k = 0; k < r.count; ++k) {
      // Reaching a throw while the constant is being worked out is what stops the build.
      if (i == N) throw "pattern runs overfill their table";
      table[i++] = r.value;
    }
  }
  if (i != N) throw "pattern runs leave their table short";
  return table;
}

constexpr std::array<uint8_t, kSinglePatternCount> kSingleFirstOrder =
    Expand<kSinglePatternCount>(kSingleRuns);
constexpr std::array<uint8_t, kPairPatternCount> kPairFirstOrder =
    Expand<kPairPatternCount>(kPairRuns);

}  // namespace

// Filled for the whole run from the program's start: the stage never sets them up.
std::array<uint8_t, kSinglePatternCount> singleCameraPatterns = kSingleFirstOrder;
std::array<uint8_t, kPairPatternCount> pairCameraPatterns = kPairFirstOrder;

namespace {

struct Vec {
  int32_t x, y, z;
};

// The player is cut to 0 or 1, but e is not checked here: P and W test it before they call.
const StageElement& Element(int player, int e) {
  return playerRecords[player & 1].danceStage.elements[e];
}
// World position of a reference element; element -1 is the origin.
Vec P(int player, int e) {
  if (e < 0 || e >= kStageElementCount) return {0, 0, 0};
  const int32_t* t = Element(player, e).world.t;
  return {t[0], t[1], t[2]};
}
const MATRIX& W(int player, int e) {
  static const MATRIX identity = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, 0, {0, 0, 0}};
  if (e < 0 || e >= kStageElementCount) return identity;
  return Element(player, e).world;
}
// Applies only the turn, not the matrix's translation. The products are summed in 64 bits and then
// divided by 4096.
Vec Rotate(const MATRIX& m, const int16_t v[3]) {
  int32_t out[3];
  for (int i = 0; i < 3; ++i) {
    int64_t s = static_cast<int64_t>(m.m[i][0]) * v[0] + static_cast<int64_t>(m.m[i][1]) * v[1] +
                static_cast<int64_t>(m.m[i][2]) * v[2];
    out[i] = static_cast<int32_t>(s >> 12);
  }
  return {out[0], out[1], out[2]};
}
// Where the matrix turns the z axis, 4096 long for a pure rotation, so that Scaled with a distance
// gives an offset of that length.
Vec ThirdColumn(const MATRIX& m) {
  return {m.m[0][2], m.m[1][2], m.m[2][2]};
}
Vec Scaled(Vec v, int32_t k) {
  return {static_cast<int32_t>((static_cast<int64_t>(v.x) * k) >> 12),
          static_cast<int32_t>((static_cast<int64_t>(v.y) * k) >> 12),
          static_cast<int32_t>((static_cast<int64_t>(v.z) * k) >> 12)};
}
Vec Add(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec Sub(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
MATRIX Rot(const int16_t angles[3]) {
  SVECTOR r{angles[0], angles[1], angles[2], 0};
  MATRIX m{};
  RotMatrix(&r, &m);
  return m;
}

Vec Eye() {
  return {StageView.vpx, StageView.vpy, StageView.vpz};
}
Vec LookAt() {
  return {StageView.vrx, StageView.vry, StageView.vrz};
}
void SetEye(Vec v) {
  StageView.vpx = v.x, StageView.vpy = v.y, StageView.vpz = v.z;
}
void SetLookAt(Vec v) {
  StageView.vrx = v.x, StageView.vry = v.y, StageView.vrz = v.z;
}

void StoreEyePath(Vec start, Vec end) {
  stageCamera.eyeStart[0] = start.x, stageCamera.eyeStart[1] = start.y;
  stageCamera.eyeStart[2] = start.z;
  stageCamera.eyeEnd[0] = end.x, stageCamera.eyeEnd[1] = end.y, stageCamera.eyeEnd[2] = end.z;
}

// The blend of a record's reference elements plus its offset, turned with element A.
Vec SinglePoint(const SingleCameraMove& m, int k, int player) {
  const CameraPointRef& r = m.point[k];
  Vec a = P(player, r.a), b = P(player, r.b);
  // The weight is a's share: 4096 takes a alone, and 1024 takes a quarter of a and three quarters
  // of b. An element of -1 enters the blend as the origin.
  Vec base{
      static_cast<int32_t>(((4096 - static_cast<int64_t>(r.w)) * b.x + r.w * int64_t{a.x}) >> 12),
      static_cast<int32_t>(((4096 - static_cast<int64_t>(r.w)) * b.y + r.w * int64_t{a.y}) >> 12),
      static_cast<int32_t>(((4096 - static_cast<int64_t>(r.w)) * b.z + r.w * int64_t{a.z}) >> 12)};
  // Without an element a there is no matrix to turn the offset with, so the offset is not used.
  if (r.a == -1) return base;
  Vec p = Add(Add(base, Rotate(W(player, r.a), m.offset[k])), a);
  return {static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), static_cast<int16_t>(p.z)};
}

// The look-at height of a pair shot. Modes 1 to 4 scale the smaller, the larger, player 1's or
// player 2's y of element 17; other modes give the fixed value. A scale of 3072 turns -1600 into
// -1200.
int32_t PairY(const PairCameraMove& m) {
  const int32_t h1 = P(0, 17).y, h2 = P(1, 17).y;
  auto scale = [&](int32_t h) {
    return static_cast<int32_t>((static_cast<int64_t>(m.yScale) * h) >> 12);
  };
  switch (m.yMode) {
    case 1:
      return scale(std::min(h1, h2));
    case 2:
      return scale(std::max(h1, h2));
    case 3:
      return scale(h1);
    case 4:
      return scale(h2);
    default:
      return m.yValue;
  }
}

// Blends the dancers' element 2 in x and z only; the height comes from PairY. With weight 3840, x
// positions 160 and 0 blend to 150 before the offset is added.
Vec PairPoint(const PairCameraMove& m) {
  Vec a = P(0, 2), b = P(1, 2);
  auto mix = [&](int32_t pa, int32_t pb) {
    return static_cast<int32_t>(
        (static_cast<int64_t>(m.weight) * pa + (4096 - static_cast<int64_t>(m.weight)) * pb) >> 12);
  };
  return {mix(a.x, b.x) + m.xOffset, PairY(m), mix(a.z, b.z) + m.zOffset};
}

// Null for a move outside the table, which both callers take as a reason to stop early.
const PairCameraMove* PairMove(int cls, int move) {
  if (move < 0 || move >= kPairMoveCount) return nullptr;
  return cls == 3 ? &kPairCameraMovesB[move] : &kPairCameraMovesA[move];
}
const SingleCameraMove* SingleMove(int move) {
  return move >= 0 && move < kSingleMoveCount ? &kSingleCameraMoves[move] : nullptr;
}
bool IsPairClass(int cls) {
  return cls == 2 || cls == 3;
}
int SinglePlayer(int cls) {
  return cls == 1 ? 1 : 0;
}

// A single shot hides the other dancer. Both flags are written again at each start or follow step,
// so a dancer hidden for distance comes back once the depth test passes.
void SetVisibility(int cls) {
  const bool pair = IsPairClass(cls);
  const int p = SinglePlayer(cls);
  playerRecords[0].dancerVisible = pair || p == 0 ? 1 : 0;
  playerRecords[1].dancerVisible = pair || p == 1 ? 1 : 0;
}

// Depth of a point along the view direction.
int32_t Depth(Vec q, Vec eye, const int16_t dir[3]) {
  Vec d = Sub(q, eye);
  // The direction is 4096 long, so the shifted dot product is a distance in stage units; it is
  // negative behind the eye.
  int64_t s = int64_t{d.x} * dir[0] + int64_t{d.y} * dir[1] + int64_t{d.z} * dir[2];
  return static_cast<int32_t>(s >> 12);
}

// Moves a point towards its target by the length CameraStepLength allows. That call can also set
// the arrived bit, and a length of 0 leaves the point where it is.
Vec Glide(Vec from, Vec target, int speed, uint16_t arrivedBit, bool linear) {
  Vec delta = Sub(target, from);
  const int32_t d[3] = {delta.x, delta.y, delta.z};
  int32_t s = CameraStepLength(d, speed, arrivedBit, linear);
  VECTOR in{delta.x, delta.y, delta.z, 0};
  VECTOR n{};
  VectorNormal(&in, &n);
  return Add(from, Scaled({n.vx, n.vy, n.vz}, s));
}

}  // namespace

// Undoes the swaps that PickCameraPattern makes, so the same random numbers pick the same patterns
// again.
void ResetCameraPatterns() {
  singleCameraPatterns = kSingleFirstOrder;
  pairCameraPatterns = kPairFirstOrder;
}

void InitStageCamera() {
  StageView.vpx = 0, StageView.vpy = -1700, StageView.vpz = 28000;
  StageView.vrx = 0, StageView.vry = -1000, StageView.vrz = 0;
  StageView.rz = 0;
  stageCamera = {};
  // Block 0 is already the current block after the clear, so this flag is what makes the first
  // update start a shot.
  stageCamera.newMove = 1;
  GsSetRefView2(&StageView);
}

// Returns 0 or 1 to film that player alone, and 2 or 3 to film both with player 1 or 2 as the
// leader. When the lives are within 100 of each other the leader is drawn at random, so the result
// can differ between two calls with the same state.
int ChooseCameraClass() {
  const PlayerRecord& p1 = playerRecords[0];
  const PlayerRecord& p2 = playerRecords[1];
  const int m = playModeFlags.mainPlayer & 1;
  const uint8_t style = playerRecords[m].settings.style;
  // In these styles the main player is filmed alone, whatever the lives are.
  if (style == kStyleDouble || style == kStyleSixPanels) return m;
  if (p1.takesPart == 0) return 1;
  if (p2.takesPart == 0) return 0;
  const int diff = p1.life - p2.life;
  int leader;
  if (diff > 100) {
    leader = 0;
  } else if (-diff > 100) {
    leader = 1;
  } else {
    leader = Rand() & 1;
  }
  const int lead = leader == 0 ? diff : -diff;
  // A small lead keeps both dancers in the picture and a large one leaves the leader alone. A lead
  // of 300 gives a single shot at the usual limit of 200, but a pair shot in the versus style.
  const int limit = p1.settings.style == kStyleVersus ? 600 : 200;
  return lead < limit ? leader + 2 : leader;
}

// Draws a slot of the class's table, sets stageCamera.moving from its bit 5 and returns the move.
// The class must be the one the move is then stored with, since single and pair moves index
// different tables.
int PickCameraPattern(int cls) {
  stageCamera.flags = 0;
  const bool pair = IsPairClass(cls);
  uint8_t* table = pair ? pairCameraPatterns.data() : singleCameraPatterns.data();
  const uint32_t size = pair ? kPairPatternCount : kSinglePatternCount;
  uint32_t i = static_cast<uint32_t>(Rand()) % size;
  // Steps on from an empty slot and wraps at the end. The first orders hold nine zeros and the
  // swaps keep that number, so ten steps are enough to get past them.
  for (int tries = 0; table[i] == 0 && tries < 10; ++tries) i = (i + 1) % size;
  const uint8_t entry = table[i];
  stageCamera.moving = (entry >> 5) & 1;
  int move = entry & 31;
  // Swapping changes the order but keeps the contents, so the odds set by the run lists hold while
  // later picks meet a different order.
  std::swap(table[i], table[0]);
  if (pair && (move == 0 || move == 3 || move == 10)) {
    Vec a = P(0, 2), b = P(1, 2);
    int64_t dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    // Dancers more than 2000 units apart get the next row instead, a variant with a different
    // angle; exactly 2000 (squared 4000000) keeps the move.
    if (dx * dx + dy * dy + dz * dz > 4000000) move += 1;
  }
  return move;
}

// Cuts to a shot: look-at and eye are placed at once, without gliding. When stageCamera.moving is
// set, the eye's path is stored too, for ContinueCameraMove to follow. A move outside its table
// returns with the view unchanged, though flags and visibility are already set.
void StartCameraMove(int cls, int move) {
  stageCamera.flags = 0;
  SetVisibility(cls);
  Vec eye, look;
  int next = -1;
  if (IsPairClass(cls)) {
    const PairCameraMove* m = PairMove(cls, move);
    if (m == nullptr) return;
    look = PairPoint(*m);
    Vec a = P(0, 2), b = P(1, 2);
    // The direction of the line between the dancers in x and z; when they share a position there
    // is none, and 0 stands in.
    const int angle = a.x == b.x && a.z == b.z ? 0 : ratan2(a.z - b.z, a.x - b.x);
    // Taking off the pair's own direction keeps the shot at the same angle to the dancers however
    // they stand on the stage.
    const int16_t turned[3] = {m->angles[0], static_cast<int16_t>(m->angles[1] - angle),
                               m->angles[2]};
    MATRIX view = Rot(turned);
    eye = Sub(look, Scaled(ThirdColumn(view), m->distance));
    if (stageCamera.moving != 0) {
      MATRIX end = Rot(m->endAngles);
      // MulMatrix2 leaves the product in its second argument. With bit 3 the path is therefore
      // relative to the view just built; without it the path follows the stage's axes.
      if (m->flags & 8) MulMatrix2(&view, &end);
      StoreEyePath(eye, Add(eye, Scaled(ThirdColumn(end), m->endLength)));
    }
    next = m->next;
  } else {
    const SingleCameraMove* m = SingleMove(move);
    if (m == nullptr) return;
    const int p = SinglePlayer(cls);
    look = SinglePoint(*m, 0, p);
    // Element 1's turn is the base, so the move's angles are relative to the way the dancer faces
    // at the cut.
    MATRIX view = W(p, 1);
    MATRIX rot = Rot(m->angles);
    MulMatrix2(&view, &rot);
    eye = Add(look, Scaled(ThirdColumn(rot), m->distance));
    if (stageCamera.moving != 0) {
      MATRIX end = Rot(m->endAngles);
      if (m->flags & 8) MulMatrix2(&rot, &end);
      Vec col = Scaled(ThirdColumn(end), m->endLength);
      // The sign follows the flag here: a path relative to the view is subtracted and one along
      // the stage's axes is added. The pair branch adds in both cases.
      StoreEyePath(eye, (m->flags & 8) ? Sub(eye, col) : Add(eye, col));
    }
    next = m->next;
  }
  SetLookAt(look);
  SetEye(eye);
  // A move with a follow-on serves only for the cut; from the next update the follow-on's record
  // steers the camera. Single move 13 hands over to 14 this way. Negative values mean no
  // follow-on.
  if (next >= 0) {
    stageCamera.move = static_cast<int16_t>(next);
    stageCamera.flags = 0;
  }
}

// Moves the running shot on by one step. The look-at glides to the dancers' present place first;
// then the eye either takes its point on the stored path or glides to keep its distance. Progress
// runs from 0 to 4096 and matters only for the path.
void ContinueCameraMove(int cls, int move, int progress) {
  SetVisibility(cls);
  StageCameraState& c = stageCamera;
  const Vec eye = Eye();
  Vec look = LookAt();
  VECTOR toward{look.x - eye.x, look.y - eye.y, look.z - eye.z, 0};
  SVECTOR dir{};
  VectorNormalS(&toward, &dir);
  // The direction is taken before anything moves, and both the depth tests and the eye's target
  // use it.
  c.dir[0] = dir.vx, c.dir[1] = dir.vy, c.dir[2] = dir.vz;
  int32_t dist = 0;
  int speed = 0;
  bool linear = false;
  Vec target{};
  if (IsPairClass(cls)) {
    const PairCameraMove* m = PairMove(cls, move);
    if (m == nullptr) return;
    Vec pair = PairPoint(*m);
    Vec q1{P(0, 2).x + m->xOffset, pair.y, P(0, 2).z + m->zOffset};
    Vec q2{P(1, 2).x + m->xOffset, pair.y, P(1, 2).z + m->zOffset};
    const int32_t d1 = Depth(q1, eye, c.dir), d2 = Depth(q2, eye, c.dir);
    // A dancer 30000 or more away is hidden and the step ends there, with eye and look-at left as
    // they were.
    if (d1 >= 30000) {
      playerRecords[0].dancerVisible = 0;
      if (d2 >= 30000) playerRecords[1].dancerVisible = 0;
      return;
    }
    if (d2 >= 30000) {
      playerRecords[1].dancerVisible = 0;
      return;
    }
    // With a dancer this close the path is given up for good. The flag stays set until the next
    // shot starts, so the eye backs off to 3000 and does not return to the move's own distance.
    if (d1 < 1500 || d2 < 1500) {
      c.moving = 0;
      c.flags |= kCameraClose;
    }
    dist = (c.flags & kCameraClose) ? 3000 : m->distance;
    target = pair;
    speed = m->speed;
    linear = (m->flags & 1) != 0;
  } else {
    const SingleCameraMove* m = SingleMove(move);
    if (m == nullptr) return;
    const int p = SinglePlayer(cls);
    const int32_t d = Depth(P(p, 2), eye, c.dir);
    if (d >= 30000) {
      playerRecords[p].dancerVisible = 0;
      return;
    }
    if (d < 900) {
      c.moving = 0;
      c.flags |= kCameraClose;
    }
    dist = (c.flags & kCameraClose) ? 3000 : m->distance;
    // A nearDepth of 0 turns the second look-at point off.
    const bool nearNow = m->nearDepth != 0 && m->nearDepth > d;
    const bool nearBefore = (c.flags & kCameraNear) != 0;
    // Crossing the near limit changes the target, so both arrived bits are cleared to let the
    // glide run at the move's speed again. The flag is known to differ here, so the exclusive or
    // sets or clears it as needed.
    if (nearNow != nearBefore) {
      c.flags = static_cast<uint16_t>((c.flags & ~(kCameraLookAtArrived | kCameraEyeArrived)) ^
                                      kCameraNear);
    }
    Vec p0 = SinglePoint(*m, 0, p);
    if (nearNow) {
      Vec p1 = SinglePoint(*m, 1, p);
      // The share of the second point grows with closeness: with nearDepth 3000 and d 2250, t is
      // 2048 and the target lies halfway. At 1500 inside the limit it is wholly the second point.
      const int64_t t = (static_cast<int64_t>(m->nearDepth - d) * 4096) / 1500;
      auto mix = [&](int32_t a, int32_t b) {
        return static_cast<int32_t>(((4096 - t) * a + t * b) >> 12);
      };
      target = {mix(p0.x, p1.x), mix(p0.y, p1.y), mix(p0.z, p1.z)};
    } else {
      target = p0;
    }
    speed = m->speed;
    linear = (m->flags & 1) != 0;
  }
  look = Glide(look, target, speed, kCameraLookAtArrived, linear);
  SetLookAt(look);
  if (c.moving != 0) {
    // The eye's place comes straight from progress, not from its last place, so uneven steps
    // between updates do not add up. The cap holds it at the path's end.
    const int32_t k = std::min(progress, 4096);
    Vec start{c.eyeStart[0], c.eyeStart[1], c.eyeStart[2]};
    Vec end{c.eyeEnd[0], c.eyeEnd[1], c.eyeEnd[2]};
    SetEye(Add(start, Scaled(Sub(end, start), k)));
  } else {
    // Measured back from the look-at just moved, along the old direction, so the camera follows
    // the dancer without swinging round.
    Vec eyeTarget = Sub(look, Scaled({c.dir[0], c.dir[1], c.dir[2]}, dist));
    SetEye(Glide(eye, eyeTarget, speed, kCameraEyeArrived, linear));
  }
}

// How far a gliding point moves in one step. The meaning of speed depends on linear: units for
// each step when it is set, otherwise a shift that takes a fraction of the remaining distance.
// Arrival is recorded in stageCamera.flags, so eye and look-at need a bit each.
int32_t CameraStepLength(const int32_t delta[3], int speed, uint16_t arrivedBit, bool linear) {
  const int64_t l2 =
      int64_t{delta[0]} * delta[0] + int64_t{delta[1]} * delta[1] + int64_t{delta[2]} * delta[2];
  const bool arrived = (stageCamera.flags & arrivedBit) != 0;
  // Arrival counts from one speed's length away. Once arrived, or with speed 0, the limit is 4
  // units, so the point keeps following a target that moves.
  const int64_t threshold = speed == 0 || arrived ? 4 : speed;
  if (l2 < threshold * threshold) {
    stageCamera.flags |= arrivedBit;
    return 0;
  }
  // Constant speed lasts until the first arrival; after that even a linear move eases.
  if (linear && !arrived) return speed;
  // With speed 4 and 800 units to go the step is 50, a sixteenth. An arrived point follows at that
  // same rate whatever its speed.
  const int shift = arrived ? 4 : (speed & 31);
  return static_cast<int32_t>(SquareRoot0(static_cast<long>(l2)) >> shift);
}

// Runs one camera step. The class is chosen again at each call, but a pattern is picked only on
// entering a new block, and newMove carries that to the choice between cutting and following
// below.
void UpdateStageCamera() {
  StageCameraState& c = stageCamera;
  int cls = ChooseCameraClass();
  const int32_t pos = playerRecords[0].displayPosition;
  int progress;
  if (pos < 0) {
    // The lead-in keeps one shot: of the filmed dancer, or of both.
    if (IsPairClass(cls)) cls = 2;
    c.move = static_cast<int16_t>(IsPairClass(cls) ? 14 : 17);
    c.cls = static_cast<int16_t>(cls);
    // Progress is negative in the lead-in, so the stored path must stay off.
    c.moving = 0;
    c.flags = 0;
    // Positions from 0 to 8191 are block 0 too, so the lead-in's shot runs on and the first
    // pattern is picked at 8192.
    c.block = 0;
    progress = pos;
  } else {
    const int32_t block = pos >> 13;
    // Any change counts, so a position that jumps back also picks a new shot.
    if (block != c.block) {
      c.block = block;
      c.move = static_cast<int16_t>(PickCameraPattern(cls));
      c.cls = static_cast<int16_t>(cls);
      c.newMove = 1;
    }
    // The offset into the block, scaled to 4096: position 20000 is 3616 into block 2 and gives
    // 1808.
    progress = (pos & 8191) * 4096 / 8192;
  }
  // A move index belongs to the tables of its kind (one dancer or both), so a move keeps the
  // kind it was chosen for; within the kind it follows this frame's class, so the pair shots
  // switch between the sides as the leader is drawn anew.
  const int use = IsPairClass(cls) == IsPairClass(c.cls) ? cls : c.cls;
  if (c.newMove != 0) {
    StartCameraMove(use, c.move);
  } else {
    ContinueCameraMove(use, c.move, progress);
  }
  // Cleared after either branch, so a shot is cut to once and then followed until the next block.
  c.newMove = 0;
  GsSetRefView2(&StageView);
}
