/*
 * Builds critical sections on heap-allocated recursive mutexes and threads on detached
 * std::threads. InitializeCriticalSection must come before the first Enter, and
 * DeleteCriticalSection after the last Leave.
 */
#include "platform/win_sync.h"

#include <mutex>
#include <thread>

#include "platform/win_handles.h"

void InitializeCriticalSection(CRITICAL_SECTION* cs) {
  if (cs != nullptr) cs->impl = new std::recursive_mutex();
}

void DeleteCriticalSection(CRITICAL_SECTION* cs) {
  if (cs == nullptr) return;
  delete static_cast<std::recursive_mutex*>(cs->impl);
  cs->impl = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* cs) {
  if (cs != nullptr && cs->impl != nullptr) static_cast<std::recursive_mutex*>(cs->impl)->lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* cs) {
  if (cs != nullptr && cs->impl != nullptr) static_cast<std::recursive_mutex*>(cs->impl)->unlock();
}

namespace {
struct ThreadObject : win::HandleObject {
  ThreadObject() : HandleObject(win::HandleKind::Thread) {}
};
}  // namespace

HANDLE CreateThread(void*, size_t, LPTHREAD_START_ROUTINE start, LPVOID param, DWORD,
                    LPDWORD threadId) {
  if (start == nullptr) return nullptr;
  // std::thread throws when the system cannot start a thread; callers get a null handle instead of
  // an exception.
  try {
    std::thread worker([start, param] { start(param); });
    worker.detach();
  } catch (...) {
    return nullptr;
  }
  if (threadId != nullptr) *threadId = 0;
  // The handle has no link to the running thread, so releasing it neither stops the thread nor
  // waits for it.
  return win::RegisterHandle(new ThreadObject());
}
