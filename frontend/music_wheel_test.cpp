#include "frontend/music_wheel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/large_text.h"
#include "frontend/testdata/frontend_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class MusicWheelTest : public testsupport::FrontendTest {
 protected:
  // Pack songs appended to the built-in songs of the table.
  void AddPackSongs(int count, int pack) {
    for (int i = 0; i < count && SongTable.count < kSongTableCapacity; ++i) {
      SongRecord& s = packSongs_[packCount_++];
      s = MusicDatabase.songs[0];
      s.id = s.key = static_cast<uint16_t>(200 + packCount_);
      s.packSlot = pack;
      SongTable.songs[SongTable.count++] = &s;
    }
  }
  int Run(std::initializer_list<int> keys = {}) {
    return Frame(keys, [] { return RunMusicSelectWheel(nullptr); });
  }
  // Runs until the wheel takes input (the curtain has opened).
  void OpenWheel() {
    EnterMusicSelectWheel(nullptr);
    for (int i = 0; i < 40 && musicWheelScreen.phase != WheelPhase::Browse; ++i) Run();
    ASSERT_EQ(musicWheelScreen.phase, WheelPhase::Browse);
  }
  void SetSixPanelFlags(int slot, bool on) {
    std::memset(GetSongByIndex(slot)->availability352, on ? 1 : 0, 3);
  }

  SongRecord packSongs_[128] = {};
  int packCount_ = 0;
};

TEST_F(MusicWheelTest, GroupsCutTheTableByPackAndEightSlots) {
  AddPackSongs(10, 3);
  BuildMusicGroups();
  const MusicWheelState& w = *musicWheel;
  ASSERT_EQ(w.groupCount, 7);
  for (int g = 0; g < 5; ++g) {
    EXPECT_EQ(w.groups[g].packKey, -1) << g;
    EXPECT_EQ(w.groups[g].number, g) << g;
    EXPECT_EQ(w.groups[g].count, 8) << g;
    EXPECT_EQ(w.groups[g].keys[0], GetSongByIndex(8 * g)->key) << g;
  }
  EXPECT_EQ(w.groups[5].packKey, 3);
  EXPECT_EQ(w.groups[5].number, 0);
  EXPECT_EQ(w.groups[5].count, 8);
  EXPECT_EQ(w.groups[6].number, 1);
  EXPECT_EQ(w.groups[6].count, 2);

  const struct {
    int group;
    const char* label;
    const char* head;
  } kLabels[] = {{-1, "RANDOM", "RANDOM"},
                 {0, "GROUP 1", "GROUP 1"},
                 {4, "GROUP 5", "GROUP 5"},
                 {5, "GROUP 1", "DISK 4A"},
                 {6, "GROUP 2", "DISK 4B"}};
  for (const auto& c : kLabels) {
    EXPECT_EQ(std::string(GroupLabel(c.group)), c.label) << c.group;
    EXPECT_EQ(std::string(GroupHeadLabel(c.group)), c.head) << c.group;
  }
}

TEST_F(MusicWheelTest, SixPanelPlayKeepsEmptyGroupsAndTheFirstSlot) {
  GetMainState()->playVariant = 1;
  for (int slot = 0; slot < SongTable.count; ++slot) SetSixPanelFlags(slot, slot == 20);
  BuildMusicGroups();
  const MusicWheelState& w = *musicWheel;
  ASSERT_EQ(w.groupCount, 5);
  // The first table slot opens group 0, but its song has no six-panel charts: not offered.
  EXPECT_EQ(w.groups[0].count, 0);
  EXPECT_EQ(w.groups[1].count, 0);
  EXPECT_EQ(w.groups[2].count, 1);
  EXPECT_EQ(w.groups[2].keys[0], GetSongByIndex(20)->key);
  EXPECT_TRUE(IsRandomOffered());
  for (int k = 0; k < 20; ++k) EXPECT_EQ(DrawRandomWheelSlot(), 20);
  int group = -1, index = -1;
  ASSERT_TRUE(FindSongInGroups(20, &group, &index));
  EXPECT_EQ(group, 2);
  EXPECT_EQ(index, 0);

  // With six-panel charts the first slot is offered as any other song.
  SetSixPanelFlags(0, true);
  BuildMusicGroups();
  ASSERT_EQ(w.groups[0].count, 1);
  EXPECT_EQ(w.groups[0].keys[0], GetSongByIndex(0)->key);
}

