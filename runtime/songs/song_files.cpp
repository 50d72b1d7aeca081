/*
 * Finds, reads, writes and renames the files that belong to songs: user charts, song records,
 * nonstop courses and the data files of song packs. Chart saves and loads go in two steps through
 * one shared staging record, a call that sets the names and buffer and then one that does the file
 * work. Names are checked before they go into a path, so a name cannot lead to another folder.
 * Pack files stay open in a table indexed by pack id from OpenPackDataFiles until
 * ClosePackDataFiles, and entry reads go through that table.
 */
#include "runtime/songs/song_files.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "overlays/nonstop_order.h"
#include "platform/windows.h"
#include "practice/user_chart_file.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/song_table.h"

char UserChartNameTable[kUserChartNameTableSlots][kUserChartNameSlotSize];
PackDataFileRecord* PackDataFiles[kSongPackSlotCount];

namespace {

// Chart files that belong to the song itself; a folder's other .ssq files count as user charts.
// The names must stay in lower case, because the name to test is lowered before it is compared.
constexpr const char* kStandardChartNames[12] = {
    "basic.ssq",  "trick.ssq",  "maniac.ssq",  "6basic.ssq", "6trick.ssq", "6maniac.ssq",
    "8basic.ssq", "8trick.ssq", "8maniac.ssq", "battle.ssq", "timing.ssq", "per.ssq"};
// Length with extension, as in "abcdefgh.ssq": eight characters, the dot and three more.
constexpr size_t kUserChartNameMax = 12;
constexpr size_t kChartNameMax = 64;

// Chart staging: the save path and source, the load's names and destination.
struct ChartStaging {
  // An empty path means that no save is staged.
  char savePath[MAX_PATH];
  // The pointer is kept, not the bytes, so the caller's buffer must stay valid until
  // WriteChartFile has run.
  const void* saveSource;
  size_t saveSize;
  char loadName[kChartNameMax + 1];
  char loadShortName[kSongShortNameMaxLength + 1];
  void* loadDestination;
  size_t loadDestinationSize;
};
ChartStaging staging;
int openPackFiles = 0;

bool IsShortName(const char* shortName) {
  if (shortName == nullptr) return false;
  // Looks one character past the limit, so a name that is too long shows as too long without being
  // read to its end.
  size_t len = strnlen(shortName, kSongShortNameMaxLength + 1);
  return len >= 1 && len <= kSongShortNameMaxLength && win::IsValidWindowsName(shortName);
}

// "data\music\<short name>\<chart name>.ssq"; false when a name could add a path component.
bool BuildChartPath(char* out, size_t outSize, const char* shortName, const char* chartName) {
  if (!IsShortName(shortName) || chartName == nullptr) return false;
  char file[MAX_PATH];
  // The check is made on the name with its extension, since that is the file name the system will
  // see.
  if (!PathJoin(file, sizeof file, chartName, ".ssq") || !win::IsValidWindowsName(file)) {
    return false;
  }
  return PathJoin(out, outSize, "data\\music\\", shortName, "\\", file);
}

bool IsStandardChartName(const char* name) {
  char lower[MAX_PATH];
  size_t len = strnlen(name, sizeof lower - 1);
  for (size_t i = 0; i < len; ++i) {
    // The cast matters: tolower is undefined for the negative values a plain char can hold.
    lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  }
  lower[len] = '\0';
  for (const char* standard : kStandardChartNames) {
    if (std::strcmp(lower, standard) == 0) return true;
  }
  return false;
}

// Calls visit(name) for each user chart of the song's folder, in listing order, until it
// returns false.
template <typename Visit>
void ForEachUserChart(const char* shortName, Visit visit) {
  if (!IsShortName(shortName)) return;
  char pattern[MAX_PATH];
  if (!PathJoin(pattern, sizeof pattern, MusicFolderPath, "\\", shortName, "\\*.ssq")) return;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // In a do-while loop `continue` still runs the condition, so passing over a file moves on to
    // the next one.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    if (IsStandardChartName(data.cFileName)) continue;
    if (strnlen(data.cFileName, kUserChartNameMax + 1) > kUserChartNameMax) continue;
    if (!visit(data.cFileName)) break;
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

// Reads the file whole, at most capacity bytes; the file's size goes to *fileSize. Returns the
// bytes read, 0 when the file does not open or cannot be read.
size_t ReadFileBounded(const char* path, void* destination, size_t capacity, long* fileSize) {
  *fileSize = -1;
  if (destination == nullptr) return 0;
  // From here on every way out has to clear the flag again.
  SetFileBusy(1);
  FILE* f = win::fopen(path, "rb");
  if (f == nullptr) {
    SetFileBusy(0);
    return 0;
  }
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  size_t got = 0;
  if (size > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
    // A file larger than the buffer is cut to the buffer. The caller can tell by comparing the
    // result with *fileSize.
    size_t want = static_cast<size_t>(size) < capacity ? static_cast<size_t>(size) : capacity;
    got = std::fread(destination, 1, want, f);
    // A short read counts as a failure, so a partly filled buffer is not reported as data.
    if (got != want) got = 0;
  }
  std::fclose(f);
  SetFileBusy(0);
  *fileSize = size;
  return got;
}

// Passes over records whose file did not open, so a caller that gets a record can read from its
// file.
PackDataFileRecord* FindPackFile(int packId) {
  for (PackDataFileRecord* record : PackDataFiles) {
    if (record != nullptr && record->file != nullptr && record->id == packId) return record;
  }
  return nullptr;
}

}  // namespace

int ListUserCharts(const char* shortName, char* out, size_t outSize) {
  int count = 0;
  size_t used = 0;
  if (out == nullptr) return 0;
  ForEachUserChart(shortName, [&](const char* name) {
    size_t len = std::strlen(name);
    // A name that does not fit is left out and the listing goes on, so a shorter one later may
    // still be added.
    if (used + len + 1 <= outSize) {
      std::memcpy(out + used, name, len + 1);
      used += len + 1;
      ++count;
    }
    return true;
  });
  return count;
}

// Packs the charts of all songs into one table and notes in each song where its run starts. If the
// first song has 3 charts and the second 2, they get first 0, count 3 and first 3, count 2. The
// result is the number of songs gone through, not of charts.
int ListAllUserCharts(char (*table)[kUserChartNameSlotSize], int tableSlots, int maximum) {
  int total = 0;
  int scanned = 0;
  for (SongRecord* song : SongTable.songs) {
    if (song == nullptr) continue;
    int count = 0;
    ForEachUserChart(song->shortName, [&](const char* name) {
      // Ends this song's scan only. Once the table is full, the songs that follow get a count of
      // 0.
      if (count >= maximum || total + count >= tableSlots) return false;
      std::memcpy(table[total + count], name, std::strlen(name) + 1);
      ++count;
      return true;
    });
    song->userChartCount = static_cast<uint16_t>(count);
    song->userChartFirst = static_cast<uint16_t>(total);
    total += count;
    ++scanned;
  }
  return scanned;
}

int ListSongUserChartsWithInfo(const SongRecord* song, int kind, char (*slots)[kChartNameSlotSize],
                               int first, int maximum) {
  if (song == nullptr || slots == nullptr) return 0;
  int listed = 0;
  int added = 0;
  ForEachUserChart(song->shortName, [&](const char* name) {
    // Counts each chart looked at, whatever its kind. With first 0 and maximum 5, at most 4 charts
    // are opened and the names land in slots 1 to 4.
    if (listed >= maximum - 1) return false;
    ++listed;
    char path[MAX_PATH];
    if (!PathJoin(path, sizeof path, MusicFolderPath, "\\", song->shortName, "\\", name)) {
      return true;
    }
    uint8_t bytes[kUserChartHeaderSize];
    SetFileBusy(1);
    FILE* f = win::fopen(path, "rb");
    size_t got = 0;
    if (f != nullptr) {
      got = std::fread(bytes, 1, sizeof bytes, f);
      std::fclose(f);
    }
    SetFileBusy(0);
    UserChartHeader header;
    if (!ReadUserChartHeader(bytes, got, &header) || header.kind != kind) return true;
    size_t stem = std::strlen(name);
    // Drops the extension in any case, so "Mine.SSQ" is listed as "Mine".
    if (stem >= 4 && strcasecmp(name + stem - 4, ".ssq") == 0) stem -= 4;
    if (stem > static_cast<size_t>(kChartNameSlotSize) - 1) stem = kChartNameSlotSize - 1;
    // Names start one behind `first`; that slot itself is left as it was.
    char* slot = slots[first + 1 + added];
    std::memcpy(slot, name, stem);
    slot[stem] = '\0';
    ++added;
    return true;
  });
  return added;
}

// Stages a save for WriteChartFile and returns the path's length with its NUL, or 0 when a name is
// refused. The old source is dropped first, so a refused call cannot leave an earlier save ready
// to be written.
int PrepareChartSave(const char* shortName, const char* chartName, int, const void* source,
                     size_t size) {
  staging.saveSource = nullptr;
  staging.saveSize = 0;
  if (!BuildChartPath(staging.savePath, sizeof staging.savePath, shortName, chartName)) {
    staging.savePath[0] = '\0';
    return 0;
  }
  staging.saveSource = source;
  staging.saveSize = size;
  return static_cast<int>(std::strlen(staging.savePath)) + 1;
}

int WriteChartFile() {
  if (staging.savePath[0] == '\0' || staging.saveSource == nullptr || staging.saveSize == 0) {
    return 0;
  }
  return WriteWholeFile(staging.savePath, staging.saveSource, staging.saveSize, 1);
}

// Stages a load for ReadChartFile. The names are copied, cut to their limits, and the cleared
// buffers supply the NUL; the destination is kept as a pointer and must outlive the read. A null
// short name stays empty, which makes the read return 0.
void SetChartLoadTarget(const char* shortName, const char* chartName, void* destination,
                        size_t destinationSize) {
  std::memset(staging.loadName, 0, sizeof staging.loadName);
  std::memset(staging.loadShortName, 0, sizeof staging.loadShortName);
  if (chartName != nullptr) {
    std::memcpy(staging.loadName, chartName, strnlen(chartName, kChartNameMax));
  }
  if (shortName != nullptr) {
    std::memcpy(staging.loadShortName, shortName, strnlen(shortName, kSongShortNameMaxLength));
  }
  staging.loadDestination = destination;
  staging.loadDestinationSize = destinationSize;
}

// The file size is not passed on, so a chart larger than the destination comes back cut to its
// size.
size_t ReadChartFile() {
  char path[MAX_PATH];
  if (!BuildChartPath(path, sizeof path, staging.loadShortName, staging.loadName)) return 0;
  long fileSize = 0;
  return ReadFileBounded(path, staging.loadDestination, staging.loadDestinationSize, &fileSize);
}

bool ReadUserChartWhole(const char* shortName, const char* fileName, void* buffer,
                        size_t bufferSize) {
  char path[MAX_PATH];
  if (!IsShortName(shortName) || fileName == nullptr || !win::IsValidWindowsName(fileName) ||
      !PathJoin(path, sizeof path, "data\\music\\", shortName, "\\", fileName)) {
    return false;
  }
  long fileSize = 0;
  size_t got = ReadFileBounded(path, buffer, bufferSize, &fileSize);
  // Equal sizes mean that the chart was neither cut to the buffer nor empty.
  return got > 0 && fileSize >= 0 && static_cast<size_t>(fileSize) == got;
}

// Renames by writing the chart under its new name and then deleting the old file, because the new
// name also goes into the chart's first 8 bytes. Both names come without extension. The result is
// 1 only when the old file is gone as well.
int RenameUserChart(const char* newName, const char* oldName, const char* shortName) {
  if (newName == nullptr || oldName == nullptr) return 0;
  char name[kChartNameSlotSize];
  std::memcpy(name, newName, kChartNameSlotSize - 1);
  name[kChartNameSlotSize - 1] = '\0';
  // A rename onto its own name has nothing to do, and its delete would remove the chart it has
  // just written.
  if (std::strcmp(name, oldName) == 0) return 1;
  // Static to keep a large buffer off the stack, so two renames must not run at the same time.
  static uint8_t work[kRenameWorkBufferSize];
  char oldPath[MAX_PATH];
  if (!BuildChartPath(oldPath, sizeof oldPath, shortName, oldName)) return 0;
  long fileSize = 0;
  size_t got = ReadFileBounded(oldPath, work, sizeof work, &fileSize);
  // A chart larger than the work buffer is refused rather than cut.
  if (got < 8 || fileSize < 0 || static_cast<size_t>(fileSize) != got) return 0;
  // The size test above makes sure that these 8 bytes are part of the chart.
  std::memcpy(work, newName, 8);
  if (strcasecmp(name, oldName) == 0) {
    // Names that differ only in case name one file: the old one moves aside first, so the new
    // one is written under its own spelling, and comes back if the write fails.
    char aside[MAX_PATH];
    if (!PathJoin(aside, sizeof aside, oldPath, ".ren") || win::rename(oldPath, aside) != 0) {
      return 0;
    }
    if (PrepareChartSave(shortName, name, 0, work, got) == 0 || WriteChartFile() == 0) {
      // Brings the old chart back under its old name, so a failed write does not lose it.
      win::rename(aside, oldPath);
      return 0;
    }
    return DeleteFileA(aside) ? 1 : 0;
  }
  // The old file is deleted only after this write has succeeded; until then the player's chart is
  // still there.
  if (PrepareChartSave(shortName, name, 0, work, got) == 0 || WriteChartFile() == 0) return 0;
  char deletePath[MAX_PATH];
  if (!PathJoin(deletePath, sizeof deletePath, MusicFolderPath, "\\", shortName, "\\", oldName,
                ".ssq")) {
    return 0;
  }
  return DeleteFileA(deletePath) ? 1 : 0;
}

size_t ReadSongRecords(const char* shortName, void* buffer, size_t bufferSize) {
  char path[kSongFilePathSize];
  if (!IsShortName(shortName) || BuildSongFilePath(shortName, path, 22) == nullptr) return 0;
  long fileSize = 0;
  return ReadFileBounded(path, buffer, bufferSize, &fileSize);
}

int WriteSongRecords(const char* shortName, const void* data, size_t size) {
  char path[kSongFilePathSize];
  if (!IsShortName(shortName) || BuildSongFilePath(shortName, path, 22) == nullptr) return 0;
  return WriteWholeFile(path, data, size, 1);
}

void KeepRefusedSongRecords(const char* shortName, const char* why) {
  char path[kSongFilePathSize];
  if (!IsShortName(shortName) || BuildSongFilePath(shortName, path, 22) == nullptr) return;
  // The reason goes in as an argument, so a percent sign in it is not taken for a format.
  KeepRefusedFile(path, "%s", why);
}

int ReadNonstopCourseFile(const char* fileName, void* buffer, size_t size) {
  if (fileName == nullptr || buffer == nullptr || !win::IsValidWindowsName(fileName)) return 0;
  char base[MAX_PATH];
  char path[MAX_PATH];
  if (GetBaseDirectory(base) == 0 || !PathJoin(path, sizeof path, base, "\\nso\\", fileName)) {
    return 0;
  }
  return ReadFileItem(path, buffer, size);
}

// Fills `slots` and `data` in step: name i belongs to record i. A file that cannot be read or
// holds no valid order does not advance the count, so the next file is read over its record.
int ListNonstopCourses(char (*slots)[kCourseNameSlotSize], uint8_t* data, int maximum,
                       size_t recordSize) {
  // The validity test reads a whole order from each record.
  if (slots == nullptr || data == nullptr || recordSize < kNonstopOrderSize) return 0;
  char base[MAX_PATH];
  char pattern[MAX_PATH];
  if (GetBaseDirectory(base) == 0 || !PathJoin(pattern, sizeof pattern, base, "\\nso\\*.nso")) {
    return 0;
  }
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    char name[MAX_PATH];
    size_t len = strnlen(found.cFileName, sizeof name - 1);
    for (size_t i = 0; i < len; ++i) {
      char c = found.cFileName[i];
      name[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    name[len] = '\0';
    // The name is in upper case by now, so one comparison covers every spelling: "mix.nso" becomes
    // "MIX".
    if (len >= 4 && std::strcmp(name + len - 4, ".NSO") == 0) name[len -= 4] = '\0';
    // Must come before the read, which writes at position `count` and would run past `data` when
    // the list is full.
    if (count >= maximum || len > static_cast<size_t>(kCourseNameSlotSize) - 1) continue;
    uint8_t* record = data + static_cast<size_t>(count) * recordSize;
    if (!ReadNonstopCourseFile(found.cFileName, record, recordSize)) continue;
    if (!IsNonstopOrderValid(record)) continue;
    std::memcpy(slots[count], name, len + 1);
    ++count;
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return count;
}

// Opens the data file of each song pack in the base folder. The pack id is the two characters
// before the first dot, and a library of the same name must lie beside the file: "pack07.bin"
// needs "pack07.dll" and gets id 7. The result is 0 in every case; the number opened is in
// openPackFiles.
int OpenPackDataFiles() {
  openPackFiles = 0;
  int total = CountFilesByExtension(nullptr, "bin");
  char name[MAX_PATH];
  bool other = false;
  for (int i = 0; i < total && !other; ++i) {
    if (GetNthFileByExtension(i, nullptr, "bin", name, sizeof name) &&
        strcasecmp(name, "data.bin") != 0) {
      other = true;
    }
  }
  if (!other) return 0;
  char base[MAX_PATH];
  if (GetBaseDirectory(base) == 0) return 0;
  for (int i = 0; i < total && i < kSongPackSlotCount; ++i) {
    if (!GetNthFileByExtension(i, nullptr, "bin", name, sizeof name)) continue;
    if (strcasecmp(name, "data.bin") == 0) continue;
    size_t dot = std::strcspn(name, ".");
    // The id needs two characters before the dot.
    if (dot < 2) continue;
    char d1[2] = {name[dot - 2], '\0'};
    char d2[2] = {name[dot - 1], '\0'};
    int id = 10 * std::atoi(d1) + std::atoi(d2);
    char library[MAX_PATH];
    std::memcpy(library, name, dot);
    library[dot] = '\0';
    if (!PathJoin(library, sizeof library, library, ".dll") || !FileExists(nullptr, library) ||
        id >= kSongPackSlotCount) {
      continue;
    }
    // A slot taken by an earlier file keeps that file.
    if (PackDataFiles[id] != nullptr) continue;
    // Zeroed memory means a null file. If opening fails below, the record stays in its slot,
    // FindPackFile passes over it and ClosePackDataFiles frees it.
    auto* record = static_cast<PackDataFileRecord*>(std::calloc(1, sizeof(PackDataFileRecord)));
    if (record == nullptr) continue;
    PackDataFiles[id] = record;
    char path[MAX_PATH];
    if (!PathJoin(path, sizeof path, base, "\\", name)) continue;
    record->file = win::fopen(path, "rb");
    if (record->file == nullptr) continue;
    record->id = id;
    std::memcpy(record->name, name, std::strlen(name) + 1);
    // The offsets are looked up now, so the packs must have been registered before this runs.
    record->offsets = GetPackDataOffsets(id);
    record->offsetCount = SongPackTable[id] != nullptr ? SongPackTable[id]->dataOffsetCount : 0;
    // Stays -1 when the size cannot be found, and ReadPackDataEntry then refuses to read.
    record->fileSize = -1;
    if (std::fseek(record->file, 0, SEEK_END) == 0) record->fileSize = std::ftell(record->file);
    ++openPackFiles;
  }
  return 0;
}

void ClosePackDataFiles() {
  // By reference, so that setting a record to null empties the slot itself and the pack can be
  // opened again.
  for (PackDataFileRecord*& record : PackDataFiles) {
    if (record == nullptr) continue;
    if (record->file != nullptr) std::fclose(record->file);
    std::free(record);
    record = nullptr;
  }
  openPackFiles = 0;
}

// An entry runs from its own offset to the next one, so a table of 4 offsets describes entries 0
// to 2. Offsets that do not rise give 0, as does anything out of range.
uint32_t PackDataEntrySize(int slot, int entry) {
  if (slot < 0 || slot >= kSongPackSlotCount || PackDataFiles[slot] == nullptr) return 0;
  const PackDataFileRecord* record = PackDataFiles[slot];
  // A data file whose pack did not register has no table to read by.
  if (record->offsets == nullptr || entry < 0 ||
      static_cast<uint32_t>(entry) + 1 >= record->offsetCount) {
    return 0;
  }
  uint32_t begin = record->offsets[entry];
  uint32_t end = record->offsets[entry + 1];
  return end > begin ? end - begin : 0;
}

int ReadPackDataEntry(int packId, int entry, void* buffer, size_t bufferSize) {
  PackDataFileRecord* record = FindPackFile(packId);
  if (record == nullptr || buffer == nullptr) return 0;
  uint32_t size = PackDataEntrySize(packId, entry);
  if (size == 0 || size > bufferSize) return 0;
  uint32_t begin = record->offsets[entry];
  // Refuses an entry that runs past the end of the file. The size is compared with what is left
  // behind `begin`, so no sum can overflow: in a file of 100 bytes, an entry at 90 may have at
  // most 10.
  if (record->fileSize < 0 || begin > static_cast<unsigned long>(record->fileSize) ||
      size > static_cast<unsigned long>(record->fileSize) - begin) {
    return 0;
  }
  if (std::fseek(record->file, static_cast<long>(begin), SEEK_SET) != 0) return 0;
  return std::fread(buffer, size, 1, record->file) == 1 ? 1 : 0;
}

// Closes the pack files and clears the staging record, so nothing is left to save or load until it
// is staged anew.
void ResetSongFiles() {
  ClosePackDataFiles();
  std::memset(&staging, 0, sizeof staging);
  std::memset(UserChartNameTable, 0, sizeof UserChartNameTable);
}
