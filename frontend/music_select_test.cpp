#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frontend/music_select_list.h"
#include "frontend/music_select_screen.h"
#include "frontend/testdata/frontend_fixture.h"

namespace {

class MusicSelectTest : public testsupport::FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    std::memset(&list_, 0, sizeof list_);
    SetOptionByte(kOptSelectTimer, 1);
    // Every song unlocked and in no category, so each test chooses what is listed.
    AddUnlockedSongBits(0xFFFFFFFFu);
    for (int i = 0; i < SongTable.count; ++i) GetSongByIndex(i)->categoryFlags = 0;
  }
  // Only these song-table slots are selectable in `group`.
  void Selectable(std::initializer_list<int> slots, int group) {
    std::memset(songSessionStatus, 2, sizeof songSessionStatus);
    for (int s : slots) songSessionStatus[s] = 1;
    sessionGlobals.musicSelectByte = static_cast<uint8_t>(group);
  }
  std::vector<int> Keys() const { return std::vector<int>(list_.keys, list_.keys + list_.count); }
  int KeyOf(int slot) const { return GetSongByIndex(slot)->key; }
  int Run(std::initializer_list<int> keys = {}) {
    return Frame(keys, [this] { return RunMusicSelect(&list_); });
  }
  // Enters a list of the first `n` songs (group 9, sort keys 0: table order) and runs until
  // the wheel takes input.
  void EnterSongs(int n, uint32_t untilFrame = 90) {
    for (int i = 0; i < SongTable.count; ++i) GetSongByIndex(i)->defaultSortKey = 0;
    std::memset(songSessionStatus, 2, sizeof songSessionStatus);
    sessionGlobals.musicSelectByte = 9;
    for (int i = n; i < SongTable.count; ++i) SongTable.songs[i] = nullptr;
    EnterMusicSelect(&list_);
    for (int i = 0; i < 400 && sessionGlobals.screenFrame < untilFrame; ++i) Run();
  }

  MusicSelectList list_;
};

TEST_F(MusicSelectTest, SortedListOrderByGroup) {
  Selectable({5, 2, 9}, 7);
  BuildSortedSongList(&list_);
  EXPECT_EQ(Keys(), (std::vector<int>{KeyOf(2), KeyOf(5), KeyOf(9)}));

  // Other groups: the default sort key, descending as an unsigned number (negative first);
  // equal keys keep table order.
  for (int s : {1, 2, 3, 4}) GetSongByIndex(s)->categoryFlags |= 1u << 3;
  GetSongByIndex(1)->defaultSortKey = 5;
  GetSongByIndex(2)->defaultSortKey = -1;
  GetSongByIndex(3)->defaultSortKey = 5;
  GetSongByIndex(4)->defaultSortKey = 100;
  Selectable({1, 2, 3, 4}, 3);
  BuildSortedSongList(&list_);
  EXPECT_EQ(Keys(), (std::vector<int>{KeyOf(2), KeyOf(4), KeyOf(1), KeyOf(3)}));

  // A negative group lists in table order.
  Selectable({7, 3, 30}, 0xFF);
  BuildSortedSongList(&list_);
  EXPECT_EQ(Keys(), (std::vector<int>{KeyOf(3), KeyOf(7), KeyOf(30)}));

  // The internet-ranking group by rank, the first rank first.
  std::vector<int> ranked;
  std::memset(songSessionStatus, 2, sizeof songSessionStatus);
  sessionGlobals.musicSelectByte = 8;
  MarkSelectableSongs(8, songSessionStatus);
  BuildSortedSongList(&list_);
  ASSERT_GT(list_.count, 1);
  for (int i = 0; i + 1 < list_.count; ++i) {
    EXPECT_LT(GetSpecialListRank(FindSongByKey(list_.keys[i])),
              GetSpecialListRank(FindSongByKey(list_.keys[i + 1])));
  }
  EXPECT_EQ(SortedSongKeys[list_.count], -1);
  EXPECT_EQ(SortedSongKeys[0], list_.keys[0]);
}

TEST_F(MusicSelectTest, SortedKeysEndAfterTwentyEight) {
  std::memset(songSessionStatus, 1, 40);
  sessionGlobals.musicSelectByte = 9;
  BuildSortedSongList(&list_);
  ASSERT_EQ(list_.count, 40);
  EXPECT_EQ(SortedSongKeys[27], list_.keys[27]);
  EXPECT_EQ(SortedSongKeys[28], -1);
}

