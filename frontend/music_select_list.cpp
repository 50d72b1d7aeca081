/*
 * Prepares the song list and its banners for the music select. Entering marks the songs of the
 * session's group, collects and sorts their keys, and puts the cursor on the session's current
 * song, or on the first entry if that song is not listed. The seven-slot window is then a view
 * into the sorted keys that wraps at the end of the list: the window functions choose its top, and
 * RefreshWheelSlots loads the records and uploads both banners of each slot. All list state lies
 * in the caller's work space.
 */
#include "frontend/music_select_list.h"

#include <cstring>

#include "frontend/music_wheel.h"
#include "gameplay/play/player_records.h"
#include "pc_psx/vram.h"
#include "runtime/draw/c_init.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/banners.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"

namespace {

constexpr int kListBannerClutX = 16 * 40;
constexpr int kListBannerClutY = 504;
constexpr int kWheelBannerClutX = 16 * 50;
constexpr int kWheelBannerClutY = 481;
constexpr int kListBannerPieces = 6;
constexpr int kWheelBannerPieces = 10;

MusicSelectList* AsList(void* list) {
  static_assert(sizeof(MusicSelectList) <= 8192, "the round context's work space");
  return static_cast<MusicSelectList*>(list);
}

// The banner tables hold the built-in songs; a key of any other song has no banners here.
TexTransList* const* BannerHolder(TexTransList* const* table, int key) {
  if (key < 0) return nullptr;
  const SongRecord* song = FindSongByKey(key);
  if (song == nullptr || !IsBaseGameSong(song)) return nullptr;
  const int position = GetSongBannerIndex(song);
  return position >= 0 && position < kSelectBannerCount ? &table[position] : nullptr;
}

// Each piece of a banner draws through a colour table of its own: the picture's colours, put
// at the first piece's place, are copied to the places of the others.
void CopyClutRow(int fromX, int fromY, int toX, int toY) {
  uint16_t row[16];
  const RECT from = {static_cast<int16_t>(fromX), static_cast<int16_t>(fromY), 16, 1};
  const RECT to = {static_cast<int16_t>(toX), static_cast<int16_t>(toY), 16, 1};
  StoreImage(&from, row);
  LoadImage(&to, row, 0);
}

// The sort value of a listed song: descending order, compared unsigned.
uint32_t SortValue(const SongRecord* song, int slot) {
  const int8_t group = static_cast<int8_t>(sessionGlobals.musicSelectByte);
  if (group == 7) return 0;
  if (group == 8) return static_cast<uint32_t>(16 - GetSpecialListRank(song));
  if (group < 0) return static_cast<uint32_t>(160 - slot);
  return static_cast<uint32_t>(static_cast<int32_t>(song->defaultSortKey));
}

}  // namespace

// The returned reference is playModeFlags.endingFlag itself, so writing through it changes that
// flag.
uint8_t& WheelVariantFlag() {
  return playModeFlags.endingFlag;
}

int EntryAngle(int index, int count) {
  // Rounds up: entry 1 of 7 is at 586, not 585. Comparisons with an entry's angle need this same
  // rounding.
  return count > 0 ? (index * 4096 + count - 1) / count : 0;
}

int CentredWindowTop(int cursor, int count) {
  if (count <= 0) return 0;
  // Puts the cursor in slot 3. With 10 songs and the cursor at 0 the top is 7. With 2 songs the
  // remainder is -1, and the line below turns it into 1.
  const int top = (cursor + count - 3) % count;
  return top < 0 ? top + count : top;
}

int ListBannerX(int slot, int piece) {
  // Counts in steps of 16 words, the width of 64 texels at 4 bits. Slot 5, piece 3 lies at x 928,
  // y 83.
  return 16 * (54 + 3 * (slot / 4) + piece / 2);
}
int ListBannerY(int slot, int piece) {
  return 56 * (slot % 4) + 27 * (piece % 2);
}

// Reads songSessionStatus, so MarkSelectableSongs must have run for the current group.
void BuildSortedSongList(MusicSelectList* l) {
  uint32_t values[kMusicListCapacity];
  l->count = 0;
  for (int slot = 0; slot < kSongSlotCount && l->count < kMusicListCapacity; ++slot) {
    if (songSessionStatus[slot] != 1) continue;
    const SongRecord* song = GetSongByIndex(slot);
    if (song == nullptr) continue;
    l->keys[l->count] = song->key;
    l->seen[l->count] = 0;
    values[l->count] = SortValue(song, slot);
    ++l->count;
  }
  // Bubble sort into descending value; equal values keep table order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < l->count; ++i) {
      if (values[i] < values[i + 1]) {
        std::swap(values[i], values[i + 1]);
        std::swap(l->keys[i], l->keys[i + 1]);
        swapped = true;
      }
    }
  }
  // One place is always left for a -1, so the shared key list has an end mark even when it is
  // full.
  const int kept = l->count < kSortedSongKeyCount - 1 ? l->count : kSortedSongKeyCount - 1;
  for (int i = 0; i < kSortedSongKeyCount; ++i)
    SortedSongKeys[i] = static_cast<int16_t>(i < kept ? l->keys[i] : -1);
}

