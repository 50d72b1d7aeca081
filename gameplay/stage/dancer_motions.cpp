// How the motions are made: each is a footwork and an arm pattern keyed at the bar's nine half
// beats, as offsets from one shared stance. Key 0 and key 8 are always the stance, so a motion
// ends where every motion starts. Feet are placed on the floor and the legs reach them by a
// two-bone solve; the body dips on every beat, lifts when both feet leave the floor, and nods.
#include "gameplay/stage/dancer_motions.h"

#include <algorithm>
#include <cmath>

#include "gameplay/stage/dancer_figure.h"
#include "gameplay/stage/dancer_math.h"

// Builds a library of one-bar dance motions as bone matrices and hands out pointers to them by
// intro, set or attract position. MakeDance and MakeSpecial fill a Spec of keyed offsets, and
// PoseFrame turns that Spec into matrices one frame at a time. The results live in the single
// static `library`, which BuildDanceMotions fills on the first lookup and leaves alone afterwards.
// The lookups check their range first and give nullptr outside it. DanceSetForSlot stands apart:
// it only reads the two order tables that follow and never touches the library.
const uint8_t kEightSetOrder[8][kEightSetCount] = {
    {3, 1, 0, 2, 4, 5, 6, 8}, {8, 6, 5, 1, 0, 3, 2, 4}, {1, 2, 4, 8, 6, 3, 5, 0},
    {3, 8, 1, 0, 2, 6, 4, 5}, {1, 2, 0, 3, 5, 4, 6, 8}, {4, 3, 6, 0, 8, 1, 2, 5},
    {5, 4, 8, 6, 0, 1, 3, 2}, {0, 2, 5, 1, 3, 8, 4, 6},
};

// Each row holds the same twelve set numbers in another order: 3, 4 and 6 to 15. The rows of the
// eight-set table likewise share 0 to 6 and 8. Keep every row free of duplicates, or a set would
// come up twice before the others have had their turn.
const uint8_t kTwelveSetOrder[8][kTwelveSetCount] = {
    {3, 15, 9, 4, 6, 7, 8, 10, 11, 12, 14, 13}, {8, 6, 4, 11, 12, 13, 14, 15, 3, 7, 10, 9},
    {14, 10, 7, 8, 9, 11, 12, 3, 4, 13, 6, 15}, {15, 7, 11, 6, 8, 9, 10, 12, 13, 3, 4, 14},
    {11, 15, 10, 12, 7, 13, 3, 14, 8, 9, 4, 6}, {11, 12, 14, 3, 8, 9, 10, 13, 15, 7, 6, 4},
    {13, 15, 14, 9, 10, 3, 11, 4, 6, 7, 8, 12}, {13, 9, 10, 14, 3, 4, 12, 6, 15, 11, 7, 8},
};

// Picks a row by slot and a column by index, and both wrap, so an out-of-range value still lands
// inside the table. In the twelve-set table slot 4 is row 0 and slot 3 wraps to row 7.
int DanceSetForSlot(int slot, bool twelveSets, int index) {
  if (twelveSets) {
    return kTwelveSetOrder[(slot - 4) & 7]
                          [((index % kTwelveSetCount) + kTwelveSetCount) % kTwelveSetCount];
  }
  // The remainder of a negative number is negative in C++, so the count is added and the remainder
  // taken again: index -1 gives -1 + 8 = 7, the last column, and index 8 gives column 0.
  return kEightSetOrder[slot & 7][((index % kEightSetCount) + kEightSetCount) % kEightSetCount];
}

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kKeys = 9;               // half beats 0..8 of the bar
// Eight half beats of 7.5 frames make a bar of 60 frames, with a beat every 15. Even keys fall on
// the beats (key 2 is beat 2, key 6 is beat 4) and odd keys halfway between them.
constexpr float kKeyFrames = 7.5f;     // frames per half beat
constexpr float kStandHeight = 8.72f;  // the hips with the knees a little bent

// ---- keyed channels ----

struct Channel {
  // Offsets from the stance, so a channel that is never set leaves its joint in the stance.
  float k[kKeys] = {};
  void Set(int key, float v) {
    // Writes to key 0, key 8 or beyond are dropped without notice. This is what keeps both ends of
    // every motion at the stance, and it lets the patterns loop over keys without guarding the
    // ends.
    if (key > 0 && key < kKeys - 1) k[key] = v;
  }
  // Both ends are included, and since it goes through Set, a range that reaches key 0 or 8 leaves
  // those keys at zero.
  void Hold(int from, int to, float v) {
    for (int i = from; i <= to; ++i) Set(i, v);
  }
};

struct FootTrack {
  // Forward is -z, so a kick has a negative z. Positive pitch lifts the toe, and positive yaw
  // turns the toe towards -x, the figure's left.
  Channel x, z, y, pitch, yaw;
};
struct ArmTrack {
  // Positive swing brings a hanging arm forward and positive raise takes it outward on either
  // side. PoseFrame supplies the sign for left and right, so both arms use the same numbers for
  // the same shape.
  Channel swing, raise, twist, elbow;
};

struct Spec {
  FootTrack foot[2];  // 0 left, 1 right
  ArmTrack arm[2];
  Channel hipsYaw, hipsRoll, lean, chestYaw, chestRoll, headPitch, headYaw, drop;
  float turns = 0.0f;  // whole turns of the facing between turnFrom and turnTo
  int turnFrom = 0, turnTo = 0;
  // Scales the dip at the middle of the bar: 1 keeps the usual 0.3, 1.4 gives 0.42 and 0.4 gives
  // 0.12.
  float bounce = 1.0f;
  bool snappy = false;  // arms hold and snap from key to key
};

// Maps 0..1 onto itself with zero slope at both ends, so movement starts and stops gently at each
// key: 0.25 gives about 0.156 and 0.5 gives 0.5.
float Smooth(float s) {
  return s * s * (3.0f - 2.0f * s);
}

// The value of a channel at frame t: eased between keys, or a Catmull-Rom spline through them.
float Eval(const Channel& c, float t, bool spline) {
  float pos = t / kKeyFrames;
  int k = static_cast<int>(pos);
  // At frame 60 and later the last key is returned, which also keeps k + 1 inside the array below.
  if (k >= kKeys - 1) return c.k[kKeys - 1];
  float s = pos - static_cast<float>(k);
  float a = c.k[k], b = c.k[k + 1];
  // Eased values stay between their two keys and stand still where the keys are equal. The spline
  // may pass beyond them: keys 0, 1, 1, 0 give 1.125 halfway between the two ones.
  if (!spline) return a + (b - a) * Smooth(s);
  // Neighbours beyond either end of the bar count as 0, the stance value.
  float p = k > 0 ? c.k[k - 1] : 0.0f;
  float n = k + 2 < kKeys ? c.k[k + 2] : 0.0f;
  float s2 = s * s, s3 = s2 * s;
  return 0.5f * (2.0f * a + (-p + b) * s + (2.0f * p - 5.0f * a + 4.0f * b - n) * s2 +
                 (-p + 3.0f * a - 3.0f * b + n) * s3);
}

