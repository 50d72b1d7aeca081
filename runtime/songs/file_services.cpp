/*
 * Joins paths, searches folders, reads and writes whole files, and moves refused files aside.
 * Searches start at the current directory, which serves as the base, or at the music archive
 * folder. Each builds a pattern from folder and extension, lets Windows list the matches and drops
 * the folders among them. Counting and picking by number share that filter, so a count gives the
 * range of valid numbers while the folder stays unchanged. The whole-file read and write raise one
 * busy flag and lower it on each way out.
 */
#include "runtime/songs/file_services.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/windows.h"
#include "runtime/entry/failure_lines.h"
#include "runtime/entry/music_folder.h"

namespace {

// A flag, not a depth: the first SetFileBusy(0) clears it, however often it was raised.
uint8_t fileBusy = 0;

// Pattern "folder[\sub]\name" into out; false when it does not fit.
bool BuildPattern(char* out, size_t outSize, const char* folder, const char* sub,
                  const char* name) {
  int n = sub != nullptr ? std::snprintf(out, outSize, "%s\\%s\\%s", folder, sub, name)
                         : std::snprintf(out, outSize, "%s\\%s", folder, name);
  // snprintf returns the length it wanted, so outSize or more means the pattern was cut. It is
  // emptied because a cut pattern could match other files.
  if (n < 0 || static_cast<size_t>(n) >= outSize) {
    if (outSize > 0) out[0] = '\0';
    return false;
  }
  return true;
}

bool BuildBasePattern(char* out, size_t outSize, const char* sub, const char* name) {
  char base[MAX_PATH];
  if (GetBaseDirectory(base) == 0) return false;
  return BuildPattern(out, outSize, base, sub, name);
}

bool BuildExtensionPattern(char* out, size_t outSize, const char* folder, const char* sub,
                           const char* extension) {
  if (extension == nullptr) return false;
  char name[MAX_PATH];
  // The extension comes without its dot: "dat" gives "*.dat".
  int n = std::snprintf(name, sizeof name, "*.%s", extension);
  if (n < 0 || static_cast<size_t>(n) >= sizeof name) return false;
  return BuildPattern(out, outSize, folder, sub, name);
}

bool IsPlainFile(const WIN32_FIND_DATAA& data) {
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int CountPlainFiles(const char* pattern) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  // A search with no match ends here too, so an absent folder and an empty one both count 0.
  if (find == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    if (IsPlainFile(data)) ++count;
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return count;
}

// The n-th plain file of the search. Folders are passed over, so a folder named like a match
// cannot hide a file from callers that count plain files only.
int NthPlainFile(const char* pattern, int n, char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return 0;
  out[0] = '\0';
  if (n < 0) return 0;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int seen = 0;
  int result = 0;
  do {
    // In a do-while, continue goes to the condition, so the search still moves on. A folder does
    // not raise seen: for a folder, a.dat and b.dat in that order, n = 1 gives b.dat.
    if (!IsPlainFile(data)) continue;
    if (seen++ == n) {
      size_t len = std::strlen(data.cFileName);
      // A name that does not fit ends the search with an empty out and 0, rather than passing off
      // the next file as number n.
      if (len < outSize) {
        std::memcpy(out, data.cFileName, len + 1);
        result = 1;
      }
      break;
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return result;
}

}  // namespace

bool PathJoinParts(char* out, size_t outSize, std::initializer_list<const char*> parts) {
  if (out == nullptr || outSize == 0) return false;
  // Joined in a scratch buffer first, so `out` may also be one of the parts.
  char joined[2 * MAX_PATH];
  size_t used = 0;
  bool fits = true;
  for (const char* part : parts) {
    size_t len = part != nullptr ? std::strlen(part) : 0;
    if (used + len >= sizeof joined) {
      fits = false;
      break;
    }
    std::memcpy(joined + used, part, len);
    used += len;
  }
  // The terminator needs room as well: 9 characters fit an outSize of 10, not of 9.
  if (!fits || used + 1 > outSize) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(out, joined, used);
  out[used] = '\0';
  return true;
}

// The array must hold MAX_PATH bytes, the size that Windows is told. Callers take 0 as failure.
uint32_t GetBaseDirectory(char* out) {
  return GetCurrentDirectoryA(MAX_PATH, out);
}

int SetFileBusy(int value) {
  fileBusy = static_cast<uint8_t>(value);
  return value;
}

int IsFileBusy() {
  return fileBusy;
}

void ResetFileServices() {
  fileBusy = 0;
}

// Writes to a ".tmp" file beside the target and renames it only after write, commit and close have
// all worked, so a failure in those steps leaves the old file as it was. A count of 0 is refused
// before any file is touched. On failure the temporary file is removed and the cause printed under
// the real path.
int WriteWholeFile(const char* path, const void* data, size_t itemSize, size_t count) {
  char temporary[MAX_PATH + 8];
  if (path == nullptr || count == 0 || !PathJoin(temporary, sizeof temporary, path, ".tmp")) {
    return 0;
  }
  SetFileBusy(1);
  FILE* f = win::fopen(temporary, "wb");
  if (f == nullptr) {
    PrintFileFailure(path, "cannot be saved: %s", std::strerror(errno));
    SetFileBusy(0);
    return 0;
  }
  // Cleared so that an older error is not reported for a short write that sets none; EIO stands in
  // then. The first cause is kept in its own variable because later calls may change errno.
  errno = 0;
  int cause = 0;
  if (std::fwrite(data, itemSize, count, f) != count) {
    cause = errno != 0 ? errno : EIO;
  } else if (win::commit(f) != 0) {
    // The bytes reach the disk before the new name does, so a power cut leaves the old file
    // or the new one, never an empty one.
    cause = errno;
  }
  // The file is closed after a failed write too, but the close's own error counts only when there
  // was none before.
  if (std::fclose(f) != 0 && cause == 0) cause = errno != 0 ? errno : EIO;
  if (cause == 0 && win::rename(temporary, path) != 0) cause = errno;
  if (cause == 0) {
    win::commitFolderOf(path);
    SetFileBusy(0);
    return 1;
  }
  PrintFileFailure(path, "cannot be saved: %s", std::strerror(cause));
  win::remove(temporary);
  SetFileBusy(0);
  return 0;
}

int ReadFileItem(const char* path, void* buffer, size_t size) {
  SetFileBusy(1);
  FILE* f = win::fopen(path, "rb");
  if (f == nullptr) {
    SetFileBusy(0);
    return 0;
  }
  // Asked for as one item of size bytes, so the result is 1 only if all of them came. A shorter
  // file fails, though part of buffer may be filled; a longer one is read up to size.
  size_t got = std::fread(buffer, size, 1, f);
  std::fclose(f);
  SetFileBusy(0);
  return got == 1 ? 1 : 0;
}

int ReadSystemDataFile(void* buffer, size_t size) {
  char path[MAX_PATH];
  if (!SystemDataFilePath(path, sizeof path)) return 0;
  return ReadFileItem(path, buffer, size);
}

bool SystemDataFilePath(char* out, size_t outSize) {
  return BuildBasePattern(out, outSize, nullptr, "system.opt");
}

// Gives -1 when the file cannot be opened or measured, which keeps 0 for an empty file.
long FileSizeOf(const char* path) {
  FILE* f = path != nullptr ? win::fopen(path, "rb") : nullptr;
  if (f == nullptr) return -1;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fclose(f);
  return size;
}

// Moves the file to the first free name: path.refused, then path.refused.2 and on to
// path.refused.999. Only a name already taken leads to the next number; another error ends the
// search. The caller's reason is printed in both outcomes, and the result tells whether the file
// was moved.
bool KeepRefusedFile(const char* path, const char* format, ...) {
  char why[200];
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(why, sizeof why, format, args);
  va_end(args);
  constexpr int kMostKept = 999;
  DWORD error = ERROR_ALREADY_EXISTS;
  for (int n = 1; n <= kMostKept && error == ERROR_ALREADY_EXISTS; ++n) {
    char kept[MAX_PATH + 16];
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, n == 1 ? ".refused" : ".refused.%d", n);
    if (!PathJoin(kept, sizeof kept, path, suffix)) break;
    if (MoveFileA(path, kept)) {
      const char* name = std::strrchr(kept, '\\');
      const char* slash = std::strrchr(kept, '/');
      // Either separator may come last, so the later of the two is used; both pointers lie in kept
      // and can be compared. With neither, the whole path is printed.
      if (name == nullptr || (slash != nullptr && slash > name)) name = slash;
      PrintFileFailure(path, "%s; refused and kept as %s", why, name != nullptr ? name + 1 : kept);
      return true;
    }
    error = GetLastError();
  }
  PrintFileFailure(path, "%s; refused, and it could not be kept aside", why);
  return false;
}

int MakeDirectory(const char* path) {
  return _mkdir(path);
}

bool DirectoryExists(const char* sub, const char* name) {
  char path[MAX_PATH];
  if (name == nullptr || !BuildBasePattern(path, sizeof path, sub, name)) return false;
  DWORD attributes = GetFileAttributesA(path);
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
  // test an absent path would count as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const char* sub, const char* name) {
  char path[MAX_PATH];
  if (name == nullptr || !BuildBasePattern(path, sizeof path, sub, name)) return false;
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int CountFilesByExtension(const char* sub, const char* extension) {
  char base[MAX_PATH];
  char pattern[MAX_PATH];
  if (GetBaseDirectory(base) == 0 ||
      !BuildExtensionPattern(pattern, sizeof pattern, base, sub, extension)) {
    return 0;
  }
  return CountPlainFiles(pattern);
}

int GetNthFileByExtension(int n, const char* sub, const char* extension, char* out,
                          size_t outSize) {
  // Emptied before the pattern is built, since a failure there returns without reaching
  // NthPlainFile.
  if (out != nullptr && outSize > 0) out[0] = '\0';
  char base[MAX_PATH];
  char pattern[MAX_PATH];
  if (GetBaseDirectory(base) == 0 ||
      !BuildExtensionPattern(pattern, sizeof pattern, base, sub, extension)) {
    return 0;
  }
  return NthPlainFile(pattern, n, out, outSize);
}

// Packs the names one after another, each with its terminator, and returns how many were stored:
// a.dat and bc.dat take 6 + 7 = 13 bytes.
int ListFilesByExtension(char* out, size_t outSize, const char* sub, const char* extension) {
  char base[MAX_PATH];
  char pattern[MAX_PATH];
  if (out == nullptr || GetBaseDirectory(base) == 0 ||
      !BuildExtensionPattern(pattern, sizeof pattern, base, sub, extension)) {
    return 0;
  }
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  size_t extensionLength = std::strlen(extension);
  if (extensionLength > 3) extensionLength = 3;
  size_t used = 0;
  int count = 0;
  do {
    if (!IsPlainFile(data)) continue;
    size_t stem = std::strcspn(data.cFileName, ".");
    size_t need = stem + 1 + extensionLength + 1;
    // A name without room is passed over and the search goes on, so a shorter one may still be
    // stored and the result can be lower than CountFilesByExtension.
    if (used + need > outSize) continue;
    std::memcpy(out + used, data.cFileName, stem);
    out[used + stem] = '.';
    std::memcpy(out + used + stem + 1, extension, extensionLength);
    out[used + stem + 1 + extensionLength] = '\0';
    used += need;
    ++count;
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return count;
}

int CountMusicFolderFiles(const char* extension) {
  char pattern[MAX_PATH];
  if (!BuildExtensionPattern(pattern, sizeof pattern, GetMusicArchiveFolder(), nullptr,
                             extension)) {
    return 0;
  }
  return CountPlainFiles(pattern);
}

// Numbers start at 0 and follow the order in which the search finds the files, so n must be below
// CountMusicFolderFiles for the same extension.
int GetNthMusicFolderFile(int n, const char* extension, char* out, size_t outSize) {
  if (out != nullptr && outSize > 0) out[0] = '\0';
  char pattern[MAX_PATH];
  if (!BuildExtensionPattern(pattern, sizeof pattern, GetMusicArchiveFolder(), nullptr,
                             extension)) {
    return 0;
  }
  return NthPlainFile(pattern, n, out, outSize);
}
