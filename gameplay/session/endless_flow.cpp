/*
 * Runs an endless session from its start to the best record. StartEndlessMode picks the main
 * player, resets the options and fills a shuffled order of song keys. ApplyEndlessSettings turns
 * the options into the first stage's song and player settings, and AdvanceEndlessStage moves on
 * one stage and draws the random settings again, leaning on what the first stage set. They share
 * endlessFlow and the 0-based stage counter in endlessScore. RunEndlessBreak is stepped once a
 * frame through a rest break that AdvanceEndlessStage has rewound. The song order draws from Rand
 * and the settings from win::rand, which are seeded separately.
 */
#include "gameplay/session/endless_flow.h"

#include <algorithm>
#include <cstring>

#include "gameplay/play/player_records.h"
#include "gameplay/session/endless_links.h"
#include "gameplay/session/endless_score.h"
#include "gameplay/session/endless_setup.h"
#include "gameplay/stage/dancers.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/ordering_table.h"
#include "pc_psx/texture_pages.h"
#include "platform/c_runtime.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/image_drawers.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/save_page.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/game_rand.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_record.h"
#include "runtime/songs/song_table.h"

// Static storage starts this at zero, the same state ClearEndlessFlow gives.
EndlessFlow endlessFlow;

// A permutation of 0..15, so each dancer can be reached from exactly one option value.
// StartEndlessMode relies on entries 2 and 3 (dancers 9 and 8) as the defaults of players 0 and 1.
const uint8_t EndlessDancerTable[kEndlessDancerCount] = {15, 14, 9,  8,  5, 4, 11, 10,
                                                         3,  2,  13, 12, 7, 6, 1,  0};

namespace {

// Indexed by EndlessRow; a row's values run from 0 to its count less one. The random values named
// below are the last of their rows, so a changed count must move them too.
constexpr int32_t kOptionCounts[kEndlessOptionRows] = {3, 4, 6, 5, 2, 2, 16};
constexpr int kOrderSwaps = 500;
constexpr int kRandomDifficulty = 3;
constexpr int kShuffleArrangement = 4;
constexpr int kRandomArrangement = 5;
constexpr int kRandomAppearance = 4;
constexpr uint32_t kModifierBit6 = 0x40;

// The six-panel switches of a song's availability bytes (record offsets 349..351).
constexpr int kSixPanelSwitch = 349 - 337;

// Six panels needs all three switch bytes, availability[12] to [14], to be nonzero; the other
// styles take any song.
bool QualifiesForStyle(const SongRecord& song, int style) {
  if (style != 2) return true;
  for (int k = 0; k < 3; ++k)
    if (song.availability[kSixPanelSwitch + k] == 0) return false;
  return true;
}

// The mask keeps the index at 0 or 1 whatever the flag byte holds.
PlayerRecord& MainPlayer() {
  return playerRecords[playModeFlags.mainPlayer & 1];
}
PlayerRecord& OtherPlayer() {
  return playerRecords[(playModeFlags.mainPlayer & 1) ^ 1];
}

// The song of stage k: entries repeat after songCount stages.
int OrderKey(int stage) {
  // Returns a song key, or -1 when the order is empty, which also keeps the modulo from dividing
  // by zero. The double modulo brings a negative stage into range: with 3 songs stage 7 reads
  // entry 1 and stage -1 reads entry 2.
  const EndlessFlow& f = endlessFlow;
  const int n = std::clamp(f.songCount, 0, kEndlessSongOrderSize);
  if (n == 0) return -1;
  return f.songOrder[((stage % n) + n) % n];
}

void SetStageSong(int stage) {
  const int key = OrderKey(stage);
  // songIndex receives the song's key, not its place in the song table. An empty order leaves -1
  // here and a null record.
  sessionGlobals.songIndex = static_cast<int16_t>(key);
  sessionGlobals.songRecord = key >= 0 ? FindSongByKey(key) : nullptr;
}

// Options count from 0 and difficulties from 1, so basic (0) becomes 1 and maniac (2) becomes 3. A
// random draw gives 1..3 as well.
int DrawnDifficulty() {
  const int option = endlessFlow.options[kEndlessRowDifficulty];
  return option == kRandomDifficulty ? win::rand() % 3 + 1 : option + 1;
}

// Shuffles are the remap values 6..13.
int ShuffleRemap() {
  return 6 + win::rand() % 8;
}

// Either of the four arrangements or one of the shuffles.
int RandomRemap() {
  // Values 1..4 are taken as they are and 5 stands for "some shuffle", so 5 itself is never
  // returned. The eight shuffles together come up about as often as one fixed arrangement.
  const int r = win::rand() % 5 + 1;
  return r == 5 ? ShuffleRemap() : r;
}

// The drawn arrangements, anew for every stage: false for a fixed one.
bool DrawArrangement(PlayerRecord& p) {
  const int arrange = endlessFlow.options[kEndlessRowArrange];
  if (arrange == kShuffleArrangement) {
    p.settings.arrowRemap = static_cast<uint8_t>(ShuffleRemap());
  } else if (arrange == kRandomArrangement) {
    p.settings.arrowRemap = static_cast<uint8_t>(RandomRemap());
  } else {
    // Nothing is written here: ApplyEndlessSettings fills in the fixed value itself, and
    // AdvanceEndlessStage leaves the one already set.
    return false;
  }
  return true;
}

void SetAppearance(PlayerRecord& p, uint32_t appearance) {
  // The old appearance bits must go first. Setting 2 over an old 1 by OR alone would give 3, a
  // different appearance.
  p.settings.modifiers = (p.settings.modifiers & ~kModAppearanceMask) | (appearance & 3u);
}

}  // namespace

