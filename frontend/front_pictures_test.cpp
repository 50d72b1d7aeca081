// The front end's screens drawn with the demo folder's pictures and looked at: the logos, the
// title, the caution picture and the main menu. Each frame is written as
// build/<preset>/pictures/front_<name>.png.
#include <gtest/gtest.h>

#include "frontend/attract.h"
#include "frontend/frontend_links.h"
#include "frontend/main_menu.h"
#include "frontend/style_select.h"
#include "gameplay/play/player_records.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/testdata/demo_frame.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/draw/texture_transfer.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_table.h"

namespace {

class FrontPictures : public testsupport::DemoFrameTest {
 protected:
  void SetUp() override {
    DemoFrameTest::SetUp();
    if (IsSkipped()) return;
    ResetImageDirectory();
    ResetMainMenu();
    ResetFrontendLinks();
    frontendLinks.PlaySoundEffect = [](int) { return 0; };
    ResetSongTable();
    ResetMusicDatabase();
    for (int i = 0; i < kBuiltInSongCount; ++i) SongTable.songs[i] = &MusicDatabase.songs[i];
    SongTable.count = kBuiltInSongCount;
  }
  void TearDown() override {
    ResetMainMenu();
    ResetFrontendLinks();
    ResetSongTable();
    ResetMusicDatabase();
    DemoFrameTest::TearDown();
  }
  // Pixels of a rectangle whose brightness (the mean of the channels) lies in lo..hi.
  int Luma(int x, int y, int w, int h, int lo, int hi) const {
    int n = 0;
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) {
        const uint32_t p = At(i, j);
        const int l = static_cast<int>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
        n += l >= lo && l <= hi;
      }
    }
    return n;
  }
  // Lettering: light and dark pixels side by side in the box.
  bool Legible(int x, int y, int w, int h) const {
    return Luma(x, y, w, h, 140, 255) > 2000 && Luma(x, y, w, h, 0, 100) > 2000;
  }
  // Mean of the frame's channels over a rectangle.
  int Mean(int x, int y, int w, int h) const {
    long sum = 0;
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) {
        const uint32_t p = At(i, j);
        sum += ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
      }
    }
    return static_cast<int>(sum / (3L * w * h));
  }
};

TEST_F(FrontPictures, LogosAreFourDistinctPicturesThatFillTheScreen) {
  std::vector<int> means;
  for (int logo = 0; logo < kAttractLogoCount; ++logo) {
    ASSERT_EQ(TexTransSub2(&AttractLogoLists[logo]), 1);
    NewFrame();
    AddSpriteQuad(-320, -240, 640, 480, 640, 0, 640, 480, 0, 0, 128, 256, 128, 128, 128, 31, 1);
    Render(640, "front_logo_" + std::to_string(logo));
    EXPECT_TRUE(Legible(60, 120, 520, 240)) << logo;
    means.push_back(Mean(0, 0, 640, 480));
  }
  for (size_t a = 0; a < means.size(); ++a) {
    for (size_t b = a + 1; b < means.size(); ++b) EXPECT_NE(means[a], means[b]) << a << " " << b;
  }
}

TEST_F(FrontPictures, TitleAndCautionFillTheScreen) {
  ASSERT_EQ(TexTransSub2(&TitleListHolder), 1);
  NewFrame();
  DrawTitleImage(128);
  Render(640, "front_title");
  EXPECT_TRUE(Legible(40, 120, 560, 130));  // the name
  EXPECT_GT(Lit(0, 0, 640, 480), 640 * 480 - 100);
  const int title = Mean(0, 0, 640, 480);
  NewFrame();
  DrawTitleImage(64);
  Render(640, "front_title_half");
  EXPECT_LT(Mean(0, 0, 640, 480), title * 3 / 4);

  NewFrame();
  DrawCautionScreen(128);
  Render(640, "front_caution");
  EXPECT_TRUE(Legible(60, 190, 520, 220));  // the four lines
  EXPECT_TRUE(Legible(100, 60, 440, 110));  // the heading
  EXPECT_GT(Lit(0, 0, 640, 480), 640 * 480 - 100);
}

TEST_F(FrontPictures, MainMenuShowsItsItemsOverTheDimmedTitle) {
  ASSERT_EQ(TexTransSub2(&TitleListHolder), 1);
  NewFrame();
  EnterMainMenu();
  for (int i = 0; i < 30; ++i) {
    NewFrame();
    RunMainMenu();
  }
  Render(640, "front_main_menu");
  // Ten items from y 48 (screen line -32 - 16 x 10 + 240), 32 apart, at x 216..424; the cursor
  // row is the first.
  const int count = mainMenuState.itemCount;
  ASSERT_EQ(count, 10);
  for (int k = 0; k < count; ++k) {
    const int top = 240 - 32 - 16 * count + 32 * k;
    EXPECT_GT(Luma(216, top, 208, 22, 150, 255), 300) << "item " << k;
  }
  // Between the items the dimmed title shows: never brighter than half.
  EXPECT_LT(Mean(0, 250, 200, 100), 70);
  // The bottom band across the middle.
  EXPECT_GT(Lit(64, 390, 512, 50), 512 * 50 * 9 / 10);
}

// The style select browsing each choice: banner, label plate, figures, pads over the background.
TEST_F(FrontPictures, StyleSelectShowsEachChoice) {
  ASSERT_EQ(TexTransSub2(&SessionCommonListHolder), 1);
  ResetStyleSelect();
  sessionGlobals.joinedMask = 1;
  EnterStyleSelect(nullptr);
  for (int i = 0; i < 40; ++i) {
    NewFrame();
    RunStyleSelect(nullptr);
  }
  ASSERT_EQ(styleSelect.phase, 5);
  const char* names[4] = {"single", "six_panels", "double", "versus"};
  std::vector<int> labels;
  for (int cursor = 0; cursor < 4; ++cursor) {
    styleSelect.cursor = cursor;
    NewFrame();
    RunStyleSelect(nullptr);
    Render(640, std::string("front_style_") + names[cursor]);
    // The banner at the top, the label plate on its row.
    EXPECT_TRUE(Legible(180, 0, 280, 110)) << cursor;
    const int row = (int[]){185, 217, 249, 281}[cursor];
    EXPECT_GT(Luma(240, row + 4, 160, 24, 180, 255), 300) << cursor;
    labels.push_back(Mean(240, row, 160, 32));
    // Figures: the left one always here (player 1 steers), the right one only for VERSUS.
    EXPECT_GT(Luma(30, 100, 150, 300, 60, 255), 3000) << cursor;
  }
  ResetStyleSelect();
  ResetPlayerRecords();
}

}  // namespace
