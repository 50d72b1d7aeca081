// A small dancer plug-in for the loader's tests: one triangle on one bone, a three-entry data
// file "testdancer.bin" of 24 bytes, and the slot and family it is built with.
#include "runtime/songs/character_dll_header.h"
#include "vrgl/object3d.h"

namespace {

// The triangle's corners are (0,0), (1,0) and (0,1) in the plane z = 0, with texture coordinates
// equal to x and y, so a wrong index or mapping shows in plain numbers.
const ModelVertex kVertices[3] = {
    {0, 0, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0},
    {1, 0, 0, 0, 0, -1, 0xFFFFFFFFu, 1, 0},
    {0, 1, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 1},
};
const uint16_t kIndices[3] = {0, 1, 2};
// One more number than there are ranges: 0 to 3 covers the three indices, both for the single bone
// here and for the single part below.
const int32_t kBoneRanges[2] = {0, 3};
const int32_t kPartRanges[2] = {0, 3};
const int32_t kVariants[1] = {0};
const ModelPart kParts[1] = {{D3DMATERIAL8{}, 1, kVariants}};
const ModelRecord kModel = {1, 1, 3, 1, 1, kParts, kVertices, kBoneRanges, kIndices, kPartRanges};
const char* const kNames[1] = {"tdan.bmp"};
const int32_t kTextureEntries[1] = {0};
// Four bounds for three entries: entry i runs from bound i to bound i + 1, so entry 1 is bytes 8
// to 15, and the last bound is the file's size.
const int32_t kOffsets[4] = {0, 8, 16, 24};

}  // namespace

extern "C" {
// C linkage keeps the symbol name plain and default visibility exports it, so it can be looked up
// by name. The header points into this library's own constants, so its pointers hold only while
// the library stays loaded.
__attribute__((visibility("default"))) CharacterDllHeader dll_header = {TEST_DANCER_SLOT,
                                                                        TEST_DANCER_TWELVE,
                                                                        1.0f,
                                                                        kNames,
                                                                        kTextureEntries,
                                                                        &kModel,
                                                                        kOffsets,
                                                                        "testdancer.bin",
                                                                        1,
                                                                        2,
                                                                        0,
                                                                        4};
}