TEST_F(MusicSelectTest, AnglesWindowAndBannerPlaces) {
  const struct {
    int index, count, angle;
  } kAngles[] = {{0, 5, 0}, {1, 5, 820}, {4, 5, 3277}, {0, 0, 0}, {3, 7, 1756}, {1, 1, 4096}};
  for (const auto& c : kAngles) EXPECT_EQ(EntryAngle(c.index, c.count), c.angle) << c.index;

  const struct {
    int count, last, cursor, top;
  } kTops[] = {{10, -1, 4, 1}, {10, 4, 5, 5}, {10, 9, 0, 0},
               {10, 5, 4, 8},  {3, 1, 0, 0},  {0, 0, 0, 0}};
  for (const auto& c : kTops) {
    list_.count = c.count;
    list_.lastCursor = c.last;
    list_.cursor = c.cursor;
    EXPECT_EQ(PagedWindowTop(&list_), c.top) << c.count << " " << c.last << " " << c.cursor;
  }

  const struct {
    int slot, piece, x, y;
  } kPieces[] = {
      {0, 0, 864, 0}, {0, 5, 896, 27}, {3, 1, 864, 195}, {5, 3, 928, 83}, {6, 4, 944, 112}};
  for (const auto& c : kPieces) {
    EXPECT_EQ(ListBannerX(c.slot, c.piece), c.x) << c.slot << " " << c.piece;
    EXPECT_EQ(ListBannerY(c.slot, c.piece), c.y) << c.slot << " " << c.piece;
  }
}

TEST_F(MusicSelectTest, BadgeByteToPicture) {
  const struct {
    int badge, picture;
  } kBadges[] = {{0, 57}, {56, 57}, {127, 57}, {0xFC, 56}, {0xFD, -1}, {0xFF, 55},
                 {1, 0},  {55, 54}, {128, -1}, {0xFB, -1}, {0xFE, -1}};
  for (const auto& c : kBadges)
    EXPECT_EQ(BadgePicture(static_cast<uint8_t>(c.badge)), c.picture) << c.badge;
}

TEST_F(MusicSelectTest, EntryFindsTheCurrentSongOrStartsAtTheTop) {
  Selectable({4, 6, 8}, 7);
  sessionGlobals.songIndex = static_cast<int16_t>(KeyOf(8));
  EnterMusicSelect(&list_);
  EXPECT_EQ(list_.cursor, 2);
  EXPECT_EQ(list_.angle, EntryAngle(2, 3));
  EXPECT_EQ(list_.windowTop, 2);
  EXPECT_EQ(sessionGlobals.songRecord, GetSongByIndex(8));

  sessionGlobals.songIndex = static_cast<int16_t>(KeyOf(0));  // not in the group
  EnterMusicSelect(&list_);
  EXPECT_EQ(list_.cursor, 0);
  EXPECT_EQ(sessionGlobals.songRecord, GetSongByIndex(4));
}

TEST_F(MusicSelectTest, AnEmptyListOffersNothingButTheTimeStillEnds) {
  Selectable({}, 7);
  sessionGlobals.songRecord = nullptr;
  EnterMusicSelect(&list_);
  EXPECT_EQ(list_.count, 0);
  EXPECT_EQ(sessionGlobals.songRecord, GetFirstSong());
  int result = 0;
  while (sessionGlobals.screenFrame < 150) result = Run({DIK_RETURN});
  EXPECT_EQ(result, 1);
  for (int i = 0; i < 20; ++i) Run({DIK_LEFT});
  EXPECT_EQ(list_.cursor, 0);
  sessionGlobals.screenFrame = 900;
  EXPECT_EQ(Run(), 2);
}

