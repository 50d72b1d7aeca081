// A frame's packet buffer and ordering table for tests of code that draws through the packet
// builders, with the packets of an entry read back in drawing order; the game state records
// start reset.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pc_psx/gpu_packets.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/entry/game_state.h"

namespace testsupport {

// One packet as the walk sees it.
struct Packet {
  const uint8_t* p;
  uint8_t code;  // GPU code; 0xE1 for a draw-mode packet
  bool IsSprt() const { return (code & 0xFC) == 0x64; }
  bool IsQuad() const { return (code & 0xFC) == 0x2C; }
  bool IsTile() const { return (code & 0xFC) == 0x60; }
  bool IsDrawMode() const { return code == 0xE1; }
  const SPRT& Sprt() const { return *reinterpret_cast<const SPRT*>(p); }
  const POLY_FT4& Quad() const { return *reinterpret_cast<const POLY_FT4*>(p); }
  const TILE& Tile() const { return *reinterpret_cast<const TILE*>(p); }
  uint32_t DrawModeWord() const {
    uint32_t w;
    std::memcpy(&w, p + 8, sizeof w);
    return w & 0xFFFFFFu;
  }
};

class PacketCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameStateRecords();
    buffer_.assign(1 << 18, 0);
    SetPacketBuffer(buffer_.data(), buffer_.size());
    CurrentOrderingTable = table_;
    std::memset(table_, 0, sizeof table_);
  }
  void TearDown() override {
    PacketCursor = nullptr;
    CurrentOrderingTable = nullptr;
    ResetGameStateRecords();
  }
  // The entry's packets in drawing order (the one linked last first).
  std::vector<Packet> Chain(int entry) const {
    std::vector<Packet> out;
    for (void* p = getaddr(&table_[entry]); p != nullptr; p = getaddr(p)) {
      const auto* b = static_cast<const uint8_t*>(p);
      out.push_back({b, b[11]});
    }
    return out;
  }
  std::vector<Packet> Only(int entry, bool (Packet::*is)() const) const {
    std::vector<Packet> out;
    for (const Packet& k : Chain(entry))
      if ((k.*is)()) out.push_back(k);
    return out;
  }
  // Every entry's packets, entry 31 first, as the walk draws them.
  std::vector<Packet> All() const {
    std::vector<Packet> out;
    for (int e = 31; e >= 0; --e) {
      std::vector<Packet> c = Chain(e);
      out.insert(out.end(), c.begin(), c.end());
    }
    return out;
  }
  size_t BytesUsed() const { return static_cast<size_t>(PacketCursor - buffer_.data()); }

  std::vector<uint8_t> buffer_;
  GsOT_TAG table_[32];
};

}  // namespace testsupport
