/*
 * Checks the card message box, the resolution change, the menu cursor, and the glyph and window
 * drawing. The fixture swaps the text and display links for lambdas that record into drawn and
 * modeBytes, and points packet building at its own buffer and ordering table. A test then drives a
 * drawing call and reads either the recorded text or the primitives chained at one depth. The
 * records behind these calls are global, so SetUp resets them first; the cursor test uses no
 * fixture and logs its probes in a separate vector.
 */
#include "runtime/saves/message_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pc_psx/ordering_table.h"
#include "pc_psx/vram.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/proportional_fonts.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/card_layer.h"
#include "runtime/saves/saves_links.h"

namespace {

// One recorded text call. Scheme text is stored with flags 0 and brightness 0; 16x16 text keeps
// its flags and the brightness in force during the call.
struct Drawn {
  std::string text;
  int x, y;
  uint32_t flags;
  int brightness;
};
// At namespace scope, so the recording lambdas reach it without a capture.
std::vector<Drawn> drawn;
// Bytes handed to the display mode link, in call order, so a repeated write would show as an extra
// entry.
std::vector<int> modeBytes;

class MessageBoxTest : public testing::Test {
 protected:
  // The links are reset before the fakes go in, because a later reset would drop them again.
  void SetUp() override {
    ResetGameStateRecords();
    ResetCardLayer();
    ResetSavesLinks();
    ResetMessageBoxes();
    drawn.clear();
    modeBytes.clear();
    // Ten pixels a character, so the centring is easy to follow.
    savesLinks.SchemeTextWidth = [](const char* t, int) {
      // "abcd" measures 40.
      return static_cast<int>(10 * std::strlen(t));
    };
    savesLinks.DrawSchemeText = [](const char* t, int x, int y, int, int, int32_t) {
      drawn.push_back({t, x, y, 0, 0});
    };
    // The brightness has to be read inside the call, since the message box puts the old value back
    // once its answers are drawn.
    savesLinks.DrawText16 = [](int x, int y, const char* t, uint32_t flags) {
      drawn.push_back({t, x, y, flags, GetMainState()->textBrightness});
    };
    savesLinks.SetDisplayModeByte = [](uint8_t v) { modeBytes.push_back(v); };
    // Packets and table both belong to the fixture object, so the pointers a test follows stay
    // valid until it ends.
    SetPacketBuffer(buffer, sizeof buffer);
    CurrentOrderingTable = table;
  }
  void TearDown() override {
    ResetSavesLinks();
    ResetCardLayer();
    ResetGameStateRecords();
  }
  // Walks the links of one table entry until the null link. A new primitive goes in at the head,
  // so index 0 is the last one linked and the final index the first. The table starts zeroed,
  // which gives an untouched entry an empty list.
  std::vector<void*> Chain(int entry) {
    std::vector<void*> out;
    for (void* p = getaddr(&table[entry]); p != nullptr; p = getaddr(p)) out.push_back(p);
    return out;
  }
  alignas(8) uint8_t buffer[16384] = {};
  GsOT_TAG table[32] = {};
};

// Lines step by 16 and each further line lifts the first by 8, so the block keeps its middle: one
// line stands at 94, while four run from 70 to 118, again centred on 94.
TEST_F(MessageBoxTest, LinesCentreAboutTheMiddleAndAnswersFollowTheLineCount) {
  const char* const lines[4] = {"ab", "abcd", "", "x"};
  struct Case {
    int count;
    int firstY;
    int answerY;  // for the caller's y of 10
  };
  // Less the caller's 10, the answers stand at 150, 153, 160 and 162. The steps are uneven, so
  // every line count needs its own expected value.
  const Case cases[] = {{1, 94, 160}, {2, 86, 163}, {3, 78, 170}, {4, 70, 172}};
  for (const Case& c : cases) {
    const CardMessageLayout l = LayoutMessageLines(lines, c.count, true, 1, 10, 128);
    ASSERT_EQ(l.lineCount, c.count);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(l.lines[i].y, c.firstY + 16 * i) << c.count << " lines, line " << i;
      // "abcd" is 40 wide, giving -20 - 5 = -25; the empty line gives just -5.
      EXPECT_EQ(l.lines[i].x, -static_cast<int>(10 * std::strlen(lines[i])) / 2 - 5);
    }
    EXPECT_EQ(l.answers[0].y, c.answerY) << c.count;
    EXPECT_EQ(l.answers[1].y, c.answerY) << c.count;
  }
  // Without a question and with a caller's y of 0, the three lines stand where they stood above,
  // so neither argument moves them.
  const CardMessageLayout three = LayoutMessageLines(lines, 3, false, 0, 0, 128);
  EXPECT_EQ(three.lines[0].y, 78);
  EXPECT_EQ(three.lines[1].y, 94);
  EXPECT_EQ(three.lines[2].y, 110);
}

