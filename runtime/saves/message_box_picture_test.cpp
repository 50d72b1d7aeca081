// The auto-save's failure question drawn from the demo folder's fonts through the whole chain:
// the message centred above the two answers, the selected answer brighter than the other.
#include <gtest/gtest.h>

#include "runtime/draw/fixed_text.h"
#include "runtime/draw/proportional_fonts.h"
#include "runtime/draw/testdata/demo_frame.h"
#include "runtime/draw/texture_transfer.h"
#include "runtime/entry/boot_images.h"
#include "runtime/saves/card_layer.h"
#include "runtime/saves/message_box.h"
#include "runtime/saves/saves_links.h"

namespace {

class MessageBoxPicture : public testsupport::DemoFrameTest {
 protected:
  void TearDown() override {
    ResetCardLayer();
    ResetSavesLinks();
    DemoFrameTest::TearDown();
  }
  // Ink of a band of frame rows, over a range of columns.
  long Ink(int x, int y, int w, int h) const {
    long sum = 0;
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) {
        const uint32_t p = At(i, j);
        sum += ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
      }
    }
    return sum;
  }
};

TEST_F(MessageBoxPicture, FailureQuestionReadsAboveItsAnswers) {
  ResetCardLayer();
  ResetSavesLinks();
  ASSERT_EQ(TexTransSub2(&BootImageListHolder), 1);
  ASSERT_EQ(LoadScaledFont(), 1);
  GetMainState()->screenWidth = 640;
  GetMainState()->screenHeight = 480;
  GetMainState()->pulseBrightness = 128;
  ShowCardMessage(33);
  StartYesNo(1);
  DrawCardMessageBox(0, 0, 960, 256, nullptr, 128, 10);
  Render(640, "card_message_question");

  // The message line: 16 lines at y 94, centred on the middle column.
  const int lineTop = 240 + 94;
  EXPECT_GT(Lit(120, lineTop, 400, 16), 400);
  int left = 0;
  while (left < 640 && Lit(left, lineTop, 1, 16) == 0) ++left;
  int right = 639;
  while (right > 0 && Lit(right, lineTop, 1, 16) == 0) --right;
  EXPECT_GT(left, 0);
  EXPECT_LT(right, 639);
  // Centred by its measured width, which counts a pixel a character less than it is drawn.
  EXPECT_NEAR((left + right) / 2, 320, 30);
  EXPECT_EQ(Lit(0, 240, 640, 90), 0) << "nothing above the message";
  // The answers at y 150: YES left of the centre and selected, NO right of it and dimmed.
  const int answerTop = 240 + 150;
  const long yes = Ink(320 - 62, answerTop, 48, 16);
  const long no = Ink(320 + 38, answerTop, 32, 16);
  EXPECT_GT(yes, 0);
  EXPECT_GT(no, 0);
  EXPECT_GT(yes * 32, no * 48) << "the selected answer is the brighter";
}

// The auto-save's 512 x 480 display, stretched across the 640-wide frame: the failure question
// and the longest card message both stay inside the screen, their lines 16 apart.
TEST_F(MessageBoxPicture, LongMessagesStayInsideTheAutoSaveScreen) {
  ResetCardLayer();
  ResetSavesLinks();
  ASSERT_EQ(TexTransSub2(&BootImageListHolder), 1);
  ASSERT_EQ(LoadScaledFont(), 1);
  ASSERT_EQ(SetDisplayResolution(512, 480), 1);
  GetMainState()->pulseBrightness = 128;
  struct Case {
    int row;
    int lines;
    const char* name;
  };
  for (const Case c :
       {Case{33, 2, "card_message_512_failure"}, Case{6, 4, "card_message_512_long"}}) {
    NewFrame();
    ShowCardMessage(c.row);
    StartYesNo(1);
    DrawCardMessageBox(0, 0, 960, 256, nullptr, 128, 10);
    Render(512, c.name);
    const int firstTop = 240 + 102 - 8 * c.lines;
    for (int i = 0; i < c.lines; ++i) {
      EXPECT_GT(Lit(0, firstTop + 16 * i, 640, 14), 300) << c.row << " line " << i;
    }
    EXPECT_EQ(Lit(0, 240, 640, firstTop - 240), 0) << c.row << ": nothing above the message";
    EXPECT_EQ(Lit(0, 0, 24, 480), 0) << c.row << ": the left edge is clear";
    EXPECT_EQ(Lit(616, 0, 24, 480), 0) << c.row << ": the right edge is clear";
  }
}

}  // namespace
