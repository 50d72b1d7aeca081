/*
 * Keeps one global record of the current music, the pending song preview, the running music fade
 * and the random seed, and answers small questions from the screens. Music started through the
 * three play functions here is noted in currentMusic, and the preview and fade functions compare
 * their own values with it. Both count calls, not time, so a screen has to call RequestSongPreview
 * and StepMusicFade regularly for anything to move. The name lookups return a fixed fallback text
 * for an index outside their tables.
 */
#include "runtime/screens/flow_utils.h"

#include <strings.h>

#include <cstring>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "pc_psx/pad_predicates.h"
#include "pc_psx/root_counters.h"
#include "pc_psx/sound_effects.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/game_state.h"
#include "runtime/screens/game_rand.h"
#include "runtime/songs/song_table.h"

namespace {

// The values follow the field order of FlowUtilState, so a field inserted there shifts them. The
// -1 is fadeMusic; currentMusic begins at 0, which RequestSongPreview does not treat as stopped.
constexpr FlowUtilState kFlowUtilStart = {0, 0, 0, -1, 0, 0xA59C, 0, 0};

// Indexed by slot, then variant: variant 0 gives the odd number of the pair, variant 1 the even
// one.
constexpr int8_t kDancerPairs[8][2] = {{1, 0}, {3, 2},   {5, 4},   {7, 6},
                                       {9, 8}, {11, 10}, {13, 12}, {15, 14}};
// Thousandths of full size; GetCharacterScale turns them into fixed point with 4096 as 1.
constexpr int16_t kDancerScale[16] = {900, 1000, 970, 1000, 950, 1000, 950, 1000,
                                      900, 1000, 999, 1000, 970, 1000, 999, 1000};
constexpr uint8_t kSoundEffectOptionByte = 81;

// Stands where the console had a call with nothing to do here.
void EmptyCall() {}

}  // namespace

// Constant-initialized, so the start-up values hold before any code runs.
FlowUtilState flowUtilState = kFlowUtilStart;

void ResetFlowUtilState() {
  flowUtilState = kFlowUtilStart;
}

// This and the seven wrappers below return exactly 1 or 0.
uint8_t IsStartTriggered(int player) {
  return IsPadStartTriggered(player) ? 1 : 0;
}
uint8_t IsStartHeld(int player) {
  return IsPadStartHeld(player) ? 1 : 0;
}
uint8_t IsLeftHeld(int player) {
  return IsPadLeftHeld(player) ? 1 : 0;
}
uint8_t IsRightHeld(int player) {
  return IsPadRightHeld(player) ? 1 : 0;
}
uint8_t IsUpHeld(int player) {
  return IsPadUpHeld(player) ? 1 : 0;
}
uint8_t IsDownHeld(int player) {
  return IsPadDownHeld(player) ? 1 : 0;
}
uint8_t IsUpperLeftHeld(int player) {
  return IsPadUpperLeftHeld(player) ? 1 : 0;
}
uint8_t IsUpperRightHeld(int player) {
  return IsPadUpperRightHeld(player) ? 1 : 0;
}

// The track is recorded before the call and stays recorded whatever the call returns.
int PlayMusicTrack(int track) {
  flowUtilState.currentMusic = track;
  return playLinks.CdAudioPlayTrack(track, 0);
}

// Entry numbers share currentMusic with track numbers, so an equal number counts as the same music
// in later comparisons.
int PlayMusicById(int entry) {
  flowUtilState.currentMusic = entry;
  return playLinks.CdAudioPlay(entry, 0);
}

// Here the number to record is known only from the result, which is stored as it comes, whatever
// its value.
int PlayPackSongMusic(const SongRecord* song) {
  flowUtilState.currentMusic = PlayPackSongPreview(song, 0);
  return flowUtilState.currentMusic;
}

int32_t GetCurrentMusic() {
  return flowUtilState.currentMusic;
}

void ForgetStoppedMusic() {
  // Only numbers above 0 are checked, so the start-up value 0 stays until some music is started.
  if (flowUtilState.currentMusic > 0 && playLinks.CdAudioIsPlaying() == 0)
    flowUtilState.currentMusic = -1;
}

void RequestSongPreview(int track) {
  FlowUtilState& s = flowUtilState;
  ForgetStoppedMusic();
  // A request for no music leaves music that is still recorded alone; once -1 is recorded, a
  // request for -1 matches it below and just reloads the delay.
  if (track < 0 && s.currentMusic != -1) return;
  // Asking for the music already recorded keeps the delay full. After a switch from track 5 to 7,
  // twelve calls count 12 down to 0 and the thirteenth starts track 7.
  if (s.currentMusic == track) {
    s.previewDelay = 12;
    return;
  }
  if (s.previewDelay > 0) {
    --s.previewDelay;
    return;
  }
  PlayMusicTrack(track);
}

