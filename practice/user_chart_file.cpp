#include "practice/user_chart_file.h"

#include <cstring>

bool ReadUserChartHeader(const uint8_t* bytes, size_t size, UserChartHeader* out) {
  if (bytes == nullptr || out == nullptr || size < kUserChartHeaderSize) return false;
  std::memcpy(out->name, bytes + kUserChartNameOffset, kUserChartNameLength);
  const uint8_t* w = bytes + kUserChartSizeWordOffset;
  out->sizeWord = static_cast<int32_t>(static_cast<uint32_t>(w[0]) | w[1] << 8 | w[2] << 16 |
                                       static_cast<uint32_t>(w[3]) << 24);
  out->kind = bytes[kUserChartKindOffset];
  out->rowUnit = bytes[kUserChartUnitOffset];
  const uint8_t* i = bytes + kUserChartSongIndexOffset;
  out->songIndex = static_cast<int16_t>(i[0] | i[1] << 8);
  out->difficultyAndLevel = bytes[kUserChartLevelOffset];
  out->kindCopy = bytes[kUserChartKindCopyOffset];
  return true;
}
