/*
 * Provides Windows file calls, and a few C library ones, on top of POSIX. Paths first go through
 * win::ToHostPath, which turns backslashes around and finds existing names regardless of case.
 * Open files and directory searches become objects behind handles, and each later call looks its
 * handle up by kind. The Win32 calls report failures through SetLastError, the C-style ones
 * through their return value and errno. SetWriteFault sets shared state that makes some of the
 * writing calls fail as on a read-only or full disk. ReadFileEx reads at once but queues its
 * completion, which runs when the same thread makes an alertable SleepEx call.
 */
#include "platform/win_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win_handles.h"

namespace {

// Takes errno as an argument, so callers must pass it before another call can change it. Values
// without a case become ERROR_INVALID_PARAMETER.
DWORD ErrorFromErrno(int e) {
  switch (e) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

// Looks in `dir` for an entry whose name equals `name` ignoring case; fills `found`.
bool FindEntryIgnoringCase(const std::string& dir, const std::string& name, std::string& found) {
  // An empty directory part means the current directory.
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  bool ok = false;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      // Each inexact match replaces the one before. If several case variants exist and none is
      // exact, the last one the directory lists is used.
      found = e->d_name;
      ok = true;
      // An exact match wins over a case variant; keep looking only while inexact.
      if (found == name) break;
    }
  }
  closedir(d);
  return ok;
}

// Owns its descriptor: destroying the object closes the file.
struct FileObject : win::HandleObject {
  FileObject() : HandleObject(win::HandleKind::File) {}
  ~FileObject() override {
    if (fd >= 0) close(fd);
  }
  int fd = -1;
  bool overlapped = false;
};

struct FindEntry {
  std::string name;
  DWORD attributes;
  uint64_t size;
};

// Holds the full result of a search, taken when it began, so later changes in the directory do not
// disturb the walk. `next` is the entry the following FindNextFileA returns.
struct FindObject : win::HandleObject {
  FindObject() : HandleObject(win::HandleKind::Find) {}
  std::vector<FindEntry> entries;
  size_t next = 0;
};

// Windows wildcard match: '*' any run, '?' one character; letters compare without case.
bool WildcardMatch(const char* pattern, const char* name) {
  // Remember the last '*' and the place in the name where its run ends. On a mismatch the run
  // grows by one character and matching resumes after the star. For "*.sav" and "a.b.sav", the
  // first '.' matches but 's' meets 'b', so the star grows until ".sav" lines up with the end.
  const char* starP = nullptr;
  const char* starN = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      starP = pattern++;
      starN = name;
    } else if (*pattern == '?' ||
               (*pattern != '\0' && std::tolower(static_cast<unsigned char>(*pattern)) ==
                                        std::tolower(static_cast<unsigned char>(*name)))) {
      ++pattern;
      ++name;
    } else if (starP != nullptr) {
      pattern = starP + 1;
      name = ++starN;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  // "name.*" also matches "name" on Windows.
  if (pattern[0] == '.' && pattern[1] == '*' && pattern[2] == '\0') return true;
  // The name is used up, so the pattern must be too: "ab" does not match the name "a".
  return *pattern == '\0';
}

void FillFindData(const FindEntry& e, LPWIN32_FIND_DATAA data) {
  // Fields not set below, the file times among them, read as zero.
  std::memset(data, 0, sizeof(*data));
  data->dwFileAttributes = e.attributes;
  // The size is split into halves: 5 GiB is 0x140000000, so the high part is 1 and the low part
  // 0x40000000.
  data->nFileSizeLow = static_cast<DWORD>(e.size & 0xFFFFFFFFu);
  data->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
  // Copies without a length check, so names must be shorter than MAX_PATH. FindFirstFileA ensures
  // that by keeping only names that pass IsValidWindowsName.
  std::memcpy(data->cFileName, e.name.c_str(), e.name.size() + 1);
}

