// The front end's screens drawn with the demo folder's pictures and looked at: the logos, the
// title, the caution picture and the main menu. Each frame is written as
// build/<preset>/pictures/front_<name>.png.
#include <gtest/gtest.h>

#include "frontend/attract.h"
#include "frontend/difficulty_select.h"
#include "frontend/frontend_links.h"
#include "frontend/large_text.h"
#include "frontend/main_menu.h"
#include "frontend/select_sheet.h"
#include "frontend/style_select.h"
#include "gameplay/play/player_records.h"
#include "gameplay/session/results_screen.h"
#include "pc_psx/texture_pages.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/testdata/demo_frame.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/draw/texture_transfer.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_table.h"
#include "workout/key_icons.h"

namespace {

class FrontPictures : public testsupport::DemoFrameTest {
 protected:
  void SetUp() override {
    DemoFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ResetImageDirectory();
    ResetMainMenu();
    ResetFrontendLinks();
    // The screens read the session's records: a workout flag left by another test would run the
    // workout screens in place of the style panels.
    ResetPlayerRecords();
    ResetSessionGlobals();
    ResetPlayModeFlags();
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
    // Each item stands on its own dark plate, whatever of the title lies under it: the plate's
    // ends beside the letters are dark, and the letters' lines light against it.
    if (k == 0) continue;  // the cursor row glows
    EXPECT_GT(Luma(222, top + 4, 14, 14, 0, 40), 14 * 14 * 9 / 10) << "item " << k;
    EXPECT_GT(Luma(404, top + 4, 14, 14, 0, 40), 14 * 14 * 9 / 10) << "item " << k;
    EXPECT_GT(Luma(236, top, 168, 22, 0, 50), 168 * 22 / 3) << "item " << k;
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

// The large font's letters drawn whole at the sizes the screens use: the quad of a glyph shows
// its cell up to the last texel, so a letter drawn into the cell's last row or column loses it
// (the foot of "E", "L", "Z" under the difficulty and group rows).
TEST_F(FrontPictures, LargeFontLettersAreDrawnWhole) {
  ASSERT_EQ(TexTransSub2(&WheelVariantListHolder), 1);
  struct Case {
    char letter;
    int scale;
    bool topBar, middleBar;  // bars across the top and the middle rows besides the foot
  };
  const Case cases[] = {{'E', -2, true, true}, {'L', -2, false, false}, {'Z', -2, true, false},
                        {'E', 1, true, true},  {'L', 1, false, false},  {'B', 1, true, true}};
  for (const Case& c : cases) {
    const int size = c.scale > 0 ? 32 * c.scale : 32 / -c.scale;
    NewFrame();
    const char text[2] = {c.letter, '\0'};
    DrawLargeText(text, -size / 2, -size / 2, c.scale, kRowPale, 1, 0, 128);
    Render(640, std::string("front_large_") + c.letter + std::to_string(size));
    const int x0 = 320 - size / 2, y0 = 240 - size / 2, texel = size / 7;
    auto band = [&](int row) { return Luma(x0, y0 + row * size / 7, size, texel, 120, 255); };
    const int bar = size * texel / 3;
    // The foot bar in the lowest texel row; the top row holds a bar or at least the stem.
    EXPECT_GT(band(6), bar) << c.letter << " at " << size << ": foot";
    EXPECT_GT(band(0), c.topBar ? bar : texel) << c.letter << " at " << size << ": top";
    if (c.middleBar) {
      EXPECT_GT(band(3), bar * 3 / 4) << c.letter << " at " << size << ": middle";
    }
    // Nothing outside the quad.
    EXPECT_EQ(Lit(0, 0, 640, 480) - Lit(x0, y0, size, size), 0) << c.letter;
  }
}

// The button icons of the difficulty select and of the results (event mode) over the pictures
// placed since start-up on the icon image's place: the caution picture before a game, the play
// screen's after a stage. Each screen puts the image up again on entry.
TEST_F(FrontPictures, ButtonIconsShowOverPicturesPlacedSinceStartUp) {
  struct Case {
    const char* name;
    TexTransList* const* placedSince;
    void (*enter)();
  };
  const Case cases[] = {{"difficulty_title", &TitleListHolder, EnterDifficultySelect},
                        {"difficulty_play", &PlayCommonListHolder, EnterDifficultySelect},
                        {"results_play", &PlayCommonListHolder, PrepareResultsScreen}};
  sessionGlobals.songRecord = SongTable.songs[0];
  for (const Case& c : cases) {
    ResetTexturePages();
    UploadButtonIconImage();
    ASSERT_EQ(TexTransSub2(c.placedSince), 1);
    c.enter();
    NewFrame();
    DrawButtonIcon(1, -12, -9, 128, 1, 0);
    Render(640, std::string("front_button_icon_") + c.name);
    // The cap: a light label and edge on a dark face, not a flat box.
    EXPECT_GT(Luma(308, 231, 24, 18, 140, 255), 12) << c.name;
    EXPECT_GT(Luma(308, 231, 24, 18, 0, 60), 24 * 18 / 2) << c.name;
    ResetDifficultySelect();
    ResetResultsScreen();
  }
  sessionGlobals.songRecord = nullptr;
}

}  // namespace
