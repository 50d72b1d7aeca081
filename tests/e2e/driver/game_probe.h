// What the scenarios read of the running game (the screen it shows, the session's records)
// and the keys a player presses, plus the watchers that write the game's course into the
// report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dinput8/dik_codes.h"

namespace scenario {

class Driver;

// The default keyboard profile's keys of one player.
struct PadKeys {
  int left, down, up, right, start, back;
};
constexpr PadKeys kPlayer1Keys = {DIK_S, DIK_D, DIK_E, DIK_F, DIK_SPACE, DIK_ESCAPE};
constexpr PadKeys kPlayer2Keys = {DIK_J, DIK_K, DIK_I, DIK_L, DIK_NUMPADENTER, DIK_NUMPAD0};
// The key of panel 0..3 (left, down, up, right) of a pad.
int ArrowKey(const PadKeys& keys, int panel);

int TopMode();      // the top-level dispatcher's mode (2 once the main game mode runs)
int ScreenState();  // the screen machine's state
int Scene();        // the session's scene number
uint32_t ScreenFrame();
bool Frozen();                 // the main state's frozen flag
bool TitleTakesStart();        // the title would take a Start press now
int MenuChoice();              // what the main menu's cursor item starts (its result code)
int MenuQuitState();           // the main menu's quit box: 0 closed, 3 "NO", 4 "YES" chosen
int CardMessage();             // the card message shown (a row of the message table), 0 none
bool CardQuestionOpen();       // the message asks Yes or No
int CardAnswer();              // 1 Yes chosen, 0 No
bool StyleSelectTakesKeys();   // the style select's panels are up and move with the pad
bool EndlessSetupTakesKeys();  // the endless set-up screen reads the pad
// The endless run's stage and its total score's base-10000 groups, least significant first,
// as a comma-separated list.
int EndlessStage();
std::string EndlessTotal();
// The game's memory in use: the allocator's bytes in use and the resident set.
struct Memory {
  size_t heapBytes;
  size_t residentBytes;
};
Memory MemoryNow();

// Writes every change of the screen state and the scene into the report ("screen" lines), each
// shot of the stage camera ("camera" lines), and with `memoryEvery` > 0 a "memory" line every
// that many frames.
void WatchTheGame(Driver& d, uint32_t memoryEvery);

}  // namespace scenario