DWORD AttributesOf(const struct stat& st, const char* hostPath) {
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  // Asks whether this process may write, which takes ownership and read-only mounts into account
  // as well as the permission bits.
  if (access(hostPath, W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

// Kept only so that SetErrorMode can return the previous value.
std::atomic<UINT> errorMode{0};

}  // namespace

namespace win {

// Judges a single name, not a path: separators are refused along with the other reserved
// characters, control characters, "." and "..", and a trailing dot or space. With MAX_PATH at 260,
// the longest accepted name has 259 bytes, leaving room for the terminator.
bool IsValidWindowsName(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  size_t n = 0;
  for (const char* p = name; *p != '\0'; ++p, ++n) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || std::strchr("\\/:*?\"<>|", c) != nullptr) return false;
  }
  char last = name[n - 1];
  return last != '.' && last != ' ' && n < MAX_PATH;
}

// Builds the host path one component at a time, preferring the exact spelling and then an entry
// that differs only in case. With a directory "save" on disk, "SAVE\new.dat" becomes
// "save/new.dat"; a missing last part keeps the caller's spelling, so the path also serves for
// creating files. Returns false for null arguments, a ".." component or a result that does not
// fit.
bool ToHostPath(const char* winPath, char* out, size_t outSize) {
  if (winPath == nullptr || out == nullptr || outSize == 0) return false;
  std::string result;
  const char* p = winPath;
  // Only a leading forward slash makes the result absolute. A leading backslash is skipped like
  // any separator, so "\a" becomes "a".
  if (*p == '/') {
    result = "/";
    ++p;
  }
  // Once a component is missing nothing below it can exist, so the remaining ones are appended as
  // spelled, without searching.
  bool parentExists = true;
  while (*p != '\0') {
    while (*p == '\\' || *p == '/') ++p;
    if (*p == '\0') break;
    const char* start = p;
    while (*p != '\0' && *p != '\\' && *p != '/') ++p;
    std::string component(start, p);
    if (component == ".") continue;
    if (component == "..") return false;
    std::string dir = result;
    std::string candidate =
        result.empty() || result.back() == '/' ? result + component : result + "/" + component;
    if (parentExists) {
      struct stat st;
      // lstat looks at the entry itself, so a symbolic link counts as present even when its target
      // is gone.
      if (lstat(candidate.c_str(), &st) != 0) {
        std::string found;
        if (FindEntryIgnoringCase(dir, component, found)) {
          candidate = dir.empty() || dir.back() == '/' ? dir + found : dir + "/" + found;
        } else {
          parentExists = false;
        }
      }
    }
    result = candidate;
  }
  // With no components left, as for "" or ".", the path means the current directory.
  if (result.empty()) result.push_back('.');
  // The extra byte is for the terminator; a path that is too long is refused, not cut short.
  if (result.size() + 1 > outSize) return false;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return true;
}

namespace {

// Process-wide and without a lock, so SetWriteFault should not run while another thread is using
// these calls.
WriteFault writeFault = WriteFault::None;
// Bytes the full disk still takes. Streams opened under that fault all draw on this one count.
size_t diskRoom = 0;

// 'w', 'a' and '+' are the mode letters that permit writing, so "r+" counts and "rb" does not.
bool OpensForWriting(const char* mode) {
  return std::strpbrk(mode, "wa+") != nullptr;
}

// A file on a disk that fills up: writes pass through until the room is used.
ssize_t FullDiskWrite(void* cookie, const char* buffer, size_t size) {
  // With 10 bytes of room, a write of 16 passes on 10, leaves none, sets ENOSPC and returns 10.
  // The short count is what tells stdio that the write failed.
  const size_t n = size < diskRoom ? size : diskRoom;
  const size_t written = n > 0 ? std::fwrite(buffer, 1, n, static_cast<FILE*>(cookie)) : 0;
  diskRoom -= written;
  if (written < size) errno = ENOSPC;
  return static_cast<ssize_t>(written);
}
ssize_t FullDiskRead(void* cookie, char* buffer, size_t size) {
  return static_cast<ssize_t>(std::fread(buffer, 1, size, static_cast<FILE*>(cookie)));
}
// A cookie stream's seek has to store the resulting position back through `offset`, so it is read
// from the inner file after the move.
int FullDiskSeek(void* cookie, off64_t* offset, int whence) {
  FILE* f = static_cast<FILE*>(cookie);
  if (fseeko(f, *offset, whence) != 0) return -1;
  *offset = ftello(f);
  return 0;
}
int FullDiskClose(void* cookie) {
  return std::fclose(static_cast<FILE*>(cookie));
}

// Takes over `f`: closing the returned stream closes it through FullDiskClose, and it is closed
// here if the wrapping fails. The caller is left with one stream to close, or none.
FILE* OnFullDisk(FILE* f) {
  if (f == nullptr) return nullptr;
  cookie_io_functions_t io = {FullDiskRead, FullDiskWrite, FullDiskSeek, FullDiskClose};
  // Unbuffered, so each write meets the full disk at once, as the caller makes it.
  FILE* wrapped = fopencookie(f, "r+", io);
  if (wrapped == nullptr) {
    std::fclose(f);
    return nullptr;
  }
  setvbuf(wrapped, nullptr, _IONBF, 0);
  return wrapped;
}

}  // namespace

// The fault is looked at when a file is opened, so a stream opened earlier keeps its behaviour. A
// new room, however, applies at once to full-disk streams that are already open.
void SetWriteFault(WriteFault fault, size_t room) {
  writeFault = fault;
  diskRoom = room;
}

// Inside this namespace a plain fopen is this function, so the C library's is called as ::fopen. A
// path that cannot be converted reports ENOENT.
FILE* fopen(const char* path, const char* mode) {
  char hostPath[4096];
  if (mode == nullptr || !ToHostPath(path, hostPath, sizeof(hostPath))) {
    errno = ENOENT;
    return nullptr;
  }
  // Text and binary mode are the same here.
  char hostMode[8];
  size_t n = 0;
  // "rt" becomes "r". Copying stops at seven characters, which leaves room for the terminator.
  for (const char* m = mode; *m != '\0' && n + 1 < sizeof(hostMode); ++m) {
    if (*m != 't') hostMode[n++] = *m;
  }
  hostMode[n] = '\0';
  struct stat st;
  // The C library would open a directory for reading and fail only on the first read, so it is
  // refused up front.
  if (stat(hostPath, &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return nullptr;
  }
  if (writeFault != WriteFault::None && OpensForWriting(hostMode)) {
    if (writeFault == WriteFault::ReadOnly) {
      errno = EROFS;
      return nullptr;
    }
    return OnFullDisk(::fopen(hostPath, hostMode));
  }
  return ::fopen(hostPath, hostMode);
}

int remove(const char* path) {
  char hostPath[4096];
  if (!ToHostPath(path, hostPath, sizeof(hostPath))) return -1;
  if (writeFault == WriteFault::ReadOnly) {
    errno = EROFS;
    return -1;
  }
  // unlink handles files only; a directory makes this fail, where the C library's remove would
  // delete an empty one.
  return ::unlink(hostPath);
}

int rename(const char* from, const char* to) {
  char hostFrom[4096];
  char hostTo[4096];
  if (!ToHostPath(from, hostFrom, sizeof(hostFrom)) || !ToHostPath(to, hostTo, sizeof(hostTo))) {
    return -1;
  }
  if (writeFault == WriteFault::ReadOnly) {
    errno = EROFS;
    return -1;
  }
  // An existing file at the target is replaced, unlike in MoveFileA. This suits writing a new
  // version beside the old one and swapping it in.
  return ::rename(hostFrom, hostTo);
}

// Pushes a stream's data all the way to the disk. The flush must come first: fsync covers only
// what the kernel has, not what still sits in the stdio buffer.
int commit(FILE* stream) {
  if (stream == nullptr) {
    errno = EBADF;
    return -1;
  }
  if (std::fflush(stream) != 0) return -1;
  // A stream with no descriptor of its own (the full-disk fault's) has nothing more to keep.
  const int fd = fileno(stream);
  return fd < 0 ? 0 : fsync(fd);
}

// A created or renamed file's name lives in its directory, so syncing the file does not by itself
// keep the name after a power loss. Call this after the create or rename.
int commitFolderOf(const char* path) {
  char hostPath[4096];
  if (!ToHostPath(path, hostPath, sizeof(hostPath))) {
    errno = ENAMETOOLONG;
    return -1;
  }
  // Cuts the path down to its directory: "save/a.dat" gives "save" and "a.dat" gives ".". For
  // "/a.dat" the slash itself has to stay, as an empty path would not open.
  char* slash = std::strrchr(hostPath, '/');
  if (slash == nullptr) {
    std::strcpy(hostPath, ".");
  } else if (slash == hostPath) {
    slash[1] = '\0';
  } else {
    *slash = '\0';
  }
  const int fd = ::open(hostPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int result = fsync(fd);
  // close may overwrite errno, so the result of fsync is kept across it.
  const int cause = errno;
  ::close(fd);
  errno = cause;
  return result;
}

int _access(const char* path, int mode) {
  char hostPath[4096];
  if (!ToHostPath(path, hostPath, sizeof(hostPath))) return -1;
  // F_OK is 0, so mode 0 asks only whether the path exists; 2 adds writing, 4 reading and 6 both.
  int flags = F_OK;
  if (mode & 2) flags |= W_OK;
  if (mode & 4) flags |= R_OK;
  return ::access(hostPath, flags);
}

}  // namespace win

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  char cwd[4096];
  if (getcwd(cwd, sizeof(cwd)) == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  size_t n = std::strlen(cwd);
  // The two results count differently. For "/tmp" a missing or short buffer returns 5, the size
  // needed with the terminator, while a successful copy returns 4.
  if (buffer == nullptr || bufferLength < n + 1) return static_cast<DWORD>(n + 1);
  std::memcpy(buffer, cwd, n + 1);
  return static_cast<DWORD>(n);
}

BOOL CreateDirectoryA(LPCSTR path, void*) {
  char hostPath[4096];
  if (!win::ToHostPath(path, hostPath, sizeof(hostPath))) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // Creates the last component only, so its parent must already exist. The umask may narrow the
  // 0755.
  if (mkdir(hostPath, 0755) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

int _mkdir(const char* path) {
  char hostPath[4096];
  if (!win::ToHostPath(path, hostPath, sizeof(hostPath))) {
    errno = ENOENT;
    return -1;
  }
  return mkdir(hostPath, 0755);
}

// Never replaces an existing target: the move fails and both files stay as they were.
BOOL MoveFileA(LPCSTR from, LPCSTR to) {
  char hostFrom[4096];
  char hostTo[4096];
  if (!win::ToHostPath(from, hostFrom, sizeof(hostFrom)) ||
      !win::ToHostPath(to, hostTo, sizeof(hostTo))) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (win::writeFault == win::WriteFault::ReadOnly) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The test for an existing target and the rename are one step, so no other process can create
  // the target in between.
  int result = renameat2(AT_FDCWD, hostFrom, AT_FDCWD, hostTo, RENAME_NOREPLACE);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the no-replace rename: a second name, then the first removed.
    result = link(hostFrom, hostTo);
    // link also refuses an existing target. The old name is removed only after the new one is in
    // place, so a failed link leaves the file where it was.
    if (result == 0) unlink(hostFrom);
  }
  if (result != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileA(LPCSTR path) {
  char hostPath[4096];
  struct stat st;
  // lstat, because unlink removes a link and not its target; a link to a directory can therefore
  // be deleted.
  if (!win::ToHostPath(path, hostPath, sizeof(hostPath)) || lstat(hostPath, &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(hostPath) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR path) {
  char hostPath[4096];
  struct stat st;
  if (!win::ToHostPath(path, hostPath, sizeof(hostPath)) || stat(hostPath, &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(st, hostPath);
}

UINT SetErrorMode(UINT mode) {
  return errorMode.exchange(mode);
}

// Splits the pattern at its last separator, so wildcards work only in the final part: "save\*.dat"
// searches "save" for "*.dat". All matches are collected and sorted here, and the first is
// returned along with the handle.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  if (pattern == nullptr || data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string whole(pattern);
  size_t cut = whole.find_last_of("\\/");
  // The separator stays on the directory part, so "/a*" searches "/" and is not taken for a bare
  // name in the current directory.
  std::string dirPart = cut == std::string::npos ? std::string() : whole.substr(0, cut + 1);
  std::string namePart = cut == std::string::npos ? whole : whole.substr(cut + 1);
  char hostDir[4096];
  if (namePart.empty() ||
      !win::ToHostPath(dirPart.empty() ? "." : dirPart.c_str(), hostDir, sizeof(hostDir))) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  DIR* d = opendir(hostDir);
  if (d == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto* find = new FindObject();
  while (dirent* e = readdir(d)) {
    // Only names Windows allows: a listed name can never add a path component.
    if (!win::IsValidWindowsName(e->d_name) || !WildcardMatch(namePart.c_str(), e->d_name)) {
      continue;
    }
    std::string full = std::string(hostDir) + "/" + e->d_name;
    struct stat st;
    // Skips an entry that vanished after it was listed, or a link whose target is missing.
    if (stat(full.c_str(), &st) != 0) continue;
    find->entries.push_back(
        {e->d_name, AttributesOf(st, full.c_str()), static_cast<uint64_t>(st.st_size)});
  }
  closedir(d);
  // Directory order depends on the file system, so sorting makes results repeatable. Names that
  // differ only in case are ordered by their bytes, "A.sav" before "a.sav".
  std::sort(find->entries.begin(), find->entries.end(), [](const FindEntry& a, const FindEntry& b) {
    int c = strcasecmp(a.name.c_str(), b.name.c_str());
    return c != 0 ? c < 0 : a.name < b.name;
  });
  if (find->entries.empty()) {
    // Not registered yet, so no handle owns the object and it must be freed here.
    delete find;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  FillFindData(find->entries[0], data);
  // Entry 0 has just been delivered.
  find->next = 1;
  return win::RegisterHandle(find);
}

BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data) {
  auto* find = static_cast<FindObject*>(win::LookupHandle(handle, win::HandleKind::Find));
  if (find == nullptr || data == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The position stays at the end, so further calls keep answering ERROR_NO_MORE_FILES until the
  // handle is closed.
  if (find->next >= find->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  FillFindData(find->entries[find->next++], data);
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  if (!win::ReleaseHandle(handle, win::HandleKind::Find)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// The share mode, security attributes and template are accepted but ignored.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD, void*, DWORD creation, DWORD flags, HANDLE) {
  char hostPath[4096];
  if (!win::ToHostPath(path, hostPath, sizeof(hostPath))) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  int oflags = O_CLOEXEC;
  bool read = (access & GENERIC_READ) != 0;
  bool write = (access & GENERIC_WRITE) != 0;
  // Without either access bit the file is opened for reading.
  oflags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  switch (creation) {
    case CREATE_NEW:
      // O_EXCL makes the open fail if the file exists, in one step with creating it.
      oflags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      oflags |= O_CREAT | O_TRUNC;
      break;
    case OPEN_ALWAYS:
      oflags |= O_CREAT;
      break;
    case OPEN_EXISTING:
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  struct stat st;
  // POSIX would open a directory for reading, so it has to be refused explicitly.
  if (stat(hostPath, &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  int fd = open(hostPath, oflags, 0644);
  if (fd < 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // From here the object owns the descriptor; the handle must be released with CloseHandle for the
  // file to close.
  auto* file = new FileObject();
  file->fd = fd;
  file->overlapped = (flags & FILE_FLAG_OVERLAPPED) != 0;
  return win::RegisterHandle(file);
}

namespace {

// Reads up to `size` bytes at `offset` (or at the file position when offset < 0).
bool ReadAll(int fd, void* buffer, DWORD size, int64_t offset, DWORD* got) {
  // Loops because one read may return less than asked. Reaching the end is a success with a
  // smaller count: 64 bytes wanted at offset 80 of a 100-byte file give 20. With an offset, pread
  // leaves the file position alone.
  DWORD total = 0;
  auto* dst = static_cast<char*>(buffer);
  while (total < size) {
    ssize_t n = offset >= 0 ? pread(fd, dst + total, size - total, offset + total)
                            : ::read(fd, dst + total, size - total);
    if (n < 0) {
      // A signal interrupted the read before any data arrived, so it is tried again.
      if (errno == EINTR) continue;
      *got = total;
      return false;
    }
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  *got = total;
  return true;
}

// The outcome of a read that is already done, waiting for its routine to be called.
struct PendingCompletion {
  LPOVERLAPPED_COMPLETION_ROUTINE routine;
  DWORD error;
  DWORD bytes;
  LPOVERLAPPED overlapped;
};
// Windows calls a completion routine on the thread that issued the read. One queue per thread
// gives the same and needs no lock.
thread_local std::vector<PendingCompletion> pendingCompletions;

}  // namespace

// Finishes the read before returning, even with an OVERLAPPED, which serves only to give the
// offset. At the end of the file it returns TRUE with a count of 0.
BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
  auto* file = static_cast<FileObject*>(win::LookupHandle(handle, win::HandleKind::File));
  if (read != nullptr) *read = 0;
  if (file == nullptr || (buffer == nullptr && toRead > 0)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  int64_t offset = -1;
  if (overlapped != nullptr) {
    // OffsetHigh counts units of 4 GiB: a high part of 1 with a low part of 16 is byte 4294967312.
    offset = (static_cast<int64_t>(overlapped->OffsetHigh) << 32) | overlapped->Offset;
  }
  DWORD got = 0;
  bool ok = ReadAll(file->fd, buffer, toRead, offset, &got);
  if (read != nullptr) *read = got;
  if (!ok) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

// The buffer is filled before this returns, yet the caller learns the result only from the
// completion routine. A failed read also returns TRUE and passes its error there. The OVERLAPPED
// must stay alive until then, as its pointer is queued.
BOOL ReadFileEx(HANDLE handle, LPVOID buffer, DWORD toRead, LPOVERLAPPED overlapped,
                LPOVERLAPPED_COMPLETION_ROUTINE completion) {
  auto* file = static_cast<FileObject*>(win::LookupHandle(handle, win::HandleKind::File));
  if (file == nullptr || overlapped == nullptr || completion == nullptr ||
      (buffer == nullptr && toRead > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t offset = (static_cast<int64_t>(overlapped->OffsetHigh) << 32) | overlapped->Offset;
  DWORD got = 0;
  bool ok = ReadAll(file->fd, buffer, toRead, offset, &got);
  // A read that stops at the end of the file completes with what it got, as on Windows.
  pendingCompletions.push_back({completion, ok ? 0u : ErrorFromErrno(errno), got, overlapped});
  return TRUE;
}

DWORD SleepEx(DWORD ms, BOOL alertable) {
  if (alertable && !pendingCompletions.empty()) {
    std::vector<PendingCompletion> run;
    // Emptied before any routine runs, because a routine may call ReadFileEx and add to the queue.
    // Such new entries wait for the next alertable SleepEx.
    run.swap(pendingCompletions);
    for (const PendingCompletion& c : run) c.routine(c.error, c.bytes, c.overlapped);
    // Having run completions, it returns without sleeping, so callers that want the full delay
    // must call again.
    return WAIT_IO_COMPLETION;
  }
  // Nothing can complete while we wait, so an endless alertable wait returns at once.
  if (ms != INFINITE && ms > 0) usleep(static_cast<useconds_t>(ms) * 1000u);
  return 0;
}

// Writes at the file position, since the OVERLAPPED is ignored, and loops because one write may
// take only part of the data.
BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED) {
  auto* file = static_cast<FileObject*>(win::LookupHandle(handle, win::HandleKind::File));
  if (written != nullptr) *written = 0;
  if (file == nullptr || (buffer == nullptr && toWrite > 0)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DWORD total = 0;
  auto* src = static_cast<const char*>(buffer);
  while (total < toWrite) {
    ssize_t n = ::write(file->fd, src + total, toWrite - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetLastError(ErrorFromErrno(errno));
      // Bytes written before the failure are in the file, so the caller is told how many.
      if (written != nullptr) *written = total;
      return FALSE;
    }
    total += static_cast<DWORD>(n);
  }
  if (written != nullptr) *written = total;
  return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD method) {
  auto* file = static_cast<FileObject*>(win::LookupHandle(handle, win::HandleKind::File));
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_SET_FILE_POINTER;
  }
  // With a high part, the two halves form one signed 64-bit distance: high -1 and low 0xFFFFFFF0
  // make -16. The unsigned casts stop the low half's sign from spilling into the high half.
  // Without it, `distance` alone is signed.
  int64_t move = distanceHigh != nullptr
                     ? static_cast<int64_t>(
                           (static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                           static_cast<uint32_t>(distance))
                     : distance;
  // A method other than FILE_CURRENT or FILE_END counts from the start.
  int whence = method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : SEEK_SET;
  off_t pos = lseek(file->fd, move, whence);
  if (pos < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(pos) >> 32);
  return static_cast<DWORD>(pos & 0xFFFFFFFF);
}

DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
  auto* file = static_cast<FileObject*>(win::LookupHandle(handle, win::HandleKind::File));
  struct stat st;
  // fstat reads the size without moving the file position.
  if (file == nullptr || fstat(file->fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0xFFFFFFFFu;
  }
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
  return static_cast<DWORD>(st.st_size & 0xFFFFFFFF);
}

// The caller does not say what the handle is, so each kind is tried in turn. Find handles are not
// among them and need FindClose.
BOOL CloseHandle(HANDLE handle) {
  for (win::HandleKind kind :
       {win::HandleKind::File, win::HandleKind::Mutex, win::HandleKind::Thread}) {
    if (win::ReleaseHandle(handle, kind)) return TRUE;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
