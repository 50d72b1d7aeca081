// What a game session knows about its two players, their step charts and its own progress:
// the two player records, the two chart lists with the step-row table they share, the
// session globals, the play-mode flags and the per-song session status bytes. Plain global
// records that the gameplay code reads and writes directly; the resets here give the
// per-session values, and the tests a known state.
#pragma once

#include <atomic>
#include <cstdint>

#include "pc_psx/geometry.h"

struct SongRecord;

// Units: music time in ticks of 1/75 s, chart position in 1024ths of a beat, life 0..1000.
constexpr int kPlayerCount = 2;
constexpr int kChartListSize = 2000;
constexpr int kStepRowCount = 50;  // 49 patterns and the end-marker row
constexpr int kPanelCount = 8;
constexpr int kSongSlotCount = 160;

constexpr int16_t kNoTime = -9999;    // reset value of press times; `judged` of a missed row
constexpr int16_t kUnjudged = 32000;  // `judged` of a row not settled yet

// `ChartEntry::stepRow` codes below 0.
constexpr int16_t kRowFirst = -1;
constexpr int16_t kRowEnd = -2;
constexpr int16_t kRowNoNote = -3;
constexpr int16_t kRowRemoved = -4;
constexpr int16_t kRowMarker5 = -5;
constexpr int16_t kRowStartMarker = -6;
constexpr int16_t kRowMarker7 = -7;

// `DifficultyCode`.
constexpr uint8_t kDifficultyBasic = 1;
constexpr uint8_t kDifficultyTrick = 2;
constexpr uint8_t kDifficultyManiac = 3;
constexpr uint8_t kDifficultyBattle = 5;

// `PlayStyle`.
constexpr uint8_t kStyleNone = 0;
constexpr uint8_t kStyleSingle = 1;
constexpr uint8_t kStyleDouble = 2;
constexpr uint8_t kStyleVersus = 5;
constexpr uint8_t kStyleDoubleSecond = 7;
constexpr uint8_t kStyleSixPanels = 10;

// `modifiers` bits.
constexpr uint32_t kModAppearanceMask = 0x3;
constexpr uint32_t kModLittle = 0x4;
constexpr uint32_t kModColourMask = 0x30;

// A player's stage settings, copied whole to and from a stage slot.
struct StageSettings {
  uint8_t difficulty;         // 0x00 DifficultyCode
  uint8_t arrowRemap;         // 0x01 1..13
  uint8_t style;              // 0x02 PlayStyle
  uint8_t showChartName;      // 0x03
  uint8_t showUserChartName;  // 0x04
  uint8_t spare;              // 0x05
  int16_t chartChoice;        // 0x06 -1 the song's own chart, 0+ a user chart
  uint32_t modifiers;         // 0x08
};
static_assert(sizeof(StageSettings) == 12);

// One coordinate element of the dance stage: a flag word, local and world transforms, and
// three link words that nothing uses.
struct StageElement {
  uint32_t flags;
  MATRIX local;
  MATRIX world;
  uint32_t links[3];
};
static_assert(sizeof(StageElement) == 80);

constexpr int kStageElementCount = 19;

// Per-player dancer, motion and camera state of the dance stage; the dance-stage code owns the
// layout behind the elements.
struct DanceStageBlock {
  StageElement elements[kStageElementCount];
  uint8_t motionAndCamera[2792];
};
static_assert(sizeof(DanceStageBlock) == 4312);

struct PressSlot {
  int32_t time;
  uint8_t panel[kPanelCount];  // 1 not pressed, 2 pressed in that frame
};

