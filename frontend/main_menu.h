// The main menu: the list of game kinds over the dimmed title picture, with a pulsing cursor
// row between two light beams, drifting particles, a time-out back to the attract sequence and
// the "QUIT GAME?" question. One state of the screen machine, which acts on RunMainMenu's
// result.
#pragma once

#include <cstdint>

constexpr int kMenuItemCount = 14;
constexpr int kMenuQuitItem = 13;
constexpr int kMenuBackResult = 14;  // back or idle: the attract sequence
constexpr int kMenuParticleCount = 200;

// Quit box states.
enum MenuQuitState : int32_t {
  kQuitClosed = 0,
  kQuitOpening = 1,
  kQuitGrowing = 2,
  kQuitNo = 3,
  kQuitYes = 4,
};

struct MainMenuState {
  uint32_t itemMask;   // bit n: item n is offered
  int16_t idleFrames;  // since entry or the last move; held at 0 while the quit box is open
  int16_t flash;       // 8 on a move, down to 0
  int16_t fade;        // 16 dark .. 0 shown
  int16_t exitFrames;  // frames spent fully dark
  int16_t slide;       // 48 items dimmed .. 0 full brightness
  uint8_t cursor;      // kept from one visit to the next
  uint8_t result;      // 0 until a choice, then 1..14
  uint8_t itemCount;
  uint8_t effectFrames;
  uint8_t colourVariant;  // 0..2
  int32_t quitState;
  int32_t quitHalfWidth, quitHalfHeight;
  uint32_t repeatCounter;  // key repeat, shared by both players
};

// One particle, 20.12 fixed point.
struct MenuParticle {
  int32_t x, y, baseY;
  int32_t speed;
  int32_t amplitude, frequency, phase;
  int32_t life, decay;
};

extern MainMenuState mainMenuState;
extern MenuParticle menuParticles[kMenuParticleCount];

// What each item starts (the result code), 0 for the quit question.
int MenuItemResult(int item);
// The offered items: the fixed set, and the lesson when song-table slot 0 holds a built-in song.
uint32_t MenuItemMask();

void EnterMainMenu();
// 0 while the menu runs, the result code on the frame its exit animation ends.
int RunMainMenu();

// Drawing, called by RunMainMenu.
void DrawMainMenu();
void DrawMenuBackground();
void DrawMenuBottomBand();
void DrawMenuItems();
void DrawMenuCursorBeams();
void StepMenuBackgroundEffect();
void DrawParticleDiscs();
void SeedMenuParticles();
void DrawMenuParticles();
void UpdateMenuParticles();
void PrepareMenuGlowClut();
void DrawQuitBox(int left, int top, int right, int bottom);
void ClearMenuScreen();
void StepMainMenuCounters();

// The record and the particles back to their start-up state, cursor at item 0 (start-up,
// tests).
void ResetMainMenu();
