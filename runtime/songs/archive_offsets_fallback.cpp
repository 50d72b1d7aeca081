// Empty offset tables for builds without the data kit's generated table: every entry then has
// size 0 and reads nothing. The generated table replaces these whenever the kit is built.
#ifndef PENDARO_GENERATED_OFFSETS

#include "runtime/songs/data_archive.h"

const uint32_t DataArchiveOffsets[kDataArchiveEntryCount + 1] = {};
const uint32_t EditionArchiveOffsets[kEditionArchiveEntryCount + 1] = {};

#endif
