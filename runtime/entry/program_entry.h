// The program entry: brings the system up in its fixed order (single instance, screen saver,
// window, audio, input, archives, song table, graphics, images, dancers, the console-library
// start-up), runs the message loop that calls the frame tick, and takes everything down again.
#pragma once

#include "platform/windows.h"

constexpr const char* kProductName = "Pendaro";

constexpr const char* kAudioErrorText =
    "Pendaro Could not initialize the audio. Please install\nthe latest drivers for your sound "
    "card. Also be sure to install DirectX\n8.1 from the Pendaro CD.";
constexpr const char* kAudioErrorTitle = "Audio Error!";
constexpr const char* kInputErrorText =
    "Pendaro Could not initialize the input. Please install\nthe latest drivers for your input "
    "device. Also be sure to install DirectX\n8.1 from the Pendaro CD.";
constexpr const char* kInputErrorTitle = "Input Error!";
constexpr const char* kGraphicsErrorText =
    "Pendaro Could not initialize the graphics. Please install\nthe latest drivers for your "
    "graphics card. Also be sure to install DirectX\n8.1 from the Pendaro CD.";
constexpr const char* kGraphicsErrorTitle = "Graphics Error!";
constexpr const char* kRankingPagePath = "./internet_ranking/index.htm";

// The game-side start-up, the last step before the message loop.
void StartGameSystem();

LRESULT GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Ends the message loop (window closed, or the main menu's quit choice).
void QuitGame();

void DisableScreenSaver();
void EnableScreenSaver();
void MarkScreenSaverRunning(BOOL* previous);
void ClearScreenSaverRunning();

// The frame-timer event opened at start-up (the vertical-blank root counter).
extern long RootCounterEventId;
