// Little-endian field access over a bounded byte span, for every file, archive entry and record
// the game reads or keeps. Fields are read and written one at a time, so a record's bytes never
// depend on the host's layout; a read or write past the end is refused, reads then give 0, and
// the reader or writer reports that it failed (Ok() false from then on). Fields are read in
// order (U16, Skip) or at an offset from the start (U16At), which leaves the position alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class LeReader {
 public:
  LeReader(const uint8_t* data, size_t size) : data_(data), size_(data != nullptr ? size : 0) {}

  uint8_t U8() { return Byte(Take(1)); }
  uint16_t U16() { return Le16(Take(2)); }
  uint32_t U32() { return Le32(Take(4)); }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // Copies n bytes; on a short span the destination is zero-filled instead.
  void Bytes(void* out, size_t n) { Copy(out, Take(n), n); }
  void Skip(size_t n) { Take(n); }
  // Moves to `pos` from the start; past the end fails.
  void Seek(size_t pos) {
    if (pos > size_) {
      ok_ = false;
    } else if (ok_) {
      pos_ = pos;
    }
  }

  uint8_t U8At(size_t at) { return Byte(BytesAt(at, 1)); }
  uint16_t U16At(size_t at) { return Le16(BytesAt(at, 2)); }
  uint32_t U32At(size_t at) { return Le32(BytesAt(at, 4)); }
  int16_t I16At(size_t at) { return static_cast<int16_t>(U16At(at)); }
  int32_t I32At(size_t at) { return static_cast<int32_t>(U32At(at)); }
  void BytesAt(size_t at, void* out, size_t n) { Copy(out, BytesAt(at, n), n); }
  // The n bytes at `at`, or null (and a failed reader) when they are not wholly inside.
  const uint8_t* BytesAt(size_t at, size_t n) {
    if (!Has(at, n)) {
      ok_ = false;
      return nullptr;
    }
    return data_ + at;
  }
  // True when n bytes at `at` lie inside the span; never fails the reader.
  bool Has(size_t at, size_t n) const { return at <= size_ && n <= size_ - at; }

  bool Ok() const { return ok_; }
  size_t Position() const { return pos_; }
  size_t Size() const { return size_; }

 private:
  static uint8_t Byte(const uint8_t* p) { return p != nullptr ? p[0] : 0; }
  static uint16_t Le16(const uint8_t* p) {
    return p != nullptr ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
  }
  static uint32_t Le32(const uint8_t* p) {
    if (p == nullptr) return 0;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  static void Copy(void* out, const uint8_t* p, size_t n) {
    if (p != nullptr) {
      std::memcpy(out, p, n);
    } else {
      std::memset(out, 0, n);
    }
  }
  const uint8_t* Take(size_t n) {
    if (!ok_ || n > size_ - pos_) {
      ok_ = false;
      return nullptr;
    }
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

class LeWriter {
 public:
  LeWriter(uint8_t* data, size_t size) : data_(data), size_(data != nullptr ? size : 0) {}

  void U8(uint32_t v) {
    if (uint8_t* p = Take(1)) p[0] = static_cast<uint8_t>(v);
  }
  void U16(uint32_t v) {
    if (uint8_t* p = Take(2)) {
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
    }
  }
  void U32(uint32_t v) {
    if (uint8_t* p = Take(4)) {
      for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
  }
  void I16(int32_t v) { U16(static_cast<uint32_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Bytes(const void* in, size_t n) {
    if (uint8_t* p = Take(n)) std::memcpy(p, in, n);
  }
  void Zeros(size_t n) {
    if (uint8_t* p = Take(n)) std::memset(p, 0, n);
  }

  bool Ok() const { return ok_; }
  size_t Position() const { return pos_; }

 private:
  uint8_t* Take(size_t n) {
    if (!ok_ || n > size_ - pos_) {
      ok_ = false;
      return nullptr;
    }
    uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }

  uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};
