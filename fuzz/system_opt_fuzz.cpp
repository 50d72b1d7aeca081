// "system.opt": any bytes are refused or taken whole, repaired and read back by the option,
// unlock and course readers without reading past the record; a record taken comes back byte
// for byte when it is stored again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "overlays/nonstop_order.h"
#include "runtime/saves/system_data.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"

namespace {

SongRecord songs[4];

void SetUp() {
  for (int i = 0; i < 4; ++i) {
    std::memset(&songs[i], 0, sizeof songs[i]);
    songs[i].id = songs[i].key = static_cast<uint16_t>(i + 1);
    songs[i].packSlot = -1;
    songs[i].unlockBit = static_cast<uint8_t>(i * 11);  // 0, 11, 22 and one past the mask
    SongTable.songs[i] = &songs[i];
  }
  SongTable.count = 4;
  ResetSystemData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SetUp(), true);
  (void)ready;
  if (size > 2 * kSystemDataSize) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  static SystemData staged;
  if (!SystemDataFromBytes(bytes.data(), bytes.size(), staged)) return 0;
  if (IsSystemDataValid(&staged) != 1) return 0;
  TakeSystemData(staged);

  static uint8_t back[kSystemDataSize];
  SystemDataToBytes(*LiveSystemData, back, sizeof back);
  static SystemData again;
  if (!SystemDataFromBytes(back, sizeof back, again) ||
      std::memcmp(&again, LiveSystemData, sizeof again) != 0) {
    std::abort();
  }
  volatile int sink = GetGameLevel() + GetStageOption(0) + GetNonstopStageCount() + IsEventMode() +
                      IsSelectTimerOff() + HasNewUnlocks() + TestUnlockBit(13);
  for (int offset = -1; offset <= static_cast<int>(kSystemDataSize); offset += 97) {
    sink = sink + SystemDataByte(offset);
  }
  for (const SongRecord& s : songs) sink = sink + IsSongLocked(&s) + IsSongUnlockedById(s.id);
  for (const auto& course : LiveSystemData->courses) sink = sink + IsNonstopOrderValid(course);
  uint32_t flags = 0;
  for (int w = 0; w < kUnlockWordCount; ++w) GetUnlockFlags(w, &flags);
  (void)sink;
  SnapshotSystemData();
  if (SystemDataChanged() != 0) std::abort();
  return 0;
}
