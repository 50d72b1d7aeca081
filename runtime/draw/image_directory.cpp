#include "runtime/draw/image_directory.h"

#include <cstdio>
#include <cstring>

#include "pc_psx/vram.h"
#include "runtime/draw/vram_upload_queue.h"

ImageDescriptor WhitePatch = {};

void ResetImageDirectory() {
  ImageDescriptors = ImageDescriptorDefaults;
  WhitePatch = ImageDescriptor{};
}

int SearchImageName(const char name[kImageNameLength]) {
  for (int i = 0; i < kImageNameCount; ++i) {
    const auto& entry = ImageNameTable[static_cast<size_t>(i)];
    int k = 0;
    while (k < kImageNameLength && (name[k] == '?' || name[k] == entry[static_cast<size_t>(k)]))
      ++k;
    if (k == kImageNameLength) return i;
  }
  return -1;
}

int FindImageIndex(const char* name) {
  if (name == nullptr) name = "";
  char key[kImageNameLength] = {};
  int n = 0;
  int wildcards = 0;
  for (; n < kImageNameLength && name[n] != '\0'; ++n) {
    char c = name[n];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '?') ++wildcards;
    key[n] = c;
  }
  int found = SearchImageName(key);
  if (found >= 0) return found;
  // A name of fewer than three characters has no '_' three before its end; the test must not
  // look before the name.
  if (n <= 5 && (n < 3 || key[n - 3] != '_')) {
    key[n] = '_';
    n += 3;
  }
  auto tryEnding = [&](char a, char b) {
    if (key[n - 2] == a && key[n - 1] == b) return -1;
    key[n - 2] = a;
    key[n - 1] = b;
    return SearchImageName(key);
  };
  found = tryEnding('1', '6');
  if (found >= 0) return found;
  found = tryEnding('2', '5');
  if (found >= 0) return found;
  if (wildcards > 0) return -1;
  std::printf("unknow name (%s)\n", name);
  return 0;
}

ImageDescriptor* GetImageDescriptor(int index) {
  if (index < 1 || index >= kImageNameCount) return nullptr;
  int slot = ImageDescriptorSlots[static_cast<size_t>(index)];
  return slot < 0 ? nullptr : &ImageDescriptors[static_cast<size_t>(slot)];
}

int SetUpWhitePatch() {
  WhitePatch = ImageDescriptor{};
  WhitePatch.y = 496;
  WhitePatch.w = 8;
  WhitePatch.h = 8;
  WhitePatch.colourMode = 0;
  WhitePatch.clutX = kWhitePatchClutX;
  WhitePatch.clutY = kWhitePatchClutY;
  // White with the semi-transparency bit, so a blended quad drawn from the patch still blends.
  // The palette goes up at once and is queued in upload slot 0 for the next service.
  for (int i = 0; i < 16; ++i) ArrowPaletteUploadBuffer[i] = 0xFFFF;
  RECT rect = {kWhitePatchClutX, kWhitePatchClutY, 16, 1};
  LoadImage(&rect, ArrowPaletteUploadBuffer, 0);
  QueueVramUpload(0, kWhitePatchClutX, kWhitePatchClutY, 16, 1, ArrowPaletteUploadBuffer);
  return 0;
}
