#include "overlays/nonstop_order.h"

#include <cstring>

#include "runtime/songs/song_files.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"

namespace {

const uint8_t* Entry(const uint8_t* order, int entry) {
  return order + static_cast<size_t>(entry) * kNonstopOrderEntrySize;
}

// The song's standard chart of kind 0..2 (BASIC, TRICK, MANIAC) is offered when its switch,
// the first three of the fifteen at offset 337, is set.
bool OffersChartKind(const SongRecord& song, uint8_t kind) {
  return kind < 3 && song.availability[kind] != 0;
}

bool IsEntryValid(const uint8_t* entry) {
  uint16_t id = static_cast<uint16_t>(entry[kOrderEntrySongId] | entry[kOrderEntrySongId + 1] << 8);
  const SongRecord* song = FindSongById(id);
  if (song == nullptr || song->key != id || !IsSongInCurrentPack(song)) return false;
  char name[kOrderEntryChartNameSize + 1];
  std::memcpy(name, entry + kOrderEntryChartName, kOrderEntryChartNameSize);
  name[kOrderEntryChartNameSize] = '\0';
  if (name[0] == '\0') {
    return OffersChartKind(*song, entry[kOrderEntryKind1]) &&
           OffersChartKind(*song, entry[kOrderEntryKind2]);
  }
  return FindUserChartName(name, song) >= 0;
}

}  // namespace

uint16_t GetOrderEntrySongId(const uint8_t* order, int entry) {
  const uint8_t* e = Entry(order, entry);
  return static_cast<uint16_t>(e[0] | e[1] << 8);
}

bool IsNonstopOrderValid(const uint8_t* order) {
  if (order == nullptr) return false;
  for (int i = 0; i < kNonstopOrderEntries; ++i) {
    if (!IsEntryValid(Entry(order, i))) return false;
  }
  return true;
}

int FindUserChartName(const char* name, const SongRecord* song) {
  if (name == nullptr || song == nullptr || song->userChartCount == 0) return -1;
  for (int i = 0; i < song->userChartCount; ++i) {
    int slot = song->userChartFirst + i;
    if (slot >= kUserChartNameTableSlots) break;
    const char* listed = UserChartNameTable[slot];
    if (strnlen(listed, kUserChartNameSlotSize) < static_cast<size_t>(kUserChartNameSlotSize) &&
        std::strcmp(listed, name) == 0) {
      return i;
    }
  }
  return -1;
}
