/*
 * Looks up songs in the global SongTable and derives what the screens need from a record: lock
 * state, category, rating and title. Most of the availability answers rest on the unlock mask,
 * which is reached through a pointer so that it can live in another module's data.
 * UnlockSongsByPlayCount adds bits to that mask, and later calls see them at once. RankTopSongs
 * writes its result back into the songs' category flags.
 */
#include "runtime/songs/song_queries.h"

#include <cstring>
#include <utility>

#include "runtime/songs/music_database.h"
#include "runtime/songs/song_table.h"

namespace {

uint32_t ownMaskWord = 0;
// Never null, so the mask can be read without a check.
uint32_t* maskWord = &ownMaskWord;
uint8_t activeSongWork[kActiveSongWorkSize];

// Any still requires the song to be unlocked; All takes locked songs too.
constexpr int kCategoryAny = 9;
constexpr int kCategoryAll = 10;
// These two bits share categoryFlags with the category bits but lie above bits 0 to 7, which
// IsSongAvailable tests.
constexpr uint32_t kTopLeadFlag = 1u << 16;
constexpr uint32_t kTopGroupFlag = 1u << 17;
constexpr int kTopSongCount = 30;

}  // namespace

int FindSongIndexByKey(int key) {
  for (int i = 0; i < SongTable.count && i < kSongTableCapacity; ++i) {
    if (SongTable.songs[i] != nullptr && SongTable.songs[i]->key == key) return i;
  }
  return -1;
}

int FindSongIndexByRecord(const SongRecord* song) {
  for (int i = 0; i < SongTable.count && i < kSongTableCapacity; ++i) {
    if (SongTable.songs[i] == song) return i;
  }
  return -1;
}

// Bounded by the capacity, not by SongTable.count, so an empty slot returns null.
SongRecord* GetSongByIndex(int index) {
  if (index < 0 || index >= kSongTableCapacity) return nullptr;
  return SongTable.songs[index];
}

SongRecord* FindSongById(int id) {
  for (int i = 0; i < SongTable.count && i < kSongTableCapacity; ++i) {
    if (SongTable.songs[i] != nullptr && SongTable.songs[i]->id == id) return SongTable.songs[i];
  }
  return nullptr;
}

// Searches the whole table, whereas FindSongIndexByKey stops at SongTable.count. With duplicate
// keys the lowest slot wins.
SongRecord* FindSongByKey(int key) {
  for (SongRecord* song : SongTable.songs) {
    if (song != nullptr && song->key == key) return song;
  }
  return nullptr;
}

SongRecord* GetFirstSong() {
  return SongTable.songs[0];
}

int GetSongTableCapacity() {
  return kSongTableCapacity;
}

int GetSongKey(const SongRecord* song) {
  return song != nullptr ? song->key : -1;
}

int MarkSelectableSongs(int category, uint8_t* status) {
  for (int i = 0; i < kSongSessionStatusCount; ++i) {
    const SongRecord* song = GetSongByIndex(i);
    if (song == nullptr) {
      status[i] = 5;
    } else if (IsSongAvailable(song, category)) {
      status[i] = 1;
    }
  }
  return 0;
}

// A rating word packs four 4-bit ratings, difficulty 0 in the top bits: 0x3579 gives 3, 5, 7 and
// 9. Difficulty 4 returns a level from 0 to 2 instead. It follows the top rating, and for 3 or 4
// the rating of difficulty 2 decides: 0x3579 has 3 and 7, so the result is 1.
int GetSongFootRating(const SongRecord* song, int ratingWord, int difficulty) {
  if (song == nullptr || ratingWord < 0 || ratingWord > 3) return 0;
  uint16_t word = song->ratings[ratingWord];
  if (difficulty >= 0 && difficulty <= 3) return (word >> (12 - 4 * difficulty)) & 15;
  if (difficulty != 4) return 0;
  int t = (word >> 12) & 15;
  if (t <= 2) return 0;
  if (t >= 5) return 2;
  return ((word >> 4) & 15) < 8 ? 1 : 2;
}

int IsSongLocked(const SongRecord* song) {
  if (song == nullptr) return -1;
  if (song->unlockBit == 0) return 0;
  // An unlock bit beyond the mask's 32 can never be set, so that song stays locked.
  if (song->unlockBit > 32) return 1;
  // Unlock bits count from 1: unlockBit 3 tests mask bit 2.
  return (*maskWord >> (song->unlockBit - 1) & 1u) == 0 ? 1 : 0;
}

int IsSongAvailable(const SongRecord* song, int category) {
  if (song == nullptr) return 0;
  if (category < 0) category = 7;
  // Must stand before the lock test, or locked songs would drop out of this category.
  if (category == kCategoryAll) return 1;
  if (IsSongLocked(song) != 0) return 0;
  // GetSpecialListRank calls back with kCategoryAny, which returns before reaching this line, so
  // the recursion ends there.
  if (category == 8) return GetSpecialListRank(song) != 0 ? 1 : 0;
  if (category == kCategoryAny || category >= 11) return 1;
  return (song->categoryFlags >> category & 1u) != 0 ? 1 : 0;
}

int GetSpecialListRank(const SongRecord* song) {
  if (song == nullptr || !IsSongAvailable(song, kCategoryAny)) return 0;
  for (int i = 0; i < kSpecialSongListSize; ++i) {
    if (MusicDatabase.specialSongIds[i] == song->id) return i + 1;
  }
  return 0;
}

