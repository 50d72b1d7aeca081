// Song-pack headers: whatever the slot, counts, offsets, entry numbers and names a pack
// exports, the check reads only within the tables the header's counts give and refuses what
// does not hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/songs/song_table.h"

namespace {

// Hands out the fuzz input front to back. Past the end it yields zeros without moving on, so even
// an empty input builds a complete header.
struct Bytes {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at < size ? data[at++] : 0) << (8 * i);
    return v;
  }
  uint8_t U8() { return at < size ? data[at++] : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in{data, size};
  uint32_t dataCount = in.U8() % 12;
  uint32_t musicCount = in.U8() % 12;
  // Sign-extended from one byte: -128 to 127. A negative count goes into the header as it is,
  // while the tables below are sized for no songs.
  int songCount = static_cast<int8_t>(in.U8());
  int slot = static_cast<int8_t>(in.U8());
  long fileSize = static_cast<int32_t>(in.U32());
  std::vector<uint32_t> dataOffsets(dataCount), musicOffsets(musicCount);
  for (uint32_t& o : dataOffsets) o = in.U32();
  for (uint32_t& o : musicOffsets) o = in.U32();
  int songs = songCount > 0 ? songCount : 0;
  std::vector<SongRecord> records(static_cast<size_t>(songs));
  // Each table is exactly as long as the song count, so an index past the count leaves its
  // allocation.
  std::vector<std::vector<uint32_t>> tables(16, std::vector<uint32_t>(static_cast<size_t>(songs)));
  for (auto& table : tables) {
    for (uint32_t& e : table) e = in.U8();
  }
  for (SongRecord& r : records) {
    // The sixteen-byte name below gets a terminator, but these short names need not have one.
    for (char& c : r.shortName) c = static_cast<char>(in.U8());
    r.title = in.U8() & 1 ? "title" : nullptr;
  }
  char name[16];
  for (char& c : name) c = static_cast<char>(in.U8());
  name[15] = '\0';

  SongPackHeader h{};
  h.dataFileName = name;
  h.dataOffsetCount = dataCount;
  h.musicOffsetCount = musicCount;
  h.slot = slot;
  h.songCount = songCount;
  h.songs = records.empty() ? nullptr : records.data();
  h.dataOffsets = dataOffsets.empty() ? nullptr : dataOffsets.data();
  h.musicOffsets = musicOffsets.empty() ? nullptr : musicOffsets.data();
  h.backgroundEntries = tables[0].data();
  h.bannerEntries = tables[1].data();
  h.bigBannerEntries = tables[2].data();
  h.perEntries = tables[3].data();
  h.timingEntries = tables[4].data();
  // Chart types take tables 5 upwards and must stop before 14, where the music entries begin, so
  // there is room for nine.
  for (int i = 0; i < kSongChartTypeCount; ++i) h.chartEntries[i] = tables[5 + i].data();
  h.musicEntries = tables[14].data();
  h.previewEntries = tables[15].data();
  // The answer is dropped because acceptance and refusal are both fine; only a crash or a bad read
  // fails the run.
  IsSongPackHeaderSound(&h, fileSize, 88);
  return 0;
}
