/*
 * Copies the header fields of a user chart file out of a byte span through a little-endian reader.
 */
#include "practice/user_chart_file.h"

#include "platform/le_bytes.h"

bool ReadUserChartHeader(const uint8_t* bytes, size_t size, UserChartHeader* out) {
  // The size test comes first so that the fixed offsets below stay inside the span; on failure the
  // output is left as it was.
  if (bytes == nullptr || out == nullptr || size < kUserChartHeaderSize) return false;
  LeReader r(bytes, size);
  r.BytesAt(kUserChartNameOffset, out->name, kUserChartNameLength);
  out->sizeWord = r.I32At(kUserChartSizeWordOffset);
  out->kind = r.U8At(kUserChartKindOffset);
  out->rowUnit = r.U8At(kUserChartUnitOffset);
  out->songIndex = r.I16At(kUserChartSongIndexOffset);
  out->difficultyAndLevel = r.U8At(kUserChartLevelOffset);
  out->kindCopy = r.U8At(kUserChartKindCopyOffset);
  return true;
}
