// Where the background sets' pictures come from: each of the image directory's 158 background
// pictures is one 8-bit BMP in data.bin, and each set's pictures form one built-in texture list
// that the stage load places in VRAM at the directory's places.
#pragma once

struct TexTransList;

constexpr int kFirstBgPictureEntry = 1260;  // data.bin entry of directory picture 1

// data.bin entry of background picture `index` (1..158), or -1.
constexpr int BgPictureEntry(int index) {
  return index >= 1 && index <= 158 ? kFirstBgPictureEntry + index - 1 : -1;
}

// The built-in texture list of a set's pictures for the stage load; null for set 0 and for
// anything outside 1..17.
TexTransList* BgSetTextureList(int set);
