/*
 * Builds every failure line in one routine, from an optional path and the caller's printf
 * arguments, and flushes it at once to the current stream.
 */
#include "runtime/entry/failure_lines.h"

#include <cstdarg>

namespace {

std::FILE* failureStream = nullptr;

std::FILE* Stream() {
  return failureStream != nullptr ? failureStream : stderr;
}

void PrintLine(const char* path, const char* format, std::va_list args) {
  std::FILE* out = Stream();
  std::fputs("pendaro: ", out);
  if (path != nullptr) {
    for (const char* p = path; *p != '\0'; ++p) std::fputc(*p == '\\' ? '/' : *p, out);
    std::fputs(": ", out);
  }
  std::vfprintf(out, format, args);
  std::fputc('\n', out);
  std::fflush(out);
}

}  // namespace

void PrintFailure(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  PrintLine(nullptr, format, args);
  va_end(args);
}

void PrintFileFailure(const char* path, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  // A null path becomes an empty one, since null makes PrintLine leave the path field out; the
  // line then reads "pendaro: : text".
  PrintLine(path != nullptr ? path : "", format, args);
  va_end(args);
}

void SetFailureStream(std::FILE* stream) {
  failureStream = stream;
}