void ClearEndlessFlow() {
  // Zero is also EndlessBreakState::White, so the break starts at its first step. Clearing by
  // bytes requires EndlessFlow to stay a plain struct.
  std::memset(&endlessFlow, 0, sizeof endlessFlow);
}

int CountEndlessSongs() {
  // Uses the same filter as BuildEndlessSongOrder but leaves the order and the generator
  // untouched.
  const int style = endlessFlow.options[kEndlessRowStyle];
  int n = 0;
  for (int i = 0; i < SongTable.count && i < kSongTableCapacity; ++i) {
    const SongRecord* song = GetSongByIndex(i);
    if (song != nullptr && QualifiesForStyle(*song, style)) ++n;
  }
  return n;
}

int BuildEndlessSongOrder() {
  EndlessFlow& f = endlessFlow;
  const int style = f.options[kEndlessRowStyle];
  // The order is refilled in table order before it is mixed, so the result depends on the songs,
  // the style and the seed, not on the previous order. songCount is left to the caller.
  int n = 0;
  for (int i = 0; i < SongTable.count && i < kSongTableCapacity; ++i) {
    const SongRecord* song = GetSongByIndex(i);
    if (song == nullptr || !QualifiesForStyle(*song, style)) continue;
    f.songOrder[n++] = song->key;
  }
  // Fewer than two songs have nothing to exchange (and none would divide by zero).
  if (n >= 2) {
    for (int k = 0; k < kOrderSwaps; ++k) {
      // Both indexes may be equal, which makes that exchange a no-op. The draws are made unsigned
      // so that the remainder stays in 0..n-1.
      const uint32_t a = static_cast<uint32_t>(Rand()) % static_cast<uint32_t>(n);
      const uint32_t b = static_cast<uint32_t>(Rand()) % static_cast<uint32_t>(n);
      std::swap(f.songOrder[a], f.songOrder[b]);
    }
  }
  return n;
}

void ReshuffleEndlessSongs() {
  endlessFlow.songCount = BuildEndlessSongOrder();
}

void StartEndlessMode() {
  EndlessFlow& f = endlessFlow;
  playModeFlags.endless = 1;
  playModeFlags.workout = 0;
  endlessScore.stage = 0;
  endlessScore.frozen = 0;
  // The multiplier counts stages from 1 while endlessScore.stage counts from 0.
  endlessScore.stageMultiplier = EndlessStageMultiplier(1);
  f.songCount = BuildEndlessSongOrder();
  // Read before the loop below overwrites joinState. Any value other than 1 for player 0 makes
  // player 1 the main player.
  const int main = playerRecords[0].joinState == 1 ? 0 : 1;
  for (int p = 0; p < kPlayerCount; ++p) {
    PlayerRecord& r = playerRecords[p];
    r.joinState = p == main ? 4 : 0;
    r.settings.style = p == main ? kStyleSingle : kStyleNone;
    r.framesSinceJoin = 0;
  }
  playModeFlags.mainPlayer = static_cast<uint8_t>(main);
  f.cursor = 0;
  f.pendingMove = 0;
  f.pendingChange = 0;
  std::fill(std::begin(f.options), std::end(f.options), 0);
  // Player 0 starts on option 2 and player 1 on option 3.
  f.options[kEndlessRowDancer] = main + 2;
  std::copy(std::begin(kOptionCounts), std::end(kOptionCounts), f.optionCounts);
  for (PlayerRecord& r : playerRecords) r.dancer = EndlessDancerTable[f.options[kEndlessRowDancer]];
  ResetEndlessScore();
  f.nudge = 0;
  UpdateCharacterAvailability();
  // dancerSlot is not reset above, so the slot chosen in the last run carries over.
  SetEndlessDancer(f.dancerSlot);
}

