// Headerless archives of numbered entries, as the game addresses data.bin, the music archives
// and the pack data files: the entries concatenated in order, their offsets kept apart in a
// table of count + 1 words. The kit fills every entry before writing; no entry may be empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/byte_writer.h"

class ArchiveBuilder {
 public:
  explicit ArchiveBuilder(uint32_t entryCount) : entries_(entryCount) {}

  uint32_t Count() const { return static_cast<uint32_t>(entries_.size()); }
  // Fills entry n. A second fill of one entry is counted as a conflict: two tables that name
  // the same entry for different content must not pass unnoticed.
  void Set(uint32_t n, Bytes content) {
    if (!entries_.at(n).empty()) conflicts_.push_back(n);
    entries_.at(n) = std::move(content);
  }
  const std::vector<uint32_t>& Conflicts() const { return conflicts_; }
  const Bytes& Get(uint32_t n) const { return entries_.at(n); }
  bool IsSet(uint32_t n) const { return !entries_.at(n).empty(); }

  // Offsets of every entry and the total size (Count() + 1 words).
  std::vector<uint32_t> Offsets() const;

  // Writes the concatenation; false when a write fails or an entry is empty.
  bool Write(const std::string& path) const;

 private:
  std::vector<Bytes> entries_;
  std::vector<uint32_t> conflicts_;
};

// Writes bytes to path through a temporary file in the same folder and a rename.
bool WriteFileAtomically(const std::string& path, const Bytes& data);

// C++ source defining the two compiled-in offset tables of the base edition.
std::string OffsetTableSource(const std::vector<uint32_t>& dataOffsets,
                              const std::vector<uint32_t>& editionOffsets);
