/*
 * Checks the song queries against six hand-made records, so the expected values don't depend on
 * the built-in songs. The fixture resets the shared song table, unlock mask and music database,
 * then points the first six table slots at its own records. Each test changes a few fields, calls
 * a query and compares the result. Two records stay outside the table for tests that need a song
 * beyond its count. A last test, without the fixture, looks at the built-in database itself.
 */
#include "runtime/songs/song_queries.h"

#include <gtest/gtest.h>

#include <cstring>

#include "runtime/songs/music_database.h"
#include "runtime/songs/song_table.h"

namespace {

// A song table of hand-made records, independent of the built-in catalogue's contents.
class SongQueriesTest : public testing::Test {
 protected:
  // Ids start at 100 and keys at 10 while slots start at 0, so a lookup that mixes up id, key and
  // index can't pass by chance. The zeroed records have no category bits and an unlock bit of 0,
  // so a song is unlocked until a test changes that.
  void SetUp() override {
    ResetSongTable();
    ResetSongQueries();
    ResetMusicDatabase();
    std::memset(records, 0, sizeof records);
    for (int i = 0; i < 6; ++i) {
      records[i].id = static_cast<uint16_t>(100 + i);
      records[i].key = static_cast<uint16_t>(10 + i);
      records[i].title = "Plain";
      records[i].packSlot = -1;
      SongTable.songs[i] = &records[i];
    }
    SongTable.count = 6;
  }
  // The table holds pointers into this fixture's records, so it is cleared before they go away
  // with the fixture.
  void TearDown() override {
    ResetSongTable();
    ResetSongQueries();
    ResetMusicDatabase();
  }
  SongRecord records[8];
};

TEST_F(SongQueriesTest, FootRatingsAndTiers) {
  struct Case {
    uint16_t word;
    int difficulty;
    int expected;
  };
  // Difficulties 0 to 3 read the hex digits from the left: 0x4577 gives 4, 5, 7, 7. Difficulty 4
  // asks for a tier of 0 to 2 instead. The tier doesn't follow the size of the whole word: 0x3480
  // gives 2 while the larger 0x4577 gives 1. Difficulty 5 is out of range and gives 0.
  const Case cases[] = {
      {0x4577, 0, 4}, {0x4577, 1, 5}, {0x4577, 2, 7}, {0x4577, 3, 7}, {0x4577, 4, 1},
      {0x2999, 4, 0}, {0x3480, 4, 2}, {0x5000, 4, 2}, {0x3470, 4, 1}, {0x4577, 5, 0},
  };
  for (const Case& c : cases) {
    records[0].ratings[1] = c.word;
    EXPECT_EQ(GetSongFootRating(&records[0], 1, c.difficulty), c.expected)
        << std::hex << c.word << " difficulty " << c.difficulty;
  }
  EXPECT_EQ(GetSongFootRating(nullptr, 0, 0), 0);
}

TEST_F(SongQueriesTest, AvailabilityByCategoryAndLock) {
  SongRecord& song = records[0];
  song.categoryFlags = 1u << 7 | 1u << 2;
  EXPECT_EQ(IsSongAvailable(&song, -1), 1);  // counts as category 7
  EXPECT_EQ(IsSongAvailable(&song, 2), 1);
  EXPECT_EQ(IsSongAvailable(&song, 3), 0);
  EXPECT_EQ(IsSongAvailable(&song, 9), 1);
  EXPECT_EQ(IsSongAvailable(&song, 12), 1);
  EXPECT_EQ(IsSongAvailable(&song, 8), 0);  // not in the special list
  EXPECT_EQ(IsSongAvailable(nullptr, 10), 0);

  // The unlock bit counts from 1, so 3 stands for mask bit 2, the value 4 that is added below.
  song.unlockBit = 3;
  EXPECT_EQ(IsSongLocked(&song), 1);
  EXPECT_EQ(IsSongAvailable(&song, 9), 0);
  EXPECT_EQ(IsSongAvailable(&song, 10), 1);  // locked songs included
  EXPECT_EQ(AddUnlockedSongBits(1u << 2), 4u);
  EXPECT_EQ(IsSongLocked(&song), 0);

  song.unlockBit = 0;
  AddUnlockedSongBits(0);
  EXPECT_EQ(IsSongLocked(&song), 0);  // never locked, whatever the mask
  song.unlockBit = 200;               // beyond the mask: stays locked, no shift past the word
  EXPECT_EQ(IsSongLocked(&song), 1);
  EXPECT_EQ(IsSongLocked(nullptr), -1);
}

TEST_F(SongQueriesTest, MaskWordCanLiveInTheSystemData) {
  uint32_t systemWord = 0x10;
  SetUnlockedSongMaskWord(&systemWord);
  EXPECT_EQ(GetUnlockedSongMask(), 0x10u);
  AddUnlockedSongBits(1);
  EXPECT_EQ(systemWord, 0x11u);
  // Null switches back to the module's own word, which is still 0 because the bits above went into
  // systemWord. It also keeps the pointer to this local from outliving the test.
  SetUnlockedSongMaskWord(nullptr);
  EXPECT_EQ(GetUnlockedSongMask(), 0u);
}

TEST_F(SongQueriesTest, LookupsByIdLookOnlyAtCountSlotsByKeyAtAll) {
  records[6].id = 500;
  records[6].key = 50;
  // Slots 6 to 19 are null, so the search by key has to step over empty slots to reach this
  // record.
  SongTable.songs[20] = &records[6];  // beyond the count
  EXPECT_EQ(FindSongById(500), nullptr);
  EXPECT_EQ(FindSongByKey(50), &records[6]);
  EXPECT_EQ(FindSongById(103), &records[3]);
  EXPECT_EQ(FindSongIndexByKey(12), 2);
  EXPECT_EQ(FindSongIndexByKey(50), -1);
  EXPECT_EQ(FindSongIndexByRecord(&records[4]), 4);
  EXPECT_EQ(FindSongIndexByRecord(&records[6]), -1);
  EXPECT_EQ(GetSongByIndex(128), nullptr);
  EXPECT_EQ(GetSongByIndex(-1), nullptr);
  EXPECT_EQ(GetSongTableCapacity(), 128);
}

TEST_F(SongQueriesTest, SplitSongTitleCases) {
  struct Case {
    const char* title;
    const char* main;
    const char* sub;
    int result;
  };
  // The result is the length of the subtitle, which runs from the first "(" to the last ")": "(B)
  // (C)" gives 7. Text after it is dropped, as are spaces around the main title. An unclosed "("
  // still ends the main title but gives no subtitle.
  const Case cases[] = {
      {"  NAME (LONG) x", "NAME", "(LONG)", 6},
      {"PLAIN TITLE  ", "PLAIN TITLE", "", 0},
      {"OPEN (NO CLOSE", "OPEN", "", 0},
      {"A (B) (C) tail", "A", "(B) (C)", 7},
      {"", "", "", 0},
  };
  for (const Case& c : cases) {
    records[1].title = c.title;
    char main[64];
    char sub[64];
    EXPECT_EQ(SplitSongTitle(1, main, sizeof main, sub, sizeof sub), c.result) << c.title;
    EXPECT_STREQ(main, c.main) << c.title;
    EXPECT_STREQ(sub, c.sub) << c.title;
  }
  char main[4];
  char sub[4];
  records[1].title = "LONGER NAME (SUBTITLE)";
  EXPECT_EQ(SplitSongTitle(1, main, sizeof main, sub, sizeof sub), 3);  // cut to fit
  EXPECT_STREQ(main, "LON");
  EXPECT_STREQ(sub, "(SU");
  // Slot 7 holds no song, which gives -1 rather than the 0 of a title without a subtitle.
  EXPECT_EQ(SplitSongTitle(7, main, sizeof main, sub, sizeof sub), -1);
}

TEST_F(SongQueriesTest, SpecialRankAndRatingTierForStyle) {
  // The list holds song ids; -1 fills the other places so that they match no record.
  for (int i = 0; i < kSpecialSongListSize; ++i) MusicDatabase.specialSongIds[i] = -1;
  MusicDatabase.specialSongIds[0] = 100;
  MusicDatabase.specialSongIds[3] = 101;
  MusicDatabase.specialSongIds[6] = 102;
  records[0].ratings[0] = 0x1234;
  records[1].ratings[1] = 0x5678;
  records[2].ratings[2] = 0x9ABC & 0x9999;
  EXPECT_EQ(GetSpecialListRank(&records[0]), 1);
  EXPECT_EQ(GetSpecialListRank(&records[1]), 4);
  EXPECT_EQ(GetSpecialListRank(&records[3]), 0);
  // Rank 1 gives tier 0 (rating of difficulty 0), rank 4 tier 1, rank 7 tier 2.
  EXPECT_EQ(GetSongRatingForStyle(&records[0], 0), 0x001);
  EXPECT_EQ(GetSongRatingForStyle(&records[1], 2), 0x106);
  // 0x9ABC & 0x9999 is 0x9898, whose third digit is 9, so the expected value is 0x209: tier 2
  // above the rating. Style 3 reads ratings[2], just as style 2 above reads ratings[1].
  EXPECT_EQ(GetSongRatingForStyle(&records[2], 3), 0x200 | ((0x9ABC & 0x9999) >> 4 & 15));
  EXPECT_EQ(IsSongAvailable(&records[0], 8), 1);

  records[1].unlockBit = 1;  // a locked song in the list has no rank
  EXPECT_EQ(GetSpecialListRank(&records[1]), 0);
}

TEST_F(SongQueriesTest, RankTopSongsPutsLeadersFirstAndMarksThirty) {
  SongRecord many[40];
  std::memset(many, 0, sizeof many);
  ResetSongTable();
  for (int i = 0; i < 40; ++i) {
    many[i].id = static_cast<uint16_t>(i + 1);
    many[i].key = static_cast<uint16_t>(i + 1);
    many[i].categoryFlags = 1u << 17;  // stale group bit
    SongTable.songs[i] = &many[i];
  }
  SongTable.count = 40;
  many[35].categoryFlags |= 1u << 16;
  many[38].categoryFlags |= 1u << 16;
  many[2].unlockBit = 5;  // locked: not collected, its stale bit stays
  // Forty songs less the locked one. With keys 36 and 39 as leaders, 28 places are left: keys 1 to
  // 29 without 3. Key 29 is therefore the last one in and key 30 loses its stale bit.
  EXPECT_EQ(RankTopSongs(), 39);
  EXPECT_NE(many[35].categoryFlags & 1u << 17, 0u);
  EXPECT_NE(many[38].categoryFlags & 1u << 17, 0u);
  // The leaders take two of the thirty places: keys 1..29 without key 3 fill the rest.
  EXPECT_NE(many[28].categoryFlags & 1u << 17, 0u);
  EXPECT_EQ(many[29].categoryFlags & 1u << 17, 0u);
  EXPECT_EQ(many[34].categoryFlags & 1u << 17, 0u);
  EXPECT_NE(many[2].categoryFlags & 1u << 17, 0u);
  // The table still points into the local array, so it is cleared before the array ends.
  ResetSongTable();
}

TEST_F(SongQueriesTest, MarkSelectableSongs) {
  uint8_t status[kSongSessionStatusCount];
  // Filling with 2 shows which entries the call leaves alone; slots without a song must turn to 5.
  std::memset(status, 2, sizeof status);
  records[0].categoryFlags = 1;
  records[1].unlockBit = 4;
  EXPECT_EQ(MarkSelectableSongs(0, status), 0);
  EXPECT_EQ(status[0], 1);
  EXPECT_EQ(status[1], 2);  // locked: left as it was
  EXPECT_EQ(status[2], 2);  // not in category 0
  EXPECT_EQ(status[6], 5);
  EXPECT_EQ(status[159], 5);
}

TEST_F(SongQueriesTest, UnlockByPlayCountAndDisplayTitle) {
  records[0].unlockBit = 1;
  records[0].unlockThreshold = 10;
  records[1].unlockBit = 2;
  records[1].unlockThreshold = 11;
  // A play count equal to the threshold is enough: 10 unlocks the first song, and the second, at
  // 11, stays locked.
  UnlockSongsByPlayCount(10);
  EXPECT_EQ(GetUnlockedSongMask(), 1u);

  records[2].alternateTitle = 2;
  EXPECT_STREQ(GetSongDisplayTitle(102), MusicDatabase.alternateTitles[2]);
  records[2].alternateTitle = 99;  // outside the table: the record's own title
  EXPECT_STREQ(GetSongDisplayTitle(102), "Plain");
  EXPECT_EQ(GetSongDisplayTitle(999), nullptr);
}

TEST(MusicDatabaseTest, FortyDemoSongsWithPlainShortNames) {
  ResetMusicDatabase();
  EXPECT_EQ(MusicDatabase.count, 40);
  for (int i = 0; i < kBuiltInSongCount; ++i) {
    const SongRecord& song = MusicDatabase.songs[i];
    EXPECT_EQ(song.key, song.id);
    EXPECT_EQ(song.previewEntry, i + 1);
    EXPECT_EQ(song.musicEntry, 41 + i);
    EXPECT_EQ(std::strlen(song.shortName), 4u);
    EXPECT_NE(song.title, nullptr);
    // Short names must differ because each one names a song's folder; comparing with earlier songs
    // covers every pair once.
    for (int j = 0; j < i; ++j) EXPECT_STRNE(song.shortName, MusicDatabase.songs[j].shortName);
  }
}

}  // namespace
