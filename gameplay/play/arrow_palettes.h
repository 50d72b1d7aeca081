// The palettes of the play field's arrows. The arrow picture is drawn through palettes the game
// rewrites every frame: the arrow bodies shimmer with a gradient that moves with the chart, a
// few entries light up with each quarter beat, and the receptors flash on the first quarter of
// every beat. The palettes are built into the VRAM upload queue's slot-0 buffer, which the
// queue uploads at the end of the frame. Variant A is the four-panel system's 16-colour
// "ARROW_16", variant B the six-panel system's 256-colour "ARROS_25".
#pragma once

#include <cstdint>

struct RECT;

constexpr int kArrowPaletteSlotCount = 12;

// The x offset of each palette from the arrow picture's CLUT x: slots 0..3 the four arrow
// colours; in battle slot 0 is player 1's palette, slot 4 player 2's and slot 8 the shared one.
extern int16_t ArrowPaletteSlots[kArrowPaletteSlotCount];

// Variant B's rows.
constexpr int kSixPanelArrowRow = 500;
constexpr int kSixPanelFlashRow = 501;
constexpr int kSixPanelPaletteX = 320;

void ResetArrowPaletteSlots();
// Slots reset, the start-of-play palettes built and written to VRAM at once.
void UploadArrowPalettesA();
void UploadArrowPalettesB();
// The palettes for a beat phase (1024 a beat; negative during the lead-in), queued for the
// end of the frame; a second build in the same frame changes nothing.
void BuildArrowPalettesA(int32_t phase);
void BuildArrowPalettesB(int32_t phase);
// The slot-0 buffer written at once into the rectangle (mode 0 takes at most 256 entries).
void UploadPaletteRect(const RECT* rect);
void UploadPaletteRectMode2(const RECT* rect);
// The slot value of an arrow colour 0..3 of a player: in battle the player's own palette.
int GetArrowPaletteSlot(int colourIndex, int player);