// StartYesNo(0) puts the cursor on NO, so NO follows the pulse and YES is the dimmed one.
TEST_F(MessageBoxTest, SelectedAnswerPulsesTheOtherIsDimmed) {
  GetMainState()->screenWidth = 640;  // wide enough for the question on one line
  GetMainState()->pulseBrightness = 96;
  ShowCardMessage(33);
  StartYesNo(0);
  // A marker value: the box changes the text brightness for its answers and must restore this 77
  // afterwards.
  GetMainState()->textBrightness = 77;
  DrawCardMessageBox(0, 0, 960, 256, nullptr, 128, 10);
  EXPECT_EQ(cardJob->messageShown, 0);
  // One less than the box's own depth of 10.
  EXPECT_EQ(GetControlState()->textDepth, 9);
  EXPECT_EQ(GetMainState()->textBrightness, 77);
  // One question line and the two answers.
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].text, "Failed saving system data. Continue save?");
  EXPECT_EQ(drawn[0].y, 94);
  // The question has 41 characters, so it is 410 wide and starts at -205 - 5 = -210.
  EXPECT_EQ(drawn[0].x, -410 / 2 - 5);
  EXPECT_EQ(drawn[1].text, "YES");
  EXPECT_EQ(drawn[1].x, -62);
  EXPECT_EQ(drawn[1].y, 150);
  EXPECT_EQ(drawn[1].flags, 0xC000u);
  EXPECT_EQ(drawn[1].brightness, 64);  // half the box's brightness
  EXPECT_EQ(drawn[2].text, "NO");
  EXPECT_EQ(drawn[2].x, 38);
  EXPECT_EQ(drawn[2].flags, 0xC001u);
  EXPECT_EQ(drawn[2].brightness, 96);  // pulse x 128 / 128

  // No question: the lines only.
  drawn.clear();
  ShowCardMessage(28);
  // The earlier StartYesNo left a question active, and clearing the flag is what keeps the answers
  // from being drawn.
  cardJob->questionActive = 0;
  DrawCardMessageBox(0, 0, 0, 0, nullptr, 128, 10);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].text, "Saving. . .");
  EXPECT_EQ(drawn[0].y, 86);
  EXPECT_EQ(drawn[1].y, 102);
}

