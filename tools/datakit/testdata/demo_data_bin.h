// The demo folder's data.bin as the build wrote it, read once, and its entries by the
// compiled-in offsets; empty when the build made no demo folder.
#pragma once

#include <fstream>
#include <string>

#include "runtime/songs/data_archive.h"
#include "tools/datakit/byte_writer.h"

namespace kit_test {

inline const Bytes& DemoDataBin() {
  static const Bytes data = [] {
    std::ifstream in(std::string(DATAKIT_DEMO_DIR) + "/data.bin", std::ios::binary | std::ios::ate);
    Bytes d(in ? static_cast<size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(d.data()), static_cast<std::streamsize>(d.size()));
    return d;
  }();
  return data;
}

inline Bytes DemoDataEntry(int n) {
  const Bytes& d = DemoDataBin();
  if (n < 0 || n >= kDataArchiveEntryCount || DataArchiveOffsets[n + 1] > d.size()) return {};
  return Bytes(d.begin() + DataArchiveOffsets[n], d.begin() + DataArchiveOffsets[n + 1]);
}

}  // namespace kit_test