// ---- footwork ----

enum class Feet {
  Bounce,
  StepTouch,
  March,
  Kick,
  VStep,
  Shuffle,
  Jump,
  Turn,
  HeelTap,
  CrossStep,
  RunningMan,
  Twist,
  Squat,
  Hop,
};

// Sets the height as well, to the floor by default, so a lift on the same key has to be written
// after this call or it is wiped out.
void FootAt(Spec& s, int side, int key, float x, float z, float y = 0.0f) {
  s.foot[side].x.Set(key, x);
  s.foot[side].z.Set(key, z);
  s.foot[side].y.Set(key, y);
}

// Writes only the keys a step needs, into a Spec still at the stance. Anything left unset at key 8
// is a foot returning home, so a step held through key 7 comes back during the last half beat.
void Footwork(Spec& s, Feet f) {
  constexpr int L = 0, R = 1;
  switch (f) {
    case Feet::Bounce:
      s.bounce = 1.4f;
      s.hipsRoll.Set(2, 0.06f), s.hipsRoll.Set(6, -0.06f);
      break;
    case Feet::StepTouch:
      // Left out, right closes, right back out, left closes: every landing on a beat.
      for (int k = 2; k <= 7; ++k) FootAt(s, L, k, -1.3f, 0);
      FootAt(s, R, 4, -1.2f, 0), FootAt(s, R, 5, -1.2f, 0);
      // The lifts follow the FootAt calls because those put key 7 of the left foot on the floor.
      s.foot[R].y.Set(3, 0.5f), s.foot[L].y.Set(7, 0.5f);
      s.hipsRoll.Set(2, 0.08f), s.hipsRoll.Set(4, -0.05f), s.hipsRoll.Set(6, -0.08f);
      break;
    case Feet::March:
      s.foot[L].y.Set(1, 1.5f), s.foot[L].z.Set(1, -0.4f);
      s.foot[R].y.Set(3, 1.5f), s.foot[R].z.Set(3, -0.4f);
      s.foot[L].y.Set(5, 1.5f), s.foot[L].z.Set(5, -0.4f);
      s.foot[R].y.Set(7, 1.5f), s.foot[R].z.Set(7, -0.4f);
      // The k & 2 test splits the odd keys into 1, 5 and 3, 7, the same pairs on which the left
      // and the right foot are up.
      for (int k = 1; k < 8; k += 2) s.hipsYaw.Set(k, (k & 2) ? -0.1f : 0.1f);
      break;
    case Feet::Kick:
      s.foot[R].y.Set(2, 1.4f), s.foot[R].z.Set(2, -0.6f);
      s.foot[R].y.Set(3, 2.4f), s.foot[R].z.Set(3, -2.6f), s.foot[R].pitch.Set(3, -0.6f);
      s.foot[L].y.Set(6, 1.4f), s.foot[L].z.Set(6, -0.6f);
      s.foot[L].y.Set(7, 2.4f), s.foot[L].z.Set(7, -2.6f), s.foot[L].pitch.Set(7, -0.6f);
      s.lean.Set(3, -0.12f), s.lean.Set(7, -0.12f);
      break;
    case Feet::VStep:
      for (int k = 2; k <= 5; ++k) FootAt(s, L, k, -0.7f, -1.3f);
      // The right foot stays forward through key 7 and returns at key 8 by the stance rule, two
      // keys after the left one.
      for (int k = 4; k <= 7; ++k) FootAt(s, R, k, 0.7f, -1.3f);
      FootAt(s, L, 6, 0, 0), FootAt(s, L, 7, 0, 0);
      s.lean.Hold(3, 5, 0.1f);
      break;
    case Feet::Shuffle:
      for (int k : {2, 6}) FootAt(s, L, k, -1.1f, 0), FootAt(s, R, k, -1.1f, 0);
      for (int k : {4}) FootAt(s, L, k, 1.1f, 0), FootAt(s, R, k, 1.1f, 0);
      // Both feet are off the floor on the odd keys, so PoseFrame raises the whole body with them.
      for (int k : {1, 3, 5, 7}) s.foot[L].y.Set(k, 0.35f), s.foot[R].y.Set(k, 0.35f);
      s.foot[L].x.Set(3, 0.0f), s.foot[R].x.Set(3, 0.0f);
      s.foot[L].x.Set(5, 0.0f), s.foot[R].x.Set(5, 0.0f);
      s.hipsRoll.Set(2, 0.1f), s.hipsRoll.Set(4, -0.1f), s.hipsRoll.Set(6, 0.1f);
      break;
    case Feet::Jump:
      // Apart on beat 2, together on 3, apart on 4, together on the next bar.
      for (int k : {1, 3, 5, 7}) s.foot[L].y.Set(k, 1.6f), s.foot[R].y.Set(k, 1.6f);
      // The height is given again because FootAt would otherwise ground the odd keys set just
      // above. The feet are already apart in the air at keys 1 and 5 and land that way at 2 and 6.
      for (int k : {1, 2, 5, 6}) FootAt(s, L, k, -0.9f, 0, k & 1 ? 1.6f : 0.0f);
      for (int k : {1, 2, 5, 6}) FootAt(s, R, k, 0.9f, 0, k & 1 ? 1.6f : 0.0f);
      s.drop.Set(2, 0.5f), s.drop.Set(4, 0.5f), s.drop.Set(6, 0.5f);
      s.bounce = 0.4f;
      break;
    case Feet::Turn:
      // Keys 1 and 5 lift the left foot, 3 and 7 the right, so the figure steps round instead of
      // sliding.
      for (int k : {1, 3, 5, 7}) s.foot[k & 2 ? R : L].y.Set(k, 0.6f);
      // One whole turn over three beats.
      s.turns = 1.0f, s.turnFrom = 1, s.turnTo = 7;
      s.bounce = 0.6f;
      break;
    case Feet::HeelTap:
      // The heel lands in front with the toe up.
      FootAt(s, L, 2, -0.3f, -1.4f, 0.15f), s.foot[L].pitch.Set(2, 0.5f), s.foot[L].y.Set(1, 0.6f);
      FootAt(s, R, 6, 0.3f, -1.4f, 0.15f), s.foot[R].pitch.Set(6, 0.5f), s.foot[R].y.Set(5, 0.6f);
      s.foot[L].y.Set(3, 0.4f), s.foot[R].y.Set(7, 0.4f);
      s.lean.Set(2, 0.1f), s.lean.Set(6, 0.1f);
      break;
    case Feet::CrossStep:
      // The stance has the left foot at x = -1, so an offset of 1.5 puts it at 0.5, past the
      // middle. The negative z carries it in front of the standing leg.
      FootAt(s, L, 2, 1.5f, -0.6f), FootAt(s, L, 3, 1.5f, -0.6f);
      FootAt(s, R, 6, -1.5f, -0.6f), FootAt(s, R, 7, -1.5f, -0.6f);
      s.foot[L].yaw.Set(2, -0.5f), s.foot[L].yaw.Set(3, -0.5f);
      s.foot[R].yaw.Set(6, 0.5f), s.foot[R].yaw.Set(7, 0.5f);
      s.hipsYaw.Set(2, -0.25f), s.hipsYaw.Set(3, -0.25f), s.hipsYaw.Set(6, 0.25f),
          s.hipsYaw.Set(7, 0.25f);
      break;
    case Feet::RunningMan:
      for (int k = 1; k < 8; ++k) {
        // Gives L, R, R, L, L, R, R for keys 1 to 7. On an odd key that foot is raised; on an even
        // key it is the one that rises next, while the other is back at z = 1.1. The left foot
        // thus goes up at key 1, back at 2, forward through 3 and 4, and up again at 5.
        int up = (k & 2) ? R : L;
        if (k & 1) {
          s.foot[up].y.Set(k, 1.7f), s.foot[up].z.Set(k, -0.7f);
          s.foot[1 - up].z.Set(k, 0.3f);
        } else {
          s.foot[up].z.Set(k, -0.2f), s.foot[1 - up].z.Set(k, 1.1f);
        }
      }
      s.lean.Hold(1, 7, 0.12f);
      break;
    case Feet::Twist:
      for (int k = 1; k < 8; ++k) {
        float a = (k & 1) ? 0.55f : -0.55f;
        s.foot[L].yaw.Set(k, a), s.foot[R].yaw.Set(k, a);
        s.hipsYaw.Set(k, a * 0.7f);
        // The chest hangs from the hips and inherits their turn, so the counter-turn is relative:
        // 0.385 at the hips and -0.275 at the chest leave the shoulders about 0.11 off the front.
        s.chestYaw.Set(k, -a * 0.5f);
      }
      s.drop.Hold(1, 7, 0.3f);
      break;
    case Feet::Squat:
      for (int k = 2; k <= 7; ++k) FootAt(s, L, k, -0.8f, 0), FootAt(s, R, k, 0.8f, 0);
      // Written after the loop, which grounds the right foot at key 7. This lift carries it home
      // to key 8.
      s.foot[L].y.Set(1, 0.4f), s.foot[R].y.Set(7, 0.4f);
      s.drop.Set(3, 0.6f), s.drop.Set(4, 1.5f), s.drop.Set(5, 0.6f);
      s.lean.Set(4, 0.3f);
      s.bounce = 0.5f;
      break;
    case Feet::Hop:
      // Hops on the left with the right knee up, then back onto both feet.
      s.foot[R].y.Hold(1, 5, 1.4f), s.foot[R].z.Hold(1, 5, -0.5f);
      for (int k : {1, 3, 5}) s.foot[L].y.Set(k, 0.7f);
      s.foot[L].y.Set(7, 0.3f);
      s.hipsRoll.Hold(1, 5, -0.08f);
      break;
  }
}

