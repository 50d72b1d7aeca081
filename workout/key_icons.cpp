/*
 * Draws small input icons from two tables of VRAM rectangles and turns two archive entries into
 * help textures. Both icon kinds go through DrawIcon, which picks a table row, sizes it with
 * IconScreenSize and adds one sprite quad; the upload functions hand over the image lists of the
 * two sets. LoadConfigBitmaps fills two shared texture pointers, which are null before it runs and
 * when an entry fails.
 */
#include "workout/key_icons.h"

#include <new>

#include "runtime/draw/packet_builders.h"
#include "runtime/songs/data_archive.h"
#include "vrgl/texture.h"

Texture* KeyboardHelpTexture = nullptr;
Texture* ButtonsHelpTexture = nullptr;

const IconEntry KeyIconTable[kIconCount] = {
    {0, 430, 0, 174, 48, 24, 24, 24},    {0, 430, 48, 174, 48, 24, 24, 24},
    {0, 430, 96, 174, 48, 24, 24, 24},   {0, 430, 144, 174, 48, 24, 24, 24},
    {64, 430, 0, 174, 92, 24, 46, 24},   {64, 430, 96, 174, 94, 24, 46, 24},
    {128, 430, 0, 174, 86, 24, 40, 24},  {128, 430, 96, 174, 100, 24, 46, 24},
    {192, 430, 0, 174, 144, 24, 68, 24}, {0, 430, 0, 198, 144, 24, 68, 24},
    {64, 430, 0, 198, 152, 24, 68, 24},  {128, 430, 0, 198, 152, 24, 68, 24},
};

const IconEntry ButtonIconTable[kIconCount] = {
    {128, 382, 0, 126, 52, 20, 24, 18},   {128, 382, 64, 126, 52, 20, 24, 18},
    {128, 382, 128, 126, 52, 20, 24, 18}, {128, 382, 192, 126, 52, 20, 24, 18},
    {192, 382, 0, 126, 52, 20, 24, 18},   {192, 382, 64, 126, 52, 20, 24, 18},
    {192, 382, 128, 126, 52, 20, 24, 18}, {192, 382, 192, 126, 52, 20, 24, 18},
    {128, 382, 0, 154, 52, 20, 24, 18},   {128, 382, 64, 154, 52, 20, 24, 18},
    {128, 382, 128, 154, 52, 20, 24, 18}, {128, 382, 192, 154, 52, 20, 24, 18},
};

// The ratio is applied by multiplying first and then dividing, with the fraction dropped: a height
// of 18 at scale 1 gives 90 / 4 = 22, where dividing first would give 20.
void IconScreenSize(const IconEntry& entry, int scale, int* w, int* h) {
  int num = 1;
  int den = 1;
  switch (scale) {
    case 2:
      num = 2;
      break;
    case 1:
      num = 5;
      den = 4;
      break;
    case -1:
      num = 3;
      den = 4;
      break;
    case -2:
      den = 2;
      break;
    default:
      break;
  }
  *w = entry.screenW * num / den;
  *h = entry.screenH * num / den;
}

namespace {

void DrawIcon(const IconEntry* table, uint8_t icon, int x, int y, int grey, int otEntry,
              int8_t scale) {
  // An index of 12 or more draws nothing, which keeps the read inside the table.
  if (icon >= kIconCount) return;
  const IconEntry& e = table[icon];
  int w = 0;
  int h = 0;
  IconScreenSize(e, scale, &w, &h);
  // The one grey value serves as red, green and blue, and only the low 8 bits of otEntry are used.
  AddSpriteQuad(x, y, w, h, e.pageX, e.pageY, 0, 0, e.u, e.v, e.sourceW, e.sourceH, grey, grey,
                grey, otEntry & 0xFF, 0);
}

}  // namespace

void DrawKeyIcon(uint8_t icon, int x, int y, int grey, int otEntry, int8_t scale) {
  DrawIcon(KeyIconTable, icon, x, y, grey, otEntry, scale);
}

void DrawButtonIcon(uint8_t icon, int x, int y, int grey, int otEntry, int8_t scale) {
  DrawIcon(ButtonIconTable, icon, x, y, grey, otEntry, scale);
}

void UploadKeyIconImage() {
  TexTransList list = {KeyIconImages, nullptr};
  // TexTransSub2 takes the address of a list pointer, so the pointer needs a variable of its own.
  TexTransList* holder = &list;
  TexTransSub2(&holder);
}

void UploadButtonIconImage() {
  TexTransList list = {ButtonIconImages, nullptr};
  TexTransList* holder = &list;
  TexTransSub2(&holder);
}

namespace {

// One help picture from its data.bin entry; null when the entry cannot be had.
Texture* MakeHelpTexture(int entry, const char* name) {
  uint32_t size = DataBinEntrySize(entry);
  if (size == 0) return nullptr;
  auto* buffer = new (std::nothrow) uint8_t[size];
  if (buffer == nullptr) return nullptr;
  Texture* texture = nullptr;
  // Any result but 1 leaves the texture null; the buffer is freed either way.
  if (DataBinRead(entry, buffer, size) == 1) {
    texture = CreateTexture(name, buffer, size, kHelpColourKey, entry);
  }
  delete[] buffer;
  return texture;
}

}  // namespace

void LoadConfigBitmaps() {
  // The two pictures load independently, so a failure of one does not stop the other.
  KeyboardHelpTexture = MakeHelpTexture(kKeyboardBitmapEntry, "keyboard.bmp");
  ButtonsHelpTexture = MakeHelpTexture(kButtonsBitmapEntry, "buttons.bmp");
}

void ResetConfigBitmaps() {
  KeyboardHelpTexture = nullptr;
  ButtonsHelpTexture = nullptr;
}
