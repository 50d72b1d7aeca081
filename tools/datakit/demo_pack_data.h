// The demo song pack's data file (pictures and step data of its songs) and music archive,
// and the source of their offset tables that the pack library is built with.
#pragma once

#include <string>

#include "tools/datakit/archive_builder.h"

ArchiveBuilder BuildPackDataFile();
ArchiveBuilder BuildPackMusicArchive(int threads);

std::string PackOffsetSource(const std::vector<uint32_t>& dataOffsets,
                             const std::vector<uint32_t>& musicOffsets);

// A song picture: an 8-bit image of w x h with a gradient, a border and the title.
Bytes MakeSongPicture(int w, int h, const std::string& title, uint32_t seed);
