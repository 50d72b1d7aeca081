/*
 * Builds the song tables at start-up and later finds and loads the data of pack songs.
 * InitSongFolders drives the first part: it registers the packs by slot, learns the edition from
 * the music folder, fills SongTable with the built-in songs or one pack's songs, makes their
 * folders and indexes the songs of both kinds. ComputeSongChartLengths follows once the archives
 * are open. The pack loaders then turn a song into its row in the pack's tables and read the entry
 * number found there. The tables hold pointers to records owned by MusicDatabase or by a loaded
 * library.
 */
#include "runtime/songs/song_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gameplay/play/song_chart_table.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/gpu_packets.h"
#include "platform/windows.h"
#include "runtime/draw/texture_transfer.h"
#include "runtime/entry/music_folder.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_queries.h"

// The songs of the current edition. Slots past the count are null, which the loops over the full
// capacity rely on.
SongTableRecord SongTable;
// Built-in songs first, then the songs of the registered packs in slot order, whatever the current
// edition is.
AllSongIndexRecord AllSongIndex;
// Indexed by the pack's own slot number, with null for a free slot. The headers lie inside the
// loaded libraries and stay valid because those are not unloaded.
SongPackHeader* SongPackTable[kSongPackSlotCount];
char MusicFolderPath[260];

namespace {

char editionName[kEditionNameSize] = "original";
// -1 is the built-in edition. Built-in songs carry the same -1 in packSlot, so a plain comparison
// tells whether a song belongs to the current edition.
int currentPackSlot = -1;
// Counts libraries, not filled slots, so use SongPackTable to learn whether a given pack is
// registered.
int packCount = 0;
int32_t songSortMode = 0;

constexpr size_t kChartLengthBufferSize = 100000;
constexpr int kBasicChartSlot = 6;  // "basic" in a chart-entry row

// Upper bound, NUL included, for the names below. BuildSongFilePath's size check relies on it and
// doesn't measure the names, so a longer name needs a larger value here.
constexpr int kMaxSongFileNameSize = 16;
// File names by type; null marks a type with no file.
constexpr const char* kSongFileNames[25] = {
    "basic.ssq",   "trick.ssq",  "maniac.ssq",  "6basic.ssq",  "6trick.ssq",
    "6maniac.ssq", "8basic.ssq", "8trick.ssq",  "8maniac.ssq", "battle.ssq",
    "timing.ssq",  nullptr,      "per.ssq",     "cd.bmp",      "ta.bmp",
    "bk.bmp",      "big_ta.bmp", nullptr,       nullptr,       nullptr,
    nullptr,       "info.txt",   "records.rec", "main.wav",    "select.wav"};

// Name list of the program folder's files with the extension: each name NUL-ended.
std::vector<char> ListBaseFolder(const char* extension, int* count) {
  int n = CountFilesByExtension(nullptr, extension);
  // Room for a full path and a little more per name. The extra byte leaves an empty but terminated
  // list when there are no files.
  std::vector<char> names(static_cast<size_t>(n > 0 ? n : 0) * (MAX_PATH + 8) + 1, '\0');
  *count = n > 0 ? ListFilesByExtension(names.data(), names.size(), nullptr, extension) : 0;
  return names;
}

// The part of a listed name before its first ".".
size_t StemLength(const char* name) {
  return std::strcspn(name, ".");
}

// Pack songs don't pass through here; their switches stay as the pack set them.
void SetBuiltInSwitches(SongRecord& song) {
  song.packSlot = -1;
  std::memset(song.availability, 1, sizeof song.availability);
  std::memset(song.availability352, 1, sizeof song.availability352);
  std::memset(song.availability360, 1, sizeof song.availability360);
}

// Must run after SetBuiltInSwitches, which sets these switches back to 1. The numbers are
// positions in MusicDatabase, not ids.
void ApplyBuiltInExceptions() {
  MusicDatabase.songs[15].marker = 1;
  MusicDatabase.songs[34].availability352[0] = 0;
  MusicDatabase.songs[37].availability352[0] = 0;
  MusicDatabase.songs[38].availability352[0] = 0;
}

bool IsPlainShortName(const char* shortName) {
  // The array may lack a NUL, so the length is measured within its 8 bytes. The length test comes
  // first: a name of at most 4 characters is known to be terminated when it is passed on as a
  // string.
  size_t len = strnlen(shortName, kSongShortNameSize);
  return len >= 1 && len <= kSongShortNameMaxLength && win::IsValidWindowsName(shortName);
}

// Entry e lies between offsets e and e + 1, so an offset table of 5 holds entries 0 to 3 and entry
// 4 is refused. Asking for at least 2 offsets also keeps offsetCount - 1 from wrapping at 0.
bool TableFits(const uint32_t* table, int songs, uint32_t offsetCount) {
  if (table == nullptr || offsetCount < 2) return false;
  for (int j = 0; j < songs; ++j) {
    if (table[j] >= offsetCount - 1) return false;
  }
  return true;
}

// Equal neighbours pass, as an empty entry: 0, 10, 10 is accepted and 0, 10, 9 is not. Because the
// offsets never fall, the last one is the largest, and comparing it with the file size covers them
// all.
bool OffsetsRise(const uint32_t* offsets, uint32_t count) {
  if (offsets == nullptr || count < 2) return false;
  for (uint32_t i = 1; i < count; ++i) {
    if (offsets[i] < offsets[i - 1]) return false;
  }
  return true;
}

// Gives -1 when the path can't be built or the file can't be opened or measured;
// IsSongPackHeaderSound refuses a negative size.
long FileSizeInBaseFolder(const char* name) {
  char base[MAX_PATH];
  char path[MAX_PATH];
  if (GetBaseDirectory(base) == 0 || !PathJoin(path, sizeof path, base, "\\", name)) return -1;
  FILE* f = win::fopen(path, "rb");
  if (f == nullptr) return -1;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fclose(f);
  return size;
}

// Songs of the packs stored so far, apart from the one in `exceptSlot`.
int PackSongsStored(int exceptSlot) {
  int total = 0;
  for (int slot = 0; slot < kSongPackSlotCount; ++slot) {
    if (slot != exceptSlot && SongPackTable[slot] != nullptr) {
      total += SongPackTable[slot]->songCount;
    }
  }
  return total;
}

// Position of the song in its pack's record array (matched by key); -1 when absent.
int PositionInPack(const SongRecord* song, const SongPackHeader** header) {
  if (song == nullptr || song->packSlot < 0 || song->packSlot >= kSongPackSlotCount) return -1;
  const SongPackHeader* h = SongPackTable[song->packSlot];
  if (h == nullptr) return -1;
  // The position found is also the song's row in the header's per-song tables. If two songs share
  // a key, the first one wins. The header is handed out only on a match, so callers must test the
  // result before using it.
  for (int j = 0; j < h->songCount; ++j) {
    if (h->songs[j].key == song->key) {
      if (header != nullptr) *header = h;
      return j;
    }
  }
  return -1;
}

}  // namespace

