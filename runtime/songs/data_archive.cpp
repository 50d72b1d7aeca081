/*
 * Opens two archive files and reads numbered entries from them by tables of offsets, in which
 * entry n ends where n + 1 begins. data.bin has one fixed table; the edition archive goes through
 * a current table that can be exchanged. Both use the same size and read helpers, which refuse
 * entries outside the table. Opening data.bin also hands the size, read and status functions to
 * the console layer, so that happens even when the open then fails.
 */
#include "runtime/songs/data_archive.h"

#include <cstdio>

#include "pc_psx/archive_reads.h"
#include "platform/windows.h"
#include "runtime/entry/music_folder.h"
#include "runtime/songs/file_services.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_table.h"

VRGL_FileReader DataBinFile;
VRGL_FileReader EditionArchiveFile;
CdReadStateRecord CdReadState = {0, nullptr};

namespace {

const uint32_t* currentEditionOffsets = EditionArchiveOffsets;
uint32_t currentEditionOffsetCount = kEditionArchiveEntryCount + 1;

// Size of entry n of a table of `count` offsets; 0 for an entry outside the table or one whose
// end lies before its start.
uint32_t EntrySize(const uint32_t* offsets, uint32_t count, int entry) {
  // The cast comes before the + 1, so the largest int does not overflow. With 4 offsets, entries
  // 0..2 pass and 3 is refused because it has no end.
  if (offsets == nullptr || entry < 0 || static_cast<uint32_t>(entry) + 1 >= count) return 0;
  uint32_t begin = offsets[entry];
  uint32_t end = offsets[entry + 1];
  return end > begin ? end - begin : 0;
}

int ReadEntry(VRGL_FileReader& reader, const uint32_t* offsets, uint32_t count, int entry,
              void* buffer) {
  // Tested here too, because begin is taken straight from the table and a size of 0 does not tell
  // an empty entry from one outside it.
  if (offsets == nullptr || entry < 0 || static_cast<uint32_t>(entry) + 1 >= count) return 0;
  uint32_t begin = offsets[entry];
  uint32_t size = EntrySize(offsets, count, entry);
  // The reader takes signed 32-bit values, so start and end must stay within 0x7FFFFFFF. Testing
  // begin first keeps the subtraction from wrapping.
  if (begin > 0x7FFFFFFFu || size > 0x7FFFFFFFu - begin) return 0;
  // A reader left failed by an earlier read is not busy: only a running read is waited for.
  while (reader.GetStatus() == VRGL_FileReader::kStatusBusy) {
  }
  return reader.Read(buffer, static_cast<int32_t>(begin), static_cast<int32_t>(size), true) ? 1 : 0;
}

void ShowDataError() {
  MessageBoxA(GetActiveWindow(), "The data is corrupt: unable to continue game",
              "Data load error...", MB_TOPMOST | MB_ICONWARNING);
}

// The music and sound services of the console layer read both archives through these.
void ConnectServiceReaders() {
  ConnectArchiveReaders(
      {&DataBinEntrySize, &DataBinReadCopy, &IsDataBinReaderIdle, &IsDataBinReaderFailed},
      {&EditionArchiveEntrySize, &EditionArchiveRead, &IsEditionArchiveIdle,
       &IsEditionArchiveFailed});
}

}  // namespace

int OpenDataArchive() {
  ConnectServiceReaders();
  // Keeps Windows from showing its own box for critical errors. The mode lasts until CloseArchives
  // or a failed open sets it back to 0.
  SetErrorMode(SEM_FAILCRITICALERRORS);
  SetFileBusy(0);
  char path[MAX_PATH];
  char base[MAX_PATH];
  bool fits = GetBaseDirectory(base) > 0 && PathJoin(path, sizeof path, base, "\\data.bin") &&
              DataBinFile.Open(path);
  if (fits) return 1;
  ShowDataError();
  SetErrorMode(0);
  return 0;
}