// ---- arms ----

enum class Arms {
  Swing,
  Clap,
  PunchUp,
  Wave,
  ArmsOut,
  HipHands,
  Roll,
  Pump,
  Airplane,
  Point,
  RaiseV,
  Robot,
  Disco,
};

// Replaces all four arm channels at the key, twist included, so a later call for the same arm and
// key wins completely.
void ArmAt(Spec& s, int side, int key, float swing, float raise, float elbow, float twist = 0) {
  s.arm[side].swing.Set(key, swing);
  s.arm[side].raise.Set(key, raise);
  s.arm[side].elbow.Set(key, elbow);
  s.arm[side].twist.Set(key, twist);
}

// Runs after Footwork on the same Spec. Where both set a key of a shared channel, such as
// hipsRoll, lean or chestYaw, the arm pattern's value remains.
void ArmPattern(Spec& s, Arms a) {
  constexpr int L = 0, R = 1;
  switch (a) {
    case Arms::Swing:
      for (int k = 1; k < 8; ++k) {
        // Gives -0.5 at keys 1, 4, 5 and 0.7 at 2, 3, 6, 7, so the swing reverses every beat. The
        // right arm takes the opposite sign at 0.8 of the size.
        float f = (k & 2) ? 0.7f : -0.5f;
        ArmAt(s, L, k, f, 0.05f, 0.4f);
        ArmAt(s, R, k, -f * 0.8f, 0.05f, 0.4f);
      }
      break;
    case Arms::Clap:
      for (int k = 1; k < 8; ++k) {
        bool together = (k & 1) == 0;
        for (int side = 0; side < 2; ++side) {
          if (together) {
            // The negative raise outweighs the resting 0.16 and brings both arms inward, so the
            // hands meet on the beats and part on the odd keys.
            ArmAt(s, side, k, 1.15f, -0.5f, 0.85f, 0.25f);
          } else {
            ArmAt(s, side, k, 0.6f, 0.75f, 1.1f, 0.2f);
          }
        }
      }
      s.headPitch.Set(2, 0.1f), s.headPitch.Set(4, 0.1f), s.headPitch.Set(6, 0.1f);
      break;
    case Arms::PunchUp:
      // Right fist up on beat 2, left on beat 4, each rising over a beat.
      ArmAt(s, R, 1, 1.2f, 0.2f, 1.4f), ArmAt(s, R, 2, 2.6f, 0.25f, 0.2f);
      ArmAt(s, R, 3, 2.2f, 0.2f, 0.6f), ArmAt(s, R, 4, 0.9f, 0.15f, 1.3f);
      ArmAt(s, L, 4, 0.6f, 0.2f, 1.2f), ArmAt(s, L, 5, 1.3f, 0.2f, 1.4f);
      ArmAt(s, L, 6, 2.6f, 0.25f, 0.2f), ArmAt(s, L, 7, 1.6f, 0.2f, 0.8f);
      ArmAt(s, L, 2, 0.4f, 0.2f, 1.4f), ArmAt(s, R, 6, 0.4f, 0.2f, 1.4f);
      s.chestRoll.Set(2, 0.1f), s.chestRoll.Set(6, -0.1f);
      s.headPitch.Set(2, -0.2f), s.headPitch.Set(6, -0.2f);
      break;
    case Arms::Wave:
      // Up through the front, waving side to side overhead, down through the front.
      for (int k = 2; k < 7; ++k) {
        float sway = (k & 1) ? 0.0f : ((k & 2) ? 0.35f : -0.35f);
        // PoseFrame flips the sign of raise for the left arm, so subtracting the sway here and
        // adding it on the right turns both arms the same way about z.
        ArmAt(s, L, k, 2.75f, 0.35f - sway, 0.2f);
        ArmAt(s, R, k, 2.75f, 0.35f + sway, 0.2f);
        s.chestRoll.Set(k, sway * 0.4f);
      }
      for (int k : {1, 7}) ArmAt(s, L, k, 1.4f, 0.4f, 0.7f), ArmAt(s, R, k, 1.4f, 0.4f, 0.7f);
      s.headPitch.Hold(2, 6, -0.15f);
      break;
    case Arms::ArmsOut:
      ArmAt(s, L, 2, 0.1f, 1.5f, 0.1f), ArmAt(s, R, 2, 0.1f, 1.5f, 0.1f);
      ArmAt(s, L, 3, 0.1f, 1.5f, 0.1f), ArmAt(s, R, 3, 0.1f, 1.5f, 0.1f);
      ArmAt(s, L, 4, 1.45f, -0.6f, 0.2f), ArmAt(s, R, 4, 1.35f, -0.5f, 0.2f);
      ArmAt(s, L, 6, 0.1f, 1.5f, 0.1f), ArmAt(s, R, 6, 0.1f, 1.5f, 0.1f);
      ArmAt(s, L, 7, 0.8f, 0.6f, 0.4f), ArmAt(s, R, 7, 0.8f, 0.6f, 0.4f);
      s.headPitch.Set(4, 0.15f);
      break;
    case Arms::HipHands:
      for (int k = 1; k < 8; ++k) {
        ArmAt(s, L, k, -0.25f, 0.75f, 1.9f, -0.6f);
        ArmAt(s, R, k, -0.25f, 0.75f, 1.9f, -0.6f);
        s.chestRoll.Set(k, (k & 2) ? 0.1f : -0.1f);
      }
      s.headYaw.Set(2, 0.3f), s.headYaw.Set(6, -0.3f);
      break;
    case Arms::Roll:
      for (int k = 1; k < 8; ++k) {
        // A quarter turn per key, so a full circle takes two beats. The right arm uses the
        // opposite signs below and stays half a circle from the left.
        float p = k * kPi * 0.5f;
        ArmAt(s, L, k, 1.1f + 0.35f * std::sin(p), 0.2f, 1.7f + 0.3f * std::cos(p), 0.5f);
        ArmAt(s, R, k, 1.1f - 0.35f * std::sin(p), 0.2f, 1.7f - 0.3f * std::cos(p), 0.5f);
      }
      s.chestYaw.Set(2, 0.15f), s.chestYaw.Set(6, -0.15f);
      break;
    case Arms::Pump:
      for (int k = 1; k < 8; ++k) {
        bool hit = (k & 1) == 0;
        // The arm that hits on an even key also owns the odd key after it: left at 2 and 3, right
        // at 4 and 5, left at 6 and 7. It therefore draws back as the other arm goes up.
        int side = (k & 2) ? L : R;
        ArmAt(s, side, k, hit ? 2.2f : 1.0f, 0.3f, hit ? 0.3f : 1.8f);
        ArmAt(s, 1 - side, k, 0.3f, 0.25f, 1.5f);
      }
      s.headPitch.Set(2, 0.12f), s.headPitch.Set(4, 0.12f), s.headPitch.Set(6, 0.12f);
      break;
    case Arms::Airplane:
      for (int k = 1; k < 8; ++k) {
        ArmAt(s, L, k, 0.15f, 1.45f, 0.1f);
        ArmAt(s, R, k, 0.15f, 1.45f, 0.1f);
        float tilt = (k & 1) ? 0.0f : ((k & 2) ? 0.28f : -0.28f);
        s.chestRoll.Set(k, tilt);
      }
      break;
    case Arms::Point:
      ArmAt(s, R, 1, 1.1f, 0.4f, 0.8f), ArmAt(s, R, 4, 1.0f, 0.4f, 0.8f);
      ArmAt(s, R, 2, 2.2f, 0.9f, 0.0f), ArmAt(s, R, 3, 2.2f, 0.9f, 0.0f);
      ArmAt(s, L, 2, 0.3f, 0.3f, 1.6f), ArmAt(s, L, 3, 0.3f, 0.3f, 1.6f);
      ArmAt(s, L, 5, 1.1f, 0.4f, 0.8f);
      ArmAt(s, L, 6, 2.2f, 0.9f, 0.0f), ArmAt(s, L, 7, 2.0f, 0.8f, 0.2f);
      ArmAt(s, R, 6, 0.3f, 0.3f, 1.6f), ArmAt(s, R, 7, 0.3f, 0.3f, 1.4f);
      s.headYaw.Set(2, -0.35f), s.headYaw.Set(3, -0.35f);
      s.headYaw.Set(6, 0.35f), s.headYaw.Set(7, 0.35f);
      s.headPitch.Set(2, -0.2f), s.headPitch.Set(6, -0.2f);
      break;
    case Arms::RaiseV:
      for (int k = 3; k <= 6; ++k) {
        ArmAt(s, L, k, 2.6f, 0.75f, 0.05f);
        ArmAt(s, R, k, 2.6f, 0.75f, 0.05f);
      }
      // Overrides key 6 from the loop above with a lower pose, so the arms start down before key
      // 7. It must stay after the loop.
      ArmAt(s, L, 6, 2.2f, 0.7f, 0.2f), ArmAt(s, R, 6, 2.2f, 0.7f, 0.2f);
      ArmAt(s, L, 2, 1.2f, 0.4f, 0.9f), ArmAt(s, R, 2, 1.2f, 0.4f, 0.9f);
      ArmAt(s, L, 7, 1.2f, 0.4f, 0.7f), ArmAt(s, R, 7, 1.2f, 0.4f, 0.7f);
      s.headPitch.Hold(3, 6, -0.25f);
      s.lean.Hold(4, 5, -0.1f);
      break;
    case Arms::Robot:
      s.snappy = true;
      for (int k = 1; k < 8; ++k) {
        // Stays the same for two keys and changes on each even key: false at 1, true at 2 and 3,
        // false at 4 and 5. With the spline off, the equal keys give a still pose and the change
        // takes a single half beat.
        bool up = (k / 2) & 1;
        ArmAt(s, L, k, up ? 1.57f : 0.2f, 0.1f, up ? 0.0f : 1.57f);
        ArmAt(s, R, k, up ? 0.2f : 1.57f, 0.1f, up ? 1.57f : 0.0f);
        s.headYaw.Set(k, up ? 0.3f : -0.3f);
      }
      break;
    case Arms::Disco:
      for (int k = 1; k < 8; ++k) {
        bool hit = (k & 1) == 0;
        ArmAt(s, R, k, hit ? 2.4f : 1.2f, hit ? 0.8f : -0.35f, 0.05f, 0.2f);
        ArmAt(s, L, k, -0.1f, 0.7f, 1.9f, -0.6f);
        s.hipsRoll.Set(k, hit ? 0.1f : -0.06f);
      }
      s.headPitch.Set(2, -0.15f), s.headPitch.Set(6, -0.15f);
      break;
  }
}

