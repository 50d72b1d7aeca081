/*
 * Checks the picture directory: name lookup, the descriptors built at compile time, their places
 * in VRAM and the white patch. The live descriptors and the patch are globals, so the fixture puts
 * them back before and after each test. Most checks go from a name or number to an index and then
 * through GetImageDescriptor, whose null result has to be ruled out before fields are read.
 * Descriptors are turned into rectangles in VRAM words, so pictures of different colour modes can
 * be compared.
 */
#include "runtime/draw/image_directory.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "pc_psx/vram.h"

namespace {

class ImageDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetImageDirectory(); }
  // The reset here keeps a changed descriptor or a filled WhitePatch from reaching tests outside
  // this fixture in the same process.
  void TearDown() override {
    ResetImageDirectory();
    FreeVramBlocks();
  }
};

std::string NameAt(int index) {
  const auto& n = ImageNameTable[static_cast<size_t>(index)];
  // An eight-character name fills its array with no zero byte after it, so the length has to be
  // bounded by the array size.
  return std::string(n.data(), strnlen(n.data(), n.size()));
}

// Index 0 has two meanings, which only the output tells apart: "none" matches entry 0 and prints
// nothing, while "nonexist" falls through both endings and prints. The message shows the name as
// it was passed in, not the upper-case key with its ending overwritten.
TEST_F(ImageDirectoryTest, NamesAreFoundWithAndWithoutTheirSuffixes) {
  struct Case {
    const char* name;
    int index;
    const char* printed;
  } cases[] = {
      {"sssit_25", 210, ""},
      {"SSSIT_25", 210, ""},
      {"sssit", 210, ""},
      {"hbota", 215, ""},     // HBOTA_16 fails, HBOTA_25 found
      {"hbota_16", 215, ""},  // the "16" ending is not tried twice
      {"AC0808", 228, ""},
      {"nm1220", 233, ""},
      {"a??_boss", 1, ""},
      {"j??_toys", 158, ""},
      {"title_25_and_more", 224, ""},  // cut to eight characters
      {"k??_boss", -1, ""},            // a wildcard name not found says nothing
      {"nonexist", 0, "unknow name (nonexist)\n"},
      {"none", 0, ""},
      // Names shorter than three characters get the suffix without a look before the name.
      {"ab", 0, "unknow name (ab)\n"},
      {"", 0, "unknow name ()\n"},
      {"?", -1, ""},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    int index = FindImageIndex(c.name);
    // Ending the capture before the checks lets their failure messages reach the real output.
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(index, c.index) << c.name;
    EXPECT_EQ(printed, c.printed) << c.name;
  }
}

TEST_F(ImageDirectoryTest, SearchMatchesAllEightPositions) {
  const char exact[8] = {'T', 'I', 'T', 'L', 'E', '_', '2', '5'};
  const char shortName[8] = {'C', 'A', 'U', 'T', '_', '2', '5', 0};
  const char wild[8] = {'C', 'H', 'R', '?', '?', '_', '2', '5'};
  const char unpadded[8] = {'C', 'A', 'U', 'T', '_', '2', '5', ' '};
  EXPECT_EQ(SearchImageName(exact), 224);
  EXPECT_EQ(SearchImageName(shortName), 213);
  // The pattern fits all sixteen CHR names, 177 to 192; the scan runs upwards, so the lowest index
  // wins.
  EXPECT_EQ(SearchImageName(wild), 177);
  // Padding counts as a character: the catalogue's CAUT_25 ends in a zero byte, so a space in the
  // eighth place is a mismatch.
  EXPECT_EQ(SearchImageName(unpadded), -1);
}

// The expected x is in texels of the picture's own mode, not VRAM words. Index 1 is A86_BOSS in
// slot a at word 480, 8-bit, so x is 480 << 1 = 960; index 227 is 4-bit at word 912, so x is 912
// << 2 = 3648.
TEST_F(ImageDirectoryTest, DescriptorsOfTheTellingRows) {
  struct Case {
    int index;
    int x, y, w, h, mode, cellW, cellH, clutX, clutY;
  } cases[] = {
      {1, 960, 0, 320, 240, 1, 64, 48, 320, 242},
      {224, 1280, 0, 640, 480, 1, 0, 0, 640, 480},
      {227, 3648, 128, 48, 128, 0, 0, 0, 0, 0},
      {228, 768, 480, 256, 24, 0, 0, 0, 256, 496},
      {231, 0, 480, 768, 32, 0, 0, 0, 256, 480},
      {193, 2560, 0, 640, 480, 0, 0, 0, 640, 483},    // GSLBK_16
      {161, 1920, 0, 128, 192, 1, 0, 0, 320, 511},    // GMSLC_25 at VRAM (960, 0)
      {215, 640, 480, 640, 24, 1, 0, 0, 320, 504},    // HBOTA_25 as the rest break places it
      {41, 640 * 2, 0, 320, 240, 1, 0, 0, 320, 243},  // BDC_LIGH: the whole picture
      {42, 1600, 0, 320, 240, 1, 0, 0, 320, 244},     // CDC_LIGH
  };
  for (const Case& c : cases) {
    const ImageDescriptor* d = GetImageDescriptor(c.index);
    ASSERT_NE(d, nullptr) << c.index;
    EXPECT_EQ(d->flags, 0);
    EXPECT_EQ(d->x, c.x) << c.index;
    EXPECT_EQ(d->y, c.y) << c.index;
    EXPECT_EQ(d->w, c.w) << c.index;
    EXPECT_EQ(d->h, c.h) << c.index;
    EXPECT_EQ(d->colourMode, c.mode) << c.index;
    EXPECT_EQ(d->cellWidth, c.cellW) << c.index;
    EXPECT_EQ(d->cellHeight, c.cellH) << c.index;
    EXPECT_EQ(d->clutX, c.clutX) << c.index;
    EXPECT_EQ(d->clutY, c.clutY) << c.index;
  }
}