TEST_F(MusicWheelTest, NothingQualifyingLeavesRandomOutAndTheDrawEnds) {
  GetMainState()->playVariant = 1;
  for (int slot = 0; slot < SongTable.count; ++slot) SetSixPanelFlags(slot, false);
  BuildMusicGroups();
  EXPECT_FALSE(IsRandomOffered());
  EXPECT_EQ(DrawRandomWheelSlot(), -1);
  // The saved state asks for RANDOM; the wheel opens on the first group instead.
  musicWheelSaved.currentGroup = kRandomGroup;
  musicWheelSaved.firstVisible = kRandomGroup;
  musicWheelScreen.savedOnce = 1;
  OpenWheel();
  EXPECT_EQ(musicWheel->currentGroup, 0);
  EXPECT_EQ(musicWheel->firstVisible, 0);
  // Up at the first group goes nowhere; start on an empty group decides nothing.
  Run({DIK_UP});
  EXPECT_EQ(musicWheelScreen.phase, WheelPhase::Browse);
  Run({DIK_DOWN});
  for (int i = 0; i < 40 && musicWheelScreen.phase != WheelPhase::Browse; ++i) Run();
  ASSERT_EQ(musicWheel->currentGroup, 1);
  ASSERT_EQ(musicWheel->groups[1].count, 0);
  for (int i = 0; i < 5; ++i) Run({DIK_RETURN});
  EXPECT_EQ(musicWheelScreen.phase, WheelPhase::Browse);
}

TEST_F(MusicWheelTest, NoMoreThanSixteenGroups) {
  // 88 pack songs alternating between two packs: each slot opens a group of its own.
  for (int i = 0; i < 88; ++i) AddPackSongs(1, i % 2);
  BuildMusicGroups();
  const MusicWheelState& w = *musicWheel;
  EXPECT_EQ(w.groupCount, kMusicGroupCapacity);
  int group = -1, index = -1;
  // A song past the sixteenth group is in none: a group with songs stands in for it.
  ASSERT_TRUE(FindSongInGroups(SongTable.count - 1, &group, &index));
  EXPECT_GE(group, 0);
  EXPECT_LT(index, w.groups[group].count);
}

TEST_F(MusicWheelTest, CarouselPlacesAroundTheRing) {
  // Song 0 of eight stands in front; the one opposite at the back, smallest.
  const CarouselPlace front = PlaceOnCarousel(0, 8, 0, -20, 102, 59);
  EXPECT_NEAR(front.x, 101, 1);
  EXPECT_NEAR(front.y, 37, 1);
  EXPECT_EQ(front.depth, 0);
  EXPECT_EQ(front.halfW, 112);
  EXPECT_EQ(front.halfH, 33);
  const CarouselPlace back = PlaceOnCarousel(4, 8, 0, -20, 102, 59);
  EXPECT_NEAR(back.x, 139, 1);
  EXPECT_NEAR(back.y, -77, 1);
  EXPECT_EQ(back.depth, 15);
  EXPECT_EQ(back.halfW, 56);
  EXPECT_EQ(back.halfH, 16);
  // Turning by one song's angle brings the next song to the front; the slide moves them all.
  const CarouselPlace next = PlaceOnCarousel(1, 8, -512, 80, 102, 59);
  EXPECT_EQ(next.x, front.x);
  EXPECT_EQ(next.y, front.y + 100);
  EXPECT_EQ(PlaceOnCarousel(0, 0, 0, -20, 102, 59).depth, 0);  // an empty group divides nothing
}

TEST_F(MusicWheelTest, TheSongsRecordIsReadAsItsNinetyTwoBytes) {
  testsupport::TempDir dir;
  const SongRecord* song = GetSongByIndex(0);
  std::string bytes(200, '\x07');
  bytes[78] = 1;  // single basic: the best grade
  bytes[79] = 5;  // single trick
  dir.Write(std::string("data/music/") + song->shortName + "/records.rec", bytes);
  BuildMusicGroups();
  SelectWheelSong(0, 0);
  EXPECT_EQ(sessionGlobals.songRecord, song);
  EXPECT_EQ(MedalForGrade(musicWheelScreen.record.grade[0]), 0);
  EXPECT_EQ(MedalForGrade(musicWheelScreen.record.grade[1]), 2);
  // A short file gives no record.
  dir.Write(std::string("data/music/") + song->shortName + "/records.rec", std::string(40, '\x01'));
  SelectWheelSong(0, 0);
  EXPECT_EQ(musicWheelScreen.record.grade[0], 0);
}

TEST_F(MusicWheelTest, MedalByStoredGrade) {
  const int kMedals[] = {-1, 0, 1, 1, 2, 2, 3, 3, 4, 4};
  for (int grade = 0; grade < 10; ++grade)
    EXPECT_EQ(MedalForGrade(static_cast<uint8_t>(grade)), kMedals[grade]) << grade;
  EXPECT_EQ(MedalForGrade(0xFF), 4);  // negative
}

