// The built-in texture lists: which data.bin pictures and colour blocks go where in VRAM for
// each load job, the texture sets the screens switch between and the one-image switch tables.
// The font images' lists are the text printers' (font_tables.h). The data kit links these lists and
// draws every picture and colour block they name at the size, depth and place given here.
#pragma once

#include <cstdint>

#include "runtime/draw/texture_transfer.h"

// Load-job lists (the job numbers of the scheduler).
extern TexTransList* const AloadListHolder;           // the auto-load overlay's first list
extern TexTransList* const AloadPictureListHolder;    // its one-image list, placed at (832, 0)
extern TexTransList* const MenuMusicListHolder;       // job 3
extern TexTransList* const TitleListHolder;           // job 5: title, menu and caution
extern TexTransList* const Job6ListHolder;            // job 6
extern TexTransList* const CourseListHolder;          // job 8
extern TexTransList* const WorkoutResultsListHolder;  // job 10 in workout mode
extern TexTransList* const ResultsListHolder;         // job 10
extern TexTransList* const EndlessListHolder;         // job 11
extern TexTransList* const EndlessBreakListHolder;    // the endless rest break's button plate
extern TexTransList* const InstSListHolder;           // job 15, play variant 1
extern TexTransList* const InstDListHolder;           // job 15, play variant 0
extern TexTransList* const WheelVariantListHolder;    // job 9 with the wheel variant
constexpr int kMusicSelectListCount = 9;
extern TexTransList* const MusicSelectListHolders[kMusicSelectListCount];  // job 9

// The session texture set: eleven lists held as one read result (job 7).
constexpr int kSessionSetLists = 11;
extern TexTransList* const SessionTextureSet[kSessionSetLists];
extern TexTransList* const SessionCommonListHolder;
extern TexTransList* const PlayCommonListHolder;
extern TexTransList* const PlayVariantExtraListHolder;
extern TexTransList* const TitleExtraListHolder;

// One-image switches of the play screen and the music select.
constexpr int kSwitchListCount = 8;
extern TexTransList* const SwitchTable[kSwitchListCount];
constexpr int kPictureTableCount = 58;
extern TexTransList* const PictureTable[kPictureTableCount];

// Each built-in song's background picture.
constexpr int kSongBackgroundCount = 40;
// By song key 1..40; null for any other key.
TexTransList* const* SongBackgroundList(int key);

// Every list above, for the data kit.
struct BuiltinTexList {
  const char* label;
  const TexTransList* list;
};
int BuiltinTexListCount();
BuiltinTexList BuiltinTexListAt(int index);

// The entry whose 512 bytes the menu sprite slot and the icon upload put into VRAM as one 16x16
// block, and the data images of the overlays with their sizes.
constexpr int kMenuIconBlockEntry = 1503;
constexpr uint32_t kMenuIconBlockBytes = 512;
