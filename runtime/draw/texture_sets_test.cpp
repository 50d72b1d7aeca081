#include "runtime/draw/texture_sets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"
#include "runtime/draw/font_tables.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/entry/boot_images.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/screens/overlay_executive.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/testdata/screens_fixture.h"
#include "tests/support/demo_data.h"
#include "vrgl/graphic.h"

namespace {

class TextureSetsTest : public testsupport::ScreensTest {};

TEST_F(TextureSetsTest, SwitchesUploadOnlyOnAChangeOfIndex) {
  EXPECT_EQ(SwitchTimListEntry(3), 1);
  EXPECT_EQ(SwitchTimListEntry(3), 0);
  EXPECT_EQ(SwitchTimListEntry(4), 1);
  ResetImageSwitches();
  EXPECT_EQ(SwitchTimListEntry(4), 1);
  // Indexes outside the tables name no list and change nothing.
  for (int bad : {-1, 8, 99}) {
    EXPECT_EQ(SwitchTimListEntry(bad), 0) << bad;
    EXPECT_EQ(imageSwitches.timList, 4);
  }
  EXPECT_EQ(SwitchImage175(6), 1);
  EXPECT_EQ(SwitchImage175(6), 0);
  // A null picture entry still becomes the current index.
  EXPECT_EQ(SwitchImage175(0), 1);
  EXPECT_EQ(imageSwitches.image175, 0);
  for (int bad : {-1, 58, 1000}) {
    EXPECT_EQ(SwitchImage175(bad), 0) << bad;
    EXPECT_EQ(imageSwitches.image175, 0);
  }
}

TEST_F(TextureSetsTest, NoEntryIsNamedTwiceWithAnotherSizeOrDepth) {
  // An entry is one picture: every list that names it gives the same size and depth.
  std::map<int, std::string> shape;
  for (int i = 0; i < BuiltinTexListCount(); ++i) {
    const BuiltinTexList l = BuiltinTexListAt(i);
    if (l.list == nullptr || l.list->images == nullptr) continue;
    for (const TexImageDesc* d = l.list->images; d->w != 0 || d->h != 0; ++d) {
      const std::string s =
          std::to_string(d->w) + "x" + std::to_string(d->h) + "/" + std::to_string(d->clutWidth);
      auto [it, added] = shape.emplace(d->entry, s);
      EXPECT_EQ(it->second, s) << "entry " << d->entry << " in " << l.label;
    }
  }
  EXPECT_GT(shape.size(), 150u);
}

TEST_F(TextureSetsTest, NoListPictureCoversTheBootFonts) {
  // The display set-up's two fonts stay in VRAM for the whole run; a picture placed later over
  // part of one is the page its glyphs there are found in, and they would draw from it.
  struct Area {
    int x0, y0, x1, y1;
  };
  std::vector<Area> boot;
  for (const TexImageDesc* d = BootImageListHolder->images; d->w != 0 || d->h != 0; ++d)
    boot.push_back({d->x, d->y, d->x + d->w, d->y + d->h});
  ASSERT_EQ(boot.size(), 2u);
  for (int i = 0; i < BuiltinTexListCount(); ++i) {
    const BuiltinTexList l = BuiltinTexListAt(i);
    if (l.list == nullptr || l.list->images == nullptr) continue;
    for (const TexImageDesc* d = l.list->images; d->w != 0 || d->h != 0; ++d) {
      for (const Area& b : boot) {
        const bool over = d->x < b.x1 && b.x0 < d->x + d->w && d->y < b.y1 && b.y0 < d->y + d->h;
        EXPECT_FALSE(over) << "entry " << d->entry << " in " << l.label;
      }
    }
  }
}

}  // namespace

namespace {

// With the demo data and a graphics device: the lists become texture pages at their places.
class TextureSetsDataTest : public testsupport::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ResetTexturePages();
    FreeVramBlocks();
    if (!OpenDemoData()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
    GraphicSettings s;
    s.showDialog = 0;
    s.fullScreen = 0;
    s.textureCount = 512;
    ASSERT_TRUE(vrgl_graphic.Init(s));
  }
  void TearDown() override {
    ResetTexturePages();
    FreeVramBlocks();
    ResetGraphic();
    ScreensTest::TearDown();
  }
  // The name of the page placed at (x, y), or "" when none is.
  static std::string PageAt(int x, int y) {
    for (TexturePage* p = TexturePageList; p != nullptr; p = p->next) {
      if (p->x0 == x && p->y0 == y) return p->name;
    }
    return "";
  }
  static std::string Hex(int entry) {
    char name[5];
    TexturePageName(static_cast<uint32_t>(entry), name);
    return name;
  }
};

TEST_F(TextureSetsDataTest, TheTitlePackGoesToItsPlaces) {
  StartLoadJob(5, 0);
  EXPECT_EQ(PageAt(640, 0), Hex(304));
  EXPECT_EQ(PageAt(320, 0), Hex(305));  // off the fonts of lines 256..511
  EXPECT_EQ(PageAt(960, 0), Hex(306));
  EXPECT_EQ(PageAt(960, 256), Hex(307));
  EXPECT_EQ(PageAt(960, 384), Hex(308));
}

