// The pictures of the eighteen background-animation sets: for every background picture of the
// image directory, an 8-bit BMP of the directory's size whose cells are the frames the layer
// types animate. Each set has its own colours; sheets of small cells hold glowing shapes that
// turn, pulse or grow from frame to frame on a transparent ground, whole-width and whole-height
// cells hold laser lines and beams, and whole pictures are opaque light-show scenes.
#pragma once

#include <vector>

#include "tools/datakit/byte_writer.h"
#include "tools/datakit/system_images.h"

// The picture of directory index 1..158 (empty for other indexes).
Bytes PaintBackgroundPicture(int index);

// Every background picture at its data.bin entry.
std::vector<ImageEntry> MakeBackgroundImages();

// How a background picture's cells are drawn, from its cell size.
enum class BgPictureKind { Scene, Bands, Beams, Sprites };
BgPictureKind BackgroundPictureKind(int index);
// The number of frames (cells) of the picture's sheet; 0 for an index without a picture.
int BackgroundFrameCount(int index);
// The directory indexes of a set's pictures (set 1..17), in slot order.
std::vector<int> BackgroundSetPictures(int set);
