// A small song pack for the tests: two songs in slot 7, a data file "tpack07.bin" of four
// entries (64 bytes) and a music archive of five entries.
#include "runtime/songs/song_record.h"

namespace {

constexpr SongRecord Song(uint16_t id, const char (&shortName)[5], const char* title) {
  SongRecord r{};
  r.id = id;
  r.key = id;
  r.ratings[0] = 0x3570;
  r.categoryFlags = 1;
  for (int i = 0; i < 4; ++i) r.shortName[i] = shortName[i];
  r.title = title;
  r.packSlot = 7;
  return r;
}

SongRecord songs[2] = {Song(201, "pkaa", "Pack Song One"), Song(202, "pkbb", "Pack Song Two")};

// Entry 0 and 1 hold the songs' basic charts, 2 and 3 the rest.
const uint32_t dataOffsets[5] = {0, 16, 32, 48, 64};
const uint32_t musicOffsets[6] = {0, 100, 200, 300, 400, 500};
const uint32_t chartEntries[2] = {0, 1};
const uint32_t otherEntries[2] = {2, 3};
const uint32_t musicEntries[2] = {3, 4};
const uint32_t previewEntries[2] = {1, 2};

}  // namespace

extern "C" {
__attribute__((visibility("default"))) SongPackHeader dll_header = {
    "tpack07.bin",
    5,
    6,
    7,
    2,
    songs,
    dataOffsets,
    musicOffsets,
    otherEntries,
    otherEntries,
    otherEntries,
    otherEntries,
    otherEntries,
    {chartEntries, otherEntries, otherEntries, otherEntries, otherEntries, otherEntries,
     otherEntries, otherEntries, otherEntries},
    nullptr,
    musicEntries,
    previewEntries,
    0,
};
}
