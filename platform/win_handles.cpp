/*
 * Keeps the set of live kernel objects; a handle is simply the address of its object. Registering,
 * looking up and releasing share one lock, and an address is followed to its kind only after it
 * was found in the set.
 */
#include "platform/win_handles.h"

#include <mutex>
#include <unordered_set>

namespace win {
namespace {

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

std::unordered_set<HandleObject*>& Registry() {
  static std::unordered_set<HandleObject*> live;
  return live;
}

}  // namespace

HANDLE RegisterHandle(HandleObject* object) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  Registry().insert(object);
  return object;
}

HandleObject* LookupHandle(HANDLE handle, HandleKind kind) {
  auto* object = static_cast<HandleObject*>(handle);
  std::lock_guard<std::mutex> guard(RegistryLock());
  // The set is asked before object->kind is read, because the memory behind a released handle is
  // gone.
  if (handle == nullptr || Registry().count(object) == 0 || object->kind != kind) return nullptr;
  return object;
}

bool ReleaseHandle(HANDLE handle, HandleKind kind) {
  auto* object = static_cast<HandleObject*>(handle);
  {
    std::lock_guard<std::mutex> guard(RegistryLock());
    if (handle == nullptr || Registry().count(object) == 0 || object->kind != kind) return false;
    Registry().erase(object);
  }
  // The erase above happened under the lock, so of two racing releases one gets true and the
  // object is deleted once.
  delete object;
  return true;
}

}  // namespace win

namespace {
thread_local DWORD lastError = 0;
}

DWORD GetLastError() {
  return lastError;
}
void SetLastError(DWORD code) {
  lastError = code;
}
