// Reads byte ranges of one large file (the data archive, the music archive): at once on the
// caller's thread, or on a worker thread while the caller polls the status. The game only
// makes synchronous reads; the worker path is kept for completeness.
#pragma once

#include <cstdio>

#include "platform/windows.h"

class VRGL_FileReader {
 public:
  static constexpr int kStatusFailed = -1;
  static constexpr int kStatusBusy = 0;
  static constexpr int kStatusDone = 1;

  VRGL_FileReader();
  ~VRGL_FileReader();
  VRGL_FileReader(const VRGL_FileReader&) = delete;
  VRGL_FileReader& operator=(const VRGL_FileReader&) = delete;

  bool Open(const char* path);
  void Close();
  bool Read(void* buffer, int32_t offset, int32_t size, bool synchronous);
  bool ReadSync(void* buffer, int32_t offset, int32_t size) {
    return Read(buffer, offset, size, true);
  }
  int32_t GetStatus();
  void Seek(int32_t offset);

  const char* Path() const { return path; }
  int32_t FileSize() const { return fileSize; }
  FILE* Stream() const { return stream; }

 private:
  static DWORD WorkerThread(LPVOID self);
  static void ReadCompleted(DWORD errorCode, DWORD bytes, LPOVERLAPPED overlapped);
  bool BlockingRead();

  OVERLAPPED overlapped;
  char path[260];
  int32_t fileSize;
  FILE* stream;
  HANDLE overlappedHandle;
  int32_t status;
  CRITICAL_SECTION lock;
  void* requestBuffer;
  int32_t requestOffset;
  int32_t requestSize;
  int32_t bytesTransferred;
};
