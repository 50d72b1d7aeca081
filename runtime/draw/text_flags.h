// The flag word the packet text printers share: bits 0..3 the palette row, 0x2000 centre,
// 0x4000 draw at the ControlState text depth (else entry 0), 0x8000 take the grey level from
// the MainState text brightness (else 128).
#pragma once

#include <cstdint>

#include "runtime/entry/game_state.h"

constexpr uint32_t kTextPaletteMask = 0xF;
constexpr uint32_t kTextNoDrawMode = 0x1000;
constexpr uint32_t kTextCentre = 0x2000;
constexpr uint32_t kTextStateDepth = 0x4000;
constexpr uint32_t kTextStateGrey = 0x8000;

inline int TextPaletteRow(uint32_t flags) {
  return static_cast<int>(flags & kTextPaletteMask);
}
inline int32_t TextIndex(uint32_t flags) {
  return (flags & kTextStateDepth) != 0 ? GetControlState()->textDepth : 0;
}
inline int TextGrey(uint32_t flags) {
  return (flags & kTextStateGrey) != 0 ? GetMainState()->textBrightness : 128;
}
// The 4-bit texture page of a VRAM position, as the text printers' draw-mode packets name it.
inline uint32_t TextPageWord(int textureX, int textureY) {
  return static_cast<uint32_t>(((textureY & 0x200) << 2) | ((textureY & 0x100) >> 4) |
                               (textureX >> 6));
}

// A size at a glyph scale: base x s for s > 0, base / |s| for s < 0 (s must not be 0).
inline int ScaledSize(int base, int scale) {
  return scale > 0 ? base * scale : base / -scale;
}
