/*
 * Runs a three-item menu from one shared state, pcMenu. PcMenuInit hands over the picture list and
 * sets the starting positions; after that PcMenuInput and PcMenuDraw work from the same cursor
 * word. Its negative values are phases that drawing moves on, from the wipe to the arriving items
 * to item 0, and input is ignored until then. The animation advances inside the draw call, so its
 * speed follows how often that is made.
 */
#include "workout/pc_menu.h"

#include "overlays/overlay_links.h"
#include "pc_psx/system_stubs.h"
#include "pc_psx/texture_pages.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/prim_builders.h"
#include "runtime/draw/texture_transfer.h"
#include "runtime/game_ids.h"
#include "runtime/saves/message_box.h"
#include "runtime/songs/song_table.h"

PcMenuState pcMenu;

namespace {

constexpr int kWipeFrames = 20;
constexpr int kArrivalStep = 12;
constexpr int kGlide = 2;
constexpr int kHighlightRest = -16;
constexpr int kTitleStart = -240;
constexpr int kTitleRest = -60;
constexpr int kTitleStep = 12;
constexpr uint8_t kGreyNormal = 128;

// Packs a colour table position into 16 bits: y from bit 6 up, x in steps of 16, so Clut(768, 0)
// is 48. The low four bits of x are lost.
constexpr uint16_t Clut(int x, int y) {
  return static_cast<uint16_t>((y << 6) | (x >> 4));
}

constexpr int kItemV[kPcMenuItemCount] = {0, 24, 72};

bool AnyPressed(uint16_t bits) {
  return overlayLinks.ReadPadWords(0).Pressed(bits) || overlayLinks.ReadPadWords(1).Pressed(bits);
}

void Sound(int id) {
  overlayLinks.PlaySoundEffect(id);
}

// One arrival step: every item still to the right moves left; an item that lands plays its
// sound, and item 0 goes on to the highlighted place.
void ArrivalStep() {
  int32_t* off = pcMenu.itemOffsets;
  for (int k = 0; k < kPcMenuItemCount; ++k) {
    if (off[k] <= 0) continue;
    // Landing is tested as exactly 0, so the starting offsets must be multiples of 12. One that
    // stepped past 0 would be skipped from then on, and the cursor would stay in the arriving
    // phase.
    off[k] -= kArrivalStep;
    if (off[k] == 0) {
      Sound(kSoundSlideIn);
      if (k == 0) off[0] = kHighlightRest;
    }
  }
  if (off[0] == kHighlightRest && off[1] == 0 && off[2] == 0) pcMenu.cursor = 0;
}

// The lowest bit of the level is its direction: odd rises, even falls, and steps of 4 keep it. The
// ends switch it: 205 goes to 209, becomes 210 and falls; 130 goes to 126, becomes 129 and rises.
void SwingHighlight() {
  int level = pcMenu.highlight;
  level += (level & 1) != 0 ? 4 : -4;
  if (level <= 128) {
    level = 129;
  } else if (level >= 209) {
    level = 210;
  }
  pcMenu.highlight = static_cast<uint8_t>(level);
}

void DrawItems() {
  for (int i = 0; i < kPcMenuItemCount; ++i) {
    int32_t& off = pcMenu.itemOffsets[i];
    uint8_t grey = kGreyNormal;
    if (i == pcMenu.cursor) {
      grey = pcMenu.highlight;
      if (off > kHighlightRest) off -= kGlide;
      SwingHighlight();
    }
    // The phase is read again for every slot, so the arrival runs once per slot.
    if (pcMenu.cursor == kPcMenuArriving) {
      // Three steps a draw move an item 36 pixels. The farthest starts at 480 and needs 40 steps,
      // so the cursor becomes 0 in the fourteenth draw.
      ArrivalStep();
    } else if (i != pcMenu.cursor && off < 0) {
      off += kGlide;
    }
    SpritePrimParams s{};
    s.x = static_cast<int16_t>(off - 128);
    s.y = static_cast<int16_t>(43 * i - 55);
    s.w = 256;
    s.h = 24;
    s.colourCode = MakePrimColourCode(grey * 0x010101u, 0, kPrimSprt);
    s.u = 0;
    s.v = static_cast<uint16_t>(kItemV[i]);
    s.clut = Clut(768, 0);
    s.otSlot = 0;
    AddSpritePrim(s);
  }
}

void Black(int x0, int x1, int y0, int y1) {
  if (x1 <= x0 || y1 <= y0) return;
  RectPrimParams r{};
  r.x = static_cast<int16_t>(x0);
  r.y = static_cast<int16_t>(y0);
  r.w = static_cast<int16_t>(x1 - x0);
  r.h = static_cast<int16_t>(y1 - y0);
  r.colourCode = MakePrimColourCode(0, 0, kPrimTile);
  r.otSlot = 0;
  AddRectPrim(r);
}

void DrawWipe() {
  const int e = pcMenu.wipeCounter;
  // The upper band shrinks to the left while the lower stays whole, then the lower shrinks to the
  // right. At count 3 the upper band's right edge is 160 - 106 = 54; at 9 and 19 the moving band
  // is empty.
  if (e < 10) {
    Black(-160, 160 - 320 * e / 9, -120, -68);
    Black(-160, 160, 0, 120);
  } else {
    Black(320 * (e - 10) / 9 - 160, 160, 0, 120);
  }
  pcMenu.wipeCounter += 1;
  if (pcMenu.wipeCounter == 2 || pcMenu.wipeCounter == 12) Sound(kSoundShutter);
  if (pcMenu.wipeCounter >= kWipeFrames) pcMenu.cursor = kPcMenuArriving;
}

// The strips are scaled from their pictures; a picture is never read past its own width.
void Strip(int x, int y, int w, int h, int vramX, int vramY, int v, int tw, int th, int mode,
           int slot) {
  AddSpriteQuad(x, y, w, h, vramX, vramY, vramX, vramY, 0, v, tw, th, 128, 128, 128, slot, mode);
}

}  // namespace

