// The whole-entry reads of "data.bin" and of the edition's music archive that the music and
// voice services make. They go through this small table, which the runtime fills with its
// archive readers when it resets or opens the archives, so that the services (a layer below
// the runtime) name no runtime header and tests can serve entries from memory. Reads are
// synchronous and report through the reader's status: idle after a read, failed after a read
// error. Until the runtime connects its readers, every read fails.
#pragma once

#include <cstdint>

struct ArchiveReader {
  uint32_t (*entrySize)(int entry);
  int (*read)(int entry, void* buffer);  // 1 read, 0 failed
  bool (*isIdle)();
  bool (*isFailed)();
};

// The readers in use: the runtime's DataBinEntrySize, DataBinReadCopy, IsDataBinReaderIdle and
// IsDataBinReaderFailed, or a test's double.
extern ArchiveReader DataBinReader;
// EditionArchiveEntrySize, EditionArchiveRead, IsEditionArchiveIdle, IsEditionArchiveFailed.
extern ArchiveReader MusicArchiveReader;

// Makes these the readers in use and the ones ResetArchiveReaders returns to.
void ConnectArchiveReaders(const ArchiveReader& dataBin, const ArchiveReader& music);
// Back to the connected readers (after a test's doubles).
void ResetArchiveReaders();
