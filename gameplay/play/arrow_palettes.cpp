/*
 * Turns a beat phase into 15-bit palette entries with fixed-point sines and integer arithmetic.
 * Both variants share one upload buffer and queue slot 0: a build stops at once if its row is
 * already queued, otherwise it rewrites the entries and queues the rectangle last. The
 * start-of-play uploads then load the rectangle that build left in the slot, so the build has to
 * come first. Variant A finds its arrow palettes through ArrowPaletteSlots, which must be reset
 * beforehand, while variant B writes at a fixed stride of 64 entries.
 */
#include "gameplay/play/arrow_palettes.h"

#include <algorithm>
#include <cstdlib>

#include "gameplay/play/player_records.h"
#include "pc_psx/geometry.h"
#include "pc_psx/gpu_packets.h"
#include "pc_psx/vram.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"

int16_t ArrowPaletteSlots[kArrowPaletteSlotCount];

namespace {

constexpr int16_t kSlotsA[kArrowPaletteSlotCount] = {0, 16, 32, 48, 16, 0, 0, 0, 32, 0, 0, 0};
constexpr int16_t kSlotsB[kArrowPaletteSlotCount] = {0, 64, 128, 192, 0, 0, 0, 0, 0, 0, 0, 0};

// Entries the picture never lights; it reads as the transparent colour key.
constexpr uint16_t kUnlit = 0x7C1F;

constexpr int kWidthA = 80;          // palettes 0..4: the arrow colours and the receptors
constexpr int kWidthAFlashes = 112;  // with the step and note flashes
constexpr int kReceptorA = 64;
constexpr int kStepFlashA = 80;
constexpr int kNoteFlashA = 96;

uint16_t* Buffer() {
  return ArrowPaletteUploadBuffer;
}

VramUploadSlot& Slot0() {
  return vramUploadQueue.slots[0];
}

// Red sits in the low five bits. Nothing is masked here, so c must stay within 0 to 31 or it
// spills into the next channel; Rgb masks instead, so 32 would wrap to 0.
uint16_t Grey(int c) {
  return static_cast<uint16_t>(c | c << 5 | c << 10);
}

uint16_t Rgb(int r, int g, int b) {
  return static_cast<uint16_t>((r & 31) | (g & 31) << 5 | (b & 31) << 10);
}

bool IsBattle() {
  return playerRecords[0].settings.difficulty == kDifficultyBattle;
}

bool IsStepMarkType2() {
  return GetOptionByte(kOptStepMarkColors) == 1;
}

// The picture's palette place in variant A.
void ArrowClut(int* x, int* y) {
  const ImageDescriptor* d = GetImageDescriptor(FindImageIndex("ARROW_16"));
  *x = d != nullptr ? d->clutX : 0;
  *y = d != nullptr ? d->clutY : 0;
}

// The build of this frame is already queued there.
bool BuiltThisFrame(int row) {
  // Only the row is compared: a rectangle queued for a different row does not stop the build and
  // is replaced by it.
  return Slot0().queued != 0 && Slot0().y == row;
}

void QueueSlot0(int x, int y, int w, int h) {
  QueueVramUpload(0, x, y, w, h, Buffer());
}

// Leaves the slot queued, so a later build for the same row in this frame is skipped.
void LoadSlot0(int mode) {
  const VramUploadSlot& s = Slot0();
  const RECT r = {s.x, s.y, s.w, s.h};
  LoadImage(&r, Buffer(), mode);
}

// Each palette has a background at 0, an outline at 1, beat entries at 2 to 4 and a gradient at 5
// to 13; 14 and 15 are not written here. Battle is tested first and so overrides the colour
// option. lit is 0 to 3, the number of beat entries switched on.
void BuildArrowColoursA(int32_t phase, int lit) {
  uint16_t* buf = Buffer();
  if (IsBattle()) {
    constexpr uint16_t kOutline[3] = {0x4000, 0x0010, 0x0200};
    constexpr uint16_t kBeatOff[3] = {0x2000, 0x0008, 0x0100};
    for (int g = 0; g < 3; ++g) {
      // Slots 0, 4 and 8 are offsets 0, 16 and 32 in variant A; the palette at 48 is not written
      // in battle.
      uint16_t* p = buf + ArrowPaletteSlots[4 * g];
      p[0] = 0;
      p[1] = kOutline[g];
      for (int j = 0; j < 3; ++j) p[2 + j] = j < lit ? 0x7FFF : kBeatOff[g];
      for (int e = 5; e <= 13; ++e) {
        // A sine turn is 4096, so four times the phase gives one turn per beat, with each entry
        // 222 behind the one before. The blue palette's v then swings between 6 and 20, the other
        // two between 0 and 16.
        const int s = rsin(4 * phase - 1110 - 222 * (e - 5));
        if (g == 0) {
          const int v = 7 * s / 4096 + 13;
          p[e] = Rgb(v, v, 31);
        } else if (g == 1) {
          const int v = 8 * s / 4096 + 8;
          p[e] = Rgb(31, v, v);
        } else {
          const int v = 8 * s / 4096 + 8;
          p[e] = Rgb(v, 27, v);
        }
      }
    }
    return;
  }
  if (IsStepMarkType2()) {
    constexpr uint16_t kBeatOn[4] = {0x421F, 0x43FF, 0x7E10, 0x43F0};
    for (int pal = 0; pal < 4; ++pal) {
      uint16_t* p = buf + ArrowPaletteSlots[pal];
      p[0] = kUnlit;
      p[1] = 0x0421;
      for (int j = 0; j < 3; ++j) p[2 + j] = j < lit ? kBeatOn[pal] : 0x001F;
      for (int e = 5; e <= 13; ++e) {
        // The nine entries spread over just under a quarter turn. Taking the absolute value makes
        // the pattern repeat every 2048, two beats: entry 5 of palette 0 is pale red (31, 24, 24)
        // at phase 0 and pure red at 1024.
        const int a = phase - (e - 5) * 1024 / 9;
        const int s24 = std::abs((rsin(a) * 24) >> 12);
        const int s16 = std::abs((rsin(a) * 16) >> 12);
        switch (pal) {
          case 0:
            p[e] = Rgb(31, 24 - s24, 24 - s24);
            break;
          case 1:
            p[e] = Rgb(s16 + 15, s16 + 15, 5);
            break;
          case 2:
            p[e] = Rgb(24 - s24, 24 - s24, 31);
            break;
          default:
            p[e] = Rgb(24 - s24, 31, 24 - s24);
            break;
        }
      }
    }
    return;
  }
  // The same rainbow in each palette, shifted in phase, brighter towards entry 13.
  const bool dim = phase < 0 && sessionGlobals.scene != kSceneNextEndless;
  // Used only when dim: half strength until two beats before the start, then a linear rise. Phase
  // -1024 gives 3072, three quarters.
  const int m = phase < -2048 ? 2048 : phase + 4096;
  for (int pal = 0; pal < 4; ++pal) {
    uint16_t* p = buf + ArrowPaletteSlots[pal];
    p[0] = 0;
    p[1] = 0x0421;
    for (int j = 0; j < 3; ++j) p[2 + j] = j < lit ? 0x7FFF : 0x294A;
    const int base[3] = {1000 + 750 * pal, 2000 + 800 * pal, 3000 + 850 * pal};
    for (int e = 5; e <= 13; ++e) {
      const int a = phase - (e - 5) * 1024 / 9;
      int c[3];
      for (int k = 0; k < 3; ++k) {
        // Ranges from 7 to 39 before dimming. The scale below runs from 20/32 at entry 5 to 36/32
        // at entry 13, so a value of 23 ends as 15 and 26. Capping at 30 before adding 1 keeps
        // each channel within 1 to 31.
        int value = (rsin(base[k] + a) + 5900) >> 8;
        if (dim) value = (m * value) >> 12;
        c[k] = std::min(30, ((e + 5) * value * 2) >> 5) + 1;
      }
      p[e] = Rgb(c[0], c[1], c[2]);
    }
  }
}

// Fills the first row only: the gradient at entries 16 to 47 and the beat entries at 48 to 63 of
// each 64-entry palette. There is no separate battle look here.
void BuildArrowColoursB(int32_t phase) {
  uint16_t* row = Buffer();
  const bool type2 = IsStepMarkType2();
  for (int pal = 0; pal < 4; ++pal) {
    uint16_t* p = row + 64 * pal;
    p[0] = 0;
    p[1] = 0x0421;
    for (int k = 0; k < 32; ++k) {
      // Twice the phase makes one sine turn last two beats, and the 32 entries cover a quarter
      // turn.
      const int a = 2 * phase - 32 * k;
      uint16_t colour;
      if (type2) {
        const int s24 = std::abs((rsin(a) * 24) >> 12);
        const int s16 = std::abs((rsin(a) * 16) >> 12);
        switch (pal) {
          case 0:
            colour = Rgb(31, 24 - s24, 24 - s24);
            break;
          case 1:
            colour = Rgb(s16 + 15, s16 + 15, 5);
            break;
          case 2:
            colour = Rgb(24 - s24, 24 - s24, 31);
            break;
          default:
            colour = Rgb(24 - s24, 31, 24 - s24);
            break;
        }
      } else {
        // The three-quarter-turn offset puts entry 0 at its darkest, 4, at phase 0 and its
        // brightest, 24, at 1024. Later entries are scaled up as far as 51/32, hence the cap at
        // 31.
        const int v = std::min(31, (((rsin(a + 3072) + 5900) >> 8) * (k + 20)) >> 5);
        switch (pal) {
          case 0:
            colour = Rgb(31, 4 * v / 5, 0);
            break;
          case 1:
            colour = Rgb(v / 2 + 16, 0, 31 - v / 2);
            break;
          case 2:
            colour = Rgb(0, v, 31);
            break;
          default:
            colour = Rgb(31 - v / 2, 0, v / 2 + 16);
            break;
        }
      }
      p[16 + k] = colour;
    }
  }
  // The beat entries: white from 100 before each beat to 156 after it, otherwise a bar that
  // runs along the entries through the beat.
  const bool onBeat = ((phase + 100) & 1023) < 256;
  // Widened so that multiplying a large phase cannot overflow. There are 32 steps to a beat; a
  // zero or negative n means no bar. The bar starts at phase 416 and covers all sixteen entries
  // from 896: phase 768 gives u = 54 and n = 12.
  const int64_t u = ((static_cast<int64_t>(phase) * 32) >> 10) + 30;
  const int n = static_cast<int>(u % 32) - 10;
  for (int j = 0; j < 16; ++j) {
    uint16_t colour = 0x7FFF;
    if (!onBeat) {
      const int c = j < n ? std::min(24, j + 11 + 2 * n) : 7;
      colour = Rgb(c, c, c / 3 + 17);
    }
    for (int pal = 0; pal < 4; ++pal) row[64 * pal + 48 + j] = colour;
  }
}

}  // namespace

