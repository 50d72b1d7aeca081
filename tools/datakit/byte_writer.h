// Little-endian byte appenders for the files the kit writes: every field is put one at a time,
// so a record's bytes never depend on the host's layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void PutU8(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
}

inline void PutU16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void PutI16(Bytes& out, int32_t v) {
  PutU16(out, static_cast<uint32_t>(v));
}
inline void PutI32(Bytes& out, int32_t v) {
  PutU32(out, static_cast<uint32_t>(v));
}

// Writes text into a fixed field of n bytes, cut or padded with NULs.
inline void PutFixedText(Bytes& out, std::string_view text, size_t n) {
  for (size_t i = 0; i < n; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

inline void PutBytes(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

inline void PatchU32(Bytes& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Bounded little-endian reads for the kit's own checks and tests; out of range reads give 0.
inline uint32_t GetU16(const Bytes& in, size_t at) {
  return at + 2 <= in.size() ? static_cast<uint32_t>(in[at] | in[at + 1] << 8) : 0;
}
inline uint32_t GetU32(const Bytes& in, size_t at) {
  if (at + 4 > in.size()) return 0;
  return static_cast<uint32_t>(in[at]) | static_cast<uint32_t>(in[at + 1]) << 8 |
         static_cast<uint32_t>(in[at + 2]) << 16 | static_cast<uint32_t>(in[at + 3]) << 24;
}
inline int32_t GetI32(const Bytes& in, size_t at) {
  return static_cast<int32_t>(GetU32(in, at));
}
inline int32_t GetI16(const Bytes& in, size_t at) {
  return static_cast<int16_t>(GetU16(in, at));
}