TEST_F(MusicWheelTest, LargeTextAdvances) {
  const struct {
    const char* text;
    int scale;
    int advance;
  } kCases[] = {{"A", 1, 28},  {" ", 1, 12}, {"I", 1, 20},    {"AI A", 1, 88}, {"A", -2, 14},
                {"I", -2, 10}, {"A", 2, 56}, {"\x7F", 1, 28}, {"", 1, 0},      {"GROUP 1", -2, 90}};
  for (const auto& c : kCases) EXPECT_EQ(LargeTextAdvance(c.text, c.scale), c.advance) << c.text;
  NewFrame();
  EXPECT_EQ(DrawLargeText("AB", 100, 0, 1, 3, 17, 1, 128), 100);  // ends at x
  EXPECT_EQ(DrawLargeText("AB", 100, 0, 1, 3, 17, 0, 128), 156);
}

TEST_F(MusicWheelTest, TurnSlideAndDecideKeepTheSongForTheNextRound) {
  OpenWheel();
  MusicWheelState& w = *musicWheel;
  ASSERT_EQ(w.currentGroup, 0);
  EXPECT_EQ(sessionGlobals.songRecord, GetSongByIndex(0));

  // Right turns the carousel one song on, easing from the old angle to the new one.
  Run({DIK_RIGHT});
  EXPECT_EQ(musicWheelScreen.phase, WheelPhase::TurnStart);
  EXPECT_EQ(w.songIndex, 1);
  Run();
  Run();
  EXPECT_EQ(musicWheelScreen.angle, 0);  // timer 0: still where song 0 stood
  Run();
  EXPECT_LT(musicWheelScreen.angle, 0);
  EXPECT_GT(musicWheelScreen.angle, -4096 / 8);
  for (int i = 0; i < 8; ++i) Run();
  EXPECT_EQ(musicWheelScreen.phase, WheelPhase::Browse);
  Run();
  EXPECT_EQ(musicWheelScreen.angle, -4096 / 8);
  EXPECT_EQ(sessionGlobals.songRecord, GetSongByIndex(1));

  // Left from song 0 wraps to the group's last song.
  Run({DIK_LEFT});
  for (int i = 0; i < 12; ++i) Run();
  Run({DIK_LEFT});
  for (int i = 0; i < 12; ++i) Run();
  EXPECT_EQ(w.songIndex, 7);

  // Down slides the next group in; the list has RANDOM in row 0, so group 1 is row 2.
  Run({DIK_DOWN});
  for (int i = 0; i < 40 && musicWheelScreen.phase != WheelPhase::Browse; ++i) Run();
  EXPECT_EQ(w.currentGroup, 1);
  EXPECT_EQ(w.cursorRow, 2);
  EXPECT_EQ(w.songIndex, 0);
  EXPECT_EQ(sessionGlobals.songRecord, GetSongByIndex(8));

  // Start decides; the screen ends after the fly-out, the blink and the curtain.
  Run({DIK_RETURN});
  int frames = 0, result = 0;
  while (result == 0 && frames < 200) {
    result = Run();
    ++frames;
  }
  EXPECT_EQ(result, 4);
  EXPECT_GT(frames, 36 + 15);
  EXPECT_EQ(musicWheelSaved.currentGroup, 1);

  // The next round opens on the same group and song.
  EnterMusicSelectWheel(nullptr);
  for (int i = 0; i < 40 && musicWheelScreen.phase != WheelPhase::Browse; ++i) Run();
  EXPECT_EQ(w.currentGroup, 1);
  EXPECT_EQ(sessionGlobals.songRecord, GetSongByIndex(8));
}

TEST_F(MusicWheelTest, DecidingOnRandomShowsTheDrawnSongsGroup) {
  OpenWheel();
  Run({DIK_UP});
  for (int i = 0; i < 40 && musicWheelScreen.phase != WheelPhase::Browse; ++i) Run();
  ASSERT_EQ(musicWheel->currentGroup, kRandomGroup);
  EXPECT_EQ(musicWheel->cursorRow, 0);
  for (int i = 0; i < 5; ++i) Run();
  Run({DIK_RETURN});
  EXPECT_EQ(musicWheelScreen.phase, WheelPhase::DecideStart);
  ASSERT_GE(musicWheel->currentGroup, 0);
  const MusicGroup& g = musicWheel->groups[musicWheel->currentGroup];
  EXPECT_EQ(g.keys[musicWheel->songIndex], sessionGlobals.songRecord->key);
}

}  // namespace
