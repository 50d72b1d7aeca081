/*
 * Runs the main menu on one shared state record: entering sets it up, and each frame then takes
 * input, draws and steps the counters last. A non-zero result marks a choice and stops input; the
 * fade and slide counters then run to their dark ends, the screen is cleared for a few frames, and
 * only then does the caller get the result. The quit item sets no result but opens a yes/no
 * question, a small state machine that takes over input until it closes. Sounds and the quit
 * request go through frontendLinks.
 */
#include "frontend/main_menu.h"

#include <algorithm>

#include "frontend/frontend_links.h"
#include "gameplay/play/player_records.h"
#include "pc_psx/pad_predicates.h"
#include "runtime/draw/proportional_fonts.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/game_rand.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"

MainMenuState mainMenuState;
MenuParticle menuParticles[kMenuParticleCount];

namespace {

constexpr int kIdleWarningFrame = 600;
constexpr int kIdleTimeout = 900;
constexpr int kStartGuardFrames = 5;  // start is ignored this soon after entry or a move
constexpr uint32_t kRepeatDelay = 20;
constexpr uint32_t kRepeatEvery = 6;
// Bit n offers item n. The lesson item's bit is left out here and added by MenuItemMask.
constexpr uint32_t kAlwaysOffered = 0x2D5D;
constexpr int kLessonItem = 5;
constexpr int kFadeDark = 16;
constexpr int kSlideDimmed = 48;

// Result codes by item; the quit item opens the question instead.
constexpr uint8_t kItemResults[kMenuItemCount] = {1, 2, 7, 10, 3, 4, 5, 6, 8, 9, 11, 12, 13, 0};

bool Offered(int item) {
  return (mainMenuState.itemMask >> item & 1) != 0;
}

void MoveCursor(int step) {
  MainMenuState& m = mainMenuState;
  // With no item offered the loop below would not end.
  if (m.itemMask == 0) return;
  int item = m.cursor;
  do {
    // Adding the count keeps the sum from going negative: from item 0 a step of -1 gives the last
    // item.
    item = (item + step + kMenuItemCount) % kMenuItemCount;
  } while (!Offered(item));
  m.cursor = static_cast<uint8_t>(item);
  m.idleFrames = 0;
  m.flash = 8;
  frontendLinks.PlaySoundEffect(kSoundMenuMove);
}

// One player's held direction: a move on the press, then after the delay every few frames.
bool HeldMove(int player, bool (*triggered)(int), bool (*held)(int), int step) {
  MainMenuState& m = mainMenuState;
  if (triggered(player)) {
    m.repeatCounter = 0;
    MoveCursor(step);
    return true;
  }
  if (!held(player)) return false;
  // The first repeat comes when the counter reads 24, the first multiple of 6 above 20, then at
  // 30, 36 and so on. The counter belongs to the menu, so both players share it.
  if (m.repeatCounter > kRepeatDelay && m.repeatCounter % kRepeatEvery == 0) MoveCursor(step);
  ++m.repeatCounter;
  return true;
}

void PlayerInput(int player) {
  MainMenuState& m = mainMenuState;
  // A held direction comes before the buttons: this player's start and select are not looked at
  // while one is held.
  if (IsPadUpHeld(player) || IsPadDownHeld(player)) {
    if (!HeldMove(player, IsPadUpTriggered, IsPadUpHeld, -1))
      HeldMove(player, IsPadDownTriggered, IsPadDownHeld, 1);
    return;
  }
  if (IsPadStartTriggered(player) && m.idleFrames > kStartGuardFrames) {
    playerRecords[player].joinState = 1;
    frontendLinks.PlaySoundEffect(kSoundDecide);
    if (m.cursor == kMenuQuitItem) {
      m.quitState = kQuitOpening;
    } else {
      m.result = static_cast<uint8_t>(MenuItemResult(m.cursor));
    }
    return;
  }
  if (IsPadSelectTriggered(player) && m.idleFrames > kStartGuardFrames) m.result = kMenuBackResult;
}

bool EitherPlayer(bool (*predicate)(int)) {
  return predicate(0) || predicate(1);
}

void DrawQuitTexts() {
  const MainMenuState& m = mainMenuState;
  const int h = m.quitHalfHeight;
  DrawScaledText("QUIT GAME?", -72, 168 - h, 1, 0, 0, 192, 192, 192);
  const bool yes = m.quitState == kQuitYes;
  const int on = 192, onBlue = 128, off = 96;
  DrawScaledText("NO", -24, 196 - h, 1, yes ? 0 : 1, 0, yes ? off : on, yes ? off : on,
                 yes ? off : onBlue);
  DrawScaledText("YES", -24, 228 - h, 1, yes ? 1 : 0, 0, yes ? on : off, yes ? on : off,
                 yes ? onBlue : off);
}

void DrawCurrentQuitBox() {
  const MainMenuState& m = mainMenuState;
  DrawQuitBox(320 - m.quitHalfWidth, 380 - m.quitHalfHeight, 320 + m.quitHalfWidth,
              380 + m.quitHalfHeight);
}

void StepQuitBox() {
  MainMenuState& m = mainMenuState;
  // Held at 0 while the question is open, so the idle time-out cannot run, and the start guard
  // applies afresh once the box closes.
  m.idleFrames = 0;
  switch (m.quitState) {
    case kQuitOpening:
      // The box's words are in the scaled font, which any play before (the attract's demo
      // included) has covered with the stage's pictures: it is placed again.
      LoadScaledFont();
      m.quitHalfWidth = 0;
      m.quitHalfHeight = 0;
      m.quitState = kQuitGrowing;
      [[fallthrough]];
    case kQuitGrowing:
      DrawCurrentQuitBox();
      // Eight frames bring the half sizes to 128 by 64, the first multiple of 8 not below 60; the
      // question then opens on NO.
      m.quitHalfWidth += 16;
      m.quitHalfHeight += 8;
      if (m.quitHalfHeight >= 60) m.quitState = kQuitNo;
      return;
    default:
      break;
  }
  DrawCurrentQuitBox();
  DrawQuitTexts();
  if (EitherPlayer(IsPadUpTriggered) || EitherPlayer(IsPadDownTriggered)) {
    frontendLinks.PlaySoundEffect(kSoundMenuMove);
    m.quitState = m.quitState == kQuitNo ? kQuitYes : kQuitNo;
  } else if (EitherPlayer(IsPadStartTriggered)) {
    const bool quit = m.quitState == kQuitYes;
    m.quitState = kQuitClosed;
    if (quit) frontendLinks.QuitGame();
  } else if (EitherPlayer(IsPadSelectTriggered)) {
    m.quitState = kQuitClosed;
  }
}

}  // namespace