// Every table row at the auto-save's 512-wide screen, in the scaled font's real widths: at most
// four lines, each inside the screen with its margins, no word lost, changed or split.
TEST_F(MessageBoxTest, EveryCardMessageFitsTheAutoSaveScreen) {
  // Drops the ten-pixel fake, so both the layout and the check below measure with the real width
  // function.
  ResetSavesLinks();
  GetMainState()->screenWidth = 512;
  // Splits at spaces. The space added at the end flushes the last word, and a run of spaces yields
  // no empty words.
  const auto words = [](const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text + " ") {
      if (c != ' ') {
        word += c;
      } else if (!word.empty()) {
        out.push_back(word);
        word.clear();
      }
    }
    return out;
  };
  for (int row = 1; row <= 36; ++row) {
    std::string given;
    for (int i = 0; i < CardMessageLineCount(row); ++i)
      given += CardMessageTable[row][i] + std::string(" ");
    const CardMessageLayout l =
        LayoutMessageLines(CardMessageTable[row], CardMessageLineCount(row), false, 0, 0, 128);
    // The layout may break a table line in two but never merges lines, so the table's count is the
    // lower bound.
    ASSERT_GE(l.lineCount, CardMessageLineCount(row)) << row;
    ASSERT_LE(l.lineCount, 4) << row;
    std::string shown;
    for (int i = 0; i < l.lineCount; ++i) {
      const std::string line = l.lines[i].text;
      ASSERT_FALSE(line.empty()) << row;
      EXPECT_NE(line.front(), ' ') << row;
      EXPECT_NE(line.back(), ' ') << row;
      const int drawnWidth = SchemeTextWidth(line.c_str(), -2) + static_cast<int>(line.size());
      // x counts from the screen's centre: 512 pixels span -256 to 256, and the 8 pixel margins
      // leave -248 to 248.
      EXPECT_GE(l.lines[i].x, -256 + 8) << row << ": " << line;
      EXPECT_LE(l.lines[i].x + drawnWidth, 256 - 8) << row << ": " << line;
      shown += line + " ";
    }
    // ". . ." may not be split, nor a word; "data.Do" may be broken after its full stop.
    std::string joinedGiven, joinedShown;
    // Dropping the spaces on both sides lets "data.Do" match whether or not a line break now
    // follows its full stop.
    for (const std::string& w : words(given)) joinedGiven += w;
    for (const std::string& w : words(shown)) joinedShown += w;
    EXPECT_EQ(joinedShown, joinedGiven) << row;
    EXPECT_EQ(shown.find(". .") == std::string::npos, given.find(". .") == std::string::npos)
        << row;
  }

  struct Case {
    int row;
    std::vector<std::string> lines;
  };
  // Row 33 is a single table line, broken here after its first sentence and kept whole at the 640
  // width further down.
  const Case cases[] = {
      {33, {"Failed saving system data.", "Continue save?"}},
      {18, {"There is no system data.", "Do you wish to create system data?"}},
      {26, {"Formatting. . .", "Do not remove memory card."}},
      {28, {"Saving. . .", "Do not restart computer."}},  // short lines stay as given
      {9, {"The game does not", "auto save by default.", "Do you wish to auto save?"}},
      // Five lines sentence by sentence: evenly over four.
      {6,
       {"Memory card is not inserted", "in memory card slot 1. 1 empty",
        "block needed to save memory", "card data. Start game anyway?"}},
  };
  for (const Case& c : cases) {
    const CardMessageLayout l =
        LayoutMessageLines(CardMessageTable[c.row], CardMessageLineCount(c.row), true, 1, 0, 128);
    std::vector<std::string> got;
    for (int i = 0; i < l.lineCount; ++i) got.emplace_back(l.lines[i].text);
    EXPECT_EQ(got, c.lines) << c.row;
  }

  // The wider screen keeps the question on one line.
  GetMainState()->screenWidth = 640;
  const CardMessageLayout wide = LayoutMessageLines(CardMessageTable[33], 1, true, 1, 0, 128);
  ASSERT_EQ(wide.lineCount, 1);
  EXPECT_STREQ(wide.lines[0].text, "Failed saving system data. Continue save?");
}

// Eight calls answer 0 with the run flag held at 0, and the ninth answers 1. A caller may keep
// polling: the tenth call answers 1 again and no second mode byte is written.
TEST_F(MessageBoxTest, ResolutionChangeTakesNineCalls) {
  // Starts raised, so the loop can see the change lower it.
  GetControlState()->runFlag = 1;
  StartResolutionChange(512, 480);
  for (int call = 1; call <= 8; ++call) {
    ASSERT_EQ(StepResolutionChange(), 0) << call;
    EXPECT_EQ(GetControlState()->runFlag, 0) << call;
  }
  EXPECT_EQ(StepResolutionChange(), 1);
  EXPECT_EQ(StepResolutionChange(), 1);
  EXPECT_EQ(GetControlState()->runFlag, 1);
  EXPECT_EQ(GetMainState()->screenWidth, 512);
  EXPECT_EQ(GetMainState()->screenHeight, 480);
  EXPECT_EQ(modeBytes, std::vector<int>{0x22});
  // At 480 lines both environments share one offset, the screen's centre: 512 / 2 = 256 and 480 /
  // 2 = 240.
  for (int b = 0; b < 2; ++b) {
    EXPECT_EQ(DrawEnvironments[b].ofs[0], 256);
    EXPECT_EQ(DrawEnvironments[b].ofs[1], 240);
    EXPECT_EQ(DrawEnvironments[b].clip.h, 480);
    EXPECT_EQ(DisplayEnvironments[b].disp.h, 480);
  }

  StartResolutionChange(320, 240);
  for (int call = 0; call < 9; ++call) StepResolutionChange();
  EXPECT_EQ(GetMainState()->screenHeight, 240);
  EXPECT_EQ(modeBytes, (std::vector<int>{0x22, 0}));
  // The second buffer begins 240 lines down and its centre lies 120 further, hence 360.
  EXPECT_EQ(DrawEnvironments[1].ofs[1], 360);  // the double-buffered 320x240 set-up
}

