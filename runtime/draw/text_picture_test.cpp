// A sample of text in every packet font, drawn from the demo folder's font images through the
// whole chain, checked by regions.
#include <gtest/gtest.h>

#include "runtime/draw/c_init.h"
#include "runtime/draw/fixed_text.h"
#include "runtime/draw/font_tables.h"
#include "runtime/draw/proportional_fonts.h"
#include "runtime/draw/testdata/demo_frame.h"
#include "runtime/draw/texture_transfer.h"
#include "runtime/entry/boot_images.h"

namespace {

class TextPicture : public testsupport::DemoFrameTest {};

// Frame rows of a 320 x 240 screen line y, 16 lines high.
struct Band {
  int y, h;
};

TEST_F(TextPicture, EveryPacketFontDrawsLegibleText) {
  ASSERT_EQ(TexTransSub2(&BootImageListHolder), 1);
  ASSERT_EQ(LoadSystemFont(), 1);
  ASSERT_EQ(LoadPcFont(), 1);
  ASSERT_EQ(LoadScaledFont(), 1);
  // The screens that draw the PC font put its palette at (944, 240).
  const VramBlockDesc pcRows = {944, 240, 16, 1, 1008};
  ASSERT_EQ(LoadVramBlocks(&pcRows, 944, 240), 1);
  Tim_Trans(SpriteFontList(229), 0x8000 | 896, 0, 944, 112, -1);
  const FontRecord font = {896, 0, 944, 112};

  DrawText16(-150, -115, "MENU FONT 16x16 Abc", 0);
  DrawText16(-150, -97, "palette row 7", 7);
  DrawSystemText("SYSTEM font Abc", -150, -78, 1, 0, 0);
  DrawSystemText("small system font scale -2", 50, -78, -2, 2, 0);
  DrawPcText(-150, -60, "PC font: The quick brown fox 0123", 0);
  DrawSchemeText("Scaled font, scheme 4", -150, -42, 0, 4, 0);
  DrawSchemeText("Bigger", -150, -24, 1, 10, 0);
  DrawSchemeTextHighlight("half-size highlight form", -150, 10, 0, 7);
  DrawTextFont(&font, -150, 22, "FONT RECORD 8x12 abc", 0x0300);
  DrawNumber16(-150, 38, 1234, 6, 2);
  DrawHex16(-40, 38, 0xBEEF, 4);
  Render(320, "text_packet_fonts");

  // Each line has bright ink where its text is, and the rows between are empty.
  const Band lines[] = {{-115, 16}, {-97, 16}, {-78, 16}, {-60, 16}, {-42, 16},
                        {-24, 32},  {10, 8},   {22, 12},  {38, 16}};
  for (const Band& b : lines) {
    const int y = 2 * (b.y + 120);
    EXPECT_GT(Lit(20, y, 200, 2 * b.h), 200) << b.y;
  }
  EXPECT_EQ(Lit(0, 2 * (-81 + 120), 640, 4), 0)
      << "between the palette-row line and the system font";
  EXPECT_EQ(Lit(0, 2 * (70 + 120), 640, 100), 0) << "nothing below the last line";
  // Colours: white menu text, red palette row 7, scheme 4 blue, scheme 10 yellow.
  EXPECT_GT(Bright(20, 2 * 5, 200, 32, 230), 50);
  auto dominant = [&](int y, int h, int channel) {
    long sums[3] = {0, 0, 0};
    for (int j = y; j < y + h; ++j) {
      for (int i = 20; i < 400; ++i) {
        uint32_t p = At(i, j);
        sums[0] += (p >> 16) & 255;
        sums[1] += (p >> 8) & 255;
        sums[2] += p & 255;
      }
    }
    return sums[channel] > sums[(channel + 1) % 3] && sums[channel] > sums[(channel + 2) % 3];
  };
  EXPECT_TRUE(dominant(2 * 23, 32, 0)) << "palette row 7 is red";
  EXPECT_TRUE(dominant(2 * 78, 32, 2)) << "scheme 4 is blue";
}

}  // namespace
