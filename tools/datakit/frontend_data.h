// The front end's own texture lists in data.bin: the attract sequence's logos.
#pragma once

#include "tools/datakit/archive_builder.h"

void AddFrontendData(ArchiveBuilder& data);