struct PlayerRecord {
  uint32_t framesSinceJoin;
  uint8_t joinState;  // 0 none (computer-played), 1 requested, 2 playing, 3 versus, 4 test/endless
  uint8_t dancer;     // 17 none
  uint8_t dancerVariant;
  uint8_t dancerStyleSlot;
  uint8_t markers[3];  // set by other modules; play does not read them
  uint8_t takesPart;
  uint8_t dancerVisible;
  uint8_t fieldVisible;
  int16_t life;
  uint32_t displayedScore;
  uint32_t stageStartScore;
  uint32_t score;
  uint32_t displayedCalories;
  uint32_t stageStartCalories;
  uint32_t calories;
  uint32_t workoutAverage;
  int32_t calorieGoalLeft;  // goal x 1000, unit of `calories`
  int32_t timeGoalLeft;     // minutes x 1800, 33-ms periods
  int32_t calorieGoalStart;
  int32_t timeGoalStart;
  uint32_t baseCalories;
  uint8_t stepCalorieArmed;
  uint8_t baseCaloriePending;
  uint32_t stagesPlayed;
  uint32_t extraResults[3];
  StageSettings settings;
  int32_t counts[6];  // PERFECT, GREAT, GOOD, ALMOST, MISS, never raised
  int32_t judgedRows;
  int32_t maxCombo;
  int16_t grade;        // 1 best .. 7 worst, 8 failed, 0 none yet
  int16_t presetGrade;  // non-zero: the grade
  int32_t sessionCounts[7];
  int32_t sessionMaxCombo;
  int16_t sessionGradeSum;
  DanceStageBlock danceStage;
  int32_t musicTime;
  int32_t chartPosition;
  int32_t displayPosition;
  int32_t prevDisplayPosition;
  int32_t markerPosition5;
  int32_t startMarkerPosition;
  int32_t markerPosition7;
  int32_t endPosition;
  int32_t endRow;
  int16_t lastPressTime[kPanelCount];
  PressSlot pressRing[8];
  int32_t ringIndex;
  int32_t tempoRow;
  int32_t firstUnjudgedRow;
  int32_t firstVisibleRow;
  int32_t combo;
  int32_t missStreak;
  int32_t stageMaxCombo;
  int32_t maxMissStreak;
  int32_t streakStartPosition;
  uint16_t pressedMask;
  uint8_t failed;
  uint8_t lifeLevel;
  int16_t heldPressTime[kPanelCount];
  int16_t judgementTimer;
  int16_t judgementShown;  // 1 PERFECT .. 5 MISS
  int16_t displayedLife;
  int16_t lifeSpare0;
  int16_t lifeVelocity;
  int16_t lifeSpare1;
  int32_t restartPosition;
  int32_t cutPosition;  // -1 none
  int32_t noteRowCount;
};
static_assert(sizeof(PlayerRecord) == 4708);

struct ChartEntry {
  int32_t position;
  int16_t stepRow;    // StepRowTable row, or a kRow code
  int16_t nextTempo;  // next timed entry; 0 on the end entry; -1 on step rows
  int16_t time;       // -1 until filled
  int16_t judged;     // kUnjudged, kNoTime (missed) or the hit time
  int16_t second;     // 32000 when made
  int16_t link;       // the other player's step row at this position, else -1
};
static_assert(sizeof(ChartEntry) == 16);

// Chart positions lie within plus or minus this: room for the longest chart a file can hold
// (32,767 step slots of 512) and far from the ends of the 32-bit range, so the play field's
// arithmetic on a position (four times it, for the life gauge's wave) cannot overflow.
constexpr int32_t kChartPositionLimit = 1 << 24;

// Rows of 8 panel bytes: 1 a note, 0 none; the row after the last used one is all 5.
struct StepRowTable {
  uint8_t rows[kStepRowCount][kPanelCount];
};

struct SessionGlobals {
  std::atomic<uint32_t> frameCounter;  // raised every 16 ms on the timer thread
  uint32_t flowFrame;
  uint32_t screenFrame;
  uint8_t joinedMask;
  uint8_t frameInterval;
  uint8_t screenBytes[6];  // the screen machine's
  int16_t scene;
  int16_t bgSet;
  const SongRecord* songRecord;
  uint8_t numStages;
  uint8_t bonusStages;
  uint8_t usedStages;
  uint8_t lostStages;
  int16_t stageIndex;  // -1 outside a game
  int16_t nextStage;
  int16_t gameOver;
  int16_t practiceMarker;
  uint8_t playMode;
  uint8_t dancerStyleSlot;
  uint8_t course;
  uint8_t eventMode;
  uint8_t style;
  uint8_t musicSelectByte;
  int16_t songIndex;  // -1 none
};

