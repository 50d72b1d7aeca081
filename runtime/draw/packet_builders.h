// The packet builders of the runtime: the positional routines through which the game's screens
// append GPU packets to the frame being built (a textured quad, the same quad turned half a turn,
// a flat rectangle, a free-size sprite, a draw-mode packet and the marker that brings what follows
// in front of the 3D scene), and the pieces the record builders of runtime/draw/prim_builders.h
// share with them. Each takes its packet from the frame's packet space and links it at the head of
// its entry of CurrentOrderingTable. An entry outside the table, or a buffer without room, drops
// the packet: the builder returns null.
#pragma once

#include <cstdint>

#include "pc_psx/gpu_packets.h"
#include "runtime/draw/packet_space.h"

// This frame's 32 entries.
extern GsOT_TAG* CurrentOrderingTable;
constexpr int kPacketEntryCount = 32;

// The entry of an ordering-table index (bits 0..23); -1 outside the table, or without one.
int PacketEntry(int32_t otIndex);
// Links a packet at the head of an entry PacketEntry gave.
void LinkPacket(void* packet, int entry);
// A packet's space for entry `otIndex`, not yet linked; null for an entry outside the table or a
// buffer without room.
template <typename Packet>
Packet* NewPacket(int32_t otIndex) {
  return PacketEntry(otIndex) < 0 ? nullptr : TakePacket<Packet>();
}

// The texture-page bits of a VRAM point, as the draw-mode word and a quad's page word hold them.
uint32_t DrawModePageBits(int vramX, int vramY);

// The ordering-table index: bits 0..23 the entry, bit 31 (negative) the semi-transparent form.
// The texture mode: bits 0..1 colour mode, bits 4..5 the rate, taken only with bit 31 set.
POLY_FT4* AddSpriteQuad(int x, int y, int w, int h, int tpageX, int tpageY, int clutX, int clutY,
                        int u, int v, int tw, int th, int r, int g, int b, int32_t otIndex,
                        int32_t textureMode);
POLY_FT4* AddSpriteQuadMirrored(int x, int y, int w, int h, int tpageX, int tpageY, int clutX,
                                int clutY, int u, int v, int tw, int th, int r, int g, int b,
                                int32_t otIndex, int32_t textureMode);
TILE* AddTile(int x, int y, int w, int h, int r, int g, int b, int brightness, int32_t otIndex);
SPRT* AddSprt(int x, int y, int w, int h, int u, int v, int clutX, int clutY, int grey,
              int32_t otIndex);
void AddDrawTPage(uint32_t drawMode, int32_t otIndex);
// A draw-area packet for the clip rectangle.
void AddDrawArea(const RECT& clip, int32_t otIndex);
// A packet that draws nothing: the walk draws every packet after it (those linked before it in
// its entry, and every nearer entry) in front of the 3D scene, everything before it behind.
void AddFrontOf3DMarker(int32_t otIndex);

// The texture-page word the quad builders make from a VRAM position and a texture mode.
uint16_t SpriteQuadTPage(int tpageX, int tpageY, int32_t textureMode);