// The checks build on each other: the song count is bounded before the per-song tables are read,
// and the offset tables are checked before their last element is used. A missing table is refused,
// so code that takes a header from SongPackTable can use its tables without testing them again.
bool IsSongPackHeaderSound(const SongPackHeader* h, long dataFileSize, int roomLeft) {
  if (h == nullptr || h->slot < 0 || h->slot >= kSongPackSlotCount) return false;
  if (h->songCount < 1 || h->songCount > roomLeft || h->songs == nullptr) return false;
  if (h->dataFileName == nullptr ||
      strnlen(h->dataFileName, kPackDataFileNameSize) >=
          static_cast<size_t>(kPackDataFileNameSize) ||
      !win::IsValidWindowsName(h->dataFileName)) {
    return false;
  }
  if (!OffsetsRise(h->dataOffsets, h->dataOffsetCount) ||
      !OffsetsRise(h->musicOffsets, h->musicOffsetCount)) {
    return false;
  }
  // The sign is tested before the cast, since -1 as an unsigned number would be larger than any
  // offset.
  if (dataFileSize < 0 ||
      h->dataOffsets[h->dataOffsetCount - 1] > static_cast<unsigned long>(dataFileSize)) {
    return false;
  }
  const uint32_t* dataTables[] = {h->backgroundEntries, h->bannerEntries, h->bigBannerEntries,
                                  h->perEntries, h->timingEntries};
  for (const uint32_t* table : dataTables) {
    if (!TableFits(table, h->songCount, h->dataOffsetCount)) return false;
  }
  for (const uint32_t* table : h->chartEntries) {
    if (!TableFits(table, h->songCount, h->dataOffsetCount)) return false;
  }
  if (!TableFits(h->musicEntries, h->songCount, h->musicOffsetCount) ||
      !TableFits(h->previewEntries, h->songCount, h->musicOffsetCount)) {
    return false;
  }
  for (int j = 0; j < h->songCount; ++j) {
    const SongRecord& song = h->songs[j];
    if (song.title == nullptr || !IsPlainShortName(song.shortName)) return false;
  }
  return true;
}

