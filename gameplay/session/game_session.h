// The game session: one credit of the arcade-style game. The caution screen, then for each
// stage the round selection, the stage intro, the lead-in, the play, the stage end and the
// results, until the stages are used up or the players fail; then the game-over screens, the
// closing screen and the closing roll. Nonstop courses, workout goals and endless mode run
// through the same machine. The screen machine runs it as its game-session screen.
#pragma once

#include <cstdint>

#include "runtime/screens/round_machine.h"
#include "runtime/screens/state_table.h"
#include "runtime/songs/stage_grid.h"

enum class SessionState : int32_t {
  Intro = 0,
  RoundSelect = 1,
  LeadIn = 2,
  StageIntro = 3,
  NextSong = 4,
  NextSongStart = 5,
  NextStage = 6,
  Play = 7,
  StageEnd = 8,
  Results = 9,
  ClosingScreen = 10,
  ClosingRoll = 11,
  GameOver = 12,
  GameOver2 = 13,
  End = 14,
};
constexpr int kSessionStateCount = 15;

// The session's context in the screen machine's work space: its state, the round machine it
// runs in the round selection and the song list of the closing roll.
struct GameSessionContext {
  int32_t state;
  RoundContext round;
  SongRollList roll;
};

using GameSessionTable = StateHandlerTable<GameSessionContext, kSessionStateCount>;
extern const GameSessionTable GameSessionStateTable;

// Session values beside the shared records.
struct GameSessionState {
  uint8_t resultsFlag;    // the results screen runs (enables the event-mode quit key)
  uint8_t endingSubStep;  // closing roll with the ending: 0 overlay running, 1 done
  int32_t quitHeld[2];    // frames Start or Select has been held, per player
};
extern GameSessionState gameSession;

// The screen machine's calls; the context is its work space.
void EnterGameSession(void* context);
// 1 once the session has reached its end state, else 0.
int StepGameSession(void* context);
void LeaveGameSession(void* context);

// A player holding Select (armed by a new press) for more than 15 frames freezes the display,
// which ends the session; in the event mode's results the quit key does the same.
void CheckPlayerQuit();
// 1 when a joined player has held Start or Select for more than 30 frames.
int IsQuitHeld();
// 1 from frame 15 on when a player joined for more than 20 frames presses Start (any player
// on the closing screens).
int IsAnyStartPressed();
// 12 (game over) outside event mode; in event mode the game restarts at stage 0 (1) unless a
// course runs without workout goals.
int ContinueAfterGameOver();
void PlayStageVoice();

// Back to the start state (tests).
void ResetGameSession();
