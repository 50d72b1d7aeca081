// A song folder's "records.rec": any file is read bounded to one record and folded with a
// stage result by the stage-end update, which writes back exactly one record; a file too short
// to be one is set aside whole, byte for byte, before anything replaces it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gameplay/play/player_records.h"
#include "runtime/entry/failure_lines.h"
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
  // The lines for refused files would fill the log: they go nowhere.
  SetFailureStream(std::fopen("/dev/null", "w"));
  Leave();
}

// The file's bytes; empty when it does not open. `exists` says whether it did.
std::vector<uint8_t> ReadAll(const char* path, bool* exists) {
  std::vector<uint8_t> bytes;
  std::FILE* f = std::fopen(path, "rb");
  *exists = f != nullptr;
  if (f == nullptr) return bytes;
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return bytes;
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
  bool exists = false;
  const std::vector<uint8_t> written = ReadAll("data/music/fuzz/records.rec", &exists);
  bool keptExists = false;
  const std::vector<uint8_t> kept = ReadAll("data/music/fuzz/records.rec.refused", &keptExists);
  std::remove("data/music/fuzz/records.rec.refused");
  const bool refused = size > 0 && size < kSongHighScoreRecordSize;
  // The short file was set aside whole; no other was.
  if (refused != keptExists || (refused && kept != std::vector<uint8_t>(data, data + size))) {
    std::abort();
  }
  // Written back whole when the player counted, left as it was otherwise (or gone, when set
  // aside).
  if (exists && written.size() != size && (written.size() != 92 || !whole)) std::abort();
  if (!exists && !refused) std::abort();
  Leave();
  return 0;
}
