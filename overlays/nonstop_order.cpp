/*
 * Reads nonstop orders from raw bytes, judges whether they can be played, and builds the list the
 * game chooses from. PrepareNonstopOrders first refreshes the user chart names, then builds the
 * list from the stored orders followed by the course files, and last derives the session status
 * bytes from its count. The accessors read nonstopOrderList, so they give null, 0 or an empty name
 * until it has been built. Validation works on any order's bytes and looks chart names up in
 * UserChartNameTable, which must be filled before.
 */
#include "overlays/nonstop_order.h"

#include <cstring>

#include "gameplay/play/player_records.h"
#include "platform/le_bytes.h"
#include "runtime/saves/system_data.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"

namespace {

const uint8_t* Entry(const uint8_t* order, int entry) {
  return order + static_cast<size_t>(entry) * kNonstopOrderEntrySize;
}

uint16_t EntrySongId(const uint8_t* entry) {
  return LeReader(entry, kNonstopOrderEntrySize).U16At(kOrderEntrySongId);
}

// The song's standard chart of kind 0..2 (BASIC, TRICK, MANIAC) is offered when its switch,
// the first three of the fifteen at offset 337, is set.
bool OffersChartKind(const SongRecord& song, uint8_t kind) {
  // The range test guards the index: kind 3, an edit chart, gives false without touching the
  // switches.
  return kind < 3 && song.availability[kind] != 0;
}

// The song of the entry exists with that id as its key and belongs to the active pack.
const SongRecord* EntrySong(const uint8_t* entry) {
  const uint16_t id = EntrySongId(entry);
  const SongRecord* song = FindSongById(id);
  if (song == nullptr || song->key != id || !IsSongInCurrentPack(song)) return nullptr;
  return song;
}

bool IsEntryValid(const uint8_t* entry) {
  const SongRecord* song = EntrySong(entry);
  if (song == nullptr) return false;
  // One byte more than the field, since 13 stored bytes may hold no NUL.
  char name[kOrderEntryChartNameSize + 1];
  std::memcpy(name, entry + kOrderEntryChartName, kOrderEntryChartNameSize);
  name[kOrderEntryChartNameSize] = '\0';
  // An empty name selects the standard charts, and then both players' kinds must be offered. With
  // a name, the kinds are not looked at.
  if (name[0] == '\0') {
    return OffersChartKind(*song, entry[kOrderEntryKind1]) &&
           OffersChartKind(*song, entry[kOrderEntryKind2]);
  }
  return FindUserChartName(name, song) >= 0;
}

// Looks at the songs only. An order whose chart is gone still passes here, though
// IsNonstopOrderValid would refuse it.
bool AllSongsPresent(const uint8_t* order) {
  for (int i = 0; i < kNonstopOrderEntries; ++i) {
    if (EntrySong(Entry(order, i)) == nullptr) return false;
  }
  return true;
}

// Every stage plays the pack's first song with its BASIC charts and no modifiers.
void MakeDefaultOrder(uint8_t* order) {
  // Zeroing already gives each entry kind 0 (BASIC), an empty chart name and no modifiers, so only
  // the song ids remain to be written.
  std::memset(order, 0, kNonstopOrderSize);
  const int first = FirstSongOfCurrentPack();
  const uint16_t id = static_cast<uint16_t>(first < 0 ? 0 : first);
  for (int i = 0; i < kNonstopOrderEntries; ++i) {
    uint8_t* e = order + static_cast<size_t>(i) * kNonstopOrderEntrySize;
    // Low byte first, as EntrySongId reads it: id 0x0123 is stored as 23 01.
    e[kOrderEntrySongId] = static_cast<uint8_t>(id & 0xFF);
    e[kOrderEntrySongId + 1] = static_cast<uint8_t>(id >> 8);
  }
}

}  // namespace

NonstopOrderList nonstopOrderList;

uint16_t GetOrderEntrySongId(const uint8_t* order, int entry) {
  return EntrySongId(Entry(order, entry));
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
    // A song's run of names may reach beyond the table; the search ends at the last slot.
    if (slot >= kUserChartNameTableSlots) break;
    const char* listed = UserChartNameTable[slot];
    // A name that fills its whole slot has no NUL, so it is passed over before strcmp could run
    // past it.
    if (strnlen(listed, kUserChartNameSlotSize) < static_cast<size_t>(kUserChartNameSlotSize) &&
        std::strcmp(listed, name) == 0) {
      return i;
    }
  }
  return -1;
}

NonstopOrder* BuildNonstopOrderList() {
  NonstopOrderList& list = nonstopOrderList;
  std::memset(&list, 0, sizeof list);
  for (int k = 0; k < kStoredOrderCount; ++k) {
    uint8_t* stored = LiveSystemData->courses[k];
    static_assert(sizeof LiveSystemData->courses[0] == kNonstopOrderSize);
    // This writes into the live system data, so the replacement outlasts the list.
    if (!AllSongsPresent(stored)) MakeDefaultOrder(stored);
    std::memcpy(list.orders[k].bytes, stored, kNonstopOrderSize);
  }
  list.count = kStoredOrderCount;
  // Files fill the list from index 3 and may take at most 32 - 3 = 29 places; names and orders
  // stay in step because both start at that index.
  list.count +=
      ListNonstopCourses(&list.names[kStoredOrderCount], list.orders[kStoredOrderCount].bytes,
                         kNonstopOrderListSize - kStoredOrderCount, kNonstopOrderSize);
  return list.orders;
}

void PrepareNonstopOrders() {
  // Must run before any order is checked, since named charts are looked up in this table.
  ListAllUserCharts(UserChartNameTable, kUserChartNameTableSlots, kUserChartNameTableSlots);
  BuildNonstopOrderList();
  for (int i = 0; i < kSongSlotCount; ++i)
    songSessionStatus[i] = static_cast<uint8_t>(i < nonstopOrderList.count ? 1 : 5);
}

const uint8_t* GetOrderEntry(int entry, int order) {
  if (entry < 0 || entry >= kNonstopOrderEntries || order < 0 || order >= nonstopOrderList.count)
    return nullptr;
  return Entry(nonstopOrderList.orders[order].bytes, entry);
}

const SongRecord* GetOrderEntrySong(int entry, int order) {
  const uint8_t* e = GetOrderEntry(entry, order);
  if (e == nullptr) return nullptr;
  return FindSongById(EntrySongId(e));
}

int GetOrderEntryChartKind(int entry, int order, int player) {
  const uint8_t* e = GetOrderEntry(entry, order);
  if (e == nullptr) return 0;
  const uint8_t kind = e[(player & 1) != 0 ? kOrderEntryKind2 : kOrderEntryKind1];
  // Shifts the stored kind up by one so that 0 can mean no standard chart: 2 gives 3, while 3
  // gives 0.
  return kind < 3 ? kind + 1 : 0;
}

// The result points to one static buffer, so the next call overwrites it; copy the name to keep
// it.
const char* GetOrderEntryName(int entry, int order) {
  // A stored order's name bytes need not end within the field.
  static char name[kOrderEntryChartNameSize + 1];
  name[0] = '\0';
  const uint8_t* e = GetOrderEntry(entry, order);
  if (e == nullptr) return name;
  std::memcpy(name, e + kOrderEntryChartName, kOrderEntryChartNameSize);
  name[kOrderEntryChartNameSize] = '\0';
  return name;
}

void ResetNonstopOrderList() {
  std::memset(&nonstopOrderList, 0, sizeof nonstopOrderList);
}