// Swaps left and right by exchanging the tracks and negating what points sideways: a left step of
// -1.3 becomes a right step of 1.3. Arm values need no negation because PoseFrame applies the
// side's sign. Lean, drop, head pitch, and the feet's z, height and pitch are the same in a
// mirror. A new sideways channel has to be added here.
void Mirror(Spec& s) {
  auto negate = [](Channel& c) {
    for (float& v : c.k) v = -v;
  };
  FootTrack f = s.foot[0];
  s.foot[0] = s.foot[1];
  s.foot[1] = f;
  for (FootTrack& t : s.foot) {
    negate(t.x);
    negate(t.yaw);
  }
  ArmTrack a = s.arm[0];
  s.arm[0] = s.arm[1];
  s.arm[1] = a;
  negate(s.hipsYaw), negate(s.hipsRoll), negate(s.chestYaw), negate(s.chestRoll);
  negate(s.headYaw);
  s.turns = -s.turns;
}

// ---- poses and bones ----

using namespace dancer_math;

// Columns are the bone's axes in the figure's space: p' = M p.
struct M3 {
  float m[3][3];
};
M3 Mul(const M3& a, const M3& b) {
  M3 r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    }
  }
  return r;
}
V3 Apply(const M3& a, V3 v) {
  return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z,
          a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
          a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z};
}
M3 RotX(float a) {
  float c = std::cos(a), s = std::sin(a);
  return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
M3 RotY(float a) {
  float c = std::cos(a), s = std::sin(a);
  return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
M3 RotZ(float a) {
  float c = std::cos(a), s = std::sin(a);
  return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}
// Turn about y, then bend about x (positive leans forward, towards -z), then tilt about z.
M3 Euler(float yaw, float pitch, float roll) {
  // With column vectors the rightmost factor acts on a point first, so the tilt happens in the
  // bent and turned frame. The minus makes a positive pitch lean towards -z.
  return Mul(Mul(RotY(yaw), RotX(-pitch)), RotZ(roll));
}
M3 FromAxes(V3 x, V3 y, V3 z) {
  return {{{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}}};
}
V3 Joint(int bone) {
  return {kDancerRestJoint[bone][0], kDancerRestJoint[bone][1], kDancerRestJoint[bone][2]};
}

// A bone's rotation, and the position of its joint in the figure's space.
struct BonePose {
  M3 r;
  V3 t;
};

void Store(const BonePose& p, BoneMatrix* out) {
  // The platform's rows are the images of the axes: row i is column i of r.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out->m[i][j] = p.r.m[j][i];
  }
  out->m[3][0] = p.t.x;
  out->m[3][1] = p.t.y;
  out->m[3][2] = p.t.z;
}

// Places a bone by turning its rest offset from the parent joint with the parent's rotation, then
// adds the local turn about its own joint. The parent's pose must be finished before this is
// called.
BonePose Child(const BonePose& parent, int bone, int parentBone, const M3& local) {
  return {Mul(parent.r, local), parent.t + Apply(parent.r, Joint(bone) - Joint(parentBone))};
}

// The two leg bones reaching from the hip to the ankle, the knee bending towards `forward`.
void SolveLeg(V3 hip, V3 ankle, V3 forward, BonePose* thigh, BonePose* shin, V3* reached) {
  const float l1 = kDancerThighLength, l2 = kDancerShinLength;
  V3 d = ankle - hip;
  float len = Length(d);
  V3 u = Normalize(d, {0, -1, 0});
  // Keeps the leg from folding to nothing or going quite straight. A target out of reach leaves
  // the foot short of it on the same line, which is why the caller takes `reached` for the foot
  // bone.
  len = std::fmin(std::fmax(len, 1.0f), l1 + l2 - 0.002f);
  // Law of cosines for the angle at the hip. With two bones of 4 and a distance of 6.4, cosA is
  // 0.8 and sinA 0.6, so the knee lies 3.2 along the line and 2.4 in front of it.
  float cosA = (l1 * l1 + len * len - l2 * l2) / (2.0f * l1 * len);
  // Lengths that cannot form a triangle would give a value outside -1..1 and a NaN from the square
  // root below.
  cosA = std::fmin(std::fmax(cosA, -1.0f), 1.0f);
  float sinA = std::sqrt(1.0f - cosA * cosA);
  // Removes the part of `forward` along the leg, leaving the direction square to it in which the
  // knee bends.
  V3 w = Normalize(forward - u * Dot(forward, u), {0, 0, -1});
  V3 knee = hip + (u * cosA + w * sinA) * l1;
  V3 foot = hip + u * len;
  // Thigh and shin lie in one plane, so they share this axis and the knee works as a plain hinge.
  V3 side = Normalize(Cross(u, w), {1, 0, 0});
  V3 ty = Normalize(hip - knee, {0, 1, 0});
  V3 sy = Normalize(knee - foot, {0, 1, 0});
  thigh->r = FromAxes(side, ty, Cross(side, ty));
  thigh->t = hip;
  shin->r = FromAxes(side, sy, Cross(side, sy));
  shin->t = knee;
  *reached = foot;
}

// Frame t of a motion into sixteen bone matrices.
void PoseFrame(const Spec& s, float t, BoneMatrix* bones) {
  // The flag governs hips, lean, chest and head as well as the arms. The feet are eased in either
  // case, and drop follows the spline in either case.
  const bool spline = !s.snappy;
  float facing = 0.0f;
  if (s.turns != 0.0f && s.turnTo > s.turnFrom) {
    // The turn's progress, held at 0 before turnFrom and at 1 after turnTo. For keys 1 to 7, frame
    // 30 is key 4, so a is 0.5 and the figure faces backwards; at the end a whole turn faces front
    // again.
    float a = (t / kKeyFrames - s.turnFrom) / static_cast<float>(s.turnTo - s.turnFrom);
    a = std::fmin(std::fmax(a, 0.0f), 1.0f);
    facing = s.turns * 2.0f * kPi * Smooth(a);
  }
  const M3 face = RotY(facing);
  // Feet in the facing frame: the stance plus the keyed offsets; a foot that moves across the
  // floor lifts on its way.
  V3 feet[2];
  float footYaw[2], footPitch[2], lift[2];
  for (int side = 0; side < 2; ++side) {
    const FootTrack& f = s.foot[side];
    float pos = t / kKeyFrames;
    // Limited to the last segment so that k + 1 stays inside the nine keys.
    int k = std::min(static_cast<int>(pos), kKeys - 2);
    float u = pos - static_cast<float>(k);
    float dx = f.x.k[k + 1] - f.x.k[k], dz = f.z.k[k + 1] - f.z.k[k];
    float travel = std::sqrt(dx * dx + dz * dz);
    // The sine is zero at both keys, so the extra lift joins smoothly to the keyed height. A step
    // of 1.3 in one half beat peaks at 0.3 + 0.39 = 0.69, and a nearly still foot gets none.
    float arc = travel > 0.05f ? (0.3f + 0.3f * travel) * std::sin(kPi * u) : 0.0f;
    // Eased and not splined, because an overshoot would slide a planted foot or push it below the
    // floor.
    float x = Eval(f.x, t, false), z = Eval(f.z, t, false);
    lift[side] = Eval(f.y, t, false) + arc;
    float stanceX = side == 0 ? -1.0f : 1.0f;
    feet[side] = {stanceX + x, kDancerAnkleHeight + lift[side], z};
    footYaw[side] = (side == 0 ? 0.12f : -0.12f) + Eval(f.yaw, t, false);
    footPitch[side] = Eval(f.pitch, t, false);
  }
  // Is 1 on every beat, at frames 0, 15, 30 and 45, and -1 halfway between. The dip is therefore
  // deepest on the beat and gone off it.
  const float beat = std::cos(2.0f * kPi * t / 15.0f);
  // The motion's own bounce fades in and out over the bar, so every bar meets the next in the
  // same dip.
  const float fade = std::sin(kPi * t / kDanceMotionFrames);
  const float dip = 0.3f * (1.0f + (s.bounce - 1.0f) * fade * fade) * (0.5f + 0.5f * beat);
  // The lower foot decides: with one foot on the floor this is 0 and the hips do not rise.
  const float airborne = std::fmin(lift[0], lift[1]);
  // The hips follow 0.9 of the average foot offset. With the left foot out by -1.3 and the right
  // at home, they move by 0.45 * -1.3 = -0.585.
  V3 root{0.45f * ((feet[0].x + 1.0f) + (feet[1].x - 1.0f)),
          kStandHeight - dip - Eval(s.drop, t, true) + airborne, 0.45f * (feet[0].z + feet[1].z)};
  // The body leans towards the foot it stands on when the other is up.
  float weight = std::fmin(std::fmax(lift[1] - lift[0], -1.0f), 1.0f);
  // A right foot raised by 1.4 is clamped to a weight of 1 and moves the hips 0.25 to the left.
  root.x += -0.25f * weight;

  BonePose pose[kDancerBoneCount];
  // Bones are posed from the hips outward because each Child call reads its parent's finished
  // pose. Spine and chest take half the lean each, which curves the back.
  pose[kBoneHips].r = Mul(
      face, Euler(Eval(s.hipsYaw, t, spline), 0.04f + 0.03f * beat, Eval(s.hipsRoll, t, spline)));
  pose[kBoneHips].t = Apply(face, root);
  pose[kBoneSpine] = Child(pose[kBoneHips], kBoneSpine, kBoneHips,
                           Euler(0.0f, 0.5f * Eval(s.lean, t, spline) + 0.03f * beat, 0.0f));
  // Subtracting half of the hips' roll keeps the shoulders more level than the hips.
  pose[kBoneChest] =
      Child(pose[kBoneSpine], kBoneChest, kBoneSpine,
            Euler(Eval(s.chestYaw, t, spline), 0.5f * Eval(s.lean, t, spline),
                  Eval(s.chestRoll, t, spline) - 0.5f * Eval(s.hipsRoll, t, spline)));
  pose[kBoneHead] =
      Child(pose[kBoneChest], kBoneHead, kBoneChest,
            Euler(Eval(s.headYaw, t, spline),
                  0.06f + 0.08f * (0.5f + 0.5f * beat) + Eval(s.headPitch, t, spline), 0.0f));
  for (int side = 0; side < 2; ++side) {
    const ArmTrack& a = s.arm[side];
    const float sign = side == 0 ? -1.0f : 1.0f;
    const int upper = side == 0 ? kBoneUpperArmL : kBoneUpperArmR;
    float swing = 0.12f + Eval(a.swing, t, spline);
    float raise = 0.16f + Eval(a.raise, t, spline);
    float twist = Eval(a.twist, t, spline);
    float elbow = 0.4f + Eval(a.elbow, t, spline);
    // The side's sign goes on raise and twist but not on swing, which makes equal channel values
    // symmetric.
    M3 shoulder = Mul(Mul(RotZ(sign * raise), RotX(swing)), RotY(-sign * twist));
    pose[upper] = Child(pose[kBoneChest], upper, kBoneChest, shoulder);
    // Spline overshoot can take the angle below zero, and the limit stops the elbow from bending
    // backwards. The offsets + 1 and + 2 rely on each arm's bones being numbered in a row from the
    // upper arm; the legs rely on the same from the thigh.
    pose[upper + 1] = Child(pose[upper], upper + 1, upper, RotX(std::fmax(elbow, 0.0f)));
    pose[upper + 2] = Child(pose[upper + 1], upper + 2, upper + 1, RotX(0.15f));
  }
  for (int side = 0; side < 2; ++side) {
    const int thigh = side == 0 ? kBoneThighL : kBoneThighR;
    BonePose hip = Child(pose[kBoneHips], thigh, kBoneHips, RotY(0.0f));
    // The target comes from the facing frame and not from the hips, so hip sway and dips bend the
    // leg without moving a planted foot.
    V3 ankle = Apply(face, feet[side]);
    // The knee follows 0.6 of the foot's turn, on top of the facing.
    float kneeTurn = facing + footYaw[side] * 0.6f;
    V3 forward{-std::sin(kneeTurn), 0.0f, -std::cos(kneeTurn)};
    V3 reached;
    SolveLeg(hip.t, ankle, forward, &pose[thigh], &pose[thigh + 1], &reached);
    // The foot's rotation does not come from the shin, so a foot without pitch stays level however
    // the leg is bent.
    pose[thigh + 2].r = Mul(RotY(facing + footYaw[side]), RotX(footPitch[side]));
    pose[thigh + 2].t = reached;
  }
  // `pose` starts uninitialized, so every bone has to be filled above: four in the trunk and head,
  // three in each arm and three in each leg.
  for (int b = 0; b < kDancerBoneCount; ++b) Store(pose[b], &bones[b]);
}

// ---- the library ----

struct Entry {
  Feet feet;
  Arms arms;
  bool mirror;
};

// SetEntry finds dances by position, so inserting, removing or reordering entries changes what the
// set lists play.
constexpr Entry kDances[] = {
    {Feet::StepTouch, Arms::Clap, false},    {Feet::StepTouch, Arms::Swing, true},
    {Feet::March, Arms::Pump, false},        {Feet::March, Arms::PunchUp, false},
    {Feet::Kick, Arms::HipHands, false},     {Feet::Kick, Arms::Point, true},
    {Feet::VStep, Arms::Wave, false},        {Feet::VStep, Arms::Roll, false},
    {Feet::Shuffle, Arms::Airplane, false},  {Feet::Shuffle, Arms::Disco, true},
    {Feet::Jump, Arms::RaiseV, false},       {Feet::Jump, Arms::ArmsOut, false},
    {Feet::Turn, Arms::Airplane, false},     {Feet::Turn, Arms::RaiseV, true},
    {Feet::HeelTap, Arms::Clap, false},      {Feet::HeelTap, Arms::Robot, false},
    {Feet::CrossStep, Arms::Swing, false},   {Feet::CrossStep, Arms::Point, false},
    {Feet::RunningMan, Arms::Pump, false},   {Feet::RunningMan, Arms::Robot, false},
    {Feet::Twist, Arms::HipHands, false},    {Feet::Twist, Arms::Disco, false},
    {Feet::Squat, Arms::RaiseV, false},      {Feet::Squat, Arms::Clap, false},
    {Feet::Hop, Arms::Wave, false},          {Feet::Hop, Arms::PunchUp, true},
    {Feet::Bounce, Arms::Roll, false},       {Feet::Bounce, Arms::Disco, false},
    {Feet::Bounce, Arms::ArmsOut, false},    {Feet::StepTouch, Arms::Roll, true},
    {Feet::VStep, Arms::Clap, true},         {Feet::Kick, Arms::Pump, true},
    {Feet::March, Arms::Wave, false},        {Feet::Shuffle, Arms::Robot, false},
    {Feet::Turn, Arms::Clap, false},         {Feet::Jump, Arms::Pump, true},
    {Feet::CrossStep, Arms::Disco, true},    {Feet::HeelTap, Arms::Point, false},
    {Feet::RunningMan, Arms::Swing, false},  {Feet::Twist, Arms::Robot, true},
    {Feet::Squat, Arms::ArmsOut, true},      {Feet::Hop, Arms::Clap, false},
    {Feet::StepTouch, Arms::PunchUp, false}, {Feet::VStep, Arms::Airplane, true},
};
constexpr int kDanceCount = static_cast<int>(sizeof(kDances) / sizeof(kDances[0]));

// Intro motions (shared first, then four per family) and the attract motions.
enum class Special {
  Idle,
  Stretch,
  ClapIn,
  Wave,
  Ready,
  Spin,
  Shimmy,
  CrossArms,
  JumpIn,
  AttractStand,
  AttractUp,
  AttractLeft,
  AttractBoth,
  AttractDown,
};
// Has to match the number of Special values, since it sizes the library and ends the build loop.
constexpr int kSpecialCount = 14;
constexpr int kMotionCount = kDanceCount + kSpecialCount;

Spec MakeDance(const Entry& e) {
  Spec s;
  Footwork(s, e.feet);
  ArmPattern(s, e.arms);
  // Mirroring comes last so that it flips the feet and the arms together.
  if (e.mirror) Mirror(s);
  return s;
}

// A step of one foot onto a panel of the attract pad and back, with the pause of the scene in
// mind: the foot lands by frame 22, stays until 30 and is home by 45.
Spec AttractStep(int side, float x, float z) {
  Spec s;
  for (int k = 3; k <= 4; ++k) FootAt(s, side, k, x, z);
  // FootAt left these two keys at home on x and z, so the foot rises before it goes out and is
  // back above its place at key 5 before it lands at key 6.
  s.foot[side].y.Set(2, 0.6f), s.foot[side].y.Set(5, 0.5f);
  s.lean.Hold(3, 4, z < 0 ? 0.12f : (z > 0 ? -0.1f : 0.0f));
  s.hipsRoll.Hold(3, 4, x < 0 ? 0.08f : (x > 0 ? -0.08f : 0.0f));
  s.headPitch.Hold(2, 5, 0.3f);  // looking down at the panel
  for (int a = 0; a < 2; ++a) ArmAt(s, a, 3, 0.4f, 0.45f, 0.8f), ArmAt(s, a, 4, 0.4f, 0.45f, 0.8f);
  s.bounce = 0.5f;
  return s;
}

Spec MakeSpecial(Special k) {
  Spec s;
  switch (k) {
    case Special::Idle:
      s.bounce = 0.7f;
      s.headYaw.Set(2, 0.4f), s.headYaw.Set(3, 0.4f), s.headYaw.Set(5, -0.4f),
          s.headYaw.Set(6, -0.4f);
      s.hipsRoll.Set(2, 0.05f), s.hipsRoll.Set(6, -0.05f);
      break;
    case Special::Stretch:
      for (int k2 = 2; k2 <= 6; ++k2) {
        ArmAt(s, 0, k2, 2.95f, 0.15f, 0.0f), ArmAt(s, 1, k2, 2.95f, 0.15f, 0.0f);
      }
      for (int k2 : {1, 7}) ArmAt(s, 0, k2, 1.5f, 0.2f, 0.5f), ArmAt(s, 1, k2, 1.5f, 0.2f, 0.5f);
      s.chestRoll.Set(3, 0.25f), s.chestRoll.Set(5, -0.25f);
      s.headPitch.Hold(2, 6, -0.2f);
      s.bounce = 0.3f;
      break;
    case Special::ClapIn:
      Footwork(s, Feet::Bounce);
      ArmPattern(s, Arms::Clap);
      break;
    case Special::Wave:
      Footwork(s, Feet::StepTouch);
      for (int k2 = 2; k2 < 7; ++k2) {
        ArmAt(s, 1, k2, 2.4f, 0.9f + ((k2 & 1) ? 0.3f : -0.2f), 0.5f + ((k2 & 1) ? 0.5f : 0.0f));
      }
      ArmAt(s, 1, 1, 1.3f, 0.5f, 0.8f), ArmAt(s, 1, 7, 1.3f, 0.5f, 0.8f);
      s.headYaw.Hold(2, 6, -0.2f);
      break;
    case Special::Ready:
      ArmAt(s, 0, 2, 1.2f, 0.3f, 1.6f), ArmAt(s, 1, 2, 1.2f, 0.3f, 1.6f);
      ArmAt(s, 0, 4, 0.3f, 0.7f, 1.9f, -0.6f), ArmAt(s, 1, 4, 0.3f, 0.7f, 1.9f, -0.6f);
      ArmAt(s, 0, 6, 0.3f, 0.7f, 1.9f, -0.6f), ArmAt(s, 1, 6, 0.3f, 0.7f, 1.9f, -0.6f);
      s.drop.Set(4, 0.4f), s.drop.Set(6, 0.4f);
      s.headPitch.Set(2, 0.2f);
      break;
    case Special::Spin:
      Footwork(s, Feet::Turn);
      ArmPattern(s, Arms::Swing);
      break;
    case Special::Shimmy:
      Footwork(s, Feet::Bounce);
      for (int k2 = 1; k2 < 8; ++k2) {
        s.chestYaw.Set(k2, (k2 & 1) ? 0.2f : -0.2f);
        ArmAt(s, 0, k2, 0.3f, 0.9f, 1.5f, -0.3f), ArmAt(s, 1, k2, 0.3f, 0.9f, 1.5f, -0.3f);
      }
      s.drop.Hold(2, 6, 0.35f);
      break;
    case Special::CrossArms:
      for (int k2 = 2; k2 <= 6; ++k2) {
        ArmAt(s, 0, k2, 1.1f, -0.55f, 1.8f, 0.4f), ArmAt(s, 1, k2, 1.0f, -0.5f, 1.8f, 0.4f);
      }
      s.headYaw.Hold(3, 5, 0.3f);
      s.hipsRoll.Hold(2, 6, 0.06f);
      FootAt(s, 1, 2, 0.4f, -0.5f), FootAt(s, 1, 3, 0.4f, -0.5f), FootAt(s, 1, 4, 0.4f, -0.5f),
          FootAt(s, 1, 5, 0.4f, -0.5f), FootAt(s, 1, 6, 0.4f, -0.5f);
      s.foot[1].pitch.Hold(2, 6, -0.4f);
      break;
    case Special::JumpIn:
      Footwork(s, Feet::Jump);
      ArmPattern(s, Arms::Pump);
      break;
    case Special::AttractStand:
      s.bounce = 0.6f;
      ArmAt(s, 0, 4, 0.2f, 0.25f, 0.5f), ArmAt(s, 1, 4, 0.2f, 0.25f, 0.5f);
      break;
    case Special::AttractUp:
      // The offsets start from each foot's own stance, and all the panel steps end 3.3 from the
      // middle. Here the right foot goes from x = 1 to 0 and forward by 3.3; in AttractLeft the
      // left foot goes from -1 to -3.3.
      s = AttractStep(1, -1.0f, -3.3f);
      break;
    case Special::AttractLeft:
      s = AttractStep(0, -2.3f, 0.0f);
      break;
    case Special::AttractBoth:
      for (int k2 = 3; k2 <= 4; ++k2) FootAt(s, 0, k2, -2.3f, 0), FootAt(s, 1, k2, 2.3f, 0);
      // Lifting both feet on the same keys makes this a jump out and a jump back, with the body
      // rising at keys 2 and 5.
      s.foot[0].y.Set(2, 1.5f), s.foot[1].y.Set(2, 1.5f);
      s.foot[0].y.Set(5, 1.5f), s.foot[1].y.Set(5, 1.5f);
      for (int a = 0; a < 2; ++a) {
        ArmAt(s, a, 2, 1.4f, 0.7f, 0.4f), ArmAt(s, a, 3, 0.6f, 1.2f, 0.4f),
            ArmAt(s, a, 4, 0.6f, 1.2f, 0.4f);
      }
      s.drop.Set(3, 0.5f);
      s.headPitch.Hold(3, 4, 0.3f);
      s.bounce = 0.3f;
      break;
    case Special::AttractDown:
      s = AttractStep(0, 1.0f, 3.3f);
      break;
  }
  return s;
}

// Each record points into `frames`, and `frames` points into `bones`, so the object has to stay
// where it is; a copy would still refer to the original's arrays.
struct Library {
  bool built = false;
  BoneMatrix bones[kMotionCount][kDanceMotionFrames][kDancerBoneCount];
  const BoneMatrix* frames[kMotionCount][kDanceMotionFrames];
  MotionRecord motions[kMotionCount];
};
Library library;

// Builds the library on first use, so callers need no setup call. The pointer it returns stays
// valid for the life of the program.
const MotionRecord* Motion(int index) {
  BuildDanceMotions();
  return index >= 0 && index < kMotionCount ? &library.motions[index] : nullptr;
}
constexpr int SpecialIndex(Special k) {
  // Special motions sit right after the dances, so their indices move along when kDances grows.
  return kDanceCount + static_cast<int>(k);
}

constexpr int kIntroLists[2][kIntroListLength] = {
    {SpecialIndex(Special::Idle), SpecialIndex(Special::Stretch), SpecialIndex(Special::ClapIn),
     SpecialIndex(Special::Wave), SpecialIndex(Special::Ready)},
    {SpecialIndex(Special::Idle), SpecialIndex(Special::Spin), SpecialIndex(Special::CrossArms),
     SpecialIndex(Special::Shimmy), SpecialIndex(Special::JumpIn)},
};

constexpr int kAttractList[kAttractMotionCount] = {
    SpecialIndex(Special::AttractStand), SpecialIndex(Special::AttractUp),
    SpecialIndex(Special::AttractLeft), SpecialIndex(Special::AttractBoth),
    SpecialIndex(Special::AttractDown)};

// Each set list walks the dances with its own stride from its own start, so every set has its
// own mix and no motion repeats back to back.
constexpr int kSetStride[kSetListCount] = {5,  7,  9,  11, 13, 15, 17, 19,
                                           23, 25, 27, 29, 31, 37, 39, 41};

// Set 2 has stride 9, so its step 3 is (22 + 27) % 44 = 5. Sets 0 and 4 both start at dance 0 but
// go on to 5 and 13. A stride that is a multiple of the dance count would repeat one dance, so
// check the strides when the table changes size.
int SetEntry(int set, int step) {
  return (set * 11 + step * kSetStride[set]) % kDanceCount;
}

}  // namespace

