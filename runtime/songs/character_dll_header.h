// The record a dancer plug-in exports as "dll_header". Plug-ins are built against this header,
// so it is the one declaration of the record. Pointers are the host's own width; the offset
// table's length travels with it, so entry numbers from the plug-in can be checked.
#pragma once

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
