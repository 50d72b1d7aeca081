// Test-only driver: saves "system.opt" and one song's "records.rec" over and over through the
// game's own save code (the auto-save's system-data save and the stage-end record update), in
// the folder it is started in. After each round it prints the generation of both files, so a
// test that kills it at any moment knows which two contents each file may hold.
//
// Markers: "system.opt" carries its generation in the load-count word and in every byte of
// the lesson-progress area and the last byte of the record; "records.rec" carries its play
// count, and a score of ten points per play in its first slot.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gameplay/play/player_records.h"
#include "platform/win_file.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/card_layer.h"
#include "runtime/saves/save_page.h"
#include "runtime/saves/system_data.h"
#include "runtime/songs/song_table.h"
#include "workout/song_records.h"

namespace {

SongRecord song;
alignas(8) uint8_t packets[16384];
GsOT_TAG table[32];

void SetUpSong() {
  std::memset(&song, 0, sizeof song);
  song.id = 700;
  song.key = 70;
  std::strcpy(song.shortName, "kill");
  song.packSlot = -1;
  SongTable.songs[0] = &song;
  SongTable.count = 1;
  _mkdir("data");
  _mkdir("data\\music");
  _mkdir("data\\music\\kill");
}

void SaveSystemData(uint32_t generation) {
  SystemData& d = *LiveSystemData;
  d.loadCount = generation;
  std::memset(d.lessonProgress, static_cast<int>(generation & 0xFF), sizeof d.lessonProgress);
  d.zero13740[sizeof d.zero13740 - 1] = static_cast<uint8_t>(generation);
  SetOptionByte(kOptAutoSave, 1);
  SetSavePending(1);
  GetControlState()->autoSaveState = AutoSaveStep::Prepare;
  do {
    // Each step draws the card message box into a fresh frame.
    SetPacketBuffer(packets, sizeof packets);
    CurrentOrderingTable = table;
    for (GsOT_TAG& t : table) termPrim(&t);
  } while (StepAutoSaveSystemData() == 0);
}

uint32_t SaveSongRecord() {
  SongHighScoreRecord before;
  ReadSongHighScore("kill", before);
  const uint32_t plays = before.playCount + 1;
  sessionGlobals.songIndex = 70;
  sessionGlobals.playMode = 1;
  PlayerRecord& p = playerRecords[0];
  p.settings.style = kStyleSingle;
  p.settings.difficulty = kDifficultyBasic;
  p.settings.chartChoice = -1;
  p.stageStartScore = 0;
  p.score = plays * 10;
  p.maxCombo = 1;
  p.grade = 1;
  RecordSongResult();
  return plays;
}

}  // namespace

int main(int argc, char** argv) {
  const long rounds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;  // 0: until killed
  SetUpSong();
  SetSystemDataDefaults();
  LoadSystemData();
  uint32_t generation = LiveSystemData->loadCount;
  for (long round = 0; rounds == 0 || round < rounds; ++round) {
    SaveSystemData(++generation);
    const uint32_t plays = SaveSongRecord();
    std::printf("%u %u\n", generation, plays);
    std::fflush(stdout);
  }
  return 0;
}