// Rows whose probe ran, in order. It needs clearing before each check that reads it.
std::vector<int> tried;
// Row and answer are template arguments, so every instance is a plain function that logs its own
// row without reading the MenuRow it is given.
template <int Row, int Enabled>
int Probe(const MenuRow*) {
  tried.push_back(Row);
  return Enabled;
}

TEST(MenuCursorTest, SkipsDisabledRowsAndWraps) {
  const MenuRow none[5] = {
      {Probe<0, 0>}, {Probe<1, 0>}, {Probe<2, 0>}, {Probe<3, 0>}, {Probe<4, 0>}};
  uint8_t cursor = 0;
  tried.clear();
  EXPECT_EQ(MoveMenuCursor(&cursor, 5, none, -1), 0);
  // Going up from row 0 wraps to 4 and works down to 1. The starting row is not asked, and with
  // nothing enabled the cursor stays put.
  EXPECT_EQ(tried, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(cursor, 0);

  const MenuRow some[5] = {
      {Probe<0, 1>}, {Probe<1, 0>}, {Probe<2, 1>}, {Probe<3, 0>}, {Probe<4, 0>}};
  struct Case {
    uint8_t from;
    int direction;
    int moved;
    uint8_t to;
  };
  // Rows 0 and 2 are enabled. From 2 by 1 the search passes 3 and 4 and wraps to 0. Only the sign
  // of the direction counts: 0 by 9 lands on 2 just as 0 by 1 does, and direction 0 moves nothing.
  const Case cases[] = {
      {0, 1, 1, 2}, {2, 1, 1, 0}, {0, -1, 1, 2}, {2, -7, 1, 0}, {0, 9, 1, 2}, {2, 0, 0, 2},
  };
  for (const Case& c : cases) {
    cursor = c.from;
    EXPECT_EQ(MoveMenuCursor(&cursor, 5, some, c.direction), c.moved) << int(c.from);
    EXPECT_EQ(cursor, c.to) << int(c.from) << " by " << c.direction;
  }
  // With no rows at all the call must answer 0 without probing.
  cursor = 0;
  EXPECT_EQ(MoveMenuCursor(&cursor, 0, some, 1), 0);
  EXPECT_EQ(MoveMenuCursor(&cursor, 1, some, 1), 0);  // no other row to go to
}

TEST_F(MessageBoxTest, KanjiStringsUploadBlankGlyphsAndWrapAfterSixteen) {
  // VRAM under the glyph area holds a pattern; the glyph buffer holds stale bytes.
  std::vector<uint16_t> pattern(64 * 32, 0x1234);
  // Room for two glyph rows: 64 words wide and twice 16 lines high.
  const RECT area = {512, 0, 64, 32};
  LoadImage(&area, pattern.data(), 2);
  uint8_t glyph[kGlyphBytes];
  std::memset(glyph, 0xAB, sizeof glyph);
  std::string text;
  // Each pair of bytes is one Shift-JIS character, so this is 17 glyphs, one more than a row
  // holds.
  for (int i = 0; i < 17; ++i) text += "\x82\xa0";
  EXPECT_EQ(DrawKanjiString(text.c_str(), 512, 0, glyph), 0);
  for (uint8_t b : glyph) ASSERT_EQ(b, 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      const RECT one = {static_cast<int16_t>(512 + x), static_cast<int16_t>(y), 1, 1};
      // Preset to something other than the pattern, so a read that stored nothing would fail in
      // the area meant to stay untouched.
      uint16_t pixel = 0xFFFF;
      StoreImage(&one, &pixel);
      // A glyph takes 4 words by 16 lines, so sixteen fill the 64 words and the seventeenth covers
      // x 0 to 3 of the next 16 lines.
      const bool written = y < 16 || x < 4;  // a full row of 16, then one glyph below
      ASSERT_EQ(pixel != 0x1234, written) << x << "," << y;
    }
  }
  // The fixture's TearDown does not release VRAM, so the test does it here.
  FreeVramBlocks();
}

