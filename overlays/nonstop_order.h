// Nonstop orders: courses of five stages, each naming a song, an optional user step chart and
// per-player chart and modifier choices. The same 190 bytes live in the system save record
// and in the players' ".nso" files; this module reads them field by field and decides whether
// an order can be played with the songs and user charts present.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/songs/song_record.h"

constexpr size_t kNonstopOrderSize = 190;
constexpr size_t kNonstopOrderEntrySize = 38;
constexpr int kNonstopOrderEntries = 5;

// Offsets within an entry.
constexpr size_t kOrderEntrySongId = 0;     // u16
constexpr size_t kOrderEntryChartName = 2;  // char[13], NUL-ended; empty = standard charts
constexpr size_t kOrderEntryChartNameSize = 13;
constexpr size_t kOrderEntryKind1 = 15;  // player 1 chart kind: 0..2 standard, 3 edit
constexpr size_t kOrderEntryLittle1 = 16;
constexpr size_t kOrderEntryTurn1 = 17;
constexpr size_t kOrderEntryAppearance1 = 18;
constexpr size_t kOrderEntryKind2 = 23;
constexpr size_t kOrderEntryLittle2 = 24;
constexpr size_t kOrderEntryTurn2 = 25;
constexpr size_t kOrderEntryAppearance2 = 26;
constexpr size_t kOrderEntryShortName = 31;  // char[5]

struct NonstopOrder {
  uint8_t bytes[kNonstopOrderSize];
};
static_assert(sizeof(NonstopOrder) == 190);

uint16_t GetOrderEntrySongId(const uint8_t* order, int entry);

// True when all five entries are playable: the song exists with that id and key, belongs to
// the current edition or pack, and either its standard charts of both players' kinds exist or
// the named user chart is among the song's user charts.
bool IsNonstopOrderValid(const uint8_t* order);

// Index of `name` among the song's user chart names (UserChartNameTable); -1 when absent.
int FindUserChartName(const char* name, const SongRecord* song);

// The playable orders of a game: the three stored in the system data (entries 0..2, names
// empty), then the valid ".nso" files under their upper-cased names.
constexpr int kNonstopOrderListSize = 32;
constexpr int kStoredOrderCount = 3;
constexpr int kOrderNameSlotSize = 9;
struct NonstopOrderList {
  NonstopOrder orders[kNonstopOrderListSize];
  char names[kNonstopOrderListSize][kOrderNameSlotSize];
  int32_t count;
};
extern NonstopOrderList nonstopOrderList;

// Rescans the songs' user charts, builds the list and marks the song session status bytes:
// 1 for the first count of them, 5 for the rest.
void PrepareNonstopOrders();
// A stored order whose songs are not all in the active pack is replaced, in the system data
// too, by the default order (every stage the first song of the pack, BASIC). Returns the
// first order.
NonstopOrder* BuildNonstopOrderList();
// Accessors of the list (entry 0..4, order 0..count-1); none or 0 outside it.
const SongRecord* GetOrderEntrySong(int entry, int order);
// 1, 2 or 3 for the player's standard chart kind 0, 1 or 2; 0 for a user chart.
int GetOrderEntryChartKind(int entry, int order, int player);
// The entry's user chart name (with ".ssq"), "" outside the list.
const char* GetOrderEntryName(int entry, int order);
// Entry `entry` of order `order`, or null outside the list.
const uint8_t* GetOrderEntry(int entry, int order);

void ResetNonstopOrderList();
