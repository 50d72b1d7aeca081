// The background-animation image sets: their names, and where their pictures come from. Each of
// the image directory's 158 background pictures is one 8-bit BMP in data.bin, and each set's
// pictures form one built-in texture list that the stage load places in VRAM at the directory's
// places. A catalogue the data kit links too.
#pragma once

struct TexTransList;

constexpr int kBgSetCount = 18;
// Set names by set number; set 0 has no pictures.
inline constexpr const char* kBgSetNames[kBgSetCount] = {
    "####", "boss", "dpop", "dsad", "feve", "ligh", "mero", "bexo", "rapp",
    "riot", "toys", "qatt", "qdis", "qhip", "qiiz", "qpar", "qpop", "qsam"};
constexpr int kBgSetMaxPictures = 16;

constexpr int kFirstBgPictureEntry = 1260;  // data.bin entry of directory picture 1

// data.bin entry of background picture `index` (1..158), or -1.
constexpr int BgPictureEntry(int index) {
  return index >= 1 && index <= 158 ? kFirstBgPictureEntry + index - 1 : -1;
}

// The directory index of picture `slot` (0 for "a", ...) of set 1..17, or 0 when the set has
// no such picture.
int BgSetPictureIndex(int set, int slot);
// The number of pictures of a set (slots 0 .. count - 1).
int BgSetPictureCount(int set);

// The built-in texture list of a set's pictures for the stage load; null for set 0 and for
// anything outside 1..17.
TexTransList* BgSetTextureList(int set);
