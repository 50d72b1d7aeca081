// The demo dancer plug-in: one character exported as "dll_header", its model built from its
// look when the library loads, its pictures in the data file beside it.
#include "gameplay/stage/dancer_figure.h"
#include "runtime/songs/character_dll_header.h"
#include "tools/datakit/demo_dancer/demo_dancer_layout.h"

namespace {

const char* const kTextureNames[kDemoDancerTextureCount] = {
    "zgy_face0.bmp", "zgy_face1.bmp", "zgy_face2.bmp",  "zgy_face3.bmp", "zgy_skin.bmp",
    "zgy_cloth.bmp", "zgy_shoes.bmp", "zgy_sleeve.bmp", "zgy_print.bmp"};

constexpr int32_t kTextureEntries[kDemoDancerTextureCount] = {
    kDemoDancerFirstTexture,     kDemoDancerFirstTexture + 1, kDemoDancerFirstTexture + 2,
    kDemoDancerFirstTexture + 3, kDemoDancerFirstTexture + 4, kDemoDancerFirstTexture + 5,
    kDemoDancerFirstTexture + 6, kDemoDancerFirstTexture + 7, kDemoDancerFirstTexture + 8};

}  // namespace

extern "C" {
__attribute__((visibility("default"))) CharacterDllHeader dll_header = {
    kDemoDancerSlot,       kDemoDancerTwelveSets, kDemoDancerScale,
    kTextureNames,         kTextureEntries,       nullptr,
    DemoDancerDataOffsets, kDemoDancerDataFile,   kDemoDancerPicture,
    kDemoDancerPortrait,   kDemoDancerBackground, kDemoDancerEntries + 1,
};
}

namespace {

// The model is the library's own data; it is made once, as the library loads.
struct Figure {
  FigureModel model;
  Figure() {
    if (BuildFigureModel(kDemoDancerLook, kDemoDancerRoles, kDemoDancerPartCount, &model)) {
      dll_header.model = &model.record;
    }
  }
} figure;

}  // namespace
