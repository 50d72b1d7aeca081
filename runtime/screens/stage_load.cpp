// The stage load of load jobs 1 and 2: the song's background script, its step charts, the play
// pictures, the song's background picture and the background set's pictures.
#include <cstring>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/play/step_chart.h"
#include "gameplay/stage/bg_anim.h"
#include "gameplay/stage/bg_sets.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/texture_pages.h"
#include "platform/c_runtime.h"
#include "practice/edit_catalogue.h"
#include "runtime/draw/c_init.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/draw/texture_sets.h"
#include "runtime/screens/load_job_bodies.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "vrgl/report.h"

uint8_t StageScriptBuffer[kStageScriptBytes];
uint8_t StepChartWorkBuffer[kStepChartWorkBytes];

namespace {

constexpr int kAbsolute = 0x8000;
constexpr int kPackScriptAsset = 12;
constexpr int kPackBackgroundAsset = 15;

// The background set's list, held while it is the read result.
TexTransList* stageBgList = nullptr;

void ReportTooBig() {
  vrgl_report.Write("Per data is too big!", true);
}

// The size of a pack song's own script in its pack's data file; 0 when it has none.
uint32_t PackScriptSize(const SongRecord* song) {
  const int slot = GetSongPackIndex(song);
  if (slot < 0 || slot >= kSongPackSlotCount || SongPackTable[slot] == nullptr) return 0;
  const SongPackHeader* pack = SongPackTable[slot];
  const int j = GetSongIndexInPack(song);
  if (pack->perEntries == nullptr || j < 0 || j >= pack->songCount) return 0;
  return PackDataEntrySize(pack->slot, static_cast<int>(pack->perEntries[j]));
}

void ReadDataBinScript(int entry) {
  if (DataBinEntrySize(entry) > kStageScriptBytes) {
    ReportTooBig();
    return;
  }
  DataBinRead(entry, StageScriptBuffer, kStageScriptBytes);
}

// The script of the song: its own, or one of the default scripts drawn at random.
void ReadStageScript(const SongRecord* song) {
  std::memset(StageScriptBuffer, 0, sizeof StageScriptBuffer);
  if (song != nullptr && IsBaseGameSong(song)) {
    ReadDataBinScript(playLinks.SongChartEntry(GetBuiltinSongIndex(song), kChartSlotPer));
    return;
  }
  if (song != nullptr) {
    const uint32_t size = PackScriptSize(song);
    // A pack script is read whole: one larger than the buffer takes a default script.
    if (size > kStageScriptBytes) ReportTooBig();
    if (size > 0 && size <= kStageScriptBytes &&
        LoadPackSongAsset(song, kPackScriptAsset, StageScriptBuffer, kStageScriptBytes, 0)) {
      return;
    }
  }
  ReadDataBinScript(kDefaultScriptFirst + win::rand() % kDefaultScriptCount);
}

void LoadCharts(const SongRecord* song) {
  std::memset(StepChartWorkBuffer, 0, sizeof StepChartWorkBuffer);
  int32_t userChartSize = 0;
  const uint8_t* userChart = GetPlayerChartImage(-1, &userChartSize);
  LoadStepChart(StepChartWorkBuffer, kStepChartWorkBytes, userChart, userChartSize, song, 0);
}

void PlaceSongBackground(const SongRecord* song) {
  if (song == nullptr) return;
  if (IsBaseGameSong(song)) {
    // The lists already carry the picture's colours at (320, 240).
    TexTransList* const* list = SongBackgroundList(GetSongKey(song));
    if (list != nullptr) Tim_Trans(list, 320 | kAbsolute, 0, 320, 240, -1);
    return;
  }
  LoadPackSongAsset(song, kPackBackgroundAsset, nullptr, 0, 0);
}

}  // namespace

// The stage load's steps: the VRAM freed, the music stopped, two reads waited for, the stage
// script and charts read (again each call until the go-ahead), then the background set's
// pictures read and placed, and the background's images set.
enum class StageLoadStep : int32_t {
  FreeVram = 0,
  MusicStopped = 1,
  WaitForRead = 2,
  WaitForSecondRead = 3,
  Script = 4,
  ReadBackground = 5,
  WaitForBackground = 6,
  PlaceBackground = 7,
  BackgroundImages = 8,
};

int LoadStageData() {
  using Step = StageLoadStep;
  JobLevel level;
  for (;;) {
    switch (CurrentStep<Step>()) {
      case Step::FreeVram:
        ReleaseVramArea(320, 0, 1024, 512);
        NextJobStep();
        break;
      case Step::MusicStopped:
        if (CdAudioIsPlaying() != 0) return 0;
        NextJobStep();
        break;
      case Step::WaitForRead:
      case Step::WaitForSecondRead:
        if (GetCdReadState() != 0) return 0;
        NextJobStep();
        break;
      case Step::Script: {
        const SongRecord* song = sessionGlobals.songRecord;
        // Until the go-ahead the whole step runs again each call, default draw included.
        ReadStageScript(song);
        if (loadJobState.goAhead == 0) return 0;
        LoadStageCharts();
        LoadBgAnimScript(StageScriptBuffer, sizeof StageScriptBuffer);
        LoadCharts(song);
        TransferCommonTextures(&PlayCommonListHolder, 0);
        PlaceSongBackground(song);
        const bool still = sessionGlobals.scene == kSceneAttractPlay || loadJobState.bgAnimOff;
        GoToStep(still ? Step::BackgroundImages : Step::ReadBackground);
        return 0;
      }
      case Step::ReadBackground:
        stageBgList = BgSetTextureList(sessionGlobals.bgSet);
        MakeReadResult(&stageBgList);
        NextJobStep();
        break;
      case Step::WaitForBackground:
        if (GetCdReadState() != 0) return 0;
        NextJobStep();
        break;
      case Step::PlaceBackground:
        // Set 0 has no pictures: the transfer reports the empty list and places nothing.
        TexTransSub2AllCluts(ReadResultSet());
        NextJobStep();
        return 0;
      case Step::BackgroundImages:
        InitBgAnimImages();
        NextJobStep();
        break;
      default:
        return 1;
    }
  }
}