// After play the stage's gauge picture lies on the scaled font and background slot f on the
// first glyph row of the 16x16 font; the results' job and the course select's (the stage song
// grid's) place the fonts they read again, and so does the overlay executive before its loading
// line.
class FontsAfterPlayTest : public TextureSetsDataTest {
 protected:
  // The picture the texel walk finds at (x, y).
  static std::string Shows(int x, int y) {
    for (TexturePage* p = TexturePageList; p != nullptr; p = p->next) {
      if (p->x0 <= x && x < p->x1 && p->y0 <= y && y < p->y1) return p->name;
    }
    return "";
  }
  // The fonts as start-up placed them, then the stage's pictures over them.
  static void Play() {
    ASSERT_EQ(TexTransSub2(&BootImageListHolder), 1);
    ASSERT_EQ(TexTransSub2(&ScaledFontListHolder), 1);
    ASSERT_EQ(TexTransSub2(&PlayCommonListHolder), 1);
    const TexImageDesc slotF = (*SongBackgroundList(1))->images[0];
    ASSERT_NE(PlaceTexturePage(&slotF, 160, 256), nullptr);
    ASSERT_EQ(Shows(150, 280), Hex(1966));         // GAMEN_25 over the scaled font's second strip
    ASSERT_EQ(Shows(180, 485), Hex(slotF.entry));  // slot f over the 16x16 font's H..O
  }
};

TEST_F(FontsAfterPlayTest, TheResultsAndTheCourseSelectJobsPlaceThemAgain) {
  Play();
  StartLoadJob(10, 0);
  EXPECT_EQ(Shows(150, 280), Hex(ScaledFontListHolder->images[1].entry));
  Play();
  StartLoadJob(8, 0);
  EXPECT_EQ(Shows(180, 485), Hex(BootImages[1].entry));
}

TEST_F(FontsAfterPlayTest, TheOverlayExecutivePlacesTheMenuFontBeforeItsLoadingLine) {
  Play();
  for (auto& main : screenLinks.OverlayMains) main = [] { return 1; };
  RequestModeRecords();
  for (int frame = 0; frame < 60 && Shows(180, 485) != Hex(BootImages[1].entry); ++frame)
    RunSubMode();
  EXPECT_EQ(Shows(180, 485), Hex(BootImages[1].entry));
}

TEST_F(TextureSetsDataTest, PlacedFontsMoveTheirDescriptor) {
  PlaceTexture(233, 944, 256, 944, 456);
  EXPECT_EQ(PageAt(944, 256), Hex(59));
  const ImageDescriptor* d = GetImageDescriptor(233);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->x, 944 * 4);
  EXPECT_EQ(d->y, 256);
  EXPECT_EQ(d->clutX, 944);
  EXPECT_EQ(d->clutY, 456);
  // The font without a directory entry is placed and nothing else changes.
  PlaceTexture(9999, 888, 256, 880, 464);
  EXPECT_EQ(PageAt(888, 256), Hex(62));
  EXPECT_EQ(GetImageDescriptor(233)->x, 944 * 4);
}

TEST_F(TextureSetsDataTest, AlbumPicturesGoOverImage175) {
  const ImageDescriptor* album = GetImageDescriptor(175);
  ASSERT_NE(album, nullptr);
  const int x = album->x >> (2 - album->colourMode);
  EXPECT_EQ(SwitchImage175(6), 1);
  EXPECT_EQ(PageAt(x, album->y), Hex(1822));
  EXPECT_EQ(SwitchImage175(57), 1);
  EXPECT_EQ(PageAt(x, album->y), Hex(1841));
}

TEST_F(TextureSetsDataTest, SessionListsNeedTheSessionSet) {
  TransferSessionTimEntry1();
  TransferSessionTimEntry3();
  EXPECT_EQ(PageAt(512, 160), "");
  EXPECT_EQ(PageAt(512, 0), "");
  StartLoadJob(7, kJobAsync);
  RunLoadJobStep();  // past its one-frame wait: the set is the read result
  ASSERT_EQ(ReadResultSet(), SessionTextureSet);
  TransferSessionTimEntry1();
  EXPECT_EQ(PageAt(512, 160), Hex(345));
  TransferSessionTimEntry3();
  EXPECT_EQ(PageAt(512, 0), Hex(343));
  playModeFlags.endingFlag = 1;
  TransferSessionTimEntry3();
  EXPECT_EQ(PageAt(512, 0), Hex(1803));
  // The workout screen's list comes from the session set only.
  TransferOverlayTimEntry9();
  EXPECT_EQ(PageAt(320, 256), Hex(363));
  ResetTexturePages();
  MakeReadResult(&TitleListHolder);
  TransferOverlayTimEntry9();
  EXPECT_EQ(PageAt(320, 256), "");
}

}  // namespace
