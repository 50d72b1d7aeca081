// The song table of the run and the song packs. The base edition "original" plays the forty
// built-in songs; any other edition is supplied by a song pack, a plug-in library in the
// program's folder exporting its SongPackHeader as "dll_header" with a data file beside it
// and a music archive in the music-archive folder. Start-up finds the packs and the edition,
// fills the SongTable, indexes every known song and creates the song folders.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/songs/song_record.h"

constexpr int kSongTableCapacity = 128;
constexpr int kEditionNameSize = 32;

struct SongTableRecord {
  SongRecord* songs[kSongTableCapacity];
  int32_t count;
};
extern SongTableRecord SongTable;

struct AllSongIndexRecord {
  SongRecord* songs[kSongTableCapacity];
  int32_t count;
};
extern AllSongIndexRecord AllSongIndex;

extern SongPackHeader* SongPackTable[kSongPackSlotCount];
extern char MusicFolderPath[260];

// Start-up.
int InitSongFolders();
void LoadSongPacks();
bool FindEditionName(char* out, size_t outSize);
bool SelectEditionPack(const char* name);
void FillSongTableFromPack();
void BuildAllSongIndex();
// Chart length in bars of every SongTable song, from its basic chart: a built-in song's from
// data.bin, by its row of the chart-entry table (row = its SongTable index, slot 6), a pack
// song's from its pack's data file. A chart that cannot be read counts as zeroed (-2).
void ComputeSongChartLengths();

const char* GetEditionName();

// Pack and song accessors.
bool IsBaseGameSong(const SongRecord* song);
int GetCurrentPackIndex();
int FindNthPack(int n);
const uint32_t* GetPackDataOffsets(int slot);
int GetPackCount();
int GetAllSongCount();
SongRecord* GetPackSong(int slot, int j);
int GetSongPackIndex(const SongRecord* song);
int GetSongIndexInPack(const SongRecord* song);
int GetPackFirstSong(int slot);
int GetPackSongCount(int slot);
bool IsSongInCurrentPack(const SongRecord* song);
int FirstSongOfCurrentPack();
int SetSongSortMode(int32_t value);
// The value last stored; GetSongSortMode (the PC menu's module) answers from it.
int32_t StoredSongSortMode();
// out must hold at least kSongFilePathSize characters.
constexpr size_t kSongFilePathSize = 64;
char* BuildSongFilePath(const char* shortName, char* out, int type);
// Reads a pack song's asset into buffer (bufferSize bytes). `extra` is the user chart's file
// name (type 11, a const char*), the console RECT of the picture's VRAM place (types 14 and
// 16, a const RECT*) or a data-file entry number (types 9, 17..24).
bool LoadPackSongAsset(const SongRecord* song, int type, void* buffer, size_t bufferSize,
                       intptr_t extra);
// A pack song's step file (chart types 0..8, timing 10) read whole: the bytes read, or -1 when
// the song has none, it does not fit or the read fails, so no earlier contents pass for it.
int32_t ReadPackSongStepFile(const SongRecord* song, int type, void* buffer, size_t bufferSize);
// The user chart file `fileName` (with its ".ssq") of the song with that id, as asset type 11.
bool LoadSongUserChart(int songId, void* buffer, size_t bufferSize, const char* fileName);
// Plays the pack song's full music or preview entry of the edition archive from `start`.
int PlayPackSongMainMusic(const SongRecord* song, uint32_t start);
int PlayPackSongPreview(const SongRecord* song, uint32_t start);
// Positions the edition archive at the song's music entry.
void SeekSongMusic(const SongRecord* song);
int EstimateSongTempo(const SongRecord* song);

// Checks a pack header against the pack's data file of `dataFileSize` bytes and the room left
// in the AllSongIndex; true when every slot, count, entry number, offset and name holds.
bool IsSongPackHeaderSound(const SongPackHeader* header, long dataFileSize, int roomLeft);

// Back to the state before start-up (tests).
void ResetSongTable();
