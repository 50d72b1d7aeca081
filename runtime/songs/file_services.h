// Small shared file services: the base folder, the file-busy flag the frame-skip rule reads,
// whole-file writes and reads, folder creation, and the searches that test, count, index and
// list files of the base folder or of the music-archive folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// Writes the working directory (at most 260 characters with the NUL) to `out`.
uint32_t GetBaseDirectory(char* out);

int SetFileBusy(int value);
int IsFileBusy();
void ResetFileServices();

// Writes `count` items through a temporary file in the same folder renamed over `path`, so a
// failed write never leaves a half-written file. 1 when at least one item was written.
int WriteWholeFile(const char* path, const void* data, size_t itemSize, size_t count);
// Reads one item of `size` bytes from the start of the file, busy flag around it; 1 when read.
int ReadFileItem(const char* path, void* buffer, size_t size);
int ReadSystemDataFile(void* buffer, size_t size);
// "system.opt" in the base folder; false when the path does not fit.
bool SystemDataFilePath(char* out, size_t outSize);
// The size of the file at `path`; -1 when it does not open.
long FileSizeOf(const char* path);

// Moves a file the game refused out of the way of the next save, so what the player had is
// never lost: renamed beside itself to "<name>.refused" (or ".refused.2", ".refused.3", ...,
// never over an earlier one). One line on standard error names the file, why it was refused
// (`format`) and where it went. False when it could not be moved (the line says so).
bool KeepRefusedFile(const char* path, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

int MakeDirectory(const char* path);
bool DirectoryExists(const char* sub, const char* name);
bool FileExists(const char* sub, const char* name);

// Searches of the base folder [+ "\" + sub] for "*." + extension; only plain files count.
int CountFilesByExtension(const char* sub, const char* extension);
// The n-th plain file (0 = first) of the search; its name goes to out. 0 and an empty out
// when there are fewer.
int GetNthFileByExtension(int n, const char* sub, const char* extension, char* out, size_t outSize);
// Name list of the matching plain files: each name up to its first "." plus "." and the
// first three characters of the extension, NUL-ended. Names that would not fit in outSize
// are left out; the result counts the names written.
int ListFilesByExtension(char* out, size_t outSize, const char* sub, const char* extension);

int CountMusicFolderFiles(const char* extension);
int GetNthMusicFolderFile(int n, const char* extension, char* out, size_t outSize);

// out = the parts one after the other when that fits in outSize (with the NUL); false
// otherwise, out then empty. `out` may be one of the parts.
bool PathJoinParts(char* out, size_t outSize, std::initializer_list<const char*> parts);
template <typename... Parts>
bool PathJoin(char* out, size_t outSize, const Parts*... parts) {
  return PathJoinParts(out, outSize, {parts...});
}
