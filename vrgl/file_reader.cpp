/*
 * Reads byte ranges of one file, either on the calling thread through a stdio stream or on a
 * worker thread through an overlapped handle. Open acquires both, and Read stores a request in the
 * members and carries it out directly or starts the worker. The critical section guards the
 * request and its status, and the worker holds it for its whole read. Callers learn the outcome of
 * a background read from GetStatus.
 */
#include "vrgl/file_reader.h"

#include <cstring>

VRGL_FileReader::VRGL_FileReader()
    : overlapped{},
      path{},
      fileSize(0),
      stream(nullptr),
      overlappedHandle(INVALID_HANDLE_VALUE),
      status(kStatusFailed),
      lock{},
      requestBuffer(nullptr),
      requestOffset(0),
      requestSize(0),
      bytesTransferred(0) {
  InitializeCriticalSection(&lock);
}

VRGL_FileReader::~VRGL_FileReader() {
  if (stream != nullptr) std::fclose(stream);
  if (overlappedHandle != INVALID_HANDLE_VALUE) CloseHandle(overlappedHandle);
  DeleteCriticalSection(&lock);
}

bool VRGL_FileReader::Open(const char* newPath) {
  EnterCriticalSection(&lock);
  // A null path leaves the file already held, and its status, untouched.
  if (newPath == nullptr) {
    LeaveCriticalSection(&lock);
    return false;
  }
  // A reader opened again lets go of the file it held.
  if (stream != nullptr) std::fclose(stream);
  if (overlappedHandle != INVALID_HANDLE_VALUE) CloseHandle(overlappedHandle);
  stream = nullptr;
  overlappedHandle = INVALID_HANDLE_VALUE;

  std::snprintf(path, sizeof(path), "%s", newPath);
  stream = win::fopen(path, "rb");
  if (stream != nullptr) {
    long end = -1;
    if (std::fseek(stream, 0, SEEK_END) == 0) end = std::ftell(stream);
    std::fseek(stream, 0, SEEK_SET);
    // Offsets and sizes are int32_t, so a length above 0x7FFFFFFF can't be represented and makes
    // Open fail below. An empty file is accepted with size 0.
    fileSize = end >= 0 && end <= 0x7FFFFFFF ? static_cast<int32_t>(end) : 0;
    overlappedHandle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OVERLAPPED | FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (overlappedHandle != INVALID_HANDLE_VALUE && end >= 0 && end <= 0x7FFFFFFF) {
      status = kStatusDone;
      LeaveCriticalSection(&lock);
      return true;
    }
    // One handle without the other is no use, since either kind of read may be asked for; both are
    // dropped and the reader goes back to failed.
    std::fclose(stream);
    stream = nullptr;
    if (overlappedHandle != INVALID_HANDLE_VALUE) CloseHandle(overlappedHandle);
    overlappedHandle = INVALID_HANDLE_VALUE;
  }
  path[0] = '\0';
  fileSize = 0;
  status = kStatusFailed;
  LeaveCriticalSection(&lock);
  return false;
}

void VRGL_FileReader::Close() {
  EnterCriticalSection(&lock);
  // A request that is still pending keeps its handles: Close then does nothing, and the caller has
  // to call it again later.
  if (status != kStatusBusy) {
    if (stream != nullptr) std::fclose(stream);
    if (overlappedHandle != INVALID_HANDLE_VALUE) CloseHandle(overlappedHandle);
    stream = nullptr;
    overlappedHandle = INVALID_HANDLE_VALUE;
    status = kStatusDone;
  }
  LeaveCriticalSection(&lock);
}

