#include "frontend/style_select.h"

#include <gtest/gtest.h>

#include <vector>

#include "frontend/frontend_links.h"
#include "platform/dinput8/dik_codes.h"
#include "runtime/game_ids.h"
#include "runtime/screens/testdata/screens_fixture.h"

namespace {

std::vector<int> sounds;

class StyleSelectTest : public testsupport::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ResetStyleSelect();
    ResetFrontendLinks();
    sounds.clear();
    frontendLinks.PlaySound = [](int id) { sounds.push_back(id); };
    frontendLinks.PlaySoundEffect = [](int id) {
      sounds.push_back(id);
      return 0;
    };
  }
  void TearDown() override {
    ResetFrontendLinks();
    ResetStyleSelect();
    ScreensTest::TearDown();
  }
  int Frame(std::initializer_list<int> keys = {}) {
    Keys(keys);
    NewFrame();
    GetMainState()->frameClock += 1;
    return RunStyleSelect(nullptr);
  }
  // Frames with nothing pressed until the screen takes input.
  int UntilBrowsing() {
    int frames = 0;
    while (styleSelect.phase != 5 && frames < 100) {
      Frame();
      ++frames;
    }
    return frames;
  }
  // Start, then the closing curtain, until the screen is done; the frames it took.
  int Decide(int startKey) {
    Frame({startKey});
    int frames = 1;
    while (Frame() != 4 && frames < 100) ++frames;
    return frames + 1;
  }
};

TEST_F(StyleSelectTest, CursorsChooseTheGameStyleThePlayersStylesAndTheSixPanelFlag) {
  struct Case {
    int downs;
    uint8_t gameStyle, sixPanels, player0, player1;
  };
  const Case cases[] = {
      {0, 1, 0, 1, 0}, {1, 10, 1, 10, 0}, {2, 2, 0, 2, 0}, {3, 5, 0, 5, 5}, {4, 1, 0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.downs);
    ResetStyleSelect();
    sessionGlobals.joinedMask = 1;
    GetMainState()->playVariant = c.sixPanels ? 0 : 1;
    GetMainState()->padMapVariant = 1;
    sessionGlobals.playMode = 0;
    EnterStyleSelect(nullptr);
    EXPECT_EQ(UntilBrowsing(), 35);  // curtain 20, figures 6, banner 4, label 5
    for (int k = 0; k < c.downs; ++k) {
      Frame({DIK_DOWN});
      UntilBrowsing();
    }
    EXPECT_EQ(styleSelect.cursor, c.downs % 4);
    EXPECT_EQ(Decide(DIK_RETURN), 17);
    EXPECT_EQ(sessionGlobals.style, c.gameStyle);
    EXPECT_EQ(GetMainState()->playVariant, c.sixPanels);
    EXPECT_EQ(GetMainState()->padMapVariant, 0);
    EXPECT_EQ(sessionGlobals.playMode, 1);
    EXPECT_EQ(playerRecords[0].settings.style, c.player0);
    EXPECT_EQ(playerRecords[1].settings.style, c.player1);
  }
}

TEST_F(StyleSelectTest, OnlyTheControllingPlayerSteersAndSetsItsStyle) {
  // Player 2 alone: player 2's keys steer, player 1's do nothing.
  sessionGlobals.joinedMask = 2;
  EnterStyleSelect(nullptr);
  UntilBrowsing();
  Frame({DIK_DOWN});
  EXPECT_EQ(styleSelect.phase, 5);
  Frame({DIK_K});
  EXPECT_EQ(styleSelect.phase, 4);
  UntilBrowsing();
  Frame({DIK_K});
  UntilBrowsing();
  EXPECT_EQ(styleSelect.cursor, 2);  // DOUBLE
  EXPECT_EQ(playerRecords[1].settings.style, 2);
  EXPECT_EQ(playerRecords[0].settings.style, 0);
  Frame({DIK_RETURN});
  EXPECT_EQ(styleSelect.phase, 5);  // player 1's start is not player 2's
  Frame({DIK_I});                   // back up to 6PANELS
  UntilBrowsing();
  Frame({DIK_I});
  UntilBrowsing();
  Frame({DIK_I});  // and past SINGLE round to VERSUS
  UntilBrowsing();
  EXPECT_EQ(styleSelect.cursor, 3);
  // VERSUS gives both players the versus style, joined or not.
  EXPECT_EQ(playerRecords[0].settings.style, 5);
  EXPECT_EQ(playerRecords[1].settings.style, 5);
  EXPECT_EQ(Decide(DIK_NUMPADENTER), 17);
  EXPECT_EQ(sessionGlobals.style, 5);
}

TEST_F(StyleSelectTest, InputWaitsForTheMoveToFinishAndSoundsFollowThePhases) {
  sessionGlobals.joinedMask = 1;
  EnterStyleSelect(nullptr);
  UntilBrowsing();
  // The curtain's two sounds, the slide-ins, the label plate's.
  EXPECT_EQ(sounds, (std::vector<int>{kSoundShutter, kSoundShutter, kSoundMenuMove, kSoundMenuMove,
                                      kSoundCursor}));
  sounds.clear();
  Frame({DIK_DOWN});
  for (int i = 0; i < 4; ++i) {
    Frame(i % 2 == 0 ? std::initializer_list<int>{DIK_DOWN} : std::initializer_list<int>{});
    EXPECT_EQ(styleSelect.phase, 4) << i;
  }
  Frame();
  EXPECT_EQ(styleSelect.phase, 5);
  EXPECT_EQ(styleSelect.cursor, 1);
  EXPECT_EQ(sounds, std::vector<int>{kSoundCursor});
  sounds.clear();
  Decide(DIK_RETURN);
  EXPECT_EQ(sounds, (std::vector<int>{kSoundDecide, kSoundShutter, kSoundShutter}));
}

TEST_F(StyleSelectTest, WorkoutModeRunsTheWorkoutScreensInstead) {
  playModeFlags.workout = 1;
  sessionGlobals.style = 9;
  EnterStyleSelect(nullptr);
  EXPECT_EQ(styleSelect.workoutStep, 1);
  // The profile menu goes on to the settings screen, which closes: done.
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(styleSelect.workoutStep, 0);
  EXPECT_EQ(Frame(), 4);
  EXPECT_EQ(sessionGlobals.style, 9);
  LeaveStyleSelect();
}

}  // namespace