int StartMusicFadeOut() {
  FlowUtilState& s = flowUtilState;
  // A fade already running is left as it is and its counter returned; 0 means that none was
  // running before this call.
  if (s.fadeCounter != 0) return s.fadeCounter;
  s.fadeMusic = GetCurrentMusic();
  if (s.fadeMusic != -1) s.fadeCounter = 1;
  return 0;
}

int StopMusicFade() {
  flowUtilState.fadeCounter = 0;
  flowUtilState.fadeMusic = -1;
  return 0;
}

// Steps 1 to 12 bring the volume down and later ones hold it at 0: step 1 gives 254 - 21 = 233,
// step 6 gives 127, step 12 gives 0.
int StepMusicFade() {
  FlowUtilState& s = flowUtilState;
  const int32_t n = s.fadeCounter;
  if (n != 0) {
    int32_t volume = 254 - 254 * n / 12;
    if (volume < 0) volume = 0;
    if (volume > 254) volume = 254;
    // The volume and the stop request reach no mixer on this platform: the fade is silent.
    s.fadeVolume = volume;
    // Step 25 ends the fade, and the zero also keeps the increment below from starting it again.
    if (n > 24) s.fadeCounter = 0;
    // With a display mode other than 0 the counter moves only on odd flow frames, so the fade
    // takes about twice as many frames.
    if (s.fadeCounter != 0 && (AppliedDisplayMode() == 0 || (sessionGlobals.flowFrame & 1) != 0))
      ++s.fadeCounter;
  }
  // New music ends the fade that belonged to the old one. A current music of -1 does not count as
  // new, so the fade runs on after the music is forgotten.
  if (s.fadeMusic != -1 && s.currentMusic != -1 && s.currentMusic != s.fadeMusic) {
    s.fadeCounter = 0;
    s.fadeMusic = -1;
  }
  return 0;
}

int GetMusicFadeState() {
  return flowUtilState.fadeDone;
}

int TakeMusicFadeDone() {
  if (flowUtilState.fadeDone == 1) {
    flowUtilState.fadeDone = 0;
    return 0;
  }
  return flowUtilState.fadeDone;
}

const char* GetDifficultyName(int index) {
  static const char* const kNames[] = {"NO MEAN", "BASIC  ", "TRICK  ", "MANIAC ", "RANKING",
                                       "BATTLE ", "PCCARD0", "PCCARD1", "PCCARD2", "PCCARD3"};
  return index >= 0 && index < 10 ? kNames[index] : "????";
}

const char* GetModifierName(int index, int sixPanels) {
  static const char* const kFour[] = {"NO MEAN", "", "LEFT", "MIRROR", "RIGHT", "------"};
  static const char* const kSix[] = {"SHUFFLE", "", "L-SHIFT", "LR-FLIP", "R-SHIFT", "UD-FLIP"};
  if (index < 0 || index > 13) return "TRANSFER ERROR";
  // Indexes 6 to 13 share one name, which also keeps them out of the six-entry tables.
  if (index >= 6) return "SHUFFLE";
  return sixPanels != 0 ? kSix[index] : kFour[index];
}

const char* GetStyleName(int index) {
  static const char* const kNames[] = {"NO MEAN", "SINGLE", "DOUBLE", "PAIR_A", "PAIR_B", "VERSUS",
                                       "BOTSU",   "-D2-",   "U0",     "U1",     "6PANELS"};
  if (index == 1 && GetPlayVariantFlag() != 0) return "4PANELS";
  return index >= 0 && index <= 10 ? kNames[index] : "no style";
}

const char* GetSongGroupName(int index) {
  static const char* const kNames[] = {"FUN FACTOR",        "POPS",    "VERIETY",
                                       "CALORIE BURNER",    "GROUP 1", "ZELVAN ORIGINAL",
                                       "SPECIAL SELECTION", "GROUP 2", "INTERNET RANKING",
                                       "ALL MUSIC",         "TRUE ALL"};
  return index >= 0 && index <= 10 ? kNames[index] : "ERROR";
}

