// A song folder's "records.rec": any file is read bounded to one record and folded with a
// stage result by the stage-end update, which writes back exactly one record.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gameplay/play/player_records.h"
#include "runtime/saves/system_data.h"
#include "runtime/songs/song_table.h"
#include "workout/song_records.h"

namespace {

SongRecord song;
char folder[] = "/tmp/pendaro_records_fuzz_XXXXXX";
char home[4096];

// The game's song paths are relative to the working folder; each run enters the fuzz folder and
// leaves it again, so libFuzzer's own relative paths keep working.
void Enter() {
  if (getcwd(home, sizeof home) == nullptr || chdir(folder) != 0) std::abort();
}
void Leave() {
  if (chdir(home) != 0) std::abort();
}

void SetUp() {
  if (mkdtemp(folder) == nullptr) std::abort();
  Enter();
  mkdir("data", 0755);
  mkdir("data/music", 0755);
  mkdir("data/music/fuzz", 0755);
  std::memset(&song, 0, sizeof song);
  song.id = 9;
  song.key = 9;
  std::strcpy(song.shortName, "fuzz");
  song.packSlot = -1;
  SongTable.songs[0] = &song;
  SongTable.count = 1;
  ResetSystemData();
  SetSystemDataDefaults();
  Leave();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SetUp(), true);
  (void)ready;
  if (size > 4096) return 0;
  SongHighScoreRecord parsed;
  SongHighScoreFromBytes(data, size, parsed);
  Enter();

  std::FILE* f = std::fopen("data/music/fuzz/records.rec", "wb");
  if (f == nullptr) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  // A stage result drawn from the input too: any style, difficulty, grade and scores.
  PlayerRecord& p = playerRecords[0];
  p.settings.style = size > 0 ? data[0] % 12 : 1;
  p.settings.difficulty = size > 1 ? data[1] % 7 : 1;
  p.settings.chartChoice = -1;
  p.grade = static_cast<int16_t>(size > 2 ? data[2] % 10 : 1);
  p.score = size > 3 ? data[3] * 1000u : 0;
  p.stageStartScore = size > 4 ? data[4] * 900u : 0;
  p.maxCombo = size > 5 ? data[5] * 300 : 0;
  sessionGlobals.songIndex = 9;
  sessionGlobals.playMode = 1;
  RecordSongResult();

  SongHighScoreRecord stored;
  const bool whole = ReadSongHighScore("fuzz", stored);
  std::FILE* g = std::fopen("data/music/fuzz/records.rec", "rb");
  if (g == nullptr) std::abort();
  std::fseek(g, 0, SEEK_END);
  const long written = std::ftell(g);
  std::fclose(g);
  // Written back whole when the player counted, left as it was otherwise.
  if (written != static_cast<long>(size) && (written != 92 || !whole)) std::abort();
  Leave();
  return 0;
}
