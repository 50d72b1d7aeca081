/*
 * These tests check the dance library as a whole: the shape of its lists, the row picked for a
 * slot, and the motion data itself. Most of them gather the distinct motions through AllMotions,
 * then measure joint positions read from the bone matrices, so a pose is judged by where its
 * joints are. The lookups are called directly after the first test because they build the library
 * when needed, which keeps the tests independent of their order.
 */
#include "gameplay/stage/dancer_motions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "gameplay/stage/dancer_figure.h"

namespace {

struct P3 {
  float x, y, z;
};
// Row 3 of a bone matrix holds its translation, which is the joint's position; the rotation in
// rows 0 to 2 plays no part here.
P3 Joint(const MotionRecord* m, int frame, int bone) {
  const BoneMatrix& b = m->frames[frame][bone];
  return {b.m[3][0], b.m[3][1], b.m[3][2]};
}
float Distance(P3 a, P3 b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                   (a.z - b.z) * (a.z - b.z));
}
// Largest joint movement between two poses.
float Jump(const MotionRecord* a, int fa, const MotionRecord* b, int fb) {
  float worst = 0.0f;
  for (int bone = 0; bone < kDancerBoneCount; ++bone) {
    worst = std::fmax(worst, Distance(Joint(a, fa, bone), Joint(b, fb, bone)));
  }
  return worst;
}

// The intro families share their first motion and lists may repeat one, so the set keeps a motion
// from entering twice. The vector keeps the order of first appearance, which makes the index in a
// failure message repeatable.
std::vector<const MotionRecord*> AllMotions() {
  std::set<const MotionRecord*> seen;
  std::vector<const MotionRecord*> out;
  auto add = [&](const MotionRecord* m) {
    if (m != nullptr && seen.insert(m).second) out.push_back(m);
  };
  for (int f = 0; f < 2; ++f) {
    for (int s = 0; s < kIntroListLength; ++s) add(IntroMotion(f, s));
  }
  for (int set = 0; set < kSetListCount; ++set) {
    for (int s = 0; s < SetListLength(set); ++s) add(SetMotion(set, s));
  }
  for (int i = 0; i < kAttractMotionCount; ++i) add(AttractMotion(i));
  return out;
}

TEST(DanceMotions, ListsHaveTheirLengthsAndEveryMotionIsABar) {
  BuildDanceMotions();
  EXPECT_EQ(IntroMotion(0, 0), IntroMotion(1, 0));
  EXPECT_NE(IntroMotion(0, 1), IntroMotion(1, 1));
  EXPECT_EQ(IntroMotion(0, kIntroListLength), nullptr);
  EXPECT_EQ(IntroMotion(2, 0), nullptr);
  for (int set = 0; set < kSetListCount; ++set) {
    EXPECT_EQ(SetListLength(set), set == 5 || set == 8 || set == 11 ? 14 : 13) << set;
    EXPECT_EQ(SetMotion(set, SetListLength(set)), nullptr);
    // The comparison is by pointer: a list must not play the same record twice in a row.
    for (int s = 1; s < SetListLength(set); ++s) {
      EXPECT_NE(SetMotion(set, s), SetMotion(set, s - 1)) << "set " << set << " step " << s;
    }
  }
  EXPECT_EQ(SetListLength(16), 0);
  EXPECT_EQ(AttractMotion(5), nullptr);
  for (const MotionRecord* m : AllMotions()) {
    EXPECT_EQ(m->frameCount, 60u);
    EXPECT_EQ(m->bonesPerFrame, kDancerBoneCount);
  }
  EXPECT_GT(AllMotions().size(), 40u);
}

TEST(DanceMotions, SetOrdersPickTheirRowBySlot) {
  EXPECT_EQ(DanceSetForSlot(0, false, 0), 3);
  // Slot 9 AND 7 is 1, so slots past the eighth wrap round to the rows again.
  EXPECT_EQ(DanceSetForSlot(9, false, 1), kEightSetOrder[1][1]);
  EXPECT_EQ(DanceSetForSlot(4, true, 0), 3);   // row 0
  EXPECT_EQ(DanceSetForSlot(3, true, 11), 8);  // row (3 - 4) & 7 = 7
  EXPECT_EQ(DanceSetForSlot(30, true, 3), 8);  // row 2
}

