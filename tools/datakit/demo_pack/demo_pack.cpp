// The demo song pack: two songs exported as "dll_header", with the offset tables of the pack's
// data file and music archive that the data kit generated with them.
#include "runtime/songs/song_record.h"
#include "tools/datakit/demo_pack/demo_pack_layout.h"

namespace {

// Fills one record at compile time. The ids must run on from 101, since id - 101 is the song's
// index in the pack: id 102 is song 1, with preview entry 2 and music entry 4. The array parameter
// accepts only names of exactly four letters plus the terminator.
constexpr SongRecord Song(uint16_t id, const char (&shortName)[5], const char* title,
                          int16_t sortKey) {
  SongRecord r{};
  r.id = id;
  r.key = id;
  r.musicEntry = static_cast<uint16_t>(DemoPackMusicEntry(id - 101));
  r.previewEntry = static_cast<uint16_t>(DemoPackPreviewEntry(id - 101));
  r.defaultSortKey = sortKey;
  r.ratings[0] = 0x2468;
  r.ratings[1] = 0x3579;
  r.ratings[2] = 0x2468;
  r.categoryFlags = 0x3;
  // Only the letters are copied; the rest of the field is already zero from r{}.
  for (int i = 0; i < 4; ++i) r.shortName[i] = shortName[i];
  r.title = title;
  r.packSlot = kDemoPackSlot;
  return r;
}

// Song j must have id 101 + j, because the tables below are indexed by position.
SongRecord songs[kDemoPackSongs] = {
    Song(101, "pkaa", "Pack Parade", 140),
    Song(102, "pkbb", "Pack Sunset Run", 141),
};

// Lists one kind of data-file entry for each song, computed at compile time. Part 5, the first
// chart, gives entries 5 and 20 with fifteen entries per song.
template <uint32_t Part>
struct PerSong {
  uint32_t entries[kDemoPackSongs];
  constexpr PerSong() : entries() {
    for (int j = 0; j < kDemoPackSongs; ++j) entries[j] = kDemoPackEntriesPerSong * j + Part;
  }
};

constexpr PerSong<kPackBackground> kBackground;
constexpr PerSong<kPackBanner> kBanner;
constexpr PerSong<kPackBigBanner> kBigBanner;
constexpr PerSong<kPackPer> kPer;
constexpr PerSong<kPackTiming> kTiming;
constexpr PerSong<kPackFirstChart + 0> kChart0;
constexpr PerSong<kPackFirstChart + 1> kChart1;
constexpr PerSong<kPackFirstChart + 2> kChart2;
constexpr PerSong<kPackFirstChart + 3> kChart3;
constexpr PerSong<kPackFirstChart + 4> kChart4;
constexpr PerSong<kPackFirstChart + 5> kChart5;
constexpr PerSong<kPackFirstChart + 6> kChart6;
constexpr PerSong<kPackFirstChart + 7> kChart7;
constexpr PerSong<kPackFirstChart + 8> kChart8;

constexpr uint32_t kMusic[kDemoPackSongs] = {DemoPackMusicEntry(0), DemoPackMusicEntry(1)};
constexpr uint32_t kPreview[kDemoPackSongs] = {DemoPackPreviewEntry(0), DemoPackPreviewEntry(1)};

}  // namespace

extern "C" {
// Exported with C linkage and default visibility so that a loader finds it by its plain name. The
// initializers are positional, so their order must follow the struct. Both counts are one above
// the number of entries because they include the closing offset.
__attribute__((visibility("default"))) SongPackHeader dll_header = {
    "demo05.bin",
    kDemoPackDataEntries + 1,
    kDemoPackMusicEntries + 1,
    kDemoPackSlot,
    kDemoPackSongs,
    songs,
    DemoPackDataOffsets,
    DemoPackMusicOffsets,
    kBackground.entries,
    kBanner.entries,
    kBigBanner.entries,
    kPer.entries,
    kTiming.entries,
    {kChart0.entries, kChart1.entries, kChart2.entries, kChart3.entries, kChart4.entries,
     kChart5.entries, kChart6.entries, kChart7.entries, kChart8.entries},
    nullptr,
    kMusic,
    kPreview,
    0,
};
}
