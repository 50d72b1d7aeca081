// Kernel objects behind HANDLE values: files, searches, mutexes and threads. Every handle the
// layer gives out is registered, so a stale or made-up handle is refused instead of followed.
#pragma once

#include "platform/win_types.h"

namespace win {

enum class HandleKind : uint8_t { File, Find, Mutex, Thread };

struct HandleObject {
  explicit HandleObject(HandleKind k) : kind(k) {}
  virtual ~HandleObject() = default;
  HandleKind kind;
};

// Registers an object and returns its handle (ownership passes to the registry).
HANDLE RegisterHandle(HandleObject* object);
// The object behind a live handle of the given kind, or null.
HandleObject* LookupHandle(HANDLE handle, HandleKind kind);
// Unregisters and destroys; false when the handle is not live or of another kind.
bool ReleaseHandle(HANDLE handle, HandleKind kind);

}  // namespace win
