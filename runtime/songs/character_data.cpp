/*
 * Looks up an entry's size in the plug-in's offset table and reads that entry from its data file.
 * The size lookup doubles as the validity check: the read asks it first and stops at 0. The busy
 * flag is raised only around the disk access.
 */
#include "runtime/songs/character_data.h"

#include <cstdio>

#include "platform/win_file.h"
#include "runtime/songs/file_services.h"

int32_t CharacterDataEntrySize(const CharacterDllHeader* header, int n) {
  if (header == nullptr || header->dataOffsets == nullptr || n < 0 ||
      n + 1 >= header->dataOffsetCount) {
    return 0;
  }
  // Widened first, since offsets of opposite sign can differ by more than an int32_t holds.
  // Offsets 4 and 10 give 6; equal or falling ones end as 0.
  int64_t size = static_cast<int64_t>(header->dataOffsets[n + 1]) - header->dataOffsets[n];
  return size > 0 && size <= INT32_MAX ? static_cast<int32_t>(size) : 0;
}

int ReadCharacterDataEntry(const CharacterDllHeader* header, int n, void* buffer,
                           size_t bufferSize) {
  // A non-zero size proves header, table and n, so the tests after it can use them.
  int32_t size = CharacterDataEntrySize(header, n);
  // The name comes from the plug-in: it may only name a file in the plug-in folder.
  if (size == 0 || buffer == nullptr || static_cast<size_t>(size) > bufferSize ||
      header->dataFileName == nullptr || !win::IsValidWindowsName(header->dataFileName) ||
      header->dataOffsets[n] < 0) {
    return 0;
  }
  char base[260];
  char path[260];
  GetBaseDirectory(base);
  if (!PathJoin(path, sizeof(path), base, "\\character_dll\\", header->dataFileName)) return 0;
  SetFileBusy(1);
  FILE* file = win::fopen(path, "rb");
  if (file == nullptr) {
    SetFileBusy(0);
    return 0;
  }
  bool ok = std::fseek(file, header->dataOffsets[n], SEEK_SET) == 0 &&
            std::fread(buffer, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
  std::fclose(file);
  SetFileBusy(0);
  return ok ? 1 : 0;
}
