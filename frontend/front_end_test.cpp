#include "frontend/front_end.h"

#include <gtest/gtest.h>

#include "frontend/music_select_screen.h"
#include "frontend/testdata/frontend_fixture.h"

namespace {

class FrontEndResetTest : public testsupport::FrontendTest {};

// A second start in one process begins where the first start did: the choices a run left in
// the screens' own records are gone.
TEST_F(FrontEndResetTest, ASecondStartForgetsTheChoicesOfTheFirst) {
  dancerSelect.choice[0] = 17;
  dancerSelect.choice[1] = 23;
  dancerSelect.phase = DancerPhase::Browse;
  // The group wheel saved a decision on group 3 and comes back to it...
  EnterMusicSelectWheel(nullptr);
  musicWheelSaved.currentGroup = 3;
  musicWheelSaved.cursorRow = 4;
  musicWheelSaved.songIndex = 2;
  musicSelectScreen.previewSong = GetSongByIndex(5);
  courseBanners.course[0] = 4;
  courseBanners.hintGrey = 150;

  ResetFrontEndScreens();

  EXPECT_EQ(dancerSelect.choice[0], 0);
  EXPECT_EQ(dancerSelect.choice[1], 6);
  EXPECT_EQ(dancerSelect.phase, DancerPhase::Start);
  EXPECT_EQ(musicSelectScreen.previewSong, nullptr);
  EXPECT_EQ(courseBanners.course[0], -1);
  EXPECT_EQ(courseBanners.hintGrey, 71);
  // ...but after the reset it opens as at start-up: group 0 under the cursor in row 1.
  EnterMusicSelectWheel(nullptr);
  for (int i = 0; i < 40 && musicWheelScreen.phase != WheelPhase::Browse; ++i)
    Frame({}, [] { return RunMusicSelectWheel(nullptr); });
  ASSERT_EQ(musicWheelScreen.phase, WheelPhase::Browse);
  EXPECT_EQ(musicWheel->currentGroup, 0);
  EXPECT_EQ(musicWheel->cursorRow, 1);
  EXPECT_EQ(musicWheel->songIndex, 0);
}

}  // namespace