void ApplyEndlessSettings() {
  EndlessFlow& f = endlessFlow;
  sessionGlobals.course = 1;
  sessionGlobals.playMode = 3;
  SetStageSong(endlessScore.stage);
  const int dancerIndex = std::clamp(f.options[kEndlessRowDancer], 0, kEndlessDancerCount - 1);
  for (PlayerRecord& r : playerRecords) r.dancer = EndlessDancerTable[dancerIndex];
  PlayerRecord& main = MainPlayer();
  PlayerRecord& other = OtherPlayer();
  MainState* ms = GetMainState();
  switch (f.options[kEndlessRowStyle]) {
    case 1:
      main.settings.style = kStyleDouble;
      // The idle player's record still gets a style, since double and six panels both mark it as
      // the second half.
      other.settings.style = kStyleDoubleSecond;
      ms->playVariant = 0;
      break;
    case 2:
      main.settings.style = kStyleSixPanels;
      other.settings.style = kStyleDoubleSecond;
      ms->playVariant = 1;
      ms->padMapVariant = 0;
      break;
    default:
      main.settings.style = kStyleSingle;
      other.settings.style = kStyleNone;
      ms->playVariant = 0;
      break;
  }
  // The order of the win::rand calls matters for a given seed: difficulty first, then arrangement,
  // then appearance.
  main.settings.difficulty = static_cast<uint8_t>(DrawnDifficulty());
  if (!DrawArrangement(main)) {
    const int fixed = std::clamp(f.options[kEndlessRowArrange], 0, 3);
    // Fixed options 0..3 become remaps 1..4.
    main.settings.arrowRemap = static_cast<uint8_t>(fixed + 1);
  }
  const int appear = f.options[kEndlessRowAppear];
  SetAppearance(main,
                static_cast<uint32_t>(appear == kRandomAppearance ? win::rand() & 3
                                                                  : std::clamp(appear, 0, 3)));
  main.settings.modifiers = (main.settings.modifiers & ~kModLittle) |
                            (f.options[kEndlessRowLittle] != 0 ? kModLittle : 0u);
  // The other player shares the difficulty but keeps its own appearance and LITTLE bits.
  other.settings.difficulty = main.settings.difficulty;
  main.settings.modifiers &= ~kModifierBit6;
  other.settings.modifiers &= ~kModifierBit6;
}

void AdvanceEndlessStage() {
  EndlessFlow& f = endlessFlow;
  // Seeds the generator before the draws below, from the low 16 bits of the frame clock.
  win::srand(GetMainState()->frameClock & 0xFFFFu);
  sessionGlobals.stageIndex = 1;
  ++endlessScore.stage;
  endlessScore.stageMultiplier = EndlessStageMultiplier(endlessScore.stage + 1);
  // Rewound at every stage, whether or not a break follows, so RunEndlessBreak finds its first
  // step ready.
  f.breakState = EndlessBreakState::White;
  f.breakFrame = 0;
  SetStageSong(endlessScore.stage);
  PlayerRecord& main = MainPlayer();
  main.settings.difficulty = static_cast<uint8_t>(DrawnDifficulty());
  // The result can be ignored: a fixed arrangement stays as ApplyEndlessSettings left it.
  DrawArrangement(main);
  if (f.options[kEndlessRowAppear] == kRandomAppearance) {
    // None two times in three after the first stage.
    SetAppearance(main, win::rand() % 3 == 0 ? static_cast<uint32_t>(win::rand() % 3 + 1) : 0u);
  }
  OtherPlayer().settings.difficulty = main.settings.difficulty;
}

const SongRecord* GetNextEndlessSong() {
  // Looks one stage ahead without moving the counter, wrapping round at the end of the order.
  const int key = OrderKey(endlessScore.stage + 1);
  return key >= 0 ? FindSongByKey(key) : nullptr;
}

int GetEndlessDifficultyOption() {
  // Gives the option, not the drawn difficulty, so it is 3 while the difficulty is random.
  return static_cast<uint8_t>(endlessFlow.options[kEndlessRowDifficulty]);
}

int GetEndlessStyleOption() {
  return static_cast<uint8_t>(endlessFlow.options[kEndlessRowStyle]);
}

int IsEndlessBreakOn() {
  return endlessFlow.options[kEndlessRowBreak] != 0 ? 1 : 0;
}

int IsEndlessBreakStage() {
  // Meant to be asked after AdvanceEndlessStage: counters 4, 8 and 12 are the stages shown as 5, 9
  // and 13. Counter 0 would pass as well.
  return endlessFlow.options[kEndlessRowBreak] == 1 && endlessScore.stage % 4 == 0 ? 1 : 0;
}