TEST_F(MusicSelectTest, MovesRepeatsAndTheDecision) {
  EnterSongs(10);
  ASSERT_EQ(list_.count, 10);
  EXPECT_EQ(list_.cursor, 0);
  Run({DIK_LEFT});  // left goes to the previous song, wrapping to the last
  for (int i = 0; i < 30; ++i) Run();
  EXPECT_EQ(list_.cursor, 9);
  EXPECT_EQ(sessionGlobals.songRecord, GetSongByIndex(9));
  Run({DIK_RIGHT});
  for (int i = 0; i < 30; ++i) Run();
  EXPECT_EQ(list_.cursor, 0);

  // Right held: the press, then a repeat each time the wheel is near its target after 30
  // held frames.
  int moves = 0, last = list_.cursor;
  for (int i = 0; i < 60; ++i) {
    Run({DIK_RIGHT});
    if (list_.targetIndex != last) {
      ++moves;
      last = list_.targetIndex;
    }
  }
  EXPECT_GE(moves, 3);
  EXPECT_LE(moves, 15);
  for (int i = 0; i < 30; ++i) Run();

  // Start decides: the counter jumps to the time limit and the screen leaves at 944.
  EXPECT_EQ(Run({DIK_RETURN}), 2);
  EXPECT_EQ(sessionGlobals.screenFrame, 901u);
  int result = 0;
  while (result != 4 && sessionGlobals.screenFrame < 1000) result = Run();
  EXPECT_EQ(result, 4);
  EXPECT_EQ(sessionGlobals.screenFrame, 945u);
}

TEST_F(MusicSelectTest, ANewSongHoldsTheCountdownOnceAndNeverNearTheEnd) {
  EnterSongs(10, 50);
  const uint32_t before = sessionGlobals.screenFrame;
  for (int i = 0; i < 30; ++i) Run();
  // The first song was new: its bonus held the counter.
  EXPECT_LT(sessionGlobals.screenFrame, before + 30);
  EXPECT_EQ(list_.seen[0], 1);
  Run({DIK_LEFT});
  for (int i = 0; i < 200; ++i) Run();
  const uint32_t held = sessionGlobals.screenFrame;
  for (int i = 0; i < 50; ++i) Run();
  EXPECT_EQ(sessionGlobals.screenFrame, held + 50);  // no bonus left

  // In the last 300 frames a new song gives no bonus.
  sessionGlobals.screenFrame = 700;
  Run({DIK_LEFT});
  for (int i = 0; i < 30; ++i) Run();
  EXPECT_EQ(sessionGlobals.screenFrame, 731u);
}

TEST_F(MusicSelectTest, NearTheTimeOutTheCursorStaysInTheWindow) {
  EnterSongs(20);
  // The window holds entries 17..19 and 0..3 with the cursor in the middle.
  ASSERT_EQ(list_.windowTop, 17);
  for (int k = 0; k < 6; ++k) {
    sessionGlobals.screenFrame = 880;  // as if the countdown were held there
    Run({DIK_RIGHT});
    for (int i = 0; i < 18; ++i) Run();
  }
  EXPECT_EQ(list_.cursor, 3);  // slot 6: the next step would leave the window
}

TEST_F(MusicSelectTest, ShortListsCentreTheCursorInsideTheList) {
  const struct {
    int count, cursor, top;
  } kTops[] = {{1, 0, 0}, {2, 0, 1}, {2, 1, 0}, {3, 0, 0}, {3, 1, 1},
               {3, 2, 2}, {4, 0, 1}, {4, 1, 2}, {4, 2, 3}, {4, 3, 0}};
  for (const auto& c : kTops) {
    EXPECT_EQ(CentredWindowTop(c.cursor, c.count), c.top) << c.count << " " << c.cursor;
    list_.count = c.count;
    list_.lastCursor = -1;
    list_.cursor = c.cursor;
    EXPECT_EQ(PagedWindowTop(&list_), c.top) << c.count << " " << c.cursor;
  }

  // Two songs: every window slot holds one of them, the cursor's song in the middle one.
  EnterSongs(4);
  for (int n = 4; n >= 1; --n) {
    if (n < 4) {  // one song fewer in the table, entered again
      SongTable.songs[n] = nullptr;
      sessionGlobals.screenFrame = 0;
      EnterMusicSelect(&list_);
      for (int i = 0; i < 400 && sessionGlobals.screenFrame < 90; ++i) Run();
    }
    ASSERT_EQ(list_.count, n);
    ASSERT_GE(list_.windowTop, 0);
    for (int i = 0; i < kWindowSlots; ++i) {
      const SongRecord* song = list_.slots[i].song;
      ASSERT_NE(song, nullptr) << n << " " << i;
      EXPECT_EQ(song->key, KeyOf((list_.windowTop + i) % n)) << n << " " << i;
    }
    EXPECT_EQ(list_.slots[3].song->key, list_.keys[list_.cursor]) << n;
  }
}

}  // namespace
