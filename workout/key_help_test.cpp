#include "workout/key_help.h"

#include <gtest/gtest.h>

namespace {

// The built-in keyboard assignment, index 2 x action + player.
constexpr int32_t kDefaultKeys[28] = {33,  38, 31,  36, 18,  23,  32,  37, 209, 77,
                                      211, 75, 199, 72, 207, 76,  201, 73, 210, 71,
                                      19,  24, 17,  22, 57,  156, 256, 82};

TEST(KeyHelp, DefaultKeysAreMarkedExceptKeysOffThePicture) {
  KeyHelpMark marks[kMaxKeyHelpMarks];
  // Player 1 has no select key; player 2's start, the keypad Enter, has no place in the picture.
  ASSERT_EQ(BuildKeyHelpMarks(kDefaultKeys, marks), 26);
  // First mark: player 1's up (E at row 93, column 130), the up symbol in the first row.
  EXPECT_FLOAT_EQ(marks[0].left, 130 + 27 - 8.5f);
  EXPECT_FLOAT_EQ(marks[0].top, 93 + 262 - 8.0f);
  EXPECT_FLOAT_EQ(marks[0].u0, 0.0f);
  EXPECT_FLOAT_EQ(marks[0].u1, 0.125f);
  EXPECT_FLOAT_EQ(marks[0].v0, 0.0f);
  EXPECT_FLOAT_EQ(marks[0].v1, 0.25f);
  // Player 1's last mark is start (space, row 169 column 367), 40x16 moved 4 down.
  const KeyHelpMark& start = marks[12];
  EXPECT_FLOAT_EQ(start.left, 367 + 27 - 20.0f);
  EXPECT_FLOAT_EQ(start.right, 367 + 27 + 20.0f);
  EXPECT_FLOAT_EQ(start.top, 169 + 262 + 4 - 8.0f);
  EXPECT_FLOAT_EQ(start.v0, 0.5f);
  // Player 2's marks use the second row: up is I (row 93, column 257).
  EXPECT_FLOAT_EQ(marks[13].left, 257 + 27 - 8.5f);
  EXPECT_FLOAT_EQ(marks[13].v0, 0.25f);
  // Player 2's select (keypad 0) uses the lower second row, moved 4 up, 48 wide.
  const KeyHelpMark& select = marks[25];
  EXPECT_FLOAT_EQ(select.right - select.left, 48.0f);
  EXPECT_FLOAT_EQ(select.top, 169 + 262 - 4 - 8.0f);
  EXPECT_FLOAT_EQ(select.v0, 0.75f);
  EXPECT_FLOAT_EQ(select.v1, 1.0f);
}

TEST(KeyHelp, AKeyBoundTwiceIsMarkedTwice) {
  int32_t keys[28];
  for (int32_t& k : keys) k = 256;
  keys[2 * 2] = 18;  // up
  keys[2 * 6] = 18;  // second up, same key
  KeyHelpMark marks[kMaxKeyHelpMarks];
  ASSERT_EQ(BuildKeyHelpMarks(keys, marks), 2);
  EXPECT_FLOAT_EQ(marks[0].left, marks[1].left);
  EXPECT_FLOAT_EQ(marks[0].top, marks[1].top);
}

TEST(KeyHelp, PositionLookup) {
  int16_t row = 0;
  int16_t column = 0;
  EXPECT_TRUE(FindKeyPosition(183, &row, &column));
  EXPECT_EQ(row, 24);
  EXPECT_EQ(column, 433);
  EXPECT_TRUE(FindKeyPosition(83, &row, &column));  // the last row
  EXPECT_EQ(column, 571);
  EXPECT_FALSE(FindKeyPosition(156, &row, &column));
  EXPECT_FALSE(FindKeyPosition(256, &row, &column));
  EXPECT_FALSE(FindKeyPosition(0, &row, &column));
}

TEST(KeyHelp, FlagIsForOneFrame) {
  EnableKeyHelpOverlay();
  EXPECT_EQ(KeyHelpOverlayFlag, 1);
  DisableKeyHelpOverlay();
  EXPECT_EQ(KeyHelpOverlayFlag, 0);
}

}  // namespace