TEST_F(ImageDirectoryTest, SharedAndMissingDescriptors) {
  EXPECT_EQ(GetImageDescriptor(160), GetImageDescriptor(162));
  EXPECT_EQ(GetImageDescriptor(193), GetImageDescriptor(196));
  EXPECT_EQ(GetImageDescriptor(193), GetImageDescriptor(203));
  for (int i = 177; i <= 192; ++i) {
    // The remainder picks the parity: 179 gives 177 + 0 and 180 gives 177 + 1, so the pictures
    // alternate between two descriptors.
    EXPECT_EQ(GetImageDescriptor(i), GetImageDescriptor(177 + (i - 177) % 2)) << i;
  }
  EXPECT_NE(GetImageDescriptor(177), GetImageDescriptor(178));
  for (int i : {0, 164, 171, 174, 176, 204, 205, 212, 214, 221, 241, -1, 30000}) {
    EXPECT_EQ(GetImageDescriptor(i), nullptr) << i;
  }
  // Counting addresses rather than indices makes shared descriptors count once: 158 backgrounds
  // plus 56 other rows that own a descriptor give 214.
  std::set<const ImageDescriptor*> distinct;
  for (int i = 1; i < kImageNameCount; ++i) {
    if (GetImageDescriptor(i) != nullptr) distinct.insert(GetImageDescriptor(i));
  }
  EXPECT_EQ(distinct.size(), 214u);
}

TEST_F(ImageDirectoryTest, PlacementChangesLastUntilTheReset) {
  ImageDescriptor* d = GetImageDescriptor(233);
  d->x = 4000;
  d->clutX = 944;
  EXPECT_EQ(GetImageDescriptor(233)->x, 4000);
  ResetImageDirectory();
  // NM1220 is a 4-bit picture at word 944, so its compiled-in x is 944 << 2 = 3776.
  EXPECT_EQ(GetImageDescriptor(233)->x, 3776);
  EXPECT_EQ(GetImageDescriptor(233)->clutX, 0);
}

