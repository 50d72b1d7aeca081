// The whole demo game folder: data.bin, the base edition's music archive under "music", the
// song folders under "data\music" (with one example user chart and one high-score file), and
// the compiled-in offset tables of both archives as a source file.
#pragma once

#include <string>
#include <vector>

#include "tools/datakit/archive_builder.h"
#include "tools/datakit/demo_catalog.h"

constexpr const char* kExampleUserChartName = "DEMOEDIT";

ArchiveBuilder BuildDataArchive(const std::vector<DemoSong>& songs);
ArchiveBuilder BuildEditionArchive(const std::vector<DemoSong>& songs, int threads);

// The 92-byte high-score record the kit leaves in the first song's folder.
Bytes MakeSongRecordsFile(const DemoSong& song);

// Writes everything; on failure returns false with a line for the build log in *error.
bool WriteDemoFolder(const std::string& root, const std::string& offsetSource, int threads,
                     std::string* error);
