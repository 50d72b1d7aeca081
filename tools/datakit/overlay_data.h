// The overlays' demo content: the PC menu's pictures, the start-up pictures, the digit strip,
// the information overlay's pictures, its new-mark block and its data image with the message
// block, LZ-packed as the console stores it.
#pragma once

#include "tools/datakit/archive_builder.h"

void AddOverlayData(ArchiveBuilder& data);

// The 32 messages as the overlay reads them once unpacked: a title and 16 lines of 25
// full-width characters each, every byte with its halves exchanged.
Bytes InfoMessageBlock();
// The information overlay's data image: its name, the offset table at byte 32 (the packed
// block's offset and size) and the packed block.
Bytes InfoDataImage();