TEST(DanceMotions, AnyMotionFollowsAnyOtherWithoutAJump) {
  // A frame moves no joint further than a quick punch does (the figure is 17 units tall), and
  // the bar's end leads into any next bar no further than that.
  const float kFastest = 2.0f;
  const std::vector<const MotionRecord*> all = AllMotions();
  for (size_t i = 0; i < all.size(); ++i) {
    for (int f = 1; f < 60; ++f) {
      ASSERT_LT(Jump(all[i], f - 1, all[i], f), kFastest) << "motion " << i << " frame " << f;
    }
  }
  for (const MotionRecord* a : all) {
    // The pairs include a motion followed by itself, since a looping bar must join up too. Frame
    // 59 is the last of a bar and frame 0 the first of the next.
    for (const MotionRecord* b : all) ASSERT_LT(Jump(a, 59, b, 0), kFastest);
  }
  // Every bar starts in one pose.
  for (const MotionRecord* m : all) EXPECT_LT(Jump(m, 0, all[0], 0), 1e-3f);
}

TEST(DanceMotions, BonesKeepTheirLengthsAndFeetStayAboveTheFloor) {
  const int pairs[][2] = {{kBoneThighL, kBoneShinL},       {kBoneShinL, kBoneFootL},
                          {kBoneThighR, kBoneShinR},       {kBoneShinR, kBoneFootR},
                          {kBoneUpperArmL, kBoneForearmL}, {kBoneChest, kBoneHead}};
  for (const MotionRecord* m : AllMotions()) {
    for (int f = 0; f < 60; ++f) {
      for (const auto& p : pairs) {
        const float* a = kDancerRestJoint[p[0]];
        const float* b = kDancerRestJoint[p[1]];
        const float rest = Distance({a[0], a[1], a[2]}, {b[0], b[1], b[2]});
        // A bone that only turns about its parent keeps the distance between its two joints, so
        // the rest figure supplies the expected length for each frame.
        ASSERT_NEAR(Distance(Joint(m, f, p[0]), Joint(m, f, p[1])), rest, 0.01f);
      }
      for (int foot : {kBoneFootL, kBoneFootR}) {
        ASSERT_GE(Joint(m, f, foot).y, kDancerAnkleHeight - 0.02f) << "frame " << f;
      }
      // Rotations stay rotations.
      for (int bone = 0; bone < kDancerBoneCount; ++bone) {
        const BoneMatrix& b = m->frames[f][bone];
        for (int r = 0; r < 3; ++r) {
          // This is the squared length of a matrix row; 1 means the bone is neither stretched nor
          // shrunk.
          const float len = b.m[r][0] * b.m[r][0] + b.m[r][1] * b.m[r][1] + b.m[r][2] * b.m[r][2];
          ASSERT_NEAR(len, 1.0f, 1e-3f);
        }
      }
    }
  }
}

TEST(DanceMotions, StepsLandOnTheBeatsAndTheBodyDipsOnThem) {
  int dips = 0, motions = 0;
  for (int set = 0; set < kSetListCount; ++set) {
    for (int s = 0; s < SetListLength(set); ++s) {
      const MotionRecord* m = SetMotion(set, s);
      for (int beat = 0; beat < 4; ++beat) {
        // Beats fall on frames 0, 15, 30 and 45. The lower ankle is taken, as the other foot may
        // be in the air.
        const float low =
            std::fmin(Joint(m, beat * 15, kBoneFootL).y, Joint(m, beat * 15, kBoneFootR).y);
        ASSERT_LT(low, kDancerAnkleHeight + 0.05f)
            << "set " << set << " step " << s << " beat " << beat;
      }
      float onBeat = 0, between = 0;
      for (int beat = 0; beat < 4; ++beat) {
        onBeat += Joint(m, beat * 15, kBoneHips).y;
        // Seven frames later is about halfway to the next beat: frames 7, 22, 37 and 52.
        between += Joint(m, beat * 15 + 7, kBoneHips).y;
      }
      ++motions;
      if (onBeat < between) ++dips;
    }
  }
  // The lists hold 13 x 13 + 3 x 14 = 211 steps, and 211 * 3 / 4 is 158 in whole numbers, so at
  // least 159 must dip.
  EXPECT_GT(dips, motions * 3 / 4);
}

TEST(DanceMotions, MotionsDiffer) {
  // Within a bar the figure moves, and two library motions are never the same bar.
  const std::vector<const MotionRecord*> all = AllMotions();
  for (const MotionRecord* m : all) {
    float most = 0.0f;
    for (int f = 0; f < 60; ++f) most = std::fmax(most, Jump(m, 0, m, f));
    EXPECT_GT(most, 0.5f);
  }
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = i + 1; j < all.size(); ++j) {
      float most = 0.0f;
      for (int f = 0; f < 60; f += 5) most = std::fmax(most, Jump(all[i], f, all[j], f));
      EXPECT_GT(most, 0.2f) << i << " and " << j;
    }
  }
}

}  // namespace