void BuildDanceMotions() {
  // Later calls return here. The flag is a plain bool set after the last motion is done, so the
  // first call has to finish before another thread asks for a motion.
  if (library.built) return;
  for (int m = 0; m < kMotionCount; ++m) {
    Spec spec = m < kDanceCount ? MakeDance(kDances[m])
                                : MakeSpecial(static_cast<Special>(m - kDanceCount));
    for (int f = 0; f < kDanceMotionFrames; ++f) {
      PoseFrame(spec, static_cast<float>(f), library.bones[m][f]);
      library.frames[m][f] = library.bones[m][f];
    }
    library.motions[m] = {kDanceMotionFrames, kDancerBoneCount, library.frames[m]};
  }
  library.built = true;
}

const MotionRecord* IntroMotion(int family, int step) {
  if (family < 0 || family > 1 || step < 0 || step >= kIntroListLength) return nullptr;
  return Motion(kIntroLists[family][step]);
}

int SetListLength(int set) {
  // A length of 0 for an unknown set makes SetMotion refuse every step, which also keeps SetEntry
  // from reading kSetStride out of range.
  if (set < 0 || set >= kSetListCount) return 0;
  return set == 5 || set == 8 || set == 11 ? 14 : 13;
}

const MotionRecord* SetMotion(int set, int step) {
  // The step does not wrap: a set of 13 accepts 0 to 12 and returns nullptr from 13 on.
  if (step < 0 || step >= SetListLength(set)) return nullptr;
  return Motion(SetEntry(set, step));
}

const MotionRecord* AttractMotion(int index) {
  if (index < 0 || index >= kAttractMotionCount) return nullptr;
  return Motion(kAttractList[index]);
}