// The table follows the play variant flag, not the letter of the upload function that calls this.
void ResetArrowPaletteSlots() {
  const int16_t* table = GetPlayVariantFlag() != 0 ? kSlotsB : kSlotsA;
  std::copy(table, table + kArrowPaletteSlotCount, ArrowPaletteSlots);
}

void BuildArrowPalettesA(int32_t phase) {
  int clutX, clutY;
  ArrowClut(&clutX, &clutY);
  if (BuiltThisFrame(clutY)) return;
  uint16_t* buf = Buffer();
  // What the slot held last (another screen's rectangle may be larger than the buffer).
  const VramUploadSlot& s = Slot0();
  // Each side is floored at 0 before multiplying, since two negative sides would give a positive
  // area. A 1024 by 2 rectangle is cut to the buffer's size.
  const int previous =
      std::clamp(std::max<int>(s.w, 0) * std::max<int>(s.h, 0), 0, kUploadBufferEntries);
  std::fill(buf, buf + previous, kUnlit);
  int width = kWidthA;

  // The mask wraps -1 to 3, so phase 0 lights all three, 256 none, 512 one and 768 two. Phase -1
  // gives two.
  const int lit = ((phase >> 8) - 1) & 3;
  buf[kReceptorA] = kUnlit;
  buf[kReceptorA + 1] = phase < 0 ? 0x1084 : 0x739C;
  for (int e = 2; e <= 4; ++e) buf[kReceptorA + e] = kUnlit;
  for (int e = 5; e <= 13; ++e) {
    // Greys run from 9 to 17 in the rest of the beat, 13 to 21 in the lead-in and 21 to 29 in the
    // first quarter, all within Grey's range.
    int c = e + 4;
    if (phase < 0)
      c = e + 8;
    else if ((phase & 1023) < 256)
      c = e + 16;
    buf[kReceptorA + e] = Grey(c);
  }
  BuildArrowColoursA(phase, lit);
  // The flash colours do not depend on the phase, so they go up only in the lead-in; later uploads
  // are 80 wide and leave those VRAM entries alone.
  if (phase < 0) {
    buf[kStepFlashA] = kUnlit;
    buf[kStepFlashA + 1] = 0xD16E;
    for (int e = 2; e <= 13; ++e) buf[kStepFlashA + e] = 0xFFFF;
    buf[kNoteFlashA] = kUnlit;
    buf[kNoteFlashA + 1] = 0xCA52;
    for (int e = 2; e <= 13; ++e) buf[kNoteFlashA + e] = 0xFBDE;
    width = kWidthAFlashes;
  }
  QueueSlot0(clutX, clutY, width, 1);
}