const char* GetCharacterName(int index) {
  static const char* const kNames[] = {
      "yuni",   "xman",   "meido",    "robo4",    "onee",   "onii",   "iizf",   "iizm",
      "onna_c", "yaro_b", "spacef_b", "spacem_b", "evil_b", "robo_b", "lady_b", "afro4"};
  // An index of -1 is a command, not a lookup: it fixes the choice for entry 8 until the next such
  // call. The alternate is taken while bits 2 and 3 of the frame counter are clear, so on 4 frames
  // of every 16.
  if (index == -1) {
    const uint32_t frame = sessionGlobals.frameCounter.load(std::memory_order_relaxed);
    flowUtilState.alternateDancer = (frame & 0xC) == 0 ? 1 : 0;
    return nullptr;
  }
  if (index == 8 && flowUtilState.alternateDancer != 0) return "onna_d";
  return index >= 0 && index < 16 ? kNames[index] : "####";
}

const char* GetStageName(int stage) {
  static const char* const kNames[] = {"1st", "2nd", "3rd", "4th", "5th",
                                       "6th", "7th", "8th", "9th"};
  if (stage <= 0) return "Min";
  if (stage >= 10) return "Max";
  return kNames[stage - 1];
}

int8_t PickCharacter(int slot, int variant) {
  // A slot out of range is taken from the flow frame: frame 13 gives 13 & 7 = slot 5.
  if (slot < 0 || slot > 7) slot = static_cast<int>(sessionGlobals.flowFrame & 7);
  // Only a variant other than 0 or 1 draws a random number, so the argument decides whether the
  // shared sequence moves on.
  if (variant != 0 && variant != 1) variant = Rand() & 1;
  return kDancerPairs[slot][variant];
}

int32_t GetCharacterScale(int character) {
  if (character < 0 || character > 15) return 4096;
  // The division cuts off the fraction: 900 * 4096 / 1000 gives 3686.
  return kDancerScale[character] * 4096 / 1000;
}

// Returns the loops left over: 0 when the whole count ran, more when a bound on the VSync(1)
// reading ended it early. A count of 0 or less comes back unchanged.
int WaitFrames(int count, int limit) {
  const uint32_t start = static_cast<uint32_t>(VSync(1));
  const uint32_t cap = AppliedDisplayMode() != 0 ? 180u : 230u * sessionGlobals.frameInterval;
  while (count > 0) {
    EmptyCall();
    EmptyCall();
    EmptyCall();
    if (static_cast<uint32_t>(VSync(1)) > start + static_cast<uint32_t>(limit)) break;
    // A reading below the start can no longer be measured against the limit, so the wait ends.
    if (static_cast<uint32_t>(VSync(1)) < start) break;
    if (static_cast<uint32_t>(VSync(1)) > cap) break;
    if (count % 8 == 0) EmptyCall();
    --count;
  }
  return count;
}

uint8_t GetPlayVariantFlag() {
  const MainState* ms = GetMainState();
  return ms != nullptr ? ms->playVariant : 0;
}

int ResetStageFlags() {
  // Later stages keep the option rows, so the choices last from the first stage on.
  if (sessionGlobals.stageIndex == 0) {
    for (int p = 0; p < kPlayerCount; ++p) {
      playModeFlags.optionRow[p] = 0;
      playModeFlags.optionRow0Value[p] = 0;
    }
  }
  return 0;
}

void ApplySoundEffectSetOption() {
  switch (playLinks.SystemDataByte(kSoundEffectOptionByte)) {
    case 0:
      playLinks.PlaySoundEffect(kEffectFilterA);
      break;
    case 1:
      playLinks.PlaySoundEffect(kEffectFilterB);
      break;
    case 2:
      playLinks.PlaySoundEffect(kEffectFilterNone);
      break;
    default:
      break;
  }
}

char* StrAppend(char* buffer, size_t size, const char* text) {
  if (buffer == nullptr || size == 0) return buffer;
  // The search is bounded by size, so a buffer without a terminator is not read past its end.
  size_t used = strnlen(buffer, size);
  if (used == size) {
    // A buffer with no terminator inside it is ended at its last byte.
    buffer[size - 1] = '\0';
    return buffer;
  }
  if (text != nullptr) {
    while (*text != '\0' && used + 1 < size) buffer[used++] = *text++;
  }
  buffer[used] = '\0';
  return buffer;
}

// Tries the pattern at each character of the text; an empty text has no position to try and gives
// 0.
int ContainsSubstring(const char* text, const char* pattern, int caseSensitive) {
  if (text == nullptr || pattern == nullptr) return 0;
  const size_t m = std::strlen(pattern);
  for (const char* p = text; *p != '\0'; ++p) {
    if (caseSensitive != 0) {
      if (*p == pattern[0] && std::strncmp(p, pattern, m) == 0) return 1;
    } else if (strncasecmp(p, pattern, m) == 0) {
      return 1;
    }
  }
  return 0;
}
