// The 24 built-in dancer characters: slot, motion family, scale, the data.bin entries of their
// textures, select picture and background, their model's part count, and the look their
// figure and pictures are made from. The data kit links this table to paint those entries.
#pragma once

#include <cstdint>

#include "gameplay/stage/dancer_look.h"

constexpr int kCharacterSlotCount = 48;
constexpr int kBuiltInCharacterCount = 24;
constexpr int kBuiltInMaxTextures = 11;

struct BuiltInCharacter {
  int32_t slot;
  int32_t twelveSets;
  float scale;
  int32_t pictureEntry;     // 50 x 160 select picture
  int32_t backgroundEntry;  // 640 x 480 4-bit background (160 x 480 VRAM pixels)
  int32_t partCount;
  int32_t textureCount;
  int32_t textureEntries[kBuiltInMaxTextures];
  DancerTextureRoles roles;
  DancerLook look;
};

extern const BuiltInCharacter BuiltInCharacters[kBuiltInCharacterCount];

// The dance panel of the attract scene: base, arrow panels, plain panels.
constexpr int kDancePanelTextureCount = 3;
constexpr int32_t kDancePanelTextureEntries[kDancePanelTextureCount] = {1769, 1770, 1771};

// Texture pictures are 64 x 64; select pictures 50 x 160; portraits 20 x 40.
constexpr int kDancerTextureSize = 64;
constexpr int kSelectPictureWidth = 50;
constexpr int kSelectPictureHeight = 160;
constexpr int kPortraitWidth = 20;
constexpr int kPortraitHeight = 40;
constexpr int kBackgroundWidth = 640;
constexpr int kBackgroundHeight = 480;
