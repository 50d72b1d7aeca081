/*
 * Builds one log line at a time in the object's text buffer and copies it to the sinks chosen by
 * SetMode. Append, AppendInt and ReportLastError all reach the sinks through Write, which does
 * nothing until SetMode has been called without kOff. The file is opened and closed within each
 * write, while the first-write flag carries over so that later writes add to the same file.
 */
#include "vrgl/report.h"

#include <cstring>

#include "platform/windows.h"

VRGL_report vrgl_report;

void VRGL_report::SetMode(int32_t flags) {
  sinkFlags = flags;
  // kOff wins over every sink bit: kOff | kFile is 3 and still gives enabled 0, and the return
  // below then leaves append and the console untouched.
  enabled = (flags & kOff) == 0 ? 1 : 0;
  if (enabled == 0) return;
  if (flags & kFile) append = (flags & kAppend) != 0 ? 1 : 0;
  if (flags & kConsole) AllocConsole();
}

void VRGL_report::Write(const char* line, bool withTimeStamp) {
  if (line == nullptr || enabled == 0) return;
  // Copying through "%s" keeps percent signs in the line as plain text and cuts it to 199 bytes
  // plus the terminator.
  std::snprintf(text, sizeof(text), "%s", line);
  if (withTimeStamp) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    size_t used = std::strlen(text);
    std::snprintf(text + used, sizeof(text) - used, ": %4d %d/%2d %02d:%02d:%02d\n", now.wYear,
                  now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
  }
  if (sinkFlags & kFile) {
    // Only the first file write of a run may truncate, and only without kAppend; the flag is
    // cleared even if the open then fails.
    const char* mode = firstWrite != 0 && append == 0 ? "w" : "a";
    firstWrite = 0;
    file = win::fopen(kFileName, mode);
    if (file != nullptr) {
      std::fputc('\t', file);
      std::fflush(file);
      std::fseek(file, 0, SEEK_END);
      // The tab is already counted here: 65535 old bytes plus the tab make 65536 and still pass,
      // while 65536 old bytes make 65537 and get the notice.
      if (std::ftell(file) > kFileLimit) {
        std::fprintf(file,
                     "%s is full. No more reports on this file until you cut space or delete "
                     "this file.\n",
                     kFileName);
      } else {
        std::fputs(text, file);  // as data, never as a format
      }
      std::fclose(file);
      file = nullptr;
    }
  }
  if (sinkFlags & kConsole) {
    std::fputs(text, stdout);
    std::fflush(stdout);
  }
  if (sinkFlags & kDebugger) OutputDebugStringA(text);
}

VRGL_report& VRGL_report::Append(const char* line) {
  Write(line, false);
  return *this;
}

VRGL_report& VRGL_report::AppendInt(int number) {
  if (enabled != 0) {
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%i", number);
    Append(digits);
  }
  return *this;
}

void VRGL_report::ReportLastError(const char* line, int language) {
  if (enabled == 0) return;
  // Read before any Write, because the system calls made while writing can replace the thread's
  // last error.
  uint32_t code = GetLastError();
  const char* name = ErrorCodeName(code, language);
  if (line != nullptr) Write(line, true);
  char last[200];
  std::snprintf(last, sizeof(last), "Last error: %d %xH %s\n", static_cast<int32_t>(code), code,
                name);
  Write(last, false);
}

void VRGL_report::Close() {
  if (enabled != 0 && (sinkFlags & kConsole) != 0) FreeConsole();
}

void VRGL_report::Reset() {
  std::memset(text, 0, sizeof(text));
  file = nullptr;
  sinkFlags = kOff;
  append = 0;
  firstWrite = 1;
  enabled = 0;
}
