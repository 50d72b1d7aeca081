/*
 * Plays the main menu frame by frame with simulated keys and checks what comes out: the state
 * record, the result code, the sounds, the quit calls, and the packets left in the ordering table.
 * The fixture puts the menu and the frontend links back to their start state around each test and
 * swaps in callbacks that record sounds and count quits. Most tests call Enter once and then Frame
 * repeatedly, so the expected numbers are counts of RunMainMenu calls. Some set the cursor
 * directly to reach an item without moving there.
 */
#include "frontend/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frontend/frontend_links.h"
#include "pc_psx/vram.h"
#include "platform/dinput8/dik_codes.h"
#include "runtime/game_ids.h"
#include "runtime/screens/testdata/screens_fixture.h"

namespace {

// Kept outside the fixture because the callbacks installed in SetUp capture nothing and can reach
// only such variables.
std::vector<int> sounds;
int quits = 0;

class MainMenuTest : public testsupport::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ResetMainMenu();
    ResetFrontendLinks();
    sounds.clear();
    quits = 0;
    frontendLinks.PlaySoundEffect = [](int id) {
      sounds.push_back(id);
      return 0;
    };
    frontendLinks.QuitGame = [] { ++quits; };
  }
  // Removes the recording callbacks, so they do not stay installed for a later test.
  void TearDown() override {
    ResetFrontendLinks();
    ResetMainMenu();
    ScreensTest::TearDown();
  }
  void Enter() {
    NewFrame();
    EnterMainMenu();
  }
  // One menu frame with exactly these keys held. A call without keys releases everything, which
  // makes the next key a new press instead of a held one.
  int Frame(std::initializer_list<int> keys = {}) {
    Keys(keys);
    NewFrame();
    return RunMainMenu();
  }
  // Frames with nothing held until the items are fully shown.
  void Settle() {
    while (mainMenuState.fade > 0 || mainMenuState.slide > 0) Frame();
  }
  int Count(int id) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), id)); }
  // The slot's packets with this GPU code (low two bits ignored), in the order added.
  std::vector<const uint8_t*> Packets(int slot, uint8_t code) const {
    std::vector<const uint8_t*> out;
    // Packets are linked in at the head of a slot, so the walk meets the newest first; inserting
    // each at the front of the result restores the order of adding.
    for (void* p = getaddr(&GetMainState()->orderingTable[slot]); p != nullptr; p = getaddr(p)) {
      if ((getcode(p) & 0xFC) == code) out.insert(out.begin(), static_cast<const uint8_t*>(p));
    }
    return out;
  }
  // A member, so that it outlives the moment its address is put into the song table.
  SongRecord packSong_{};
};

TEST_F(MainMenuTest, ItemsOnOfferAndCursorMoves) {
  struct Case {
    bool lesson;  // song-table slot 0 is a built-in song
    int from, key;
    int to;
  };
  // Items 1, 7, 9 and 12 are not on offer and get skipped, as in 8 to 10 and 11 to 13. Moves wrap
  // between 0 and 13. Item 5, the lesson, is skipped only when slot 0 holds another kind of song.
  const Case cases[] = {
      {true, 4, DIK_DOWN, 5}, {false, 4, DIK_DOWN, 6}, {false, 6, DIK_UP, 4},
      {true, 0, DIK_UP, 13},  {true, 13, DIK_DOWN, 0}, {true, 0, DIK_DOWN, 2},
      {true, 2, DIK_UP, 0},   {true, 8, DIK_DOWN, 10}, {true, 11, DIK_DOWN, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lesson << " " << c.from << " " << c.key);
    packSong_ = *SongTable.songs[0];
    // A pack slot turns the copied record into a song that is not built in, which takes the lesson
    // off the menu.
    packSong_.packSlot = 2;
    SongRecord* first = SongTable.songs[0];
    if (!c.lesson) SongTable.songs[0] = &packSong_;
    // The reset puts the cursor at item 0, so it has to come before the cursor is set; entering
    // the menu then keeps that cursor.
    ResetMainMenu();
    Keys({});
    mainMenuState.cursor = static_cast<uint8_t>(c.from);
    Enter();
    // The two masks differ only in bit 5, the lesson.
    EXPECT_EQ(mainMenuState.itemMask, c.lesson ? 0x2D7Du : 0x2D5Du);
    EXPECT_EQ(mainMenuState.itemCount, c.lesson ? 10 : 9);
    Frame({c.key});
    EXPECT_EQ(mainMenuState.cursor, c.to);
    EXPECT_EQ(mainMenuState.flash, 7);  // 8 on the move, counted down once
    // The next case copies its record from slot 0, so the original pointer has to be back by then.
    SongTable.songs[0] = first;
  }
}