// The endless-mode entry's sub-states: the caution screen, the mode's start, its set-up screen,
// and the shutter on the way out.
enum class EndlessEntryStep : uint8_t { Caution = 0, Start = 1, Setup = 2, Leave = 3 };

struct PlayModeFlags {
  uint8_t clockByTicks;
  uint8_t fieldChallengeByte;
  uint8_t optionRow[kPlayerCount];
  uint8_t optionRow0Value[kPlayerCount];
  uint8_t optionEntryState[kPlayerCount];  // 8 while the panel is open
  uint8_t editListLoadState;
  uint8_t editSessionBytes[2];
  uint8_t workout;
  uint8_t courseEditBytes[2];
  uint8_t goalsPending;
  uint8_t stagesPlayedTotal;  // at most 98
  uint32_t playTimeTotal;     // frames, added while below kPlayTimeLimit
  uint8_t endless;
  EndlessEntryStep endlessSub;
  uint8_t mainPlayer;
  uint8_t endingFlag;            // also the group-wheel music select's flag
  uint8_t courseChartLoadIndex;  // next course stage whose user chart is loaded; 6 past the last
};

constexpr uint32_t kPlayTimeLimit = 10799970;
constexpr uint8_t kStagesPlayedLimit = 98;

// The scene numbers written to SessionGlobals.scene: where the game is, for the code that
// asks (the play core, the stage, the overlays, the tests).
enum SceneNumber : int16_t {
  kSceneMainGameMode = 0,
  kSceneStageIntro = 1,
  kSceneLeadIn = 2,
  kScenePlay = 4,
  kSceneStageEnd = 5,
  kSceneResults = 6,
  kSceneNextEndless = 7,
  kSceneEndlessLoad = 8,
  kSceneStyleSelect = 9,
  kSceneDancerSelect = 11,
  kSceneMusicSelect = 12,
  kSceneDifficultySelect = 13,
  kSceneListSelect = 14,
  kSceneCourseSelect = 15,
  kSceneAutoMusicSelect = 16,
  kSceneStageSongGrid = 17,
  kSceneGameOver = 20,
  kSceneClosingRoll = 21,
  kSceneFrameLayer = 23,
  kSceneGameOver2 = 24,
  kSceneClosingScreen = 25,
  kSceneSessionIntro = 26,
  kSceneSessionEntered = 27,
  kSceneMainMenu = 28,
  kSceneScreenSession = 29,
  kSceneLogos = 30,
  kSceneDemoPreparation = 32,
  kSceneSongListReset = 33,
  kSceneTitle = 34,
  kSceneAttractPlay = 35,
  kSceneAttractShow = 36,
  kSceneAttractEnd = 37,
  kSceneEndless = 45,
  kSceneLesson = 46,
  kSceneTraining = 47,
  kSceneEditTestPlay = 48,
  kSceneNonstopEditor = 50,
  kSceneRecords = 51,
  kSceneOptions = 52,
  kSceneInformation = 53,
  kSceneChallenge = 56,
  kSceneLink = 57,
};

extern PlayerRecord playerRecords[kPlayerCount];
extern ChartEntry chartEntries[kPlayerCount][kChartListSize];
extern StepRowTable stepRowTable;
extern SessionGlobals sessionGlobals;
extern PlayModeFlags playModeFlags;
extern uint8_t songSessionStatus[kSongSlotCount];

// Per-session player reset: dancer, stage settings and the per-session bytes.
void ResetPlayerForSession(PlayerRecord& player);
// Per-session score reset: displayed values, stage counts and session totals.
void ResetPlayerSessionScores(PlayerRecord& player);
// Raises `stagesPlayedTotal`, stopping at 98.
void RaiseStagesPlayedTotal();

// Known start states (tests and start-up).
void ResetPlayerRecords();
void ResetChartLists();
void ResetStepRowTable();
void ResetSessionGlobals();
void ResetPlayModeFlags();
void ResetSongSessionStatus();