void BuildArrowPalettesB(int32_t phase) {
  if (BuiltThisFrame(kSixPanelArrowRow)) return;
  // The second row of the rectangle, directly after the 256 arrow entries.
  uint16_t* flash = Buffer() + 256;
  flash[0] = 0;
  flash[1] = phase < 0 ? 0x0421 : 0x7FFF;
  for (int k = 0; k < 32; ++k) {
    // One full sine turn over the 32 entries, giving 0 to 8. At k = 0 it is 4, so the grey is 10
    // in the lead-in, 30 in a beat's first quarter and 14 after that; the cap matters only near
    // the peak.
    const int b = (rsin(128 * k) * 8 + 32768) >> 13;
    int c = b + 6;
    if (phase >= 0) c = std::min(31, b + 10 + ((phase & 1023) < 256 ? 16 : 0));
    flash[16 + k] = Grey(c);
  }
  for (int k = 0; k < 16; ++k) flash[48 + k] = Grey(8 - k / 2);
  BuildArrowColoursB(phase);
  flash[64] = 0;
  for (int k = 1; k < 16; ++k) flash[64 + k] = static_cast<uint16_t>(0x8000 | Grey(k / 2 + 16));
  for (int k = 80; k < 128; ++k) flash[k] = 0xEF7B;
  QueueSlot0(kSixPanelPaletteX, kSixPanelArrowRow, 256, 2);
}

void UploadArrowPalettesA() {
  ResetArrowPaletteSlots();
  // Phase -1 selects the lead-in look, so the flash palettes are included in this first upload.
  BuildArrowPalettesA(-1);
  LoadSlot0(0);
}

void UploadArrowPalettesB() {
  ResetArrowPaletteSlots();
  BuildArrowPalettesB(-1);
  // Two rows of 256 entries: mode 0 refuses more than 256 pixels and would upload nothing.
  LoadSlot0(2);
}

// Reads from the start of the buffer whatever slot 0 describes, so the caller must have filled it
// to match the rectangle.
void UploadPaletteRect(const RECT* rect) {
  LoadImage(rect, Buffer(), 0);
}

void UploadPaletteRectMode2(const RECT* rect) {
  LoadImage(rect, Buffer(), 2);
}

// In battle the colour is ignored and player 2 picks the shared palette at slot 8. Outside battle
// the player is ignored. An index outside the table gives 0.
int GetArrowPaletteSlot(int colourIndex, int player) {
  const int i = IsBattle() ? player * 4 : colourIndex;
  return i >= 0 && i < kArrowPaletteSlotCount ? ArrowPaletteSlots[i] : 0;
}
