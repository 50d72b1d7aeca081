#include "frontend/difficulty_select.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontend/frontend_links.h"
#include "gameplay/play/play_field.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/play_screen.h"
#include "gameplay/play/player_records.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/pad_predicates.h"
#include "pc_psx/texture_pages.h"
#include "practice/edit_catalogue.h"
#include "practice/user_chart_file.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/game_ids.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/screens/option_entry.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "vrgl/input.h"
#include "workout/key_icons.h"

DifficultySelectPlayer difficultyPlayers[2];
DifficultySelectGlobals difficultySelect;

namespace {

constexpr int kKeyOptionsPlayer0 = 0x3C;  // F2
constexpr int kKeyOptionsPlayer1 = 0x3D;  // F3
constexpr int kStageLoadJob = 2;
constexpr int kLoadEnd = kDifficultyTimeLimit + 20;
constexpr int kArrowFlashFrames = 5;
constexpr int kOptionLayer = 2;
// Behind the panels (slot 19): the option line's black box and its opening frame stand under
// the panel's edge instead of over its rows; the option rows are packets at the front.
constexpr int kOptionLayerDepth = 20;

// The listing adds at most maximum - 1 names from slot first + 1 on; the table's last slot
// bounds it, so no song folder, however full, writes past the entry names.
constexpr int kUserChartListFirst = kEntryFirstUserChart - 1;
constexpr int kUserChartListMaximum = kDifficultyEntrySlots - kEntryFirstUserChart + 1;

constexpr const char* kStandardNames[kDifficultyStandardEntries] = {"battle", "basic", "trick",
                                                                    "maniac"};

// A user chart is read whole to take its header; the editor writes none larger than this.
uint8_t chartFile[kRenameWorkBufferSize];

bool IsPlaying(int p) {
  const uint8_t s = playerRecords[p & 1].settings.style;
  return s != kStyleNone && s != kStyleDoubleSecond;
}

// The header of the user chart named `name` of the current song; false when it cannot be read.
bool ReadChartHeader(const char* name, UserChartHeader* header) {
  char file[kChartNameSlotSize + 4];
  std::snprintf(file, sizeof file, "%s.ssq", name);
  const SongRecord* song = sessionGlobals.songRecord;
  // A file shorter than its header reads as zeros past its end.
  std::memset(chartFile, 0, kUserChartHeaderSize);
  if (song == nullptr ||
      !LoadPackSongAsset(song, 11, chartFile, sizeof chartFile, reinterpret_cast<intptr_t>(file)))
    return false;
  return ReadUserChartHeader(chartFile, kUserChartHeaderSize, header);
}

uint8_t SwapTrickManiac(uint8_t d) {
  return d == 1 ? 2 : d == 2 ? 1 : d;
}

// The song lets two players battle when it has a battle chart to dance.
bool SongAllowsBattle(const SongRecord* song) {
  return GetSongFootRating(song, 0, 3) != 0;
}

void SetUpRecord(DifficultySelectPlayer& r, const SongRecord* song, int kind, bool battle) {
  r = DifficultySelectPlayer{};
  r.cursor = kEntryBasic;
  r.chartKind = kind;
  r.battleAllowed = battle ? 1 : 0;
  for (int i = 0; i < kDifficultyStandardEntries; ++i)
    std::snprintf(r.entryNames[i], kChartNameSlotSize, "%s", kStandardNames[i]);
  r.entryCount = kDifficultyStandardEntries;
  r.entryCount += ListSongUserChartsWithInfo(song, kind, r.entryNames, kUserChartListFirst,
                                             kUserChartListMaximum);
  r.entryCount = std::min(r.entryCount, kDifficultyEntrySlots);
}

bool IntroOver(int p) {
  return difficultySelect.intro[p & 1] == 0;
}

bool OptionsKeyTriggered(int p) {
  return IsKeyTriggered(p == 0 ? kKeyOptionsPlayer0 : kKeyOptionsPlayer1) != 0;
}

void MoveDown(int p) {
  DifficultySelectPlayer& r = difficultyPlayers[p];
  r.cursor = std::min(r.cursor + 1, r.entryCount - 1);
  DifficultySelectPlayer& other = difficultyPlayers[p ^ 1];
  if (other.cursor == kEntryBattle) other.cursor = kEntryBasic;
  difficultySelect.arrowFlash[1] = kArrowFlashFrames;
  frontendLinks.PlaySound(kSoundSwitch);
  ResolveUserChartInfo();
}

void MoveUp(int p) {
  DifficultySelectPlayer& r = difficultyPlayers[p];
  r.cursor -= 1;
  if (r.cursor <= kEntryBattle) {
    if (r.battleAllowed != 0) {
      for (DifficultySelectPlayer& q : difficultyPlayers) q.cursor = kEntryBattle;
    } else {
      r.cursor = kEntryBasic;
    }
  }
  difficultySelect.arrowFlash[0] = kArrowFlashFrames;
  frontendLinks.PlaySound(kSoundSwitch);
  ResolveUserChartInfo();
}

void CopyChoiceName(StageChartChoiceBlock& c, const char* name) {
  std::memset(c.name, 0, sizeof c.name);
  std::memcpy(c.name, name, std::min(std::strlen(name), sizeof c.name - 1));
}

// Both players' rows, names, levels and difficulties as the stage's chart choice.
void TakeChartChoice() {
  for (int q = 0; q < kPlayerCount; ++q) {
    const DifficultySelectPlayer& r = difficultyPlayers[q];
    StageChartChoiceBlock& c = StageChartChoice[q];
    const int cursor = std::clamp(r.cursor, 0, kDifficultyEntrySlots - 1);
    CopyChoiceName(c, r.entryNames[cursor]);
    c.row = static_cast<uint8_t>(cursor);
    c.level = r.level;
    c.difficulty = r.difficulty;
  }
  playModeFlags.editSessionBytes[0] = playModeFlags.editSessionBytes[1] = 0;
}

void Decide(int p) {
  for (int q = 0; q < kPlayerCount; ++q) {
    *OptionRequestByte(q) = 0;
    playModeFlags.optionEntryState[q] = kOptionClosed;
  }
  difficultyPlayers[p].decided = 1;
  TakeChartChoice();
  frontendLinks.PlaySound(kSoundChange);
}

// Start, the options key and the cursor moves of one player; then the player's option line.
int StepPlayer(int p, int quad) {
  DifficultySelectPlayer& r = difficultyPlayers[p];
  uint8_t& optionsOpen = *OptionRequestByte(p);
  if (IntroOver(p) && r.decided == 0 && OptionsKeyTriggered(p)) optionsOpen ^= 1;
  if (optionsOpen == 0 && IntroOver(p)) {
    if (r.decided == 0 && (IsPadDownTriggered(p) || IsPadRightTriggered(p))) MoveDown(p);
    if (r.decided == 0 && (IsPadUpTriggered(p) || IsPadLeftTriggered(p))) MoveUp(p);
  }
  if (IntroOver(p) && IsPadStartTriggered(p)) Decide(p);
  return DrawOptionLine(kOptionLayer, quad, p, p == 0 ? -300 : 232, 30);
}

// Every playing player's difficulty code from the entry under the cursor; battle for one is
// battle for both.
void WriteDifficultyCodes() {
  for (int p = 0; p < kPlayerCount; ++p) {
    if (!IsPlaying(p)) continue;
    const int code = DifficultyCodeOfEntry(p);
    if (code == kDifficultyBattle) {
      for (int q = 0; q < kPlayerCount; ++q) {
        playerRecords[q].settings.difficulty = kDifficultyBattle;
        CopyChoiceName(StageChartChoice[q], kStandardNames[kEntryBattle]);
      }
      break;
    }
    playerRecords[p].settings.difficulty = static_cast<uint8_t>(code);
  }
}

// The song's preview, started once and kept running.
void KeepPreviewPlaying() {
  const SongRecord* song = sessionGlobals.songRecord;
  ForgetStoppedMusic();
  if (song == nullptr) return;
  if (IsBaseGameSong(song)) {
    if (GetCurrentMusic() != song->previewEntry) PlayMusicById(song->previewEntry);
  } else if (GetCurrentMusic() == -1 || difficultySelect.previewSong != song) {
    PlayPackSongMusic(song);
    difficultySelect.previewSong = song;
  }
  if (CdAudioIsRunning() != 0) SeekSongMusic(song);
}

// The chosen chart as the play field's label and the results read it.
void WriteChosenCharts() {
  for (int p = 0; p < kPlayerCount; ++p) {
    const DifficultySelectPlayer& r = difficultyPlayers[p];
    ChosenChartRecord& c = ChosenChart[p];
    c = ChosenChartRecord{};
    if (r.chartFileFlag != 0) {
      const int cursor = std::clamp(r.cursor, kEntryFirstUserChart, kDifficultyEntrySlots - 1);
      std::memcpy(c.name, r.entryNames[cursor], std::strlen(r.entryNames[cursor]));
      c.choice = static_cast<uint8_t>(cursor);
      c.nameColour = r.difficulty <= 2 ? r.difficulty : 0;
      continue;
    }
    const uint8_t d = playerRecords[p].settings.difficulty;
    c.choice = d == kDifficultyBattle                            ? kEntryBattle
               : d >= kDifficultyBasic && d <= kDifficultyManiac ? d
                                                                 : kEntryBasic;
    std::memcpy(c.name, kStandardNames[c.choice], std::strlen(kStandardNames[c.choice]));
  }
}

}  // namespace