int OpenEditionArchive() {
  SetFileBusy(0);
  char path[MAX_PATH];
  int n = std::snprintf(path, sizeof path, "%s\\%s_data.bin", GetMusicArchiveFolder(),
                        GetEditionName());
  if (n > 0 && static_cast<size_t>(n) < sizeof path && EditionArchiveFile.Open(path)) return 1;
  CloseArchives();
  ShowDataError();
  return 0;
}

void CloseArchives() {
  SetErrorMode(0);
  DataBinFile.Close();
  ClosePackDataFiles();
}

uint32_t DataBinEntrySize(int entry) {
  return EntrySize(DataArchiveOffsets, kDataArchiveEntryCount + 1, entry);
}

int DataBinRead(int entry, void* buffer, size_t room) {
  // An entry outside the table has size 0 and passes this test; ReadEntry then refuses it.
  if (DataBinEntrySize(entry) > room) return 0;
  return ReadEntry(DataBinFile, DataArchiveOffsets, kDataArchiveEntryCount + 1, entry, buffer);
}

// Takes no buffer size: the caller's buffer must hold DataBinEntrySize(entry) bytes.
int DataBinReadCopy(int entry, void* buffer) {
  return DataBinRead(entry, buffer, DataBinEntrySize(entry));
}

// False during a read and also after a failed one, so a caller that waits for idle must watch the
// failed state too.
bool IsDataBinReaderIdle() {
  return DataBinFile.GetStatus() == VRGL_FileReader::kStatusDone;
}
bool IsDataBinReaderFailed() {
  return DataBinFile.GetStatus() == VRGL_FileReader::kStatusFailed;
}

uint32_t EditionArchiveEntrySize(int entry) {
  return EntrySize(currentEditionOffsets, currentEditionOffsetCount, entry);
}

int EditionArchiveRead(int entry, void* buffer) {
  return ReadEntry(EditionArchiveFile, currentEditionOffsets, currentEditionOffsetCount, entry,
                   buffer);
}

bool IsEditionArchiveIdle() {
  return EditionArchiveFile.GetStatus() == VRGL_FileReader::kStatusDone;
}
bool IsEditionArchiveFailed() {
  return EditionArchiveFile.GetStatus() == VRGL_FileReader::kStatusFailed;
}

// Unlike a read, a seek accepts the last offset, the end of the last entry: with 4 offsets, 3 is
// still valid.
void SeekEditionArchive(int entry) {
  if (currentEditionOffsets == nullptr || entry < 0 ||
      static_cast<uint32_t>(entry) >= currentEditionOffsetCount) {
    return;
  }
  uint32_t offset = currentEditionOffsets[entry];
  if (offset <= 0x7FFFFFFFu) EditionArchiveFile.Seek(static_cast<int32_t>(offset));
}

int32_t GetCdReadState() {
  return CdReadState.pending;
}

int ReplaceReadBuffer(void* newBuffer, void* oldBuffer) {
  if (CdReadState.buffer == oldBuffer) CdReadState.buffer = newBuffer;
  return 0;
}

bool ReturnFalseByte() {
  return false;
}

// The table is not copied, so it must live as long as it is current. Count is the number of
// offsets, one more than the entries; a null table gets 0, which makes the lookups refuse every
// entry.
void SetCurrentEditionOffsets(const uint32_t* offsets, uint32_t count) {
  currentEditionOffsets = offsets;
  currentEditionOffsetCount = offsets == nullptr ? 0 : count;
}

const uint32_t* GetCurrentEditionOffsets() {
  return currentEditionOffsets;
}

void ResetDataArchives() {
  DataBinFile.Close();
  EditionArchiveFile.Close();
  CdReadState = {0, nullptr};
  SetCurrentEditionOffsets(EditionArchiveOffsets, kEditionArchiveEntryCount + 1);
  ConnectServiceReaders();
}
