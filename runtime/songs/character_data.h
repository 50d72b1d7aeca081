// Entries of a dancer plug-in's data file: their sizes from the plug-in's offset table, and
// whole-entry reads from the file in the "character_dll" folder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/songs/character_dll_header.h"

// Bytes of entry n: dataOffsets[n + 1] - dataOffsets[n]; 0 when the header has no table or n
// is not an entry of it.
int32_t CharacterDataEntrySize(const CharacterDllHeader* header, int n);

// Reads entry n whole into buffer (bufferSize bytes). 1 when it was read; 0 when the data file
// does not open, its name is not a plain file name, or the entry is not inside the table, the
// file or the buffer.
int ReadCharacterDataEntry(const CharacterDllHeader* header, int n, void* buffer,
                           size_t bufferSize);
