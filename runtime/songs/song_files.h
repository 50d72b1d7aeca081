// The game's small files beside the archives: the user step charts and "records.rec" in each
// song's folder under "data\music", the nonstop courses (".nso") in the folder "nso", and the
// song packs' data files in the program's folder. Every read is bounded by its destination.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "runtime/songs/song_record.h"

constexpr int kUserChartNameSlotSize = 13;  // file name with ".ssq" and a NUL
constexpr int kUserChartNameTableSlots = 300;
constexpr int kChartNameSlotSize = 9;  // name without ".ssq" and a NUL
constexpr int kCourseNameSlotSize = 9;
constexpr size_t kRenameWorkBufferSize = 10000;
constexpr int kPackDataFileNameSize = 512;

extern char UserChartNameTable[kUserChartNameTableSlots][kUserChartNameSlotSize];

struct PackDataFileRecord {
  char name[kPackDataFileNameSize];
  int32_t id;
  FILE* file;
  const uint32_t* offsets;
  uint32_t offsetCount;
  long fileSize;
};
extern PackDataFileRecord* PackDataFiles[kSongPackSlotCount];

// User charts of one song: their file names, NUL-ended one after the other, into out (at most
// outSize bytes; names that would not fit are left out). Returns their number.
int ListUserCharts(const char* shortName, char* out, size_t outSize);
// Fills `table` (tableSlots 13-byte slots) with every SongTable song's user charts, at most
// `maximum` per song, and each song's count and first slot. Returns the songs scanned.
int ListAllUserCharts(char (*table)[kUserChartNameSlotSize], int tableSlots, int maximum);
int ListSongUserChartsWithInfo(const SongRecord* song, int kind, char (*slots)[kChartNameSlotSize],
                               int first, int maximum);

int PrepareChartSave(const char* shortName, const char* chartName, int unused, const void* source,
                     size_t size);
int WriteChartFile();
void SetChartLoadTarget(const char* shortName, const char* chartName, void* destination,
                        size_t destinationSize);
size_t ReadChartFile();
// Reads the file `fileName` of the song's folder whole into buffer; false when it does not
// open, cannot be read or is larger than bufferSize.
bool ReadUserChartWhole(const char* shortName, const char* fileName, void* buffer,
                        size_t bufferSize);
int RenameUserChart(const char* newName, const char* oldName, const char* shortName);

size_t ReadSongRecords(const char* shortName, void* buffer, size_t bufferSize);
int WriteSongRecords(const char* shortName, const void* data, size_t size);
// Sets the song's "records.rec" aside as refused (see KeepRefusedFile), saying why.
void KeepRefusedSongRecords(const char* shortName, const char* why);

int ReadNonstopCourseFile(const char* fileName, void* buffer, size_t size);
int ListNonstopCourses(char (*slots)[kCourseNameSlotSize], uint8_t* data, int maximum,
                       size_t recordSize);

int OpenPackDataFiles();
void ClosePackDataFiles();
uint32_t PackDataEntrySize(int slot, int entry);
// Reads entry n of the pack's data file into buffer of bufferSize bytes; 0 when no open pack
// data file has that id, the entry is outside its table or does not fit.
int ReadPackDataEntry(int packId, int entry, void* buffer, size_t bufferSize);

// Back to the state before start-up (tests): pack data files closed, staging cleared.
void ResetSongFiles();
