#include "tools/datakit/overlay_data.h"

#include <gtest/gtest.h>

#include <random>

#include "overlays/info_overlay.h"
#include "pc_psx/vram.h"
#include "tools/datakit/lz_pack.h"

namespace {

TEST(LzPackTest, UnpacksToWhatWasPacked) {
  std::mt19937 rng(7);
  Bytes noise(5000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
  Bytes runs;
  for (int i = 0; i < 6000; ++i) runs.push_back(static_cast<uint8_t>((i / 40) % 3));
  const Bytes cases[] = {{}, {42}, {1, 2, 3}, noise, runs, InfoMessageBlock()};
  for (const Bytes& in : cases) {
    const Bytes packed = LzPack(in);
    std::vector<uint8_t> out(in.size() + 64, 0xEE);
    const int n = disk_decode(packed.data(), packed.size(), out.data(), out.size());
    ASSERT_EQ(n, static_cast<int>(in.size())) << in.size();
    EXPECT_TRUE(std::equal(in.begin(), in.end(), out.begin())) << in.size();
  }
  // Repetition packs well.
  EXPECT_LT(LzPack(runs).size(), runs.size() / 4);
}

TEST(InfoDataImageTest, TheOverlayFindsItsThirtyTwoMessages) {
  const Bytes image = InfoDataImage();
  std::vector<uint8_t> block(kInfoBlockBytes);
  ASSERT_TRUE(UnpackInfoMessages(image.data(), static_cast<uint32_t>(image.size()), block.data()));
  EXPECT_EQ(block, InfoMessageBlock());
  // Stored with the halves exchanged: the first title starts with a full-width "M" (0x826C).
  EXPECT_EQ(block[0], 0x28);
  EXPECT_EQ(block[1], 0xC6);
  // A cut image, or a table pointing past it, gives no messages.
  EXPECT_FALSE(UnpackInfoMessages(image.data(), 40, block.data()));
  Bytes bad = image;
  bad[36] = 0xFF;
  bad[37] = 0xFF;
  EXPECT_FALSE(UnpackInfoMessages(bad.data(), static_cast<uint32_t>(bad.size()), block.data()));
}

}  // namespace
