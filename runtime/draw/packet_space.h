// The frame's packet space: every writer of GPU packets (the packet builders, the sprite layers,
// the image drawers, the deferred flush, the message box, the play field) takes its bytes here.
// A buffer without room for a packet drops it, counts it, and never writes past its end.
#pragma once

#include <cstddef>
#include <cstdint>

// Next free byte of this frame's packet buffer, and the buffer's end.
extern uint8_t* PacketCursor;
extern uint8_t* PacketLimit;
// Packets dropped for want of room since the last ResetPacketSpace.
extern uint32_t DroppedPackets;

// The cursor at the start of a buffer of `size` bytes.
void SetPacketBuffer(uint8_t* buffer, size_t size);
// No buffer (every packet is dropped until SetPacketBuffer) and no packet dropped.
void ResetPacketSpace();

// True when the buffer holds `bytes` more; else false and one packet counted as dropped. For a
// packet and its draw mode that go in together or not at all.
bool ReservePacketSpace(size_t bytes);
// `bytes` at the cursor, the cursor moved past them; null (dropped and counted) without room.
void* TakePacketSpace(size_t bytes);

template <typename Packet>
Packet* TakePacket() {
  return static_cast<Packet*>(TakePacketSpace(sizeof(Packet)));
}
