/*
 * Checks the generated background pictures and scripts by reading their raw bytes back at fixed
 * offsets. The picture test compares each BMP with the descriptor for its index and scans its
 * cells pixel by pixel. The script tests decode headers, step times, layers and picture
 * references, and gather the layer types seen over all generic scripts before judging coverage.
 */
#include <gtest/gtest.h>

#include <set>

#include "gameplay/stage/bg_script.h"
#include "gameplay/stage/bg_sets.h"
#include "runtime/draw/image_directory.h"
#include "tools/datakit/bg_scripts.h"
#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/chart_gen.h"
#include "tools/datakit/demo_catalog.h"
#include "tools/datakit/paint_backgrounds.h"
#include "tools/datakit/song_plan.h"

namespace {

uint32_t U32(const Bytes& b, size_t at) {
  // The top byte is widened to unsigned before the shift; as a promoted int, a value of 128 or
  // more would shift into the sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
int32_t I32(const Bytes& b, size_t at) {
  return static_cast<int32_t>(U32(b, at));
}

// The index byte at (x, y) of an 8-bit BMP (rows stored bottom-up).
uint8_t Pixel(const Bytes& bmp, int w, int h, int x, int y) {
  const uint32_t offset = U32(bmp, 10);
  // BMP rows are padded to a multiple of four bytes: a width of 5 takes 8.
  const uint32_t row = (static_cast<uint32_t>(w) + 3) / 4 * 4;
  return bmp[offset + row * static_cast<uint32_t>(h - 1 - y) + static_cast<uint32_t>(x)];
}

// The lookup has two steps: the picture index gives a slot, and the slot gives the descriptor.
const ImageDescriptor& DescriptorOf(int index) {
  return ImageDescriptorDefaults[static_cast<size_t>(
      ImageDescriptorSlots[static_cast<size_t>(index)])];
}

}  // namespace

TEST(BackgroundPictures, EveryPictureIsAn8BitSheetOfItsDescriptor) {
  ArchiveBuilder archive(kDataArchiveEntries);
  AddBackgroundPictures(archive);
  // No conflicts means that no two pictures were put in the same archive entry.
  ASSERT_TRUE(archive.Conflicts().empty());
  std::set<uint32_t> themes;
  for (int index = kFirstBgPictureIndex; index <= kLastBgPictureIndex; ++index) {
    ASSERT_TRUE(archive.IsSet(static_cast<uint32_t>(BgPictureEntry(index)))) << index;
    const Bytes& bmp = archive.Get(static_cast<uint32_t>(BgPictureEntry(index)));
    const ImageDescriptor& d = DescriptorOf(index);
    // BMP header fields: width at 18, height at 22, bits per pixel at 28, colours used at 46. The
    // palette starts at 54 with four bytes per colour.
    ASSERT_EQ(I32(bmp, 18), d.w) << index;
    ASSERT_EQ(I32(bmp, 22), d.h) << index;
    ASSERT_EQ(bmp[28], 8) << index;
    ASSERT_EQ(U32(bmp, 46), 256u) << index;
    EXPECT_EQ(U32(bmp, 54) & 0xFFFFFF, kKeyColour) << "entry 0 is transparent";
    // Palette entry 128, at byte 566, serves as a sample of the picture's colouring; the set
    // counts the distinct ones.
    themes.insert(U32(bmp, 54 + 4 * 128) & 0xFFFFFF);
    // Every cell holds a lit shape; sheets of shapes are transparent around them, whole
    // pictures are not.
    const int cw = d.cellWidth != 0 ? d.cellWidth : d.w,
              ch = d.cellHeight != 0 ? d.cellHeight : d.h;
    const bool scene = BackgroundPictureKind(index) == BgPictureKind::Scene;
    for (int cy = 0; cy + ch <= d.h; cy += ch) {
      for (int cx = 0; cx + cw <= d.w; cx += cw) {
        int clear = 0, bright = 0;
        for (int y = cy; y < cy + ch; ++y) {
          for (int x = cx; x < cx + cw; ++x) {
            const uint8_t p = Pixel(bmp, d.w, d.h, x, y);
            // Index 0 is the transparent entry, and indices from 160 up count as lit.
            clear += p == 0 ? 1 : 0;
            bright += p >= 160 ? 1 : 0;
          }
        }
        EXPECT_GT(bright, 0) << index << " cell at " << cx << "," << cy;
        if (scene) {
          EXPECT_EQ(clear, 0) << index;
        } else {
          EXPECT_GT(clear, 0) << index << " cell at " << cx << "," << cy;
        }
      }
    }
  }
  EXPECT_GE(themes.size(), 15u) << "the sets have colours of their own";
}

TEST(BackgroundScripts, GenericScriptsUseEveryLayerType) {
  std::set<int> seen;
  bool keep = false;
  for (int k = 0; k < kGenericBgScripts; ++k) {
    const SongPlan plan = MakeSongPlan(200 + k);
    const Bytes script = MakeBgScript(plan);
    const int set = script[6] | script[7] << 8;
    ASSERT_GE(set, 1);
    ASSERT_LT(set, kBgSetCount);
    const int32_t d = I32(script, 8);
    ASSERT_GE(d, 2);
    // A script is a 12-byte header, d step times of 4 bytes and d steps of 32 bytes, hence 36
    // bytes a step. Two steps take 84 bytes.
    ASSERT_LE(12 + 36 * d, kBgScriptBytes);
    EXPECT_EQ(I32(script, 12), 0);
    std::vector<int> pictures;
    for (int slot = 0; slot < BgSetPictureCount(set); ++slot) {
      pictures.push_back(BgSetPictureIndex(set, slot));
    }
    for (int32_t i = 0; i < d; ++i) {
      // Steps begin after all the times: with d = 2, step 1 starts at 12 + 8 + 32 = 52.
      const size_t step = static_cast<size_t>(12 + 4 * d + 32 * i);
      for (int layer = 0; layer < 2; ++layer) {
        const int type = script[step + 8 * layer];
        // Types above 41 other than 255 are kept out of `seen` and may not appear in the first
        // step.
        if (type > 41 && type != 255) {
          keep = true;
          EXPECT_GT(i, 0);
        } else {
          seen.insert(type);
        }
      }
      for (int r = 0; r < kBgRefCount; ++r) {
        // The references follow the two 8-byte layers. The low four bits of the first byte pick
        // the picture slot, and the next two bytes are the first and last frame.
        const size_t ref = step + 16 + 4 * r;
        const int slot = script[ref] & 15;
        ASSERT_LT(static_cast<size_t>(slot), pictures.size()) << "a picture of the set";
        const int first = script[ref + 1], last = script[ref + 2];
        // A reference with 255 in both frame bytes names no frame range, so the frame checks do
        // not apply.
        if (first == 255 && last == 255) continue;
        EXPECT_LT(last & 0x80, 1);
        EXPECT_LT(last, BackgroundFrameCount(pictures[static_cast<size_t>(slot)]));
      }
    }
  }
  // Coverage is judged over all scripts together; a single script need not use each type.
  for (int type = 0; type <= 41; ++type) EXPECT_TRUE(seen.count(type)) << type;
  EXPECT_TRUE(seen.count(255));
  EXPECT_TRUE(keep);
}

TEST(BackgroundScripts, StepsFollowTheBars) {
  const Bytes script = MakeBgScript(MakeSongPlan(3));
  const int32_t d = I32(script, 8);
  // A step lasts two bars of four beats, so step 3 starts at beat 24.
  for (int32_t i = 0; i < d; ++i)
    EXPECT_EQ(I32(script, 12 + 4 * i), i * 2 * 4 * kChartUnitsPerBeat);
}
