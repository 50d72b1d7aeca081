// Win32 and winmm time: millisecond clocks, the performance counter, sleeping, the local
// time and the periodic multimedia timer, all on the host's clock.
#pragma once

#include "platform/win_types.h"

typedef void (*LPTIMECALLBACK)(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1,
                               DWORD_PTR dw2);
typedef UINT MMRESULT;

#define TIME_ONESHOT 0x0000u
#define TIME_PERIODIC 0x0001u
#define TIME_CALLBACK_FUNCTION 0x0000u
#define TIMERR_NOERROR 0u
#define TIMERR_NOCANDO 97u

DWORD timeGetTime();
DWORD GetTickCount();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
void Sleep(DWORD ms);
void GetLocalTime(SYSTEMTIME* time);
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);

// Periodic (or one-shot) timer; returns its id, 0 on failure. What the callback shares with
// the main thread must be atomic: it runs on a timer thread on the sdl host.
UINT timeSetEvent(UINT delayMs, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                  UINT flags);
MMRESULT timeKillEvent(UINT timerId);
// Stops every timer still running (called at exit).
void StopAllTimers();
