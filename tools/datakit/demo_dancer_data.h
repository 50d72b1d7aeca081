// The demo dancer plug-in's data file ("character_dll\demodancer.bin"), painted from its look,
// and the source of the offset table the plug-in library is built with.
#pragma once

#include <string>
#include <vector>

#include "tools/datakit/archive_builder.h"

ArchiveBuilder BuildDemoDancerData();
std::string DemoDancerOffsetSource(const std::vector<uint32_t>& offsets);