int DrawEndlessBreakPicture(int fade) {
  const ImageDescriptor* d = GetImageDescriptor(FindImageIndex("selbk_16"));
  if (d == nullptr) return 0;
  // The dancer's background picture carries its palette on its own first line.
  ImageDescriptor picture = *d;
  picture.clutX = 640;
  picture.clutY = 0;
  // A larger fade gives a darker picture: 0 draws at 255 and 128 at 127.
  DrawBackgroundColumns(0, 31, 255 - fade, &picture);
  return 0;
}

int RunEndlessBreak() {
  EndlessFlow& f = endlessFlow;
  int32_t& t = f.breakFrame;
  int result = 0;
  using S = EndlessBreakState;
  switch (f.breakState) {
    case S::White: {
      RequestDisplayMode(2);
      SetAppliedDisplayModeNibble(2);
      SetDisplayMode(1);
      const RECT screen = {0, 0, 640, 480};
      ClearImage(&screen, 255, 255, 255);
      f.breakState = S::FadeMusic;
      break;
    }
    case S::FadeMusic:
      CdAudioFadeOut(6);
      // Moving on at once makes the fade request go out a single time; the next state then polls
      // until the music has stopped.
      f.breakState = S::MusicStopped;
      [[fallthrough]];
    case S::MusicStopped:
      if (CdAudioIsPlaying() == 0) f.breakState = S::Pause;
      break;
    case S::Pause:
      f.breakState = S::Pause2;
      break;
    case S::Pause2:
      f.breakState = S::Load;
      break;
    case S::Load:
      ReleaseVramArea(320, 256, 640, 512);
      endlessLinks.LoadCharacterBackground();
      TexTransSub2(&EndlessBreakListHolder);
      // The increment at the end of the function still runs this frame, so FadeIn begins with t =
      // 1.
      t = 0;
      f.breakState = S::FadeIn;
      break;
    case S::FadeIn: {
      // Frames 1 to 32 give 4 to 128. Frame 33 would give 132, so it is held at 128 and ends the
      // fade.
      int b = 4 * t;
      if (b > 128) {
        b = 128;
        t = 0;
        f.breakState = S::Shown;
      }
      DrawEndlessBreakPicture(b);
      break;
    }
    case S::Shown:
      if (PlayerConfirmPressed(playModeFlags.mainPlayer) != 0) {
        t = 0;
        f.breakState = S::FadeOut;
      }
      DrawEndlessBreakPicture(128);
      break;
    case S::FadeOut: {
      // After a press t starts at 1, so the level falls from 124 to 0 at frame 32, and frame 33
      // ends the fade.
      int b = 128 - 4 * t;
      if (b < 0) {
        b = 0;
        t = 0;
        f.breakState = S::Done;
      }
      DrawEndlessBreakPicture(b);
      break;
    }
    default:
      // The state stays Done, so further calls repeat this and return 1 until the state is
      // rewound.
      RequestDisplayMode(0);
      SetAppliedDisplayModeNibble(0);
      SetDisplayMode(0);
      AddTile(-160, -120, 320, 240, 255, 255, 255, 128, 0);
      result = 1;
      break;
  }
  ++t;
  return result;
}

void ReadEndlessBestTotal(BigNumber* out) {
  const EndlessBestRecord* best = GetSaveRecordsArea();
  for (int i = 0; i < kBigGroups; ++i)
    out->group[i] = static_cast<int16_t>(std::clamp<int>(best->bestTotal[i], 0, 9999));
}

int HasEndlessBestRecord() {
  BigNumber best;
  ReadEndlessBestTotal(&best);
  // Groups hold four decimal digits, so a total is reported once group 2 or a higher one is in
  // use, from 100,000,000 up.
  return BigDigitCount(&best) > 8 ? 1 : 0;
}

int UpdateEndlessBestRecord() {
  BigNumber best;
  ReadEndlessBestTotal(&best);
  const int d = BigDigitCount(&best), t = BigTopGroup(&best);
  const int dRun = BigDigitCount(&endlessScore.total), tRun = BigTopGroup(&endlessScore.total);
  // Kept: as many digits and the same leading group keep the old record, whatever the rest.
  if (d > dRun || (d == dRun && t >= tRun)) return 0;
  // Reached when the run has more digits, or as many with a larger leading group: 1235 in group 2
  // beats 1234 there.
  SetSavePending(1);
  EndlessBestRecord* record = GetSaveRecordsArea();
  // Stored counting from 1 and capped at the largest 16-bit value, so counter 14 is saved as stage
  // 15.
  record->bestStage = static_cast<int16_t>(std::min(endlessScore.stage + 1, 32767));
  std::memcpy(record->bestTotal, endlessScore.total.group, sizeof record->bestTotal);
  return 0;
}
