// The demo dancer plug-in, shared by the kit that paints its data file and the plug-in library
// that exports its record: its slot, look and texture roles, and the entries of its data file
// (select picture, portrait, background, then the textures in texture order).
#pragma once

#include <cstdint>

#include "gameplay/stage/dancer_look.h"

constexpr const char* kDemoDancerDataFile = "demodancer.bin";
constexpr int32_t kDemoDancerSlot = 24;
constexpr int32_t kDemoDancerTwelveSets = 1;
constexpr float kDemoDancerScale = 0.98f;
constexpr int kDemoDancerTextureCount = 9;
constexpr int kDemoDancerPartCount = 12;

enum DemoDancerEntry : int32_t {
  kDemoDancerPicture = 0,
  kDemoDancerPortrait = 1,
  kDemoDancerBackground = 2,
  kDemoDancerFirstTexture = 3,
};
constexpr int kDemoDancerEntries = kDemoDancerFirstTexture + kDemoDancerTextureCount;

constexpr DancerTextureRoles kDemoDancerRoles = {"f0 f1 f2 f3 sh tb oa lk pg"};

constexpr DancerLook kDemoDancerLook = {
    .name = "ZIGGY",
    .skin = 0xE8B48C,
    .hair = 0xFF6F00,
    .eyes = 0x1B5E20,
    .top = 0x00897B,
    .topTrim = 0xFFEB3B,
    .bottom = 0x4A148C,
    .bottomTrim = 0xFFEB3B,
    .shoes = 0xFFEB3B,
    .shoeTrim = 0x4A148C,
    .accent = 0xFFEB3B,
    .hairStyle = HairStyle::Mohawk,
    .headwear = Headwear::None,
    .topStyle = TopStyle::Jacket,
    .bottomStyle = BottomStyle::Baggy,
    .topPattern = Pattern::Zigzag,
    .bottomPattern = Pattern::Plain,
    .mark = Mark::Note,
    .build = Build::Regular,
    .headPercent = 108,
    .eyeStyle = 2,
};

// Written by the kit into the generated source the plug-in is built with.
extern const int32_t DemoDancerDataOffsets[kDemoDancerEntries + 1];
