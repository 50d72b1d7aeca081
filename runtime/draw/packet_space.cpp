#include "runtime/draw/packet_space.h"

uint8_t* PacketCursor = nullptr;
uint8_t* PacketLimit = nullptr;
uint32_t DroppedPackets = 0;

void SetPacketBuffer(uint8_t* buffer, size_t size) {
  PacketCursor = buffer;
  PacketLimit = buffer == nullptr ? nullptr : buffer + size;
}

void ResetPacketSpace() {
  PacketCursor = PacketLimit = nullptr;
  DroppedPackets = 0;
}

bool ReservePacketSpace(size_t bytes) {
  // The cursor is compared as a count, so a cursor somehow past the limit has no room either.
  const bool room = PacketCursor != nullptr && PacketLimit != nullptr &&
                    PacketCursor <= PacketLimit &&
                    bytes <= static_cast<size_t>(PacketLimit - PacketCursor);
  if (!room && DroppedPackets < UINT32_MAX) ++DroppedPackets;
  return room;
}

void* TakePacketSpace(size_t bytes) {
  if (!ReservePacketSpace(bytes)) return nullptr;
  uint8_t* p = PacketCursor;
  PacketCursor += bytes;
  return p;
}
