// What a stage, a song's records file and the system data must come to, worked out from the
// game's rules apart from the game's code: the judgement of every press and miss from the
// rows' times and the music clock, combo, score and grade; "records.rec" after a series of
// stages; "system.opt" from its defaults and the changes a session makes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace oracle {

// ---- Judgement -------------------------------------------------------------------------

constexpr int kEarly[4] = {-2, -6, -9, -12};  // PERFECT, GREAT, GOOD, ALMOST
constexpr int kLate[4] = {2, 5, 9, 14};
constexpr int kMissAfter = 14;  // a row still open this many ticks after its time is missed

// The level (0 PERFECT .. 3 ALMOST) of a press `offset` ticks after its row, 4 outside.
inline int LevelOf(int offset) {
  for (int n = 0; n < 4; ++n) {
    if (offset >= kEarly[n] && offset <= kLate[n]) return n;
  }
  return 4;
}

struct Row {
  int index;   // entry of the chart list
  int time;    // 1/75 s
  int panels;  // bit n = a note on panel n
};
struct Press {
  int frame;
  int panels;
};

struct StageResult {
  int counts[5] = {};  // PERFECT, GREAT, GOOD, ALMOST, MISS
  int judged = 0;
  int maxCombo = 0;
  int combo = 0;
  uint32_t score = 0;  // points of the stage
  int grade = 0;
  std::vector<int> levelOfRow;  // per row: 0..3 hit, 4 missed, -1 still open
};

// The grade code: 1 best .. 7, 8 failed, 0 nothing judged.
inline int Grade(const int counts[5], int judged, int preset) {
  if (judged == 0) return 0;
  if (preset != 0) return preset;
  static constexpr int kWeights[5] = {4, 3, 2, -2, -3};
  int points = 0;
  for (int n = 0; n < 5; ++n) points += counts[n] * kWeights[n];
  const int percent = points * 100 / (judged * 4);
  const bool onlyPerfect = counts[1] + counts[2] + counts[3] + counts[4] == 0;
  const bool onlyPerfectGreat = counts[2] + counts[3] + counts[4] == 0;
  if (onlyPerfect) return 1;
  if (onlyPerfectGreat) return percent >= 95 ? 2 : 3;
  if (percent >= 90) return 4;
  if (percent >= 82) return 5;
  if (percent >= 75) return 6;
  return 7;
}

// One player's stage: `clock` holds the music time of every judging frame from `firstFrame`
// on, `presses` the frames keys went down on. Per frame: one row at most is judged, the one
// all of whose panels are among this frame's presses (and, when something was pressed, those
// of the two frames before) with the best level, the earlier on a tie; then every open row
// more than 14 ticks in the past is missed. A player who did not fail scores 777 (PERFECT)
// or 555 (GREAT) plus 333 times the combo for each step that keeps the combo.
inline StageResult PlayStage(const std::vector<Row>& rows, const std::vector<Press>& presses,
                             int firstFrame, const std::vector<int>& clock) {
  StageResult r;
  r.levelOfRow.assign(rows.size(), -1);
  std::map<int, int> pressedAt;
  for (const Press& p : presses) pressedAt[p.frame] |= p.panels;
  auto pressed = [&](int frame) {
    auto it = pressedAt.find(frame);
    return it == pressedAt.end() ? 0 : it->second;
  };
  size_t open = 0;  // rows before it are settled
  auto hit = [&](int level) {
    ++r.counts[level];
    ++r.judged;
    if (level <= 1) {
      r.combo = std::min(r.combo + 1, 999999);
      r.maxCombo = std::max(r.maxCombo, r.combo);
      r.score = std::min<uint64_t>(999999999u, uint64_t{r.score} + (level == 0 ? 777u : 555u) +
                                                   333u * static_cast<uint32_t>(r.combo));
    } else {
      r.combo = 0;
    }
  };
  for (size_t f = 0; f < clock.size(); ++f) {
    const int frame = firstFrame + static_cast<int>(f);
    const int now = clock[f];
    int mask = pressed(frame);
    if (mask != 0) mask |= pressed(frame - 1) | pressed(frame - 2);
    if (mask != 0) {
      int best = 4;
      size_t winner = rows.size();
      for (size_t k = open; k < rows.size() && rows[k].time - 12 <= now; ++k) {
        if (r.levelOfRow[k] != -1 || (rows[k].panels & ~mask) != 0) continue;
        const int level = LevelOf(now - rows[k].time);
        if (level < best) {
          best = level;
          winner = k;
        }
      }
      if (winner < rows.size()) {
        r.levelOfRow[winner] = best;
        hit(best);
      }
    }
    while (open < rows.size() && now > rows[open].time + kMissAfter) {
      if (r.levelOfRow[open] == -1) {
        r.levelOfRow[open] = 4;
        ++r.counts[4];
        ++r.judged;
        r.combo = 0;
      }
      ++open;
    }
  }
  r.grade = Grade(r.counts, r.judged, 0);
  return r;
}