// A descriptor's rectangle in VRAM words.
struct Area {
  int x0, y0, x1, y1;
};
// A VRAM word holds four 4-bit texels, two 8-bit or one 16-bit, hence the shift of 2 - mode. The
// width is rounded up so a partly used word counts as covered: 10 texels in 4-bit mode give (10 +
// 3) >> 2 = 3 words. The right and bottom edges are exclusive.
Area AreaOf(const ImageDescriptor& d) {
  int shift = 2 - d.colourMode;
  return {d.x >> shift, d.y, (d.x >> shift) + ((d.w + (1 << shift) - 1) >> shift), d.y + d.h};
}
// Strict comparisons let neighbours touch: ARROW_16 covers words 800 to 808 and ARROS_25 starts at
// 808, which is no overlap.
bool Overlap(const Area& a, const Area& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

TEST_F(ImageDirectoryTest, EveryPictureAndPaletteLiesInVram) {
  for (int i = 1; i < kImageNameCount; ++i) {
    const ImageDescriptor* d = GetImageDescriptor(i);
    if (d == nullptr) continue;
    Area a = AreaOf(*d);
    EXPECT_GE(a.x0, 0) << NameAt(i);
    EXPECT_LE(a.x1, 1024) << NameAt(i);
    EXPECT_LE(a.y1, 512) << NameAt(i);
    EXPECT_LE(d->colourMode, 1) << NameAt(i);
    int entries = d->colourMode == 0 ? 16 : 256;
    EXPECT_LE(d->clutX + entries, 1024) << NameAt(i);
    EXPECT_LT(d->clutY, 512) << NameAt(i);
    // The console's palette id stores x in steps of 16 words, so a palette starting anywhere else
    // could not be addressed.
    EXPECT_EQ(d->clutX % 16, 0) << NameAt(i);
    // The suffix tells the depth: "_16" sixteen colours, "_25" 256.
    std::string n = NameAt(i);
    // The suffix starts at offset 5 only in an eight-character name, so shorter ones such as
    // CAUT_25 and the six-character font names are passed over.
    if (n.size() == 8 && n.substr(5) == "_16") {
      EXPECT_EQ(d->colourMode, 0) << n;
    }
    if (n.size() == 8 && n.substr(5) == "_25") {
      EXPECT_EQ(d->colourMode, 1) << n;
    }
  }
}

// Pictures a screen shows at one time must not cover each other.
TEST_F(ImageDirectoryTest, PicturesShownTogetherDoNotOverlap) {
  auto index = [](const char* name) { return FindImageIndex(name); };
  // Pictures sharing a descriptor are listed once, since they would cover each other: SELBK_16
  // stands for GSLBK_16 and LSLBK_16 too, and CHR00_25 and CHR01_25 stand for the whole CHR run.
  std::vector<std::vector<int>> groups = {
      // play: the running set's slots, the gauges, labels, arrows and danger banner
      {index("a??_ligh"), index("b??_ligh"), index("c??_ligh"), index("d??_ligh"),
       index("e??_ligh"), index("f??_ligh"), index("g??_ligh"), index("h??_ligh"),
       index("i??_ligh"), index("j??_ligh"), index("gamen"), index("gmslc"), index("arrow_16"),
       index("arros"), index("dangr")},
      // attract dancer scene
      {index("lhowt"), index("showt"), index("btile"), index("inst0"), index("inst1"),
       index("inst2"), index("inst3"), index("inst4"), index("inst5"), index("insb1"),
       index("insb2"), index("insb3"), index("arrow_16"), index("arros")},
      // title pack
      {index("title"), index("plogo"), index("zlogo"), index("caut")},
      // select screens and the endless set-up
      {index("selbk"), index("gslit"), index("lnkbk"), index("lslit"), index("lslmd"),
       index("lsltp"), index("lslty"), index("mslbk"), index("mslit"), index("sslis"),
       index("sslit"), index("sslts"), index("sslty"), index("sssit"), index("ssllm"),
       index("hbota"), index("albm0"), index("chr00"), index("chr01")},
      // results
      {index("rslit"), index("rslup")},
  };
  // GAMEN_25's first twelve lines lie under the background slot at (0, 0): the play screen
  // draws nothing from them, and the set's pictures go up after the play pictures.
  auto inUse = [&](int i) {
    Area a = AreaOf(*GetImageDescriptor(i));
    if (i == index("gamen")) a.y0 += 12;
    return a;
  };
  for (const std::vector<int>& g : groups) {
    for (size_t a = 0; a < g.size(); ++a) {
      // Both lookup failures, 0 and -1, stop the test here.
      ASSERT_GT(g[a], 0);
      for (size_t b = a + 1; b < g.size(); ++b) {
        EXPECT_FALSE(Overlap(inUse(g[a]), inUse(g[b]))) << NameAt(g[a]) << " " << NameAt(g[b]);
      }
    }
  }
}

// The second character of a name gives the cell width and the third the height. HD3_BOSS has D for
// the whole width, stored as 0, and 3 for 24 lines.
TEST_F(ImageDirectoryTest, BackgroundCellsComeFromTheNameCodes) {
  struct Case {
    const char* name;
    int cellW, cellH;
  } cases[] = {{"a86_boss", 64, 48}, {"g55_boss", 40, 40},  {"hd3_boss", 0, 24},
               {"cd1_bexo", 0, 8},   {"d4c_rapp", 32, 0},   {"eba_dpop", 160, 120},
               {"h77_rapp", 60, 60}, {"aaa_qatt", 120, 120}};
  for (const Case& c : cases) {
    const ImageDescriptor* d = GetImageDescriptor(FindImageIndex(c.name));
    ASSERT_NE(d, nullptr) << c.name;
    EXPECT_EQ(d->cellWidth, c.cellW) << c.name;
    EXPECT_EQ(d->cellHeight, c.cellH) << c.name;
    EXPECT_EQ(d->w, 320);
    EXPECT_EQ(d->h, 240);
  }
}

TEST_F(ImageDirectoryTest, WhitePatchIsAWhitePaletteAndItsRecord) {
  FreeVramBlocks();
  EXPECT_EQ(SetUpWhitePatch(), 0);
  EXPECT_EQ(WhitePatch.y, 496);
  EXPECT_EQ(WhitePatch.w, 8);
  EXPECT_EQ(WhitePatch.h, 8);
  EXPECT_EQ(WhitePatch.clutX, 192);
  EXPECT_EQ(WhitePatch.clutY, 511);
  uint16_t palette[17] = {};
  // One entry more than the palette is read, so the last check shows that the upload stops after
  // 16 entries.
  RECT r = {192, 511, 17, 1};
  StoreImage(&r, palette);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(palette[i], 0xFFFF) << i;
  EXPECT_EQ(palette[16], 0);
}

}  // namespace
