// Nonstop course files and user chart headers: any bytes are judged or refused without reading
// past the record, whatever the song ids, chart names and kinds hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "overlays/nonstop_order.h"
#include "practice/user_chart_file.h"
#include "runtime/songs/song_files.h"
#include "runtime/songs/song_table.h"

namespace {

SongRecord songs[3];

void SetUpSongs() {
  for (int i = 0; i < 3; ++i) {
    std::memset(&songs[i], 0, sizeof songs[i]);
    songs[i].id = songs[i].key = static_cast<uint16_t>(i + 1);
    songs[i].packSlot = -1;
    songs[i].availability[0] = songs[i].availability[1] = 1;
    songs[i].userChartCount = 2;
    songs[i].userChartFirst = static_cast<uint16_t>(kUserChartNameTableSlots - 1 - i);
    SongTable.songs[i] = &songs[i];
  }
  SongTable.count = 3;
  std::memcpy(UserChartNameTable[kUserChartNameTableSlots - 1], "mine.ssq", 9);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SetUpSongs(), true);
  (void)ready;
  if (size > 4096) return 0;
  if (size >= kNonstopOrderSize) {
    std::vector<uint8_t> order(data, data + kNonstopOrderSize);
    IsNonstopOrderValid(order.data());
  }
  std::vector<uint8_t> chart(data, data + size);
  UserChartHeader header;
  ReadUserChartHeader(chart.data(), chart.size(), &header);
  return 0;
}
