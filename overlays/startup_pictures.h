// The two screen tasks of the auto-load overlay that show full-screen pictures while the game
// starts: row 1 one 640x480 picture, row 3 two 512x480 pictures one after the other. Both
// count frames in the overlay's screen state and ask for the next task when their picture ends.
#pragma once

#include <cstdint>

// Where a picture lies in VRAM: 4-bit texels, its colours at (clutX, clutY).
struct StartupPicture {
  int16_t x, y;
  int16_t clutX, clutY;
  int16_t width, height;  // pixels
};
constexpr int kStartupPictureCount = 3;
extern const StartupPicture StartupPictures[kStartupPictureCount];

// Row 1 ends once its frame counter passes 128; a picture of row 3 ends at frame 192, or from
// frame 56 with the early-end flag.
constexpr uint32_t kStartupPictureFrames = 128;
constexpr uint32_t kStartupPairFrames = 192;
constexpr uint32_t kStartupPairEarliest = 56;

void StartupPictureInit(int task);
void StartupPictureUpdate(int task);
void StartupPictureDraw(int task);
void StartupPictureTick(int task);
void StartupPairInit(int task);
void StartupPairUpdate(int task);
void StartupPairDraw(int task);

// The sprites of one picture centred on the screen: columns of at most 256 pixels, each a top
// sprite of 256 lines and a bottom one of the rest, each column with its page's draw-mode
// packet, at the grey level given.
void DrawStartupPicture(const StartupPicture& picture, int grey, int otIndex);
