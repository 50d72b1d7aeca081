// The demo data.bin holds every picture and colour block of the screens' lists in the size and
// depth its list gives, the overlays' data images within the overlay area, and the menu
// sprite slots' icon block.
#include "tools/datakit/screen_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/draw/texture_lists.h"
#include "runtime/screens/overlay_executive.h"
#include "tests/support/demo_data.h"

extern const uint32_t DataArchiveOffsets[2596];

namespace {

const std::vector<uint8_t>& DemoData() {
  static const std::vector<uint8_t> data = [] {
    std::ifstream in(std::string(DATAKIT_DEMO_DIR) + "/data.bin", std::ios::binary | std::ios::ate);
    std::vector<uint8_t> d(in ? static_cast<size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(d.data()), static_cast<std::streamsize>(d.size()));
    return d;
  }();
  return data;
}

std::vector<uint8_t> Entry(int n) {
  const std::vector<uint8_t>& d = DemoData();
  if (DataArchiveOffsets[n + 1] > d.size()) return {};
  return std::vector<uint8_t>(d.begin() + DataArchiveOffsets[n],
                              d.begin() + DataArchiveOffsets[n + 1]);
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | b[at + static_cast<size_t>(k)];
  return v;
}

class ScreenData : public ::testing::Test {
 protected:
  void SetUp() override {
    if (DemoData().empty()) SKIP_WITHOUT_DEMO_DATA() << "no demo data.bin";
  }
};

TEST_F(ScreenData, EveryListPictureHasTheSizeAndDepthOfItsList) {
  int pictures = 0;
  for (int i = 0; i < BuiltinTexListCount(); ++i) {
    const BuiltinTexList l = BuiltinTexListAt(i);
    if (l.list == nullptr) continue;
    for (const TexImageDesc* d = l.list->images; d != nullptr && (d->w != 0 || d->h != 0); ++d) {
      const std::vector<uint8_t> bmp = Entry(d->entry);
      ASSERT_GE(bmp.size(), 54u) << l.label << " entry " << d->entry;
      ASSERT_EQ(bmp[0], 'B') << d->entry;
      // No colour table: a 16-bit picture, kept as 24-bit colours.
      const int bits = d->clutWidth >= 256 ? 8 : d->clutWidth > 0 ? 4 : 16;
      const int width = static_cast<int32_t>(U32(bmp, 18));
      const int height = static_cast<int32_t>(U32(bmp, 22));
      EXPECT_EQ(width, d->w * (bits == 4   ? 4
                               : bits == 8 ? 2
                                           : 1))
          << l.label << " entry " << d->entry;
      EXPECT_EQ(std::abs(height), d->h) << l.label << " entry " << d->entry;
      EXPECT_EQ(bmp[28], bits == 16 ? 24 : bits) << l.label << " entry " << d->entry;
      // The texture loader takes no more colours than the depth holds; a picture of several
      // colour rows gets the others from a colour block of its list at its colour table.
      if (bits != 16) {
        EXPECT_EQ(U32(bmp, 46), 1u << bits) << d->entry;
        if (d->clutRows > 1) {
          bool block = false;
          for (const VramBlockDesc* b = l.list->blocks; b != nullptr && (b->w != 0 || b->h != 0);
               ++b)
            block = block || (b->x == d->clutX && b->y == d->clutY && b->h >= d->clutRows);
          EXPECT_TRUE(block) << l.label << " entry " << d->entry;
        }
      }
      ++pictures;
    }
    for (const VramBlockDesc* b = l.list->blocks; b != nullptr && (b->w != 0 || b->h != 0); ++b) {
      // Raw VRAM blocks: 16 words of 4 bytes per 16 entries of each row.
      EXPECT_EQ(Entry(static_cast<int>(b->entry)).size(), ((b->w + 15) / 16) * 64u * b->h)
          << l.label << " colour block " << b->entry;
    }
  }
  EXPECT_GT(pictures, 150);
}

TEST_F(ScreenData, OverlayImagesFitTheOverlayAreaAndTheIconIsOneBlock) {
  for (int m = 0; m < kOverlayModeCount; ++m) {
    const std::vector<uint8_t> image = Entry(kOverlayImageFirst + m);
    const uint32_t at = SubModeTable[m].loadOffset;
    EXPECT_GT(image.size(), 0u) << m;
    EXPECT_LE(at + image.size(), kOverlayAreaSize) << m;
    const std::string head(image.begin(), image.begin() + 8);
    EXPECT_EQ(head, "Pendaro ") << m;
  }
  EXPECT_EQ(Entry(kOverlayImageFirst + 8).size(), 252704u);
  EXPECT_GT(Entry(1173).size(), 0u);
  EXPECT_LE(Entry(1173).size() + kOverlayInfoDataOffset, kOverlayAreaSize);
  EXPECT_EQ(Entry(kMenuIconBlockEntry).size(), kMenuIconBlockBytes);
}

}  // namespace
