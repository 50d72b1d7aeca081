// The five routines through which the game's screens append GPU packets to the frame being
// built: a textured quad, the same quad turned half a turn, a flat rectangle, a free-size
// sprite and a draw-mode packet. Each takes its packet at PacketCursor and links it at the
// head of its entry of CurrentOrderingTable. No space or index check: callers keep the
// entry within 0..31 and a frame's packets within its packet buffer.
#pragma once

#include <cstdint>

#include "pc_psx/gpu_packets.h"

// Next free byte of this frame's packet buffer, and this frame's 32 entries.
extern uint8_t* PacketCursor;
extern GsOT_TAG* CurrentOrderingTable;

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

// The texture-page word the quad builders make from a VRAM position and a texture mode.
uint16_t SpriteQuadTPage(int tpageX, int tpageY, int32_t textureMode);
