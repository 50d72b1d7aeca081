#include "overlays/startup_pictures.h"

#include "overlays/overlay_pictures.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/texture_transfer.h"
#include "runtime/screens/fades.h"
#include "runtime/screens/overlay_tasks.h"

const StartupPicture StartupPictures[kStartupPictureCount] = {
    {640, 0, 640, 496, 640, 480},
    {512, 0, 512, 496, 512, 480},
    {512, 0, 512, 496, 512, 480},
};

namespace {

constexpr int kColumn = 256;  // pixels of one 4-bit texture page
constexpr int kTopLines = 256;
constexpr int kPairTask = 3;
constexpr int kLeaveTask = 4;
constexpr int kTaskExit = 3;

// The 4-bit page word of a VRAM position.
uint32_t PageWord(int x, int y) {
  return static_cast<uint32_t>(((y & 0x200) << 2) | ((y & 0x100) >> 4) | (x >> 6));
}

void Sprite(int x, int y, int w, int h, int u, int v, const StartupPicture& p, int grey,
            int otIndex) {
  if (w <= 0 || h <= 0) return;
  AddSprt(x, y, w, h, u, v, p.clutX, p.clutY, grey, otIndex);
}

}  // namespace

void DrawStartupPicture(const StartupPicture& p, int grey, int otIndex) {
  const int left = -p.width / 2;
  const int top = -p.height / 2;
  for (int col = 0; col * kColumn < p.width; ++col) {
    const int w = p.width - col * kColumn < kColumn ? p.width - col * kColumn : kColumn;
    const int vramX = p.x + col * (kColumn / 4);
    const int x = left + col * kColumn;
    const int bottom = p.height - kTopLines;
    // A SPRT takes the page in force: each part's draw-mode packet is linked after it, so it
    // is drawn before it.
    Sprite(x, top, w, p.height < kTopLines ? p.height : kTopLines, 0, p.y & 0xFF, p, grey, otIndex);
    AddDrawTPage(PageWord(vramX, p.y), otIndex);
    if (bottom > 0) {
      Sprite(x, top + kTopLines, w, bottom, 0, (p.y + kTopLines) & 0xFF, p, grey, otIndex);
      AddDrawTPage(PageWord(vramX, p.y + kTopLines), otIndex);
    }
  }
}

// The picture is placed here: the overlay's entry places its own list over the same VRAM.
void StartupPictureInit(int) {
  aloadScreen.frameCounter = 0;
  TexTransSub2(&StartupPictureListHolder);
}

void StartupPictureUpdate(int) {
  if (aloadScreen.frameCounter > kStartupPictureFrames) SetAutoLoadState(kTaskExit, kPairTask);
}

void StartupPictureDraw(int) {
  DrawStartupPicture(StartupPictures[0], Fade->level, 0);
}

void StartupPictureTick(int) {
  aloadScreen.frameCounter += 1;
}

void StartupPairInit(int) {
  aloadScreen.frameCounter = 0;
  // Only two pictures: a count beyond them shows the last again.
  aloadScreen.pictureIndex = aloadScreen.pictureCount < 2 ? aloadScreen.pictureCount : 1;
  TexTransSub2(&StartupPairListHolders[aloadScreen.pictureIndex]);
}

void StartupPairUpdate(int) {
  const uint32_t f = aloadScreen.frameCounter;
  if (f < kStartupPairEarliest) return;
  if (aloadScreen.earlyEnd != 1 && f < kStartupPairFrames) return;
  aloadScreen.pictureCount += 1;
  SetAutoLoadState(kTaskExit, aloadScreen.pictureCount < 2 ? kPairTask : kLeaveTask);
}

void StartupPairDraw(int) {
  DrawStartupPicture(StartupPictures[1 + aloadScreen.pictureIndex], Fade->level, 0);
}
