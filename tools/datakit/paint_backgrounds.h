// The pictures of the seventeen background-animation sets that have pictures: a painter for
// every background picture of the image directory, and the sets' texture lists written into
// data.bin. Each set has its own colours; sheets of small cells hold glowing shapes that turn,
// pulse or grow from frame to frame on a transparent ground, whole-width and whole-height cells
// hold laser lines and beams, and whole pictures are opaque light-show scenes.
#pragma once

#include "tools/datakit/archive_builder.h"
#include "tools/datakit/image_painters.h"

// Paints every set's pictures into their data.bin entries.
void AddBackgroundPictures(ArchiveBuilder& archive);

// How a background picture's cells are drawn, from its cell size.
enum class BgPictureKind { Scene, Bands, Beams, Sprites };
BgPictureKind BackgroundPictureKind(int index);
// The number of frames (cells) of the picture's sheet; 0 for an index without a picture.
int BackgroundFrameCount(int index);

// A song's picture behind the stage: an opaque light-show scene in one of the sets' colour
// themes, both picked by `seed`, held dim so the play field reads over it. No words: a player
// sees a background, not a label. 8-bit pictures only (others are left as they are).
void PaintSongScene(Picture& picture, uint32_t seed);
