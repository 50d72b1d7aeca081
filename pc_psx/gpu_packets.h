// The console GPU's primitive packets, ordering-table entries and screen environments in the
// console library's layouts, as the game fills them. The one change for a 64-bit host: a
// packet's link is a host pointer held in two 32-bit words, so the tag is 12 bytes and every
// packet 4 bytes longer than on the console. Fields after the tag keep the console's order.
#pragma once

#include <cstdint>
#include <cstring>

// Link words of a packet or ordering-table entry: the next packet, 0 = end of the list.
struct P_TAG {
  uint32_t addr[2];
  uint8_t r0, g0, b0, code;
};
static_assert(sizeof(P_TAG) == 12);

// An ordering-table entry: an empty packet header whose link heads the entry's list.
struct GsOT_TAG {
  uint32_t addr[2];
};
static_assert(sizeof(GsOT_TAG) == 8);

// Ordering-table header: length is log2 of the entry count; tag points at the last entry.
struct GsOT {
  uint32_t length;
  GsOT_TAG* org;
  uint32_t offset;
  uint32_t point;
  GsOT_TAG* tag;
};

struct POLY_G3 {
  uint32_t tag[2];
  uint8_t r0, g0, b0, code;
  int16_t x0, y0;
  uint8_t r1, g1, b1, pad1;
  int16_t x1, y1;
  uint8_t r2, g2, b2, pad2;
  int16_t x2, y2;
};
struct POLY_FT4 {
  uint32_t tag[2];
  uint8_t r0, g0, b0, code;
  int16_t x0, y0;
  uint8_t u0, v0;
  uint16_t clut;
  int16_t x1, y1;
  uint8_t u1, v1;
  uint16_t tpage;
  int16_t x2, y2;
  uint8_t u2, v2;
  uint16_t pad1;
  int16_t x3, y3;
  uint8_t u3, v3;
  uint16_t pad2;
};
struct POLY_G4 {
  uint32_t tag[2];
  uint8_t r0, g0, b0, code;
  int16_t x0, y0;
  uint8_t r1, g1, b1, pad1;
  int16_t x1, y1;
  uint8_t r2, g2, b2, pad2;
  int16_t x2, y2;
  uint8_t r3, g3, b3, pad3;
  int16_t x3, y3;
};
struct POLY_GT4 {
  uint32_t tag[2];
  uint8_t r0, g0, b0, code;
  int16_t x0, y0;
  uint8_t u0, v0;
  uint16_t clut;
  uint8_t r1, g1, b1, p1;
  int16_t x1, y1;
  uint8_t u1, v1;
  uint16_t tpage;
  uint8_t r2, g2, b2, p2;
  int16_t x2, y2;
  uint8_t u2, v2;
  uint16_t pad2;
  uint8_t r3, g3, b3, p3;
  int16_t x3, y3;
  uint8_t u3, v3;
  uint16_t pad3;
};
struct LINE_F2 {
  uint32_t tag[2];
  uint8_t r0, g0, b0, code;
  int16_t x0, y0;
  int16_t x1, y1;
};
struct TILE {
  uint32_t tag[2];
  uint8_t r0, g0, b0, code;
  int16_t x0, y0;
  int16_t w, h;
};
struct SPRT {
  uint32_t tag[2];
  uint8_t r0, g0, b0, code;
  int16_t x0, y0;
  uint8_t u0, v0;
  uint16_t clut;
  int16_t w, h;
};
// Draw mode: code[0] is 0xE1000000 with the texture-page bits in its low 12 bits.
struct DR_TPAGE {
  uint32_t tag[2];
  uint32_t code[1];
};
static_assert(sizeof(POLY_G3) == 12 + 20);
static_assert(sizeof(POLY_FT4) == 12 + 32);
static_assert(sizeof(POLY_G4) == 12 + 28);
static_assert(sizeof(POLY_GT4) == 12 + 44);
static_assert(sizeof(LINE_F2) == 12 + 8);
static_assert(sizeof(TILE) == 12 + 8);
static_assert(sizeof(SPRT) == 12 + 12);
// Drawing area: code[0] is 0xE3000000 with the area's corner; the walk passes over it.
struct DR_AREA {
  uint32_t tag[2];
  uint32_t code[2];
};
static_assert(sizeof(DR_TPAGE) == 12);

struct RECT {
  int16_t x, y, w, h;
};
struct DISPENV {
  RECT disp;
  RECT screen;
  uint8_t isinter;
  uint8_t isrgb24;
  uint8_t pad0, pad1;
};
struct DRAWENV {
  RECT clip;
  int16_t ofs[2];
  RECT tw;
  uint16_t tpage;
  uint8_t dtd, dfe, isbg, r0, g0, b0;
  uint8_t dr_env[64];
};
static_assert(sizeof(RECT) == 8);
static_assert(sizeof(DISPENV) == 20);

// Link access, for packets and entries alike.
inline void* getaddr(const void* p) {
  uint32_t words[2];
  std::memcpy(words, p, sizeof(words));
  uint64_t v = static_cast<uint64_t>(words[0]) | (static_cast<uint64_t>(words[1]) << 32);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(v));
}
inline void setaddr(void* p, const void* next) {
  uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(next));
  const uint32_t words[2] = {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)};
  std::memcpy(p, words, sizeof(words));
}
inline void termPrim(void* p) {
  setaddr(p, nullptr);
}
// Links the packet at the head of the entry: it is drawn before the entry's earlier packets.
inline void addPrim(void* entry, void* p) {
  setaddr(p, getaddr(entry));
  setaddr(entry, p);
}
inline uint8_t getcode(const void* p) {
  return static_cast<const P_TAG*>(p)->code;
}
inline void setcode(void* p, uint8_t code) {
  static_cast<P_TAG*>(p)->code = code;
}
inline void setSemiTrans(void* p, bool on) {
  auto* t = static_cast<P_TAG*>(p);
  t->code = on ? static_cast<uint8_t>(t->code | 2) : static_cast<uint8_t>(t->code & ~2);
}
// Word 1 of a packet (r0, g0, b0, code as one little-endian word).
inline uint32_t TagWord(const void* p) {
  uint32_t w;
  std::memcpy(&w, static_cast<const uint8_t*>(p) + 8, sizeof(w));
  return w;
}
inline void SetTagWord(void* p, uint32_t w) {
  std::memcpy(static_cast<uint8_t*>(p) + 8, &w, sizeof(w));
}
