/*
 * Serves the clocks from the host's microsecond count and the multimedia timers from a fixed table
 * of slots. timeSetEvent fills a free slot and gives its address to the host, whose ticks go
 * through TimerTrampoline to the callback. A timer's id is its slot index plus one, which leaves 0
 * for failure. timerLock covers starting and killing, but the trampoline runs without it.
 * GetLocalTime reads the system's real-time clock instead of the host's.
 */
#include "platform/win_time.h"

#include <atomic>
#include <ctime>
#include <mutex>

#include "platform/host/host.h"

DWORD timeGetTime() {
  // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days. Compare times
  // by unsigned subtraction, which stays right across a wrap.
  return static_cast<DWORD>(host::Current().NowMicros() / 1000u);
}

DWORD GetTickCount() {
  return static_cast<DWORD>(host::Current().NowMicros() / 1000u);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (count == nullptr) return FALSE;
  count->QuadPart = static_cast<LONGLONG>(host::Current().NowMicros());
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) return FALSE;
  frequency->QuadPart = 1000000;
  return TRUE;
}

void Sleep(DWORD ms) {
  host::Current().SleepMs(ms);
}

void GetLocalTime(SYSTEMTIME* out) {
  if (out == nullptr) return;
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local;
  localtime_r(&ts.tv_sec, &local);
  out->wYear = static_cast<WORD>(local.tm_year + 1900);
  out->wMonth = static_cast<WORD>(local.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  out->wDay = static_cast<WORD>(local.tm_mday);
  out->wHour = static_cast<WORD>(local.tm_hour);
  out->wMinute = static_cast<WORD>(local.tm_min);
  out->wSecond = static_cast<WORD>(local.tm_sec);
  // Whole milliseconds, rounded down: 987654321 ns gives 987.
  out->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
}

MMRESULT timeBeginPeriod(UINT) {
  return TIMERR_NOERROR;
}
MMRESULT timeEndPeriod(UINT) {
  return TIMERR_NOERROR;
}

namespace {

constexpr int kMaxTimers = 16;

struct TimerSlot {
  std::atomic<bool> used{false};
  std::atomic<bool> fired{false};
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  bool oneShot = false;
  uint32_t hostId = 0;
};

TimerSlot timerSlots[kMaxTimers];
std::mutex timerLock;

void TimerTrampoline(void* p) {
  auto* slot = static_cast<TimerSlot*>(p);
  // The host timer is periodic even for a one-shot, so the first tick sets fired and later ticks
  // stop here. The slot stays taken until timeKillEvent.
  if (slot->oneShot && slot->fired.exchange(true)) return;
  UINT id = static_cast<UINT>(slot - timerSlots) + 1;
  slot->callback(id, 0, slot->user, 0, 0);
}

}  // namespace

UINT timeSetEvent(UINT delayMs, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  if (callback == nullptr || delayMs == 0) return 0;
  std::lock_guard<std::mutex> guard(timerLock);
  for (int i = 0; i < kMaxTimers; ++i) {
    TimerSlot& slot = timerSlots[i];
    if (slot.used.load()) continue;
    slot.callback = callback;
    slot.user = user;
    slot.oneShot = (flags & TIME_PERIODIC) == 0;
    slot.fired.store(false);
    // The fields above are filled first because a tick may come on another thread as soon as the
    // host starts the timer. On failure used is still false, so the slot stays free.
    slot.hostId = host::Current().StartPeriodicTimer(delayMs, TimerTrampoline, &slot);
    if (slot.hostId == 0) return 0;
    slot.used.store(true);
    return static_cast<UINT>(i + 1);
  }
  return 0;
}

MMRESULT timeKillEvent(UINT timerId) {
  std::lock_guard<std::mutex> guard(timerLock);
  if (timerId == 0 || timerId > static_cast<UINT>(kMaxTimers)) return TIMERR_NOCANDO;
  TimerSlot& slot = timerSlots[timerId - 1];
  if (!slot.used.load()) return TIMERR_NOCANDO;
  host::Current().StopTimer(slot.hostId);
  slot.used.store(false);
  slot.hostId = 0;
  return TIMERR_NOERROR;
}

void StopAllTimers() {
  for (UINT id = 1; id <= static_cast<UINT>(kMaxTimers); ++id) timeKillEvent(id);
}
