// Endless mode: one player dances song after song from a shuffled order until the life gauge
// runs out. The run's options (style, difficulty, arrangement, appearance, LITTLE, rest breaks,
// dancer), the settings of the first and of each following stage, the rest break before every
// fourth stage and the best stage and total, kept in the system data.
#pragma once

#include <cstdint>

struct SongRecord;
struct BigNumber;

constexpr int kEndlessSongOrderSize = 128;
constexpr int kEndlessOptionRows = 7;
constexpr int kEndlessDirections = 4;  // up, down, left, right
constexpr int kEndlessDancerCount = 16;
constexpr int kEndlessCharacterSlots = 48;

// Option rows.
enum EndlessRow : int {
  kEndlessRowStyle = 0,       // 0 single, 1 double, 2 six panels
  kEndlessRowDifficulty = 1,  // 0 basic, 1 trick, 2 maniac, 3 random
  kEndlessRowArrange = 2,     // 0 none, 1..3 fixed, 4 shuffle, 5 random
  kEndlessRowAppear = 3,      // 0 none, 1 HIDDEN, 2 SUDDEN, 3 STEALTH, 4 random
  kEndlessRowLittle = 4,
  kEndlessRowBreak = 5,
  kEndlessRowDancer = 6,  // index into EndlessDancerTable
};

// The break between endless stages: a white screen, the music faded out, two frames, the
// break picture loaded, faded in, shown until the player confirms, faded out, then the screen back.
enum class EndlessBreakState : int32_t {
  White = 0,
  FadeMusic = 1,
  MusicStopped = 2,
  Pause = 3,
  Pause2 = 4,
  Load = 5,
  FadeIn = 6,
  Shown = 7,
  FadeOut = 8,
  Done = 9,
};

struct EndlessFlow {
  int32_t songCount;
  EndlessBreakState breakState;
  int32_t breakFrame;
  int32_t songOrder[kEndlessSongOrderSize];  // song keys; stage k plays entry k mod songCount
  int32_t cursor;                            // set-up screen row 0..6
  int32_t pendingMove;                       // -1, 0, +1
  int32_t pendingChange;
  int32_t previousOptions[kEndlessOptionRows];
  int32_t options[kEndlessOptionRows];
  int32_t optionCounts[kEndlessOptionRows];
  int32_t nudge;       // 0..6
  int32_t dancerSlot;  // 0..47
  int32_t holdCounters[kEndlessDirections][2];
};

extern EndlessFlow endlessFlow;
extern const uint8_t EndlessDancerTable[kEndlessDancerCount];

// Everything zero (start-up, tests): the dancer slot and song order a run keeps start empty.
void ClearEndlessFlow();

void StartEndlessMode();
// Fills and shuffles the song order; the number of songs.
int BuildEndlessSongOrder();
void ReshuffleEndlessSongs();
// Songs that would enter the order with the current style option.
int CountEndlessSongs();

void ApplyEndlessSettings();
void AdvanceEndlessStage();
const SongRecord* GetNextEndlessSong();
int GetEndlessDifficultyOption();
int GetEndlessStyleOption();
int IsEndlessBreakOn();
int IsEndlessBreakStage();
// One frame of the rest break; 1 when it is over.
int RunEndlessBreak();
int DrawEndlessBreakPicture(int fade);

// The best record, read with each group of the stored total taken as 0..9999 (the file is
// outside data).
void ReadEndlessBestTotal(BigNumber* out);
int HasEndlessBestRecord();
int UpdateEndlessBestRecord();