void LoadSongPacks() {
  std::memset(SongPackTable, 0, sizeof SongPackTable);
  // The count starts as the number of libraries in the program folder. One that fails to load is
  // skipped below but still counts.
  packCount = CountFilesByExtension(nullptr, "dll");
  if (packCount == 0) return;
  int listed = 0;
  std::vector<char> names = ListBaseFolder("dll", &listed);
  const char* name = names.data();
  for (int i = 0; i < listed; ++i, name += std::strlen(name) + 1) {
    HMODULE module = LoadLibraryA(name);
    if (module == nullptr) continue;
    // A library without the export stays loaded and still counts; libraries are never unloaded.
    auto* header = static_cast<SongPackHeader*>(GetProcAddress(module, "dll_header"));
    if (header == nullptr) continue;
    // A pack whose data file is missing or badly named leaves the count, unlike the other skipped
    // ones. The name's length is measured first, so the later calls get a terminated string.
    if (header->dataFileName == nullptr ||
        strnlen(header->dataFileName, kPackDataFileNameSize) >= kPackDataFileNameSize ||
        !win::IsValidWindowsName(header->dataFileName) ||
        !FileExists(nullptr, header->dataFileName)) {
      --packCount;
      continue;
    }
    // The pack's record is outside data: its slot, counts, entry numbers, offsets and names are
    // checked, and a pack that fails is skipped like one without the export.
    int room = kSongTableCapacity - kBuiltInSongCount;
    // A pack whose slot is taken replaces the earlier one, so that one's songs don't use up room.
    // With 128 places and 40 built-in songs, the packs share 88.
    if (header->slot >= 0 && header->slot < kSongPackSlotCount) {
      room -= PackSongsStored(header->slot);
    }
    if (!IsSongPackHeaderSound(header, FileSizeInBaseFolder(header->dataFileName), room)) {
      continue;
    }
    // The record's own slot number is overwritten so that it leads back to this header, which is
    // how PositionInPack finds the pack.
    for (int j = 0; j < header->songCount; ++j) header->songs[j].packSlot = header->slot;
    SongPackTable[header->slot] = header;
  }
}

// Takes the part before "_data" in a .bin file's name: in "demo05_data.bin" the first dot is at
// 11, so 6 characters are kept. The last match wins. If there are .bin files but none matches, the
// result is still true and `out` keeps what the caller put there. False means no .bin files, or a
// name over 30 characters.
bool FindEditionName(char* out, size_t outSize) {
  int count = CountMusicFolderFiles("bin");
  if (count == 0) return false;
  for (int i = 0; i < count; ++i) {
    char name[MAX_PATH];
    if (!GetNthMusicFolderFile(i, "bin", name, sizeof name)) continue;
    size_t dot = StemLength(name);
    // The length test comes first so that name + dot - 5 can't point before the start of the name.
    if (dot < 5 || std::memcmp(name + dot - 5, "_data", 5) != 0) continue;
    size_t length = dot - 5;
    if (length > 30) return false;
    if (length + 1 > outSize) continue;
    std::memcpy(out, name, length);
    out[length] = '\0';
  }
  return true;
}

