// The whole-entry reads of "data.bin" and of the edition's music archive that the music and
// voice services make. The runtime's archive module defines them; reads are synchronous and
// report through the reader's status (idle, or failed after a read error).
#pragma once

#include <cstdint>

uint32_t DataBinEntrySize(int entry);
int DataBinReadCopy(int entry, void* buffer);
bool IsDataBinReaderIdle();
bool IsDataBinReaderFailed();

uint32_t EditionArchiveEntrySize(int entry);
int EditionArchiveRead(int entry, void* buffer);
bool IsEditionArchiveIdle();
bool IsEditionArchiveFailed();