int UserChartDifficultyRow(uint8_t difficulty, uint8_t level) {
  if (level == 0) return 3;
  // A difficulty the editor never writes takes the first row.
  static constexpr int kRows[3] = {4, 6, 8};
  return difficulty <= 2 ? kRows[difficulty] : kRows[0];
}

void ResolveUserChartInfo() {
  for (int p = 0; p < kPlayerCount; ++p) {
    DifficultySelectPlayer& r = difficultyPlayers[p];
    if (!IsPlaying(p) || r.entryCount <= kEntryFirstUserChart) continue;
    const int shown = std::clamp(r.cursor, kEntryFirstUserChart, r.entryCount - 1);
    UserChartHeader header{};
    if (!ReadChartHeader(r.entryNames[shown], &header)) {
      // An unreadable chart shows no level.
      r.level = 0;
      r.difficulty = 0;
      continue;
    }
    r.level = static_cast<uint8_t>(header.difficultyAndLevel & 15);
    r.difficulty = SwapTrickManiac(static_cast<uint8_t>((header.difficultyAndLevel >> 4) - 1));
  }
}

int DifficultyCodeOfEntry(int player) {
  const DifficultySelectPlayer& r = difficultyPlayers[player & 1];
  const char* name = r.entryNames[std::clamp(r.cursor, 0, kDifficultyEntrySlots - 1)];
  if (std::strcmp(name, "basic") == 0) return kDifficultyBasic;
  if (std::strcmp(name, "trick") == 0) return kDifficultyTrick;
  if (std::strcmp(name, "maniac") == 0) return kDifficultyManiac;
  if (std::strcmp(name, "battle") == 0) return kDifficultyBattle;
  UserChartHeader header{};
  if (!ReadChartHeader(name, &header)) return kDifficultyBasic;
  switch (chartFile[13]) {
    case 1:
      return kDifficultyTrick;
    case 2:
      return kDifficultyManiac;
    case 4:
      return kDifficultyBattle;
    default:
      return kDifficultyBasic;
  }
}