int GetSongRatingForStyle(const SongRecord* song, int styleKind) {
  int rank = GetSpecialListRank(song);
  // Ranks 0 to 2 give tier 0, ranks 3 and 4 tier 1, higher ranks tier 2. A song outside the list
  // has rank 0 and so tier 0. The tier then serves as the difficulty: rank 4 with the word 0x3579
  // gives rating 5 and the result 0x105.
  int tier = rank < 3 ? 0 : rank < 5 ? 1 : 2;
  // Style kinds 0 and 1 share word 0; 2, 3 and 4 use words 1, 2 and 3. Other values fall outside
  // the words and rate 0.
  int word = styleKind == 0 ? 0 : styleKind == 2 ? 1 : styleKind == 3 ? 2 : styleKind - 1;
  return GetSongFootRating(song, word, tier) | (tier << 8);
}

int RankTopSongs() {
  SongRecord* keys[kSongSessionStatusCount];
  int weights[kSongSessionStatusCount];
  int n = 0;
  for (int key = 1; key < kSongSessionStatusCount; ++key) {
    SongRecord* song = FindSongByKey(key);
    if (song == nullptr || !IsSongAvailable(song, kCategoryAny)) continue;
    keys[n] = song;
    weights[n] = (song->categoryFlags & kTopLeadFlag) != 0 ? 1 : 0;
    ++n;
  }
  // Adjacent exchanges only when the left weight is lower: equal weights keep key order.
  for (int pass = 0; pass < n; ++pass) {
    for (int i = 0; i + 1 < n; ++i) {
      if (weights[i] < weights[i + 1]) {
        std::swap(weights[i], weights[i + 1]);
        std::swap(keys[i], keys[i + 1]);
      }
    }
  }
  // The old group is cleared before the new one is marked, so a song that fell out of the first 30
  // loses its flag. Songs not collected above keep theirs.
  for (int i = 0; i < n; ++i) keys[i]->categoryFlags &= ~kTopGroupFlag;
  for (int i = 0; i < n && i < kTopSongCount; ++i) keys[i]->categoryFlags |= kTopGroupFlag;
  return n;
}

void* SetActiveSongWork(int value) {
  return value == 0 ? nullptr : activeSongWork;
}

int ClassifySong(const SongRecord*) {
  return 1;
}

const char* GetSongDisplayTitle(int id) {
  const SongRecord* song = FindSongById(id);
  if (song == nullptr) return nullptr;
  // 0 means no alternate title, so the numbers run from 1 to kAlternateTitleCount inclusive.
  if (song->alternateTitle != 0 && song->alternateTitle <= kAlternateTitleCount) {
    return MusicDatabase.alternateTitles[song->alternateTitle];
  }
  return song->title;
}

// Splits at the first parenthesis: "Song (Mix)" gives "Song" and "(Mix)" and returns 5, the length
// of sub after any cut.
int SplitSongTitle(int slot, char* main, int mainSize, char* sub, int subSize) {
  const SongRecord* song = GetSongByIndex(slot);
  if (song == nullptr || main == nullptr || sub == nullptr || mainSize < 1 || subSize < 1) {
    return -1;
  }
  const char* title = song->title != nullptr ? song->title : "";
  while (*title == ' ') ++title;
  const char* paren = std::strchr(title, '(');
  size_t mainLength = paren != nullptr ? static_cast<size_t>(paren - title) : std::strlen(title);
  while (mainLength > 0 && title[mainLength - 1] == ' ') --mainLength;
  if (mainLength >= static_cast<size_t>(mainSize)) mainLength = static_cast<size_t>(mainSize) - 1;
  std::memcpy(main, title, mainLength);
  main[mainLength] = '\0';
  size_t subLength = 0;
  if (paren != nullptr) {
    // The last closing parenthesis counts, so "A (B) (C)" keeps "(B) (C)" together. Without one,
    // sub is empty.
    const char* close = std::strrchr(paren, ')');
    if (close != nullptr) subLength = static_cast<size_t>(close - paren) + 1;
  }
  if (subLength >= static_cast<size_t>(subSize)) subLength = static_cast<size_t>(subSize) - 1;
  if (subLength > 0) std::memcpy(sub, paren, subLength);
  sub[subLength] = '\0';
  return static_cast<int>(subLength);
}

void UnlockSongsByPlayCount(uint32_t playCount) {
  for (int i = 0; i < kBuiltInSongCount; ++i) {
    const SongRecord* song = SongTable.songs[i];
    // IsSongLocked also returns 1 for bits above 32, which must not reach the shift below.
    if (song != nullptr && IsSongLocked(song) == 1 && song->unlockBit <= 32 &&
        song->unlockThreshold <= playCount) {
      AddUnlockedSongBits(1u << (song->unlockBit - 1));
    }
  }
}

uint32_t GetUnlockedSongMask() {
  return *maskWord;
}

uint32_t AddUnlockedSongBits(uint32_t bits) {
  *maskWord |= bits;
  return *maskWord;
}

// Only the pointer moves: bits gathered in the previous word are not carried over. The word must
// outlive its use here, and null returns to this module's own.
void SetUnlockedSongMaskWord(uint32_t* word) {
  maskWord = word != nullptr ? word : &ownMaskWord;
}

void ResetSongQueries() {
  ownMaskWord = 0;
  // An attached outside word is let go with its value unchanged.
  maskWord = &ownMaskWord;
  std::memset(activeSongWork, 0, sizeof activeSongWork);
}