// Runs with the lock held by Read. Success means the full range arrived; on failure the buffer may
// be partly filled. A size of 0 succeeds without reading.
bool VRGL_FileReader::BlockingRead() {
  if (stream == nullptr || requestBuffer == nullptr || requestOffset < 0 || requestSize < 0) {
    return false;
  }
  if (std::fseek(stream, requestOffset, SEEK_SET) != 0) return false;
  auto* dst = static_cast<char*>(requestBuffer);
  size_t done = 0;
  size_t want = static_cast<size_t>(requestSize);
  while (done < want) {
    size_t got = std::fread(dst + done, 1, want - done, stream);
    if (got == 0) return false;  // end of file or error before the range was complete
    done += got;
  }
  return true;
}

// Waits for an earlier request before replacing it. For a background read, true means only that
// the worker was started, and the buffer must stay valid until the status is no longer busy.
bool VRGL_FileReader::Read(void* buffer, int32_t offset, int32_t size, bool synchronous) {
  while (GetStatus() == kStatusBusy) Sleep(1);
  EnterCriticalSection(&lock);
  status = kStatusBusy;
  requestBuffer = buffer;
  requestOffset = offset;
  requestSize = size;
  if (synchronous) {
    status = BlockingRead() ? kStatusDone : kStatusFailed;
  } else {
    HANDLE worker = CreateThread(nullptr, 0, &VRGL_FileReader::WorkerThread, this, 0, nullptr);
    if (worker == nullptr) {
      status = kStatusFailed;
    } else {
      // Closing the handle does not end the thread. The worker waits for the lock until Read
      // leaves it, so it finds the request complete.
      CloseHandle(worker);
    }
  }
  bool ok = status != kStatusFailed;
  LeaveCriticalSection(&lock);
  return ok;
}

DWORD VRGL_FileReader::WorkerThread(LPVOID param) {
  auto* self = static_cast<VRGL_FileReader*>(param);
  EnterCriticalSection(&self->lock);
  if (self->overlappedHandle == INVALID_HANDLE_VALUE || self->requestBuffer == nullptr ||
      self->requestOffset < 0 || self->requestSize < 0) {
    self->status = kStatusFailed;
    LeaveCriticalSection(&self->lock);
    return 0;
  }
  self->bytesTransferred = -1;
  std::memset(&self->overlapped, 0, sizeof(self->overlapped));
  self->overlapped.Offset = static_cast<DWORD>(self->requestOffset);
  // ReadFileEx does not use hEvent itself, so the field is free to carry the address where
  // ReadCompleted stores its count.
  self->overlapped.hEvent = &self->bytesTransferred;
  if (!ReadFileEx(self->overlappedHandle, self->requestBuffer,
                  static_cast<DWORD>(self->requestSize), &self->overlapped,
                  &VRGL_FileReader::ReadCompleted)) {
    self->status = kStatusFailed;
    LeaveCriticalSection(&self->lock);
    return 0;
  }
  // The completion routine runs on this thread, and only during an alertable wait. Without this
  // call bytesTransferred would stay -1.
  SleepEx(INFINITE, TRUE);
  // A short read counts as failed: asking for 4096 bytes with 1000 left in the file gives 1000,
  // which doesn't match.
  self->status = self->bytesTransferred == self->requestSize ? kStatusDone : kStatusFailed;
  LeaveCriticalSection(&self->lock);
  return 0;
}

void VRGL_FileReader::ReadCompleted(DWORD errorCode, DWORD bytes, LPOVERLAPPED done) {
  *static_cast<int32_t*>(done->hEvent) = errorCode == 0 ? static_cast<int32_t>(bytes) : 0;
}

int32_t VRGL_FileReader::GetStatus() {
  // While the worker is reading it owns the lock, so this call waits for the read to end and then
  // returns its result.
  EnterCriticalSection(&lock);
  int32_t s = status;
  LeaveCriticalSection(&lock);
  return s;
}

// Moves only the stdio stream. Read is unaffected, since each request carries its own offset; a
// negative offset is ignored.
void VRGL_FileReader::Seek(int32_t offset) {
  if (stream != nullptr && offset >= 0) std::fseek(stream, offset, SEEK_SET);
}
