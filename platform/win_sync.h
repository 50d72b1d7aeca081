// Win32 threads and critical sections, as far as the platform library uses them.
#pragma once

#include "platform/win_types.h"

struct CRITICAL_SECTION {
  void* impl;
};
void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID param);
// Starts a detached thread; returns a handle that CloseHandle releases, or null.
HANDLE CreateThread(void* securityAttributes, size_t stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID param, DWORD flags, LPDWORD threadId);