// ---- Endless mode ----------------------------------------------------------------------

// The total of an endless run's first stages (to the fifth, where a step's value is not yet
// multiplied), as base-10000 groups, least significant first: every PERFECT or GREAT, in the
// order judged, adds (combo / 4)^2 plus 301 or 101 at the combo it made; the combo runs on from
// stage to stage, and anything else breaks it.
inline std::array<int, 16> EndlessTotal(const std::vector<int>& levels) {
  uint64_t total = 0, combo = 0;
  for (int level : levels) {
    if (level > 1) {
      combo = 0;
      continue;
    }
    ++combo;
    total += (combo / 4) * (combo / 4) + (level == 0 ? 301 : 101);
  }
  std::array<int, 16> groups{};
  for (int& g : groups) {
    g = static_cast<int>(total % 10000);
    total /= 10000;
  }
  return groups;
}

// ---- Little-endian bytes ---------------------------------------------------------------

inline void Put16(std::string& b, size_t at, uint32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
inline uint32_t Get16(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}
inline uint32_t Get32(const std::string& b, size_t at) {
  return Get16(b, at) | Get16(b, at + 2) << 16;
}

// ---- A song's "records.rec" ------------------------------------------------------------

struct SongRecords {
  uint32_t score[9] = {};
  uint32_t plays = 0;
  uint16_t songId = 0;
  uint16_t maxCombo[9] = {};
  uint16_t judged[9] = {};
  uint8_t grade[9] = {};
  int32_t key = 0;
};

// The chart slot of a difficulty (1 basic, 2 trick, 3 maniac) and style.
inline int ChartSlot(int difficulty, int style) {
  if (style == 10) return difficulty + 5;
  if (style == 2) return difficulty + 2;
  return difficulty - 1;
}

// A new result replaces the stored one: a real grade over an empty slot, a better (lower)
// grade, then a higher score, then a higher max combo.
inline bool Better(uint32_t score, uint16_t combo, uint8_t grade, uint32_t newScore,
                   uint16_t newCombo, uint8_t newGrade) {
  if (newGrade == 0) return false;
  if (grade == 0) return true;
  if (newGrade != grade) return newGrade < grade;
  if (newScore != score) return newScore > score;
  return newCombo > combo;
}

struct PlayerStage {
  int style, difficulty, choice;
  uint32_t stageScore;
  int maxCombo, judged, grade;
};

// Folds one stage of the song (both players, in order) into its records.
inline void AddStage(SongRecords& rec, uint16_t songId, int32_t key,
                     const std::vector<PlayerStage>& players) {
  bool counted = false;
  for (const PlayerStage& p : players) {
    if (p.style == 0 || p.style == 7 || p.choice >= 0) continue;
    const int slot = ChartSlot(p.difficulty, p.style);
    if (Better(rec.score[slot], rec.maxCombo[slot], rec.grade[slot], p.stageScore,
               static_cast<uint16_t>(p.maxCombo), static_cast<uint8_t>(p.grade))) {
      rec.score[slot] = p.stageScore;
      rec.maxCombo[slot] = static_cast<uint16_t>(p.maxCombo);
      rec.judged[slot] = static_cast<uint16_t>(p.judged);
      rec.grade[slot] = static_cast<uint8_t>(p.grade);
      rec.songId = songId;
    }
    if (!counted && rec.plays != 0xFFFFFFFFu) ++rec.plays;
    counted = true;
  }
  rec.key = key;
}

// A stored record; a missing or short file is an empty record, as the game reads it.
inline SongRecords ParseRecords(const std::string& b) {
  SongRecords r;
  if (b.size() < 92) return r;
  for (int i = 0; i < 9; ++i) {
    r.score[i] = Get32(b, 4 * i);
    r.maxCombo[i] = static_cast<uint16_t>(Get16(b, 42 + 2 * i));
    r.judged[i] = static_cast<uint16_t>(Get16(b, 60 + 2 * i));
    r.grade[i] = static_cast<uint8_t>(b[78 + i]);
  }
  r.plays = Get32(b, 36);
  r.songId = static_cast<uint16_t>(Get16(b, 40));
  r.key = static_cast<int32_t>(Get32(b, 88));
  return r;
}

inline std::string RecordsBytes(const SongRecords& r) {
  std::string b(92, '\0');
  for (int i = 0; i < 9; ++i) {
    Put32(b, 4 * i, r.score[i]);
    Put16(b, 42 + 2 * i, r.maxCombo[i]);
    Put16(b, 60 + 2 * i, r.judged[i]);
    b[78 + i] = static_cast<char>(r.grade[i]);
  }
  Put32(b, 36, r.plays);
  Put16(b, 40, r.songId);
  Put32(b, 88, static_cast<uint32_t>(r.key));
  return b;
}

// ---- "system.opt" ----------------------------------------------------------------------

constexpr size_t kSystemSize = 14268;

// The option bytes at 80..143 of new data.
inline std::array<uint8_t, 64> DefaultOptions() {
  std::array<uint8_t, 64> o{};
  const std::pair<int, int> set[] = {
      {81, 1},   {86, 1},  {87, 1},  {92, 1},   {96, 3},  {97, 2},  {98, 2},   {99, 4},  {112, 247},
      {117, 11}, {118, 2}, {120, 1}, {124, 31}, {129, 1}, {130, 1}, {134, 23}, {136, 1}, {137, 1}};
  for (auto [at, v] : set) o[at - 80] = static_cast<uint8_t>(v);
  return o;
}

struct TableSong {
  int slot;
  uint16_t id;
  int unlockBit;  // 0 never locked
  int threshold;  // play count that unlocks it
};

// Locked when the song has an unlock bit whose mask bit is clear.
inline bool Unlocked(const TableSong& s, uint32_t mask) {
  return s.unlockBit == 0 || (mask & (1u << (s.unlockBit - 1))) != 0;
}

// The unlocked-song mask after the given number of songs played, counted from new data.
inline uint32_t MaskAfterPlays(const std::vector<TableSong>& songs, uint32_t plays) {
  uint32_t mask = 0;
  for (uint32_t n = 1; n <= plays; ++n) {
    for (const TableSong& s : songs) {
      if (s.slot < 40 && !Unlocked(s, mask) && static_cast<uint32_t>(s.threshold) <= n) {
        mask |= 1u << (s.unlockBit - 1);
      }
    }
  }
  return mask;
}

// New system data for the song table `songs` (in slot order), with the workout diary's date.
inline std::string DefaultSystemData(const std::vector<TableSong>& songs, uint16_t today) {
  std::string b(kSystemSize, '\0');
  const uint8_t tag[8] = {1, 2, 1, 0x0B, 1, 0, 0x0A, 0};
  std::memcpy(b.data(), tag, 8);
  Put32(b, 11952, 0x0000FFFFu);  // unlock word 0
  const auto options = DefaultOptions();
  std::memcpy(b.data() + 80, options.data(), options.size());
  for (int a = 0; a < 128; ++a) {
    const auto it =
        std::find_if(songs.begin(), songs.end(), [a](const TableSong& s) { return s.slot == a; });
    const bool open = it != songs.end() && Unlocked(*it, 0);
    Put16(b, 144 + 92 * static_cast<size_t>(a) + 40, open ? 0 : 0xFFFF);
  }
  int c = 0;
  for (const TableSong& s : songs) {
    if (c >= 15) break;
    if (!Unlocked(s, 0)) continue;
    Put16(b, 12080 + static_cast<size_t>(c / 5) * 190 + static_cast<size_t>(c % 5) * 38, s.id);
    ++c;
  }
  // The workout diary's head: valid, dated, both players with goals 150 kcal and 30 minutes
  // and a weight of 100.0.
  b[12666] = 1;
  Put16(b, 12666 + 2, today);
  for (int p = 0; p < 2; ++p) {
    const size_t s = 12666 + 4 + 32 * static_cast<size_t>(p);
    Put16(b, s + 6, 150);
    Put16(b, s + 8, 30);
    Put16(b, s + 10, 1000);
  }
  return b;
}

// Today as the workout diary packs it.
inline uint16_t PackedToday(int year, int month, int day) {
  return static_cast<uint16_t>((year - 2000) << 9 | month << 5 | day);
}

}  // namespace oracle
