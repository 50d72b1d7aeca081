/*
 * Decides which players have earned a ranking result and hands their scores to the code makers
 * behind the session links. BuildResultCodes asks HasRankingResult for each player, as the results
 * screens do, so a code is made and shown by the same rules. It then clears the extra result
 * values of both players, whether they got a code or not.
 */
#include "gameplay/session/result_codes.h"

#include "gameplay/play/player_records.h"
#include "gameplay/session/endless_flow.h"
#include "gameplay/session/session_links.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_record.h"
#include "runtime/songs/song_table.h"

namespace {

bool IsPlaying(const PlayerRecord& r) {
  return r.settings.style != kStyleNone && r.settings.style != kStyleDoubleSecond;
}

int StyleCode(uint8_t style) {
  return style == kStyleSixPanels ? 2 : style == kStyleDouble ? 1 : 0;
}

}  // namespace

int HasRankingResult(int player) {
  const PlayerRecord& r = playerRecords[player & 1];
  if (!IsPlaying(r)) return 0;
  if (playModeFlags.endless != 0) {
    if (sessionLinks.IsEndlessBreakOn() != 0 || GetEndlessDifficultyOption() > 2) {
      return 0;
    }
    // The total is kept in groups of four decimal digits, lowest first, so a nonzero group from 2
    // up means at least 100,000,000.
    const int16_t* total = sessionLinks.GetEndlessTotal();
    for (int g = 2; g <= 7; ++g) {
      if (total[g] != 0) return 1;
    }
    return 0;
  }
  if (playModeFlags.workout != 0 || sessionGlobals.course != 0) return 0;
  return r.settings.difficulty != kDifficultyBattle && r.score > r.stageStartScore && r.grade < 5 &&
                 r.settings.chartChoice != 0
             ? 1
             : 0;
}

void BuildResultCodes() {
  for (int p = 0; p < kPlayerCount; ++p) {
    if (HasRankingResult(p) == 0) continue;
    const PlayerRecord& r = playerRecords[p];
    if (playModeFlags.endless != 0) {
      sessionLinks.MakeEndlessRankingCode(p, GetEndlessStyleOption(), GetEndlessDifficultyOption(),
                                          sessionLinks.GetEndlessTotal());
      continue;
    }
    const SongRecord* song = sessionGlobals.songRecord;
    if (song == nullptr) continue;
    const char* title = GetSongDisplayTitle(song->id);
    if (title == nullptr) title = song->title;
    // HasRankingResult has made sure that the score is above the stage's start, so this difference
    // is positive.
    sessionLinks.MakeSongRankingCode(p, title != nullptr ? title : "", GetSongPackIndex(song) + 1,
                                     GetSongIndexInPack(song), StyleCode(r.settings.style),
                                     r.settings.difficulty - 1, r.score - r.stageStartScore);
  }
  for (PlayerRecord& r : playerRecords) {
    for (uint32_t& v : r.extraResults) v = 0;
  }
}
