// Win32 files and folders over the host's file system. The game builds Windows paths
// ("data\music\abcd\records.rec"); every call here turns "\" into "/" and, as on Windows,
// finds an existing file or folder whatever the case of its name.
#pragma once

#include <cstdio>

#include "platform/win_types.h"

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu

#define SEM_FAILCRITICALERRORS 0x0001u
#define SEM_NOOPENFILEERRORBOX 0x8000u

#define WAIT_IO_COMPLETION 0x000000C0u

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

struct OVERLAPPED {
  uintptr_t Internal;
  uintptr_t InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;  // free for the caller's use with ReadFileEx
};
typedef OVERLAPPED* LPOVERLAPPED;
typedef void (*LPOVERLAPPED_COMPLETION_ROUTINE)(DWORD errorCode, DWORD bytesTransferred,
                                                LPOVERLAPPED overlapped);

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
BOOL CreateDirectoryA(LPCSTR path, void* securityAttributes);
BOOL DeleteFileA(LPCSTR path);
// Renames a file; as on Windows it fails (ERROR_ALREADY_EXISTS) when `to` exists, and never
// replaces it.
BOOL MoveFileA(LPCSTR from, LPCSTR to);
DWORD GetFileAttributesA(LPCSTR path);
UINT SetErrorMode(UINT mode);

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data);
BOOL FindClose(HANDLE find);

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, void* securityAttributes,
                   DWORD creation, DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
// Reads at the overlapped record's offset; the completion routine runs in the calling
// thread's next alertable SleepEx.
BOOL ReadFileEx(HANDLE file, LPVOID buffer, DWORD toRead, LPOVERLAPPED overlapped,
                LPOVERLAPPED_COMPLETION_ROUTINE completion);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
               LPOVERLAPPED overlapped);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
DWORD SleepEx(DWORD ms, BOOL alertable);

int _mkdir(const char* path);

namespace win {

// The C runtime's path-taking calls, taking Windows paths.
FILE* fopen(const char* path, const char* mode);
int remove(const char* path);
int rename(const char* from, const char* to);
// 0 when the path exists (mode 0) or is accessible as asked (2 write, 4 read, 6 both).
int _access(const char* path, int mode);
// Writes the stream's buffered bytes and has the disk keep them, as the Windows runtime's
// fflush with _commit does: 0, or -1 with errno set.
int commit(FILE* stream);
// Has the disk keep the entries of the folder that holds `path`, so a rename into it lasts
// through a power cut (Windows' journal does this by itself): 0, or -1 with errno set.
int commitFolderOf(const char* path);

// Turns a Windows path into the host path that names it: "\" becomes "/", each existing
// component is matched whatever its case, "." and ".." components are refused, and a
// leading "\" is taken relative to the working directory. False when the result does not
// fit or the path is refused.
bool ToHostPath(const char* winPath, char* out, size_t outSize);

// A write fault the tests put in. ReadOnly: opening a file for writing, renaming and removing
// fail as in a read-only folder. DiskFull: files open for writing as usual, but only `room`
// bytes in all reach the disk; further writes fail as on a full disk. None is the normal state.
enum class WriteFault { None, ReadOnly, DiskFull };
void SetWriteFault(WriteFault fault, size_t room = 0);

// True when `name` could be a file name on Windows: no control characters, none of
// \ / : * ? " < > |, not "." or "..", no trailing dot or space.
bool IsValidWindowsName(const char* name);

}  // namespace win
