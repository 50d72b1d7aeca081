/*
 * Places shared pictures and fonts by handing list holders to TexTransSub2 or, where the position
 * is chosen at run time, to Tim_Trans. PlaceTexture writes a font's place into its image
 * descriptor, while SwitchImage175 reads a descriptor to learn where its picture goes. Some
 * session lists are uploaded only while job 7 or the session set is current, and the two switches
 * keep their indexes in imageSwitches to skip a repeat.
 */
#include "runtime/draw/texture_sets.h"

#include "gameplay/play/player_records.h"
#include "pc_psx/texture_pages.h"
#include "runtime/draw/c_init.h"
#include "runtime/draw/font_tables.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/game_ids.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/songs/data_archive.h"

// Accepted indexes start at 0, so -99 matches none of them and the first switch is not taken for a
// repeat.
ImageSwitchState imageSwitches = {-99, -99};

namespace {

constexpr int kAbsolute = 0x8000;
constexpr int kAlbumImage = 175;

TexTransList* const* SessionSetList(int list) {
  return &SessionTextureSet[list];
}

}  // namespace

TexTransList* const* ReadResultSet() {
  return static_cast<TexTransList* const*>(CdReadState.buffer);
}

void MakeReadResult(TexTransList* const* set) {
  ReplaceReadBuffer(const_cast<TexTransList**>(set), CdReadState.buffer);
}

int PlaceTexture(int id, int x, int y, int clutX, int clutY) {
  TexTransList* const* list = SpriteFontList(id);
  if (list == nullptr) return 0;
  if (ImageDescriptor* d = GetImageDescriptor(id); d != nullptr) {
    // Four 4-bit texels share one 16-bit VRAM word, so a word position of 944 is stored as 3776. A
    // font without a descriptor is still uploaded.
    d->x = static_cast<int16_t>(x * 4);
    d->y = static_cast<int16_t>(y);
    d->clutX = static_cast<int16_t>(clutX);
    d->clutY = static_cast<int16_t>(clutY);
  }
  Tim_Trans(list, x | kAbsolute, y, clutX, clutY, -1);
  return 0;
}

void PlaceFonts(std::span<const FontPlacement> placements) {
  for (const FontPlacement& f : placements) PlaceTexture(f.font, f.x, f.y, f.clutX, f.clutY);
}

int TransferCommonTextures(TexTransList* const* holder, int) {
  static constexpr FontPlacement kPlayFonts[] = {
      {kFontNM1220, 944, 256, 944, 456},
      {kFontSC1216, 880, 256, 880, 448},
      {kFontSmallDigits, 888, 256, 880, 464},
      {kFontACXX12, 960, 256, 960, 384},
  };
  TexTransSub2(holder);
  if (GetPlayVariantFlag() == 1) TexTransSub2(&PlayVariantExtraListHolder);
  PlaceFonts(kPlayFonts);
  return 0;
}

int TransferSessionCommonList() {
  // Released before the transfer, since doing it afterwards could drop pictures the list has just
  // placed there.
  ReleaseVramArea(640, 0, 2048, 1024);
  TexTransSub2(&SessionCommonListHolder);
  return 0;
}

int TransferSessionTimEntry1() {
  if (loadJobState.jobId != 7) return 0;
  TexTransSub2(SessionSetList(1));
  PlaceTexture(kFontACXX12, 992, 0, 992, 128);
  return 0;
}

int TransferSessionTimEntry3() {
  if (loadJobState.jobId != 7) return 0;
  TexTransSub2(SessionSetList(playModeFlags.endingFlag != 0 ? 10 : 3));
  PlaceTexture(kFontACXX12, 800, 0, 800, 160);
  return 0;
}

// List 9 exists only in the session set: any other read result has no such list.
int TransferOverlayTimEntry9() {
  if (ReadResultSet() != SessionTextureSet) return 0;
  TexTransSub2(SessionSetList(9));
  return 0;
}

int TransferTitleExtra() {
  if (loadJobState.jobId == 5) TexTransSub2(&TitleExtraListHolder);
  return 0;
}

int SwitchTimListEntry(int index) {
  if (index < 0 || index >= kSwitchListCount || index == imageSwitches.timList) return 0;
  TexTransSub2(&SwitchTable[index]);
  // Recorded whatever the transfer returned, so a list that failed is not tried again until the
  // index changes or the switches are reset.
  imageSwitches.timList = static_cast<int16_t>(index);
  return 1;
}

int SwitchImage175(int index) {
  if (index < 0 || index >= kPictureTableCount || index == imageSwitches.image175) return 0;
  // The shift turns the descriptor's texel position into VRAM words: 3776 >> 2 is 944 in colour
  // mode 0, and 1888 >> 1 is 944 in mode 1. Without a descriptor nothing is uploaded, yet the
  // index is still taken and 1 returned.
  if (const ImageDescriptor* d = GetImageDescriptor(kAlbumImage); d != nullptr) {
    // A null entry is reported by the transfer and places nothing.
    Tim_Trans(&PictureTable[index], (d->x >> (2 - d->colourMode)) | kAbsolute, d->y, d->clutX,
              d->clutY, -1);
  }
  imageSwitches.image175 = static_cast<int16_t>(index);
  return 1;
}

void ResetImageSwitches() {
  imageSwitches.timList = -99;
  imageSwitches.image175 = -99;
}
