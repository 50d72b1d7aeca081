/*
 * Checks that key presses come out of ReadPadWords as the expected console bits, for the right
 * player and frame. The fixture polls once per frame, and the pressed bits depend on the poll
 * before, so a new press is set up by an empty frame first.
 */
#include "pc_psx/pad_words.h"

#include <gtest/gtest.h>

#include "pc_psx/pad_predicates.h"
#include "platform/dinput8/dik_codes.h"
#include "vrgl/input.h"
#include "vrgl/testdata/input_fixture.h"

namespace {

class PadWordsTest : public testsupport::InputDeviceTest {
 protected:
  void SetUp() override {
    InputDeviceTest::SetUp();
    ResetButtonAssignments();
    Start(2);
  }
  void Frame(std::initializer_list<int> keys) {
    // All keys go up first, so a frame holds exactly the keys it lists.
    for (int k = 0; k < 256; ++k) headless->SetKey(k, false);
    for (int k : keys) headless->SetKey(k, true);
    vrgl_input.Poll();
  }
};

TEST_F(PadWordsTest, PredicatesBecomeConsoleBits) {
  struct Case {
    const char* name;
    int key;
    int player;
    uint16_t bits;
  } cases[] = {
      {"start confirms", DIK_SPACE, 0, kPadWordStart | kPadWordCircle},
      {"select backs out", DIK_ESCAPE, 0, kPadWordSelect | kPadWordCross},
      {"up", DIK_E, 0, kPadWordUp},
      {"down", DIK_D, 0, kPadWordDown},
      {"left", DIK_S, 0, kPadWordLeft},
      {"right", DIK_F, 0, kPadWordRight},
      {"player 2 up", DIK_I, 1, kPadWordUp},
      {"player 2 start", DIK_NUMPADENTER, 1, kPadWordStart | kPadWordCircle},
  };
  for (const Case& c : cases) {
    Frame({});
    Frame({c.key});
    PadWords w = ReadPadWords(c.player);
    EXPECT_EQ(w.held, c.bits) << c.name;
    EXPECT_EQ(w.pressed, c.bits) << c.name;
    // 1 - player is the other player, who must see nothing of this key.
    EXPECT_EQ(ReadPadWords(1 - c.player).held, 0) << c.name;
    // Held on: still held, no longer newly pressed.
    Frame({c.key});
    w = ReadPadWords(c.player);
    EXPECT_EQ(w.held, c.bits) << c.name;
    EXPECT_EQ(w.pressed, 0) << c.name;
  }
  // Space is start for player 0, so zero here comes from the player check.
  Frame({DIK_SPACE});
  EXPECT_EQ(ReadPadWords(2).held, 0);
  EXPECT_EQ(ReadPadWords(-1).pressed, 0);
}

TEST_F(PadWordsTest, ConfirmAndBackHelpers) {
  Frame({});
  // Enter, and Backspace below, are fixed keys of player 0, not table entries.
  Frame({DIK_RETURN});
  EXPECT_TRUE(ReadPadWords(0).Confirm());
  EXPECT_FALSE(ReadPadWords(0).Back());
  Frame({});
  Frame({DIK_BACK});
  EXPECT_TRUE(ReadPadWords(0).Back());
  EXPECT_FALSE(ReadPadWords(0).Confirm());
}

}  // namespace