int MenuItemResult(int item) {
  if (item < 0 || item >= kMenuItemCount) return 0;
  return kItemResults[item];
}

uint32_t MenuItemMask() {
  uint32_t mask = kAlwaysOffered;
  if (IsBaseGameSong(GetSongByIndex(0))) mask |= 1u << kLessonItem;
  return mask;
}

void ResetMainMenu() {
  // Also puts the cursor back to its default, which EnterMainMenu keeps from visit to visit.
  mainMenuState = MainMenuState{};
  for (MenuParticle& p : menuParticles) p = MenuParticle{};
}

void EnterMainMenu() {
  MainMenuState& m = mainMenuState;
  // The end of a game session tests this byte to choose between the bar wipe and the attract.
  GetMainState()->frozen = 0;
  ApplySoundEffectSetOption();
  ResetSessionPlayers();
  m.idleFrames = 0;
  m.result = 0;
  m.fade = kFadeDark;
  m.exitFrames = 0;
  m.slide = kSlideDimmed;
  m.effectFrames = 0;
  m.quitState = kQuitClosed;
  m.colourVariant = static_cast<uint8_t>(Rand() % 3);
  // Set before the cursor check, as Offered and MoveCursor read it.
  m.itemMask = MenuItemMask();
  m.itemCount = static_cast<uint8_t>(__builtin_popcount(m.itemMask));
  // A cursor kept from the last visit may stand on an item no longer offered.
  if (!Offered(m.cursor)) MoveCursor(1);
  PrepareMenuGlowClut();
  DrawParticleDiscs();
}

int RunMainMenu() {
  MainMenuState& m = mainMenuState;
  if (m.quitState != kQuitClosed) {
    StepQuitBox();
  } else if (m.result == 0) {
    for (int player = 0; player < kPlayerCount; ++player) {
      // Once one player has chosen or opened the question, the other's input is skipped for the
      // frame.
      if (m.result != 0 || m.quitState != kQuitClosed) break;
      PlayerInput(player);
    }
    if (m.result == 0 && m.quitState == kQuitClosed) {
      if (m.idleFrames == kIdleWarningFrame) frontendLinks.PlaySoundEffect(kSoundIdleWarning);
      if (m.idleFrames >= kIdleTimeout) m.result = kMenuBackResult;
    }
  }
  int out = 0;
  if (m.fade < kFadeDark || m.slide < kSlideDimmed) {
    DrawMainMenu();
  } else {
    ClearMenuScreen();
    // The first frame after entry also lands here, as fade and slide start at their ends. The
    // count therefore already stands at 1 when the menu is left, and the result goes out on the
    // third cleared frame.
    if (m.exitFrames < INT16_MAX) ++m.exitFrames;
    if (m.result == kMenuBackResult && m.exitFrames == 3) RequestDisplayMode(0);
    if (m.exitFrames >= 4) out = m.result;
  }
  StepMainMenuCounters();
  return out;
}

void StepMainMenuCounters() {
  MainMenuState& m = mainMenuState;
  if (m.idleFrames < INT16_MAX) ++m.idleFrames;
  if (m.result == 0) {
    m.fade = static_cast<int16_t>(std::max(0, m.fade - 1));
  } else {
    m.fade = static_cast<int16_t>(std::min<int>(kFadeDark, m.fade + 1));
    // Going back slides faster: a net 2 a frame while the fade runs and 5 after it, so a fully
    // shown menu takes 19 frames to go dark against 63 for a chosen item.
    if (m.result == kMenuBackResult) m.slide = static_cast<int16_t>(m.slide + 4);
  }
  if (m.fade == kFadeDark) {
    m.slide = static_cast<int16_t>(std::min<int>(kSlideDimmed, m.slide + 1));
  } else {
    m.slide = static_cast<int16_t>(std::max(0, m.slide - 2));
  }
  m.flash = static_cast<int16_t>(std::max(0, m.flash - 1));
}
