#include "workout/pc_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "overlays/overlay_links.h"
#include "runtime/draw/testdata/packet_capture.h"
#include "runtime/songs/song_table.h"

namespace {

using testsupport::Packet;
using testsupport::PacketCaptureTest;

std::vector<int> sounds;
PadWords pad[2];

class PcMenuTest : public PacketCaptureTest {
 protected:
  void SetUp() override {
    PacketCaptureTest::SetUp();
    ResetOverlayLinks();
    ResetPcMenu();
    sounds.clear();
    pad[0] = pad[1] = PadWords{0, 0};
    overlayLinks.PlaySoundEffect = [](int id) {
      sounds.push_back(id);
      return 0;
    };
    overlayLinks.ReadPadWords = [](int p) { return pad[p & 1]; };
    PcMenuInit();
  }
  void TearDown() override {
    ResetOverlayLinks();
    ResetPcMenu();
    PacketCaptureTest::TearDown();
  }
  // One frame as the screen machine runs it: the input, then the drawing; `press` newly pressed
  // by the given player for this frame.
  int Frame(uint16_t press = 0, int player = 0) {
    pad[player] = PadWords{press, press};
    pad[1 - player] = PadWords{0, 0};
    SetPacketBuffer(buffer_.data(), buffer_.size());
    std::memset(table_, 0, sizeof table_);
    const int r = PcMenuInput();
    PcMenuDraw();
    pad[0] = pad[1] = PadWords{0, 0};
    return r;
  }
  void UntilReady() {
    for (int i = 0; i < 60 && pcMenu.cursor < 0; ++i) Frame();
  }
};

TEST_F(PcMenuTest, WipeClosesInTwoStagesWithItsSounds) {
  EXPECT_EQ(GetMainState()->screenWidth, 320);
  EXPECT_EQ(pcMenu.cursor, kPcMenuWipe);
  // e = 0: the top band fully covered and the lower half; e = 4: the top band shrinking.
  Frame();
  std::vector<Packet> tiles = Only(0, &Packet::IsTile);
  ASSERT_EQ(tiles.size(), 2u);
  for (int e = 1; e < 5; ++e) Frame();
  tiles = Only(0, &Packet::IsTile);
  ASSERT_EQ(tiles.size(), 2u);
  const TILE& band = tiles[1].Tile();  // linked first
  EXPECT_EQ(band.x0, -160);
  EXPECT_EQ(band.w, 320 - 320 * 4 / 9);
  EXPECT_EQ(band.y0, -120);
  EXPECT_EQ(band.h, 52);
  EXPECT_EQ(sounds, (std::vector<int>{788}));  // the counter became 2
  // e = 10..19: only the lower half, opening from the left.
  for (int e = 5; e < 13; ++e) Frame();
  tiles = Only(0, &Packet::IsTile);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0].Tile().x0, 320 * 2 / 9 - 160);
  EXPECT_EQ(sounds, (std::vector<int>{788, 788}));
  for (int e = 13; e < 19; ++e) Frame();
  EXPECT_EQ(pcMenu.cursor, kPcMenuWipe);
  Frame();
  EXPECT_EQ(pcMenu.cursor, kPcMenuArriving);
}