TEST_F(MessageBoxTest, GlyphRowWrapsItsTextureRowsAndEndsWithTheTexturePage) {
  std::string text;
  for (int i = 0; i < 17; ++i) text += "\x82\xa0";
  DrawGlyphRow(text.c_str(), -100, 20, 18, 512, 32, 976, 240, 128, 6);
  const std::vector<void*> chain = Chain(6);
  // 17 sprites and one texture page command.
  ASSERT_EQ(chain.size(), 18u);
  EXPECT_EQ(getcode(chain[0]), 0xE1);  // linked last, takes effect first
  const auto* first = static_cast<const SPRT*>(chain[17]);
  const auto* last = static_cast<const SPRT*>(chain[1]);
  EXPECT_EQ(first->x0, -100);
  EXPECT_EQ(first->u0, 0);
  EXPECT_EQ(first->v0, 32);
  // The sixteenth glyph: 15 x 16 = 240, the last column that fits a 256 wide page. The next one
  // returns to u 0 and moves v from 32 to 48.
  EXPECT_EQ(static_cast<const SPRT*>(chain[2])->u0, 240);
  EXPECT_EQ(last->u0, 0);
  EXPECT_EQ(last->v0, 48);
  // Only the texture position wraps; on screen the glyphs run on, 18 pixels apart.
  EXPECT_EQ(last->x0, -100 + 16 * 18);
}

// A null line uses up none of the four glyphs to reveal, yet keeps its row on screen and in the
// texture.
TEST_F(MessageBoxTest, GlyphLinesRevealUpToTheCount) {
  const char* const lines[4] = {"\x82\xa0\x82\xa0\x82\xa0", nullptr, "\x82\xa0\x82\xa0", nullptr};
  DrawTextWindow(lines, 110, 512, 0, 4, 128, 8);
  const std::vector<void*> chain = Chain(8);
  int sprites = 0;
  // 0x64 is the free-size textured sprite, so the texture page commands in the chain are not
  // counted.
  for (void* p : chain) sprites += getcode(p) == 0x64 ? 1 : 0;
  EXPECT_EQ(sprites, 4);  // three of the first line, one of the third
  const auto* lastSprite = static_cast<const SPRT*>(chain[1]);
  EXPECT_EQ(lastSprite->x0, -200);
  EXPECT_EQ(lastSprite->y0, 150);  // third line: 110 + 2 x 20
  EXPECT_EQ(lastSprite->v0, 64);   // from glyph rows 0 + 2 x 32
}

TEST_F(MessageBoxTest, BackdropAndDrawOffsets) {
  GetMainState()->screenWidth = 320;
  GetMainState()->screenHeight = 240;
  DrawFullScreenFade();
  // Entry 31 is the last of the fixture's 32.
  ASSERT_EQ(Chain(31).size(), 1u);
  const auto* t = static_cast<const TILE*>(Chain(31)[0]);
  // The origin is the screen's centre, so a 320x240 tile starts at minus half of each size.
  EXPECT_EQ(t->x0, -160);
  EXPECT_EQ(t->y0, -120);
  EXPECT_EQ(t->w, 320);
  EXPECT_EQ(t->h, 240);
  EXPECT_EQ(t->r0 | t->g0 | t->b0, 0);
  SetDrawOffset(8, 4, 0, 0, 3);
  ResetDrawOffset(3);
  ASSERT_EQ(Chain(3).size(), 2u);
  // The reset was linked last and so heads the chain; 0xE3 is the GPU command for the drawing
  // area's top left corner.
  EXPECT_EQ(getcode(Chain(3)[0]), 0xE3);
}

TEST_F(MessageBoxTest, WindowFrameIsPiecedAroundABlackPanel) {
  const MessageWindowFrame frame = {-80, 0, 64, 960, 256, 896, 256};
  DrawMessageWindowFrame(&frame, -230, 100, 12);
  const std::vector<void*> chain = Chain(12);
  // Each side: two corners and four edge pieces; each row: eight pieces; the page; the panel.
  ASSERT_EQ(chain.size(), 2u * 6 + 2 * 8 + 2);
  const auto* panel = static_cast<const TILE*>(chain[0]);
  EXPECT_EQ(getcode(panel), 0x60);
  // Eight pixels inside the frame's left edge at -230.
  EXPECT_EQ(panel->x0, -222);
  EXPECT_EQ(panel->w, 424);
  EXPECT_EQ(panel->h, 136);
  EXPECT_EQ(getcode(chain[1]), 0xE1);
  int width = 0;
  for (size_t i = 2; i < chain.size(); ++i) {
    const auto* s = static_cast<const SPRT*>(chain[i]);
    EXPECT_EQ(s->r0, 100);
    // Adds up the top row between its two 44 wide corners, from -186 to 186. A total of 372 means
    // the pieces fill that span exactly.
    if (s->y0 == -80 && s->x0 >= -230 + 44 && s->x0 < -230 + 44 + 372) width += s->w;
  }
  EXPECT_EQ(width, 372);
}

}  // namespace