TEST_F(MainMenuTest, HeldDirectionRepeatsAfterTwentyFiveFramesThenEverySix) {
  Enter();
  std::vector<int> moves;
  for (int frame = 0; frame < 45; ++frame) {
    const int before = mainMenuState.cursor;
    Frame({DIK_DOWN});
    if (mainMenuState.cursor != before) moves.push_back(frame);
  }
  // The press itself moves at frame 0, the repeat starts at 25, and the next ones follow 6 frames
  // apart.
  EXPECT_EQ(moves, (std::vector<int>{0, 25, 31, 37, 43}));
  EXPECT_EQ(Count(kSoundMenuMove), 5);
  // Either player drives the same cursor; player 2's up goes back one.
  const int at = mainMenuState.cursor;
  // A frame with nothing held, so the other player's key counts as a new press.
  Frame();
  Frame({DIK_I});
  EXPECT_NE(mainMenuState.cursor, at);
}

TEST_F(MainMenuTest, StartIsTakenOnlyAfterFiveQuietFramesAndMarksTheDecidingPlayer) {
  Enter();
  mainMenuState.cursor = 4;
  for (int i = 0; i < 3; ++i) {
    Frame();
    Frame({DIK_NUMPADENTER});
  }
  EXPECT_EQ(mainMenuState.result, 0);  // pressed at idle frames 1, 3 and 5
  // Moves the cursor from 4 to 5 and restarts the idle count, so the start two frames later comes
  // too early again.
  Frame({DIK_DOWN});
  Frame();
  Frame({DIK_NUMPADENTER});
  EXPECT_EQ(mainMenuState.result, 0);  // two frames after a move
  while (mainMenuState.idleFrames <= 5) Frame();
  Frame({DIK_NUMPADENTER});
  EXPECT_EQ(mainMenuState.result, MenuItemResult(5));
  // Numpad Enter is the second player's start, so only that record is marked as joined.
  EXPECT_EQ(playerRecords[1].joinState, 1);
  EXPECT_EQ(playerRecords[0].joinState, 0);
  EXPECT_EQ(Count(kSoundDecide), 1);
}

