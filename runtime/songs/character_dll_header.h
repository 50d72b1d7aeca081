// The record a dancer plug-in exports as "dll_header". Plug-ins are built against this header,
// so it is the one declaration of the record.
//
// It is not the original 44-byte record of 32-bit fields, and a plug-in made for the original
// game cannot be read as one (nor loaded: it is a Windows library). Two differences, both
// needed here:
// - the five pointers are the host's own width (8 bytes on 64-bit Linux), which a record that a
//   shared object exports and the game reads in place must have; the fields keep their order,
//   the floats and words between them their meaning;
// - `dataOffsetCount` is added at the end: the original gives the offset table no length, and
//   without one no entry number from the plug-in could be checked against its table.
// On a 64-bit host the record is 72 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct CharacterDllHeader {
  int32_t slot;        // character slot 0..47 the record claims
  int32_t twelveSets;  // non-zero: the 12-set motion family, zero: the 8-set one
  float scale;         // model scale on x, y and z
  const char* const* textureNames;
  const int32_t* textureEntries;  // data.bin entries (built in) or data-file entries (plug-in)
  const void* model;              // the model record: texture count, part count, ...
  const int32_t* dataOffsets;     // entry n spans dataOffsets[n]..dataOffsets[n + 1]; null built in
  const char* dataFileName;       // the data file's name in "character_dll"
  int32_t pictureEntry;           // select picture, 50 x 160
  int32_t portraitEntry;          // portrait, 20 x 40 (plug-ins only)
  int32_t backgroundEntry;        // background, 160 x 480
  int32_t dataOffsetCount;        // values in dataOffsets (entries + 1)
};

static_assert(offsetof(CharacterDllHeader, textureNames) == 16 || sizeof(void*) != 8);
static_assert(offsetof(CharacterDllHeader, pictureEntry) == 56 || sizeof(void*) != 8);
static_assert(offsetof(CharacterDllHeader, dataOffsetCount) == 68 || sizeof(void*) != 8);
static_assert(sizeof(CharacterDllHeader) == 72 || sizeof(void*) != 8);
