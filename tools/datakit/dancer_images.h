// The dancers' pictures: each character's textures (faces and clothes, 64 x 64), its 50 x 160
// select picture and 20 x 40 portrait, the 640 x 480 stage backgrounds and the dance panel's
// three textures, all painted from the looks of the dancer catalogue.
#pragma once

#include <cstdint>
#include <vector>

#include "gameplay/stage/dancer_look.h"
#include "tools/datakit/byte_writer.h"
#include "tools/datakit/system_images.h"

// A 24-bit texture of one role of a look.
Bytes PaintDancerTexture(const DancerLook& look, const DancerTextureRole& role);
Bytes PaintSelectPicture(const DancerLook& look);
Bytes PaintPortrait(const DancerLook& look);
// A 4-bit background picture; themes 0..17 differ in colours and shapes.
Bytes PaintBackground(int theme);
// The dance panel: 0 base, 1 arrow panel (the arrow points up), 2 plain panel.
Bytes PaintPanelTexture(int kind);

// Every data.bin entry of the built-in dancers and the dance panel. A texture two characters
// share is painted once, from the first of them.
std::vector<ImageEntry> MakeDancerImages();

// The first background entry; background k is entry kFirstBackgroundEntry + k.
constexpr int32_t kFirstBackgroundEntry = 1541;
constexpr int kBackgroundCount = 18;