void EnterDifficultySelect() {
  difficultySelect = DifficultySelectGlobals{};
  difficultySelect.intro[0] = difficultySelect.intro[1] = 1;
  ReleaseVramArea(896, 256, 128, 128);
  // The panels show button icon 1. Its image went up at start-up; the caution picture and the
  // stage's pictures have been placed over its place since, and their pages are the ones its
  // texels would be found in. Putting it up again makes its page the one found.
  UploadButtonIconImage();
  const SongRecord* song = sessionGlobals.songRecord;
  const bool battle = sessionGlobals.style == kStyleVersus && playModeFlags.workout == 0 &&
                      song != nullptr && SongAllowsBattle(song);
  const int kind = GetStyleKind();
  for (DifficultySelectPlayer& r : difficultyPlayers) SetUpRecord(r, song, kind, battle);
  for (int p = 0; p < kPlayerCount; ++p) *OptionRequestByte(p) = 0;
  ResetStageFlags();
  ResolveUserChartInfo();
}

int RunDifficultySelect() {
  const uint32_t frame = sessionGlobals.screenFrame;
  if (frame > kDifficultyTimeLimit) {
    frontendLinks.RunLoadJobStep();
    SetScreenBrightness(100);
    return frame < kLoadEnd ? 3 : 4;
  }
  DrawDifficultyScreen();
  SpriteLayerSetType(kOptionLayer, kLayoutOwnerFilled);
  int quad = 0;
  for (int p = 0; p < kPlayerCount; ++p) {
    if (IsPlaying(p)) quad = StepPlayer(p, quad);
  }
  SpriteLayerSetCount(kOptionLayer, quad);
  SpriteLayerSetDepth(kOptionLayer, kOptionLayerDepth);
  SpriteLayerDraw(kOptionLayer);
  StepPlayerOptionEntryAlt();
  if (IntroOver(0) && (difficultyPlayers[0].decided != 0 || difficultyPlayers[1].decided != 0)) {
    WriteDifficultyCodes();
    sessionGlobals.screenFrame = kDifficultyTimeLimit;
    frontendLinks.PlaySound(kSoundShutter);
  }
  if (sessionGlobals.screenFrame == kDifficultyTimeLimit) {
    CdAudioFadeOut(0);
    frontendLinks.StartLoadJob(kStageLoadJob, kJobAsync);
    return 2;
  }
  KeepPreviewPlaying();
  DrawDifficultyArrows();
  for (uint8_t& f : difficultySelect.arrowFlash) f = f > 0 ? f - 1 : 0;
  return 1;
}

void LeaveDifficultySelect() {
  for (int p = 0; p < kPlayerCount; ++p) {
    const DifficultySelectPlayer& r = difficultyPlayers[p];
    playerRecords[p].settings.chartChoice = r.chartFileFlag != 0 ? 0 : -1;
    // Time ran out on a user chart: the stage still reads the chart under the cursor.
    if (r.chartFileFlag != 0 && r.decided == 0 && difficultyPlayers[p ^ 1].decided == 0) {
      CopyChoiceName(StageChartChoice[p],
                     r.entryNames[std::clamp(r.cursor, 0, kDifficultyEntrySlots - 1)]);
      StageChartChoice[p].row = static_cast<uint8_t>(r.cursor);
      StageChartChoice[p].level = r.level;
      StageChartChoice[p].difficulty = r.difficulty;
    }
  }
  WriteChosenCharts();
}

void ResetDifficultySelect() {
  for (DifficultySelectPlayer& r : difficultyPlayers) r = DifficultySelectPlayer{};
  difficultySelect = DifficultySelectGlobals{};
}
