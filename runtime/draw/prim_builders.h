// Record packet builders of the front-end screens, the editor and the practice and workout
// screens, of one family with the positional builders of packet_builders.h: the same packet
// space, links and page bits. Each takes an argument record the caller keeps and changes a field
// or two between packets, and links its packet at the head of its ordering-table slot (the
// packet added last to a slot is drawn first).
//
// A slot outside 0..31, a colour word without a GPU code (a kind outside the table) or a packet
// (with its draw mode) the frame's packet buffer has no room for is dropped, and the builder
// returns null.
#pragma once

#include <cstdint>

#include "pc_psx/gpu_packets.h"
#include "runtime/draw/packet_builders.h"

// Primitive kinds of MakePrimColourCode, by their GPU codes.
enum PrimKind : int {
  kPrimSprt = 0,     // 0x64
  kPrimPolyFT3 = 1,  // 0x24
  kPrimPolyFT4 = 2,  // 0x2C
  kPrimPolyGT3 = 3,  // 0x34
  kPrimPolyGT4 = 4,  // 0x3C
  kPrimPolyG3 = 5,   // 0x30
  kPrimPolyG4 = 6,   // 0x38
  kPrimTile = 7,     // 0x60
  kPrimLineF2 = 8,   // 0x40
  kPrimLineG2 = 9,   // 0x50
  kPrimLineG3 = 10,  // 0x58
  kPrimLineG4 = 11,  // 0x5C
  kPrimKindCount = 12,
};

constexpr int kPrimSlotCount = kPacketEntryCount;
constexpr uint32_t kSemiTransparentBit = 0x02000000u;

struct SpritePrimParams {
  int16_t x, y, w, h;
  uint32_t colourCode;  // colour in bits 0..23, GPU code in the top byte
  uint16_t u, v;        // low 8 bits used
  uint16_t clut;        // VRAM y << 6 | VRAM x / 16
  uint16_t otSlot;
};

struct RectPrimParams {
  int16_t x, y, w, h;
  uint32_t colourCode;
  uint8_t blend;  // low 2 bits: the semi-transparency rule when the code asks for it
  int16_t otSlot;
};

struct TriPrimParams {
  int16_t x0, y0, x1, y1, x2, y2;
  uint32_t colour0;  // the colour/code word
  uint32_t colour1;  // copied whole
  uint32_t colour2;
  int16_t otSlot;
  uint8_t blend;
  uint8_t drawMode;  // non-zero: a semi-transparent triangle gets its own draw-mode packet
};

struct GouraudRectPrimParams {
  int16_t x, y, w, h;
  uint32_t colours[4];  // top-left (the colour/code word), top-right, bottom-left, bottom-right
  uint8_t blend;
  int16_t otSlot;
};

struct SpriteQuadParams {
  int16_t x, y, w, h;
  uint16_t u, v;  // low 8 bits used
  uint16_t tw, th;
  uint32_t colourCode;  // colour in bits 0..23, GPU code in the top byte
  uint16_t clut;
  uint16_t tpage;  // a whole texture-page word
  int32_t otSlot;
};

// The kind's GPU code in the top byte over the colour: the raw-texture bit when the colour is
// exactly the unmodulated grey 0x808080, the semi-transparent bit when `semi` is set. A kind
// outside 0..11 gives 0, a word no builder draws.
uint32_t MakePrimColourCode(uint32_t rgb, int semi, int kind);

// Draw-mode packets: 4-bit textures with dithering, 8-bit textures with dithering, and the
// fixed quarter-blend word of texture page 0.
void AddDrawTPageAt(int vramX, int vramY, int slot, int blend);
void AddDrawModePrim(int vramX, int vramY, int slot, int blend);
void AddQuarterBlendModePrim(int slot);

// A SPRT at the record's place; it takes its texture page from the draw mode in force, so the
// caller adds a draw-mode packet to the same slot after it.
SPRT* AddSpritePrim(const SpritePrimParams& params);
// A TILE; a semi-transparent one is preceded in drawing by its blend rule's draw-mode packet.
TILE* AddRectPrim(const RectPrimParams& params);
// A POLY_G3; a semi-transparent one with the draw-mode flag gets a draw-mode packet too.
POLY_G3* AddGouraudTriPrim(const TriPrimParams& params);
// A POLY_FT4 over the rectangle (x, y)-(x + w, y + h) textured with (u, v)-(u + tw, v + th),
// the texture sums taken in 8 bits; it carries its own page, so no draw-mode packet is needed.
POLY_FT4* AddSpriteQuadRecord(const SpriteQuadParams& params);
// A POLY_G4 over the rectangle (x, y)-(x + w, y + h) with one colour word per corner; a
// semi-transparent one (first colour word) is preceded in drawing by its draw-mode packet.
POLY_G4* AddGouraudRectPrim(const GouraudRectPrimParams& params);

// The two-stage black curtain over the band from `top` to `bottom` (0..480 screen lines):
// levels 1..127 close the band from the left, 128..255 then the rest of the screen from the
// right; 0 draws nothing.
void DrawFadeCurtain(int slot, int level, int top, int bottom);

// The black bar wipe between screens, one frame a call: 35 bars grow from the left until they
// meet. StepShutterWipe is true on the frame the wipe has closed (the 46th call after
// ResetShutterWipe), else false.
extern int16_t BarWipeCounter;
void ResetShutterWipe();
bool StepShutterWipe();
