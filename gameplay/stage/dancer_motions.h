// The dance motion library: one-bar motions of 60 frames (four beats at 120 beats a minute and
// 30 frames a second) for the sixteen bones of the dancer figure, in the platform's motion
// layout, with the lists the dancer layer steps through: two intro lists (the 8-set and the
// 12-set family, sharing their first motion), sixteen set lists, the set orders of both families
// and the attract list. Every motion starts and ends in the same pose, so any motion follows any
// other without a jump; steps land on the beats.
#pragma once

#include <cstdint>

#include "vrgl/object3d.h"

constexpr int kDanceMotionFrames = 60;
constexpr int kIntroListLength = 5;
constexpr int kSetListCount = 16;
constexpr int kAttractMotionCount = 5;
constexpr int kEightSetCount = 8;
constexpr int kTwelveSetCount = 12;

// Builds the library; called at start-up (and by the lookups below when it has not run).
void BuildDanceMotions();

// Motion `step` of a family's intro list (family 0 the 8-set one, 1 the 12-set one), or null
// past its end.
const MotionRecord* IntroMotion(int family, int step);
// Length of set list `set` (13, or 14 for sets 5, 8 and 11); 0 outside 0..15.
int SetListLength(int set);
// Motion `step` of set list `set`, or null outside it.
const MotionRecord* SetMotion(int set, int step);
// Attract motion 0..4: 0 standing, 1 a step onto the up panel, 2 onto the left, 3 a jump onto
// left and right, 4 onto the down panel. Null outside 0..4.
const MotionRecord* AttractMotion(int index);

// The set list a family dances at position `index` of its order, for a character slot: the
// 8-set family reads row slot AND 7, the 12-set family row (slot - 4) AND 7.
int DanceSetForSlot(int slot, bool twelveSets, int index);

extern const uint8_t kEightSetOrder[8][kEightSetCount];
extern const uint8_t kTwelveSetOrder[8][kTwelveSetCount];