void EnterMusicSelect(void* list) {
  if (WheelVariantFlag() != 0) {
    EnterMusicSelectWheel(list);
    return;
  }
  MusicSelectList* l = AsList(list);
  std::memset(l, 0, sizeof *l);
  MarkSelectableSongs(sessionGlobals.musicSelectByte, songSessionStatus);
  l->previewDelay = 10;
  BuildSortedSongList(l);
  l->cursor = 0;
  for (int i = 0; i < l->count; ++i) {
    // Keys are unsigned, so the signed session index is converted before comparing.
    if (l->keys[i] == static_cast<uint16_t>(sessionGlobals.songIndex)) l->cursor = i;
  }
  l->targetIndex = l->cursor;
  l->angle = l->targetAngle = EntryAngle(l->cursor, l->count);
  // No previous cursor yet; PagedWindowTop takes -1 as the sign to centre the window.
  l->lastCursor = -1;
  l->previousWindowCursor = -1;
  l->windowTop = static_cast<int16_t>(CentredWindowTop(l->cursor, l->count));
  if (l->count > 0) {
    // Written back because the cursor may have fallen to entry 0, and the session must name the
    // song under it.
    sessionGlobals.songIndex = static_cast<int16_t>(l->keys[l->cursor]);
    sessionGlobals.songRecord = FindSongByKey(l->keys[l->cursor]);
  } else if (sessionGlobals.songRecord == nullptr) {
    // An empty list offers nothing; a stage that follows still needs a song.
    sessionGlobals.songRecord = GetFirstSong();
    if (sessionGlobals.songRecord != nullptr)
      sessionGlobals.songIndex = static_cast<int16_t>(sessionGlobals.songRecord->key);
  }
}

int LeaveMusicSelect() {
  return TakeMusicFadeDone();
}

void UploadListBanner(int slot, int key) {
  TexTransList* const* holder = BannerHolder(ListBannerTable, key);
  if (holder == nullptr || slot < 0 || slot >= kWindowSlots) return;
  // The six pieces lie side by side as one picture.
  Tim_Trans(holder, ListBannerX(slot, 0) | 0x8000, ListBannerY(slot, 0), kListBannerClutX,
            kListBannerClutY + slot, 0);
  // The staging place is shared by all slots, so the colours must be copied out before the next
  // banner is uploaded. Slot 2 fills row 506 from x 640 to 720.
  for (int k = 0; k < kListBannerPieces; ++k) {
    CopyClutRow(kListBannerStagingClutX, kListBannerStagingClutY, kListBannerClutX + 16 * k,
                kListBannerClutY + slot);
  }
}

void UploadWheelBanner(int slot, int key) {
  TexTransList* const* holder = BannerHolder(WheelBannerTable, key);
  if (holder == nullptr || slot < 0 || slot >= kWindowSlots) return;
  const int clutX = kWheelBannerClutX + 16 * slot;
  Tim_Trans(holder, kWheelBannerBaseX[slot] | 0x8000, kWheelBannerBaseY[slot], clutX,
            kWheelBannerClutY, 0);
  // Laid out the other way round from the list banners: each slot has its own column and the ten
  // pieces go down rows 481 to 490.
  for (int n = 0; n < kWheelBannerPieces; ++n) {
    CopyClutRow(kWheelBannerStagingClutX, kWheelBannerStagingClutY, clutX, kWheelBannerClutY + n);
  }
}

void RefreshWheelSlots(MusicSelectList* l) {
  for (int i = 0; i < kWindowSlots; ++i) {
    if (l->count <= 0) {
      l->slots[i].song = nullptr;
      continue;
    }
    // The index wraps, so a list shorter than seven songs repeats in the window. It relies on
    // windowTop not being negative.
    const int key = l->keys[(l->windowTop + i) % l->count];
    l->slots[i].song = FindSongByKey(key);
    UploadListBanner(i, key);
    UploadWheelBanner(i, key);
  }
}

int PagedWindowTop(const MusicSelectList* l) {
  const int n = l->count;
  if (n <= 0) return 0;
  if (l->lastCursor == -1) return CentredWindowTop(l->cursor, n);
  // One step forward opens a page with the cursor in the first slot; any other move puts it in the
  // last.
  if (l->cursor == (l->lastCursor + 1) % n) return l->cursor;
  // Adding 6 * n keeps the sum from going negative even for one song. With 10 songs and the cursor
  // at 2 the top is 6, and the window ends on entry 2.
  return (l->cursor - 6 + 6 * n) % n;
}