// Accepts an edition when the program folder has both its .bin and its .dll and its last two
// characters are the slot of a registered pack: "demo05" gives 5, while a name ending in 40 is
// refused. The current edition changes only after the last check, so a refusal leaves it as it
// was.
bool SelectEditionPack(const char* name) {
  if (name == nullptr) return false;
  size_t length = std::strlen(name);
  if (length < 2 || length >= static_cast<size_t>(kEditionNameSize)) return false;
  int dllCount = 0;
  int binCount = 0;
  std::vector<char> dlls = ListBaseFolder("dll", &dllCount);
  std::vector<char> bins = ListBaseFolder("bin", &binCount);
  // Whole stems are compared, so "demo05" doesn't match "demo051.dll". The comparison is
  // case-sensitive.
  auto listed = [length, name](const std::vector<char>& list, int count) {
    const char* entry = list.data();
    for (int i = 0; i < count; ++i, entry += std::strlen(entry) + 1) {
      if (StemLength(entry) == length && std::memcmp(entry, name, length) == 0) return true;
    }
    return false;
  };
  if (!listed(bins, binCount) || !listed(dlls, dllCount)) return false;
  const char* digits = name + length - 2;
  if (digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9') return false;
  int slot = (digits[0] - '0') * 10 + (digits[1] - '0');
  // The slot comes from a file name: it holds only when a pack registered there.
  if (slot >= kSongPackSlotCount || SongPackTable[slot] == nullptr ||
      SongPackTable[slot]->slot != slot) {
    return false;
  }
  std::memcpy(editionName, name, length + 1);
  currentPackSlot = slot;
  return true;
}

void FillSongTableFromPack() {
  const SongPackHeader* h = currentPackSlot >= 0 && currentPackSlot < kSongPackSlotCount
                                ? SongPackTable[currentPackSlot]
                                : nullptr;
  if (h == nullptr) return;
  // The limit keeps the copy within the table. Slots past the count stay null from the clearing in
  // InitSongFolders.
  int count = h->songCount < kSongTableCapacity ? h->songCount : kSongTableCapacity;
  for (int i = 0; i < count; ++i) SongTable.songs[i] = &h->songs[i];
  SongTable.count = count;
}

void BuildAllSongIndex() {
  std::memset(&AllSongIndex, 0, sizeof AllSongIndex);
  for (SongRecord& song : MusicDatabase.songs) {
    // Needed here too, because in a pack edition the built-in songs haven't been given their
    // switches yet. The marker is cleared before the exceptions below set it for one song.
    SetBuiltInSwitches(song);
    song.marker = 0;
  }
  ApplyBuiltInExceptions();
  for (SongRecord& song : MusicDatabase.songs) AllSongIndex.songs[AllSongIndex.count++] = &song;
  for (int slot = 0; slot < kSongPackSlotCount; ++slot) {
    SongPackHeader* h = SongPackTable[slot];
    if (h == nullptr) continue;
    // Written into the pack's header for GetPackFirstSong. With 40 built-in songs, a first pack of
    // 10 starts at 40 and the next one at 50.
    h->firstAllSongIndex = AllSongIndex.count;
    for (int j = 0; j < h->songCount && AllSongIndex.count < kSongTableCapacity; ++j) {
      AllSongIndex.songs[AllSongIndex.count++] = &h->songs[j];
    }
  }
}

// Returns 1 when an edition is ready and 0 after telling the player why not. The packs are loaded
// before the edition is chosen, because SelectEditionPack accepts only a slot that is already
// registered.
int InitSongFolders() {
  char base[MAX_PATH];
  GetBaseDirectory(base);
  PathJoin(MusicFolderPath, sizeof MusicFolderPath, base, "\\data", "\\music");
  char data[MAX_PATH];
  PathJoin(data, sizeof data, base, "\\data");
  if (!DirectoryExists(nullptr, "data")) {
    // The parent folder goes first, since "music" is made inside it.
    MakeDirectory(data);
    MakeDirectory(MusicFolderPath);
  } else if (!DirectoryExists("data", "music")) {
    MakeDirectory(MusicFolderPath);
  }
  std::memset(&SongTable, 0, sizeof SongTable);
  LoadSongPacks();

  char found[MAX_PATH];
  // This default stays in use when the music folder has .bin files but none with an edition name.
  std::snprintf(found, sizeof found, "%s", GetMusicArchiveFolder());
  if (!FindEditionName(found, sizeof found)) {
    MessageBoxA(nullptr, "Please Insert Pendaro\n     CD and restart the game.", "ERROR!",
                MB_ICONERROR);
    return 0;
  }
  if (std::strcmp(found, "original") == 0) {
    std::snprintf(editionName, sizeof editionName, "original");
    currentPackSlot = -1;
    // The count is that of offsets, one more than the entries, as in a pack's header.
    SetCurrentEditionOffsets(EditionArchiveOffsets, kEditionArchiveEntryCount + 1);
    for (int i = 0; i < kBuiltInSongCount; ++i) {
      SetBuiltInSwitches(MusicDatabase.songs[i]);
      SongTable.songs[i] = &MusicDatabase.songs[i];
    }
    ApplyBuiltInExceptions();
    SongTable.count = kBuiltInSongCount;
  } else {
    if (!SelectEditionPack(found)) {
      MessageBoxA(nullptr,
                  "This append data is not installed.\nPlease close game and run the install\n"
                  "           for this append CD.",
                  "ERROR!", MB_ICONERROR);
      return 0;
    }
    // The slot can't be empty here: SelectEditionPack has just checked it.
    const SongPackHeader* h = SongPackTable[currentPackSlot];
    SetCurrentEditionOffsets(h->musicOffsets, h->musicOffsetCount);
    FillSongTableFromPack();
  }
  for (int i = 0; i < SongTable.count; ++i) {
    const SongRecord* song = SongTable.songs[i];
    char folder[MAX_PATH];
    // The short name becomes part of a path, so it is checked before a folder is made from it. A
    // song that fails gets no folder but stays in the table.
    if (song == nullptr || !IsPlainShortName(song->shortName) ||
        !PathJoin(folder, sizeof folder, MusicFolderPath, "\\", song->shortName)) {
      continue;
    }
    DWORD attributes = GetFileAttributesA(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      MakeDirectory(folder);
    }
  }
  BuildAllSongIndex();
  return 1;
}

const char* GetEditionName() {
  return editionName;
}

bool IsBaseGameSong(const SongRecord* song) {
  return song != nullptr && song->packSlot == -1;
}

int GetCurrentPackIndex() {
  return currentPackSlot;
}

int FindNthPack(int n) {
  for (int slot = 0; slot < kSongPackSlotCount; ++slot) {
    // The countdown moves on filled slots only. With packs in slots 2 and 5, n = 1 gives 5; a
    // negative n or one past the last pack gives -1.
    if (SongPackTable[slot] != nullptr && n-- == 0) return slot;
  }
  return -1;
}

const uint32_t* GetPackDataOffsets(int slot) {
  if (slot < 0 || slot >= kSongPackSlotCount || SongPackTable[slot] == nullptr) return nullptr;
  return SongPackTable[slot]->dataOffsets;
}

int GetPackCount() {
  return packCount;
}

int GetAllSongCount() {
  return AllSongIndex.count;
}

SongRecord* GetPackSong(int slot, int j) {
  if (slot < 0 || slot >= kSongPackSlotCount || SongPackTable[slot] == nullptr) return nullptr;
  const SongPackHeader* h = SongPackTable[slot];
  if (j < 0 || j >= h->songCount) return nullptr;
  return &h->songs[j];
}

// Null and a built-in song both give -1; IsBaseGameSong tells them apart.
int GetSongPackIndex(const SongRecord* song) {
  return song != nullptr ? song->packSlot : -1;
}

int GetSongIndexInPack(const SongRecord* song) {
  if (song == nullptr) return -1;
  // For a built-in song this is the position in the current SongTable, so it depends on the
  // edition in use.
  if (song->packSlot == -1) return FindSongIndexByKey(song->key);
  return PositionInPack(song, nullptr);
}

int GetPackFirstSong(int slot) {
  // Built-in songs lead the index of all songs, so they start at 0. Here -1 as a result means that
  // no pack holds the slot.
  if (slot == -1) return 0;
  if (slot < 0 || slot >= kSongPackSlotCount || SongPackTable[slot] == nullptr) return -1;
  return SongPackTable[slot]->firstAllSongIndex;
}

int GetPackSongCount(int slot) {
  if (slot < 0 || slot >= kSongPackSlotCount || SongPackTable[slot] == nullptr) return 0;
  return SongPackTable[slot]->songCount;
}

bool IsSongInCurrentPack(const SongRecord* song) {
  return song != nullptr && song->packSlot == currentPackSlot;
}

// Returns the song's id, not its position in the table.
int FirstSongOfCurrentPack() {
  for (int i = 0; i < kSongTableCapacity; ++i) {
    const SongRecord* song = SongTable.songs[i];
    if (song != nullptr && IsSongInCurrentPack(song)) return song->id;
  }
  return -1;
}

int SetSongSortMode(int32_t value) {
  songSortMode = value;
  return 0;
}

int32_t StoredSongSortMode() {
  return songSortMode;
}

// `out` must hold kSongFilePathSize bytes. "abcd" with type 3 gives data\music\abcd\6basic.ssq.
// For a type without a file name the result is null, but `out` already holds the folder path with
// its final backslash.
char* BuildSongFilePath(const char* shortName, char* out, int type) {
  if (shortName == nullptr || out == nullptr) return nullptr;
  if (strnlen(shortName, kSongShortNameMaxLength + 1) > kSongShortNameMaxLength) return nullptr;
  std::snprintf(out, kSongFilePathSize, "data\\music\\%s\\", shortName);
  if (type < 0 || type >= 25 || kSongFileNames[type] == nullptr) return nullptr;
  static_assert(sizeof "data\\music\\abcd\\" + kMaxSongFileNameSize <= kSongFilePathSize);
  std::strcat(out, kSongFileNames[type]);
  return out;
}

// The meaning of `extra` depends on the type: a file name for 11, a data entry number for 9 and
// for 17 and up, and a RECT for the pictures 14 and 16. The other types ignore it.
bool LoadPackSongAsset(const SongRecord* song, int type, void* buffer, size_t bufferSize,
                       intptr_t extra) {
  if (type < 0 || type > 24) return false;
  // Reports success without loading anything or looking at the song.
  if (type == 13) return true;
  const SongPackHeader* h = nullptr;
  int j = PositionInPack(song, &h);
  if (type == 11) {
    // A user chart: the caller's file name in the song's folder, read whole.
    const char* fileName = reinterpret_cast<const char*>(extra);
    if (song == nullptr || fileName == nullptr || buffer == nullptr) return false;
    return ReadUserChartWhole(song->shortName, fileName, buffer, bufferSize);
  }
  // Tested only after type 11, because a user chart needs just the song's folder and so works for
  // built-in songs too.
  if (j < 0) return false;
  uint32_t entry = 0;
  if (type <= 8) {
    entry = h->chartEntries[type][j];
  } else if (type == 10) {
    entry = h->timingEntries[j];
  } else if (type == 12) {
    entry = h->perEntries[j];
  } else if (type == 9 || type >= 17) {
    // `extra` can be wider than 32 bits, and the entry is later passed as an int, so larger values
    // are refused before the cast.
    if (extra < 0 || extra > 0x7FFFFFFF) return false;
    entry = static_cast<uint32_t>(extra);
  } else {
    // The banner and background pictures become texture pages read from the pack data file.
    TexImageDesc desc{};
    const RECT* place = reinterpret_cast<const RECT*>(extra);
    // The background has a fixed place and size and needs no RECT. Type 14 takes both from the
    // RECT, while type 16 takes only its position and is 64 by 80.
    if (type == 15) {
      desc.entry = static_cast<int32_t>(h->backgroundEntries[j]);
      desc.x = 320;
      desc.y = 0;
      desc.w = 320;
      desc.h = 240;
    } else {
      if (place == nullptr) return false;
      desc.entry = static_cast<int32_t>(type == 14 ? h->bannerEntries[j] : h->bigBannerEntries[j]);
      desc.x = place->x;
      desc.y = place->y;
      desc.w = type == 14 ? place->w : 64;
      desc.h = type == 14 ? place->h : 80;
    }
    return PlacePackTexturePage(&desc, desc.x, desc.y, h->slot) != nullptr;
  }
  // Kept: reads of pack data entries report success whatever the read did.
  ReadPackDataEntry(h->slot, static_cast<int>(entry), buffer, bufferSize);
  return true;
}

// Unlike LoadPackSongAsset, this reports whether the read worked: the entry's size, or -1. An
// entry that is empty or larger than the buffer is refused before reading, so the caller doesn't
// get a cut chart.
int32_t ReadPackSongStepFile(const SongRecord* song, int type, void* buffer, size_t bufferSize) {
  if (buffer == nullptr || type < 0 || type > 10 || type == 9) return -1;
  const SongPackHeader* h = nullptr;
  const int j = PositionInPack(song, &h);
  if (j < 0) return -1;
  const int entry = static_cast<int>(type == 10 ? h->timingEntries[j] : h->chartEntries[type][j]);
  const uint32_t size = PackDataEntrySize(h->slot, entry);
  if (size == 0 || size > bufferSize || size > 0x7FFFFFFFu) return -1;
  return ReadPackDataEntry(h->slot, entry, buffer, bufferSize) != 0 ? static_cast<int32_t>(size)
                                                                    : -1;
}

void ComputeSongChartLengths() {
  // Static because 100000 bytes are a lot for the stack; the loop reuses it for each song.
  static uint8_t chart[kChartLengthBufferSize];
  for (int i = 0; i < kSongTableCapacity; ++i) {
    SongRecord* song = SongTable.songs[i];
    if (song == nullptr) continue;
    // Clearing keeps a failed read from giving this song the previous one's length. With zeros the
    // result is (0 - 16) / 8 = -2.
    std::memset(chart, 0, sizeof chart);
    if (song->packSlot == -1) {
      // Built-in songs fill the table in database order, so the table index also selects the row
      // of chart entries.
      int entry = SongChartEntry(i, kBasicChartSlot);
      if (entry >= 0) DataBinRead(entry, chart, sizeof chart);
    } else {
      const SongPackHeader* h = nullptr;
      int j = PositionInPack(song, &h);
      if (j >= 0) {
        ReadPackDataEntry(h->slot, static_cast<int>(h->chartEntries[0][j]), chart, sizeof chart);
      }
    }
    // A little-endian 32-bit size at byte 8. The top byte is made unsigned before the shift so
    // that it can't overflow an int.
    int32_t size = static_cast<int32_t>(chart[8] | chart[9] << 8 | chart[10] << 16 |
                                        static_cast<uint32_t>(chart[11]) << 24);
    // With a size of 816, the length is 100 bars when byte 14 is zero and 50 when it isn't.
    int divisor = chart[14] != 0 ? 16 : 8;
    song->chartLength = (size - 16) / divisor;
  }
}

// The file name travels through the integer parameter `extra`. An unknown id gives a null song,
// which the loader answers with false.
bool LoadSongUserChart(int songId, void* buffer, size_t bufferSize, const char* fileName) {
  return LoadPackSongAsset(FindSongById(songId), 11, buffer, bufferSize,
                           reinterpret_cast<intptr_t>(fileName));
}

int PlayPackSongMainMusic(const SongRecord* song, uint32_t start) {
  const SongPackHeader* h = nullptr;
  int j = PositionInPack(song, &h);
  // The entry number belongs to the music archive, not to the pack's data file. A song that is in
  // no registered pack starts nothing, and the result is 0 either way.
  if (j >= 0) CdAudioPlay(static_cast<int>(h->musicEntries[j]), start);
  return 0;
}

int PlayPackSongPreview(const SongRecord* song, uint32_t start) {
  const SongPackHeader* h = nullptr;
  int j = PositionInPack(song, &h);
  if (j >= 0) CdAudioPlay(static_cast<int>(h->previewEntries[j]), start);
  return 0;
}

void SeekSongMusic(const SongRecord* song) {
  if (song == nullptr) return;
  // A built-in song carries its entry number in its own record; for a pack song it comes from the
  // header's table.
  if (song->packSlot == -1) {
    SeekEditionArchive(song->musicEntry);
    return;
  }
  const SongPackHeader* h = nullptr;
  int j = PositionInPack(song, &h);
  if (j >= 0) SeekEditionArchive(static_cast<int>(h->musicEntries[j]));
}

// Every song gets 120: a pack song by rule, and a built-in song because its timing chart's
// length field is never below the read's result of 1, which is the only case that computes.
int EstimateSongTempo(const SongRecord*) {
  return 120;
}

// Forgets the packs without unloading their libraries. The records keep what start-up wrote into
// them, such as slot and chart length, since only the pointers to them are cleared.
void ResetSongTable() {
  std::memset(&SongTable, 0, sizeof SongTable);
  std::memset(&AllSongIndex, 0, sizeof AllSongIndex);
  std::memset(SongPackTable, 0, sizeof SongPackTable);
  std::snprintf(editionName, sizeof editionName, "original");
  currentPackSlot = -1;
  packCount = 0;
  songSortMode = 0;
  MusicFolderPath[0] = '\0';
}
