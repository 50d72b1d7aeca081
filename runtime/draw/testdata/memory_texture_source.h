// Texture entries served from memory, so the transfer tests need no data.bin: a test fills
// `entries` and points the transfers at kMemorySource.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "runtime/draw/texture_transfer.h"

namespace memory_texture_source {

inline std::map<int, std::vector<uint8_t>> entries;

inline uint32_t EntrySize(int entry) {
  auto it = entries.find(entry);
  return it == entries.end() ? 0 : static_cast<uint32_t>(it->second.size());
}

inline bool EntryRead(int entry, void* buffer, uint32_t size) {
  auto it = entries.find(entry);
  if (it == entries.end() || it->second.size() != size) return false;
  std::memcpy(buffer, it->second.data(), size);
  return true;
}

inline const TextureEntrySource kMemorySource = {EntrySize, EntryRead};

}  // namespace memory_texture_source
