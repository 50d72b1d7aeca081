// The data the screens' machinery reads: every picture and colour block of the load jobs' and
// texture sets' lists, the overlays' data images and the information overlay's data, the menu
// sprite slots' sheet and icon block.
#pragma once

#include "tools/datakit/archive_builder.h"

void AddScreenData(ArchiveBuilder& data);
