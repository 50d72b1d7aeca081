// The whole-entry reads of "data.bin" and of the edition's music archive that the music and
// voice services make. They go through this small table, which points at the runtime's
// archive readers, so that the services (a layer below the runtime) name no runtime header
// and tests can serve entries from memory. Reads are synchronous and report through the
// reader's status: idle after a read, failed after a read error.
#pragma once

#include <cstdint>

struct ArchiveReader {
  uint32_t (*entrySize)(int entry);
  int (*read)(int entry, void* buffer);  // 1 read, 0 failed
  bool (*isIdle)();
  bool (*isFailed)();
};

// DataBinEntrySize, DataBinReadCopy, IsDataBinReaderIdle, IsDataBinReaderFailed.
extern ArchiveReader DataBinReader;
// EditionArchiveEntrySize, EditionArchiveRead, IsEditionArchiveIdle, IsEditionArchiveFailed.
extern ArchiveReader MusicArchiveReader;

// Back to the runtime's readers.
void ResetArchiveReaders();