TEST_F(MainMenuTest, ResultsComeOutOnTheThirdDarkFrameOfTheExit) {
  struct Case {
    int cursor;
    int key;
    int result;
    bool clearsDisplayMode;
  };
  const Case cases[] = {
      {0, DIK_RETURN, 1, false},   {2, DIK_RETURN, 7, false}, {3, DIK_RETURN, 10, false},
      {10, DIK_RETURN, 11, false}, {0, DIK_ESCAPE, 14, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    ResetMainMenu();
    Enter();
    mainMenuState.cursor = static_cast<uint8_t>(c.cursor);
    Settle();
    // A value other than 0, so that a cleared request can be told from an untouched one.
    RequestDisplayMode(2);
    ASSERT_EQ(Frame({c.key}), 0);
    ASSERT_EQ(mainMenuState.result, c.result);
    int darkFrames = 0, out = 0;
    while (out == 0 && darkFrames < 10) {
      // Read before the frame runs, so it counts the calls that begin fully dark. The result comes
      // from the third of them.
      const bool dark = mainMenuState.fade == 16 && mainMenuState.slide == 48;
      out = Frame();
      if (dark) ++darkFrames;
      if (darkFrames == 1) {
        EXPECT_EQ(RequestedDisplayMode(), 2);
      }
    }
    EXPECT_EQ(out, c.result);
    EXPECT_EQ(darkFrames, 3);
    // Only leaving by back clears the requested display mode, and the check after the first dark
    // frame shows that this does not happen early.
    EXPECT_EQ(RequestedDisplayMode(), c.clearsDisplayMode ? 0 : 2);
  }
}

TEST_F(MainMenuTest, IdleWarningAtSixHundredFramesAndAttractAtNineHundred) {
  Enter();
  int out = 0, frames = 0;
  while (mainMenuState.result == 0 && frames < 1000) {
    out = Frame();
    ++frames;
    if (frames == 600) {
      EXPECT_EQ(Count(kSoundIdleWarning), 0);
    }
    if (frames == 601) {
      EXPECT_EQ(Count(kSoundIdleWarning), 1);
    }
  }
  EXPECT_EQ(frames, 901);
  EXPECT_EQ(mainMenuState.result, kMenuBackResult);
  // The time-out has only chosen the result here; RunMainMenu returns it later, after the exit
  // animation.
  EXPECT_EQ(out, 0);
  EXPECT_EQ(Count(kSoundIdleWarning), 1);
  // A move starts the count again.
  ResetMainMenu();
  Enter();
  // 800 frames on either side of a move are 1600 in all, yet neither stretch reaches 900, so no
  // result may appear.
  for (int i = 0; i < 800; ++i) Frame();
  Frame({DIK_DOWN});
  for (int i = 0; i < 800; ++i) Frame();
  EXPECT_EQ(mainMenuState.result, 0);
}

TEST_F(MainMenuTest, QuitBoxGrowsAsksNoFirstAndQuitsOnlyOnYes) {
  Enter();
  Settle();
  mainMenuState.cursor = kMenuQuitItem;
  Frame({DIK_RETURN});
  ASSERT_EQ(mainMenuState.quitState, kQuitOpening);
  EXPECT_EQ(mainMenuState.result, 0);
  // Eight frames of growth with no input taken, then the answers.
  std::vector<int> heights;
  for (int i = 0; i < 8; ++i) {
    Frame({DIK_DOWN});
    const std::vector<const uint8_t*> quads = Packets(1, 0x38);
    // Stops the test here when a quad is missing, since both are read by index below. The box is
    // added first and the rim second.
    ASSERT_EQ(quads.size(), 2u);
    const auto& box = *reinterpret_cast<const POLY_G4*>(quads[0]);
    const auto& rim = *reinterpret_cast<const POLY_G4*>(quads[1]);
    heights.push_back(box.y3 - box.y0);
    EXPECT_EQ(box.x3 - box.x0, 2 * (box.y3 - box.y0));
    EXPECT_EQ(box.y0 + box.y3, 280);  // centred on line 380 of the 640x480 screen
    EXPECT_EQ(rim.x0, box.x0 - 4);
    EXPECT_EQ(rim.y3, box.y3 + 4);
    EXPECT_EQ(box.r0 + box.g0 + box.b0, 0);
  }
  // The half height grows by 8 a frame and is drawn before it grows, so the eighth frame shows 112
  // while the record already holds 64, a height of 128.
  EXPECT_EQ(heights, (std::vector<int>{0, 16, 32, 48, 64, 80, 96, 112}));
  EXPECT_EQ(mainMenuState.quitState, kQuitNo);
  EXPECT_EQ(Count(kSoundMenuMove), 0);
  EXPECT_EQ(mainMenuState.quitHalfWidth, 128);
  EXPECT_EQ(mainMenuState.quitHalfHeight, 64);

  // The texts: question, "NO" highlighted, "YES" dim, in slot 0.
  Frame();
  std::vector<const uint8_t*> glyphs = Packets(0, 0x2C);
  // The space has a glyph too: 10 for the question, 2 for "NO" and 3 for "YES". So glyph 10 is the
  // "N" and glyph 12 the "Y".
  ASSERT_EQ(glyphs.size(), 15u);  // "QUIT GAME?", "NO", "YES"
  auto colour = [&](int i) {
    const auto& q = *reinterpret_cast<const POLY_FT4*>(glyphs[static_cast<size_t>(i)]);
    return std::vector<int>{q.r0, q.g0, q.b0};
  };
  EXPECT_EQ(colour(0), (std::vector<int>{192, 192, 192}));
  EXPECT_EQ(colour(10), (std::vector<int>{192, 192, 128}));
  EXPECT_EQ(colour(12), (std::vector<int>{96, 96, 96}));
  const auto& n = *reinterpret_cast<const POLY_FT4*>(glyphs[10]);
  EXPECT_EQ(n.x0, -24);
  EXPECT_EQ(n.y0, 196 - 64);

  Frame({DIK_DOWN});
  EXPECT_EQ(mainMenuState.quitState, kQuitYes);
  Frame({DIK_UP});
  EXPECT_EQ(mainMenuState.quitState, kQuitNo);
  EXPECT_EQ(Count(kSoundMenuMove), 2);
  // Start on "NO" closes the box, and the menu goes on where it was.
  Frame({DIK_RETURN});
  EXPECT_EQ(mainMenuState.quitState, kQuitClosed);
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(mainMenuState.cursor, kMenuQuitItem);
  EXPECT_EQ(mainMenuState.result, 0);
  // Back closes it too; "YES" quits.
  for (int i = 0; i < 6; ++i) Frame();
  Frame({DIK_RETURN});
  for (int i = 0; i < 8; ++i) Frame();
  Frame({DIK_ESCAPE});
  EXPECT_EQ(mainMenuState.quitState, kQuitClosed);
  EXPECT_EQ(mainMenuState.result, 0);
  for (int i = 0; i < 6; ++i) Frame();
  Frame({DIK_RETURN});
  for (int i = 0; i < 8; ++i) Frame();
  Frame({DIK_DOWN});
  Frame({DIK_RETURN});
  EXPECT_EQ(quits, 1);
}

TEST_F(MainMenuTest, GlowPaletteIsTheLabelPaletteInWhite) {
  uint16_t labels[32], expected[32] = {};
  for (int i = 0; i < 32; ++i) labels[i] = static_cast<uint16_t>(0x1000 + i);
  expected[0] = labels[0];
  for (int i = 1; i < 16; ++i) expected[i] = 0xFFFF;
  const RECT from{640, 481, 32, 1}, reference{640, 490, 32, 1}, to{640, 483, 32, 1};
  LoadImage(&from, labels, 0);
  // The expected row takes the same way through VRAM as the real one, so a change made by storing
  // or reading back affects both alike.
  LoadImage(&reference, expected, 0);
  PrepareMenuGlowClut();
  uint16_t glow[32] = {}, want[32] = {};
  StoreImage(&to, glow);
  StoreImage(&reference, want);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(glow[i], want[i]) << i;
  // Guards against a comparison that would pass because all entries are equal.
  EXPECT_NE(want[0], want[1]);
}

}  // namespace