TEST_F(PcMenuTest, ItemsSlideInAndInputWaitsForThem) {
  // Start, select and the arrows do nothing during the wipe and the slide-in.
  int frames = 0;
  while (pcMenu.cursor < 0 && frames < 60) {
    const uint16_t keys[] = {kPadWordStart, kPadWordSelect, kPadWordDown};
    EXPECT_EQ(Frame(keys[frames % 3]), kPcMenuUndecided);
    ++frames;
  }
  // 20 wipe frames; the arrival steps once per item slot, item 2 lands after 40 steps.
  EXPECT_EQ(frames, 20 + 14);
  EXPECT_EQ(pcMenu.itemOffsets[1], 0);
  EXPECT_EQ(pcMenu.itemOffsets[2], 0);
  EXPECT_LE(pcMenu.itemOffsets[0], -16);
  int arrivals = 0;
  for (int s : sounds) arrivals += s == 782 ? 1 : 0;
  EXPECT_EQ(arrivals, 3);
  // The items' sprites: 256 x 24 at 43 lines apart, u 0 and v 0, 24, 72; the title strip has
  // slid in 12 a frame from -240.
  Frame();
  EXPECT_EQ(pcMenu.titleX, -60);
  std::vector<Packet> sprites = Only(0, &Packet::IsSprt);
  ASSERT_EQ(sprites.size(), 3u);
  const int v[3] = {0, 24, 72};
  for (int i = 0; i < 3; ++i) {
    const SPRT& s = sprites[static_cast<size_t>(2 - i)].Sprt();
    EXPECT_EQ(s.y0, 43 * i - 55) << i;
    EXPECT_EQ(s.v0, v[i]) << i;
    EXPECT_EQ(s.w, 256) << i;
  }
}

TEST_F(PcMenuTest, ChoicesAndTheirSounds) {
  struct Case {
    const char* name;
    int downs;  // cursor moves before the choice
    int ups;
    uint16_t key;
    int player;
    int result;
    int sound;
  } cases[] = {
      {"start on the game", 0, 0, kPadWordStart, 0, kPcMenuGame, 797},
      {"start on the editor", 1, 0, kPadWordStart, 1, kPcMenuNonstop, 797},
      {"start on back", 2, 0, kPadWordStart, 0, kPcMenuBack, 795},
      {"up wraps to back", 0, 1, kPadWordStart, 0, kPcMenuBack, 795},
      {"down wraps to the game", 3, 0, kPadWordStart, 1, kPcMenuGame, 797},
      {"select leaves from any item", 1, 0, kPadWordSelect, 1, kPcMenuBack, 795},
  };
  for (const Case& c : cases) {
    SetUp();
    UntilReady();
    for (int i = 0; i < c.downs; ++i) EXPECT_EQ(Frame(kPadWordDown, i & 1), 0) << c.name;
    for (int i = 0; i < c.ups; ++i) EXPECT_EQ(Frame(kPadWordUp), 0) << c.name;
    sounds.clear();
    EXPECT_EQ(Frame(c.key, c.player), c.result) << c.name;
    EXPECT_EQ(sounds.front(), c.sound) << c.name;
    if (c.key == kPadWordSelect) {
      EXPECT_EQ(pcMenu.cursor, 2) << c.name;
    }
  }
  SetUp();
  UntilReady();
  sounds.clear();
  Frame(kPadWordDown);
  EXPECT_EQ(sounds, (std::vector<int>{777}));
  EXPECT_EQ(pcMenu.cursor, 1);
}

TEST_F(PcMenuTest, HighlightSwingsAndItemsGlide) {
  UntilReady();
  int low = 255, high = 0;
  for (int i = 0; i < 60; ++i) {
    Frame();
    low = std::min<int>(low, pcMenu.highlight);
    high = std::max<int>(high, pcMenu.highlight);
  }
  EXPECT_EQ(low, 129);
  EXPECT_EQ(high, 210);
  EXPECT_EQ(pcMenu.itemOffsets[0], -16);
  // The old item glides back 2 a frame, the new one left to -16.
  Frame(kPadWordDown);
  EXPECT_EQ(pcMenu.itemOffsets[0], -14);
  EXPECT_EQ(pcMenu.itemOffsets[1], -2);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(pcMenu.itemOffsets[0], 0);
  EXPECT_EQ(pcMenu.itemOffsets[1], -16);
}

TEST(SongSortModeTest, AnswersOneOrTwo) {
  for (auto [stored, answer] : {std::pair{1, 1}, {0, 2}, {2, 2}, {7, 2}}) {
    SetSongSortMode(stored);
    EXPECT_EQ(GetSongSortMode(), answer) << stored;
  }
  SetSongSortMode(0);
}

}  // namespace