void ResetPcMenu() {
  pcMenu = PcMenuState{};
}

void PcMenuInit() {
  ReleaseVramArea(kPcMenuVramX, 0, 128, 256);
  TexTransSub2(&PcMenuListHolder);
  pcMenu.titleX = kTitleStart;
  pcMenu.itemOffsets[0] = 240;
  pcMenu.itemOffsets[1] = 360;
  pcMenu.itemOffsets[2] = 480;
  pcMenu.cursor = kPcMenuWipe;
  pcMenu.wipeCounter = 0;
  pcMenu.highlight = kGreyNormal;
  SetDisplayResolution(320, 240);
}

int PcMenuInput() {
  if (pcMenu.cursor < 0) return kPcMenuUndecided;
  if (AnyPressed(kPadWordUp)) {
    // Adding the count first keeps the remainder from going negative: up from item 0 gives (0 + 3
    // - 1) % 3 = 2.
    pcMenu.cursor = (pcMenu.cursor + kPcMenuItemCount - 1) % kPcMenuItemCount;
    Sound(kSoundCursor);
    return kPcMenuUndecided;
  }
  if (AnyPressed(kPadWordDown)) {
    pcMenu.cursor = (pcMenu.cursor + 1) % kPcMenuItemCount;
    Sound(kSoundCursor);
    return kPcMenuUndecided;
  }
  if (AnyPressed(kPadWordStart)) {
    switch (pcMenu.cursor) {
      case 0:
        Sound(kSoundTake);
        return kPcMenuGame;
      case 1:
        Sound(kSoundTake);
        return kPcMenuNonstop;
      default:
        Sound(kSoundLeave);
        return kPcMenuBack;
    }
  }
  if (AnyPressed(kPadWordSelect)) {
    pcMenu.cursor = 2;
    Sound(kSoundLeave);
    return kPcMenuBack;
  }
  return kPcMenuUndecided;
}

void PcMenuDraw() {
  if (pcMenu.cursor >= kPcMenuArriving) DrawItems();
  AddDrawModePrim(768, 0, 0, 1);
  // The top band, the title strip and the bottom strip, 4-, 4- and 8-bit pictures.
  Strip(-160, -120, 320, 32, 768, 146, 146, 256, 52, 0, 1);
  if (pcMenu.cursor >= kPcMenuArriving) {
    Strip(pcMenu.titleX, -112, 124, 16, 768, 198, 198, 248, 24, 0, 0);
    if (pcMenu.titleX < kTitleRest) pcMenu.titleX += kTitleStep;
  }
  for (int j = 0; j < 5; ++j) Strip(-160 + 64 * j, 31, 64, 64, 768, 256, 0, 64, 64, 1, 3);
  // Last, because it ends by changing the phase: the items and the title first appear on the next
  // draw.
  if (pcMenu.cursor == kPcMenuWipe) DrawWipe();
}

void ReleasePcMenuArea() {
  ReleaseVramArea(kPcMenuVramX, 0, 128, 512);
}

int32_t GetSongSortMode() {
  return StoredSongSortMode() == 1 ? 1 : 2;
}
