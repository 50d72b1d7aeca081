/*
 * Turns the chart position into two coloured sprite layers, or into one still picture when no
 * script is current or no step fits. LoadBgAnimScript copies the script and picks the set;
 * InitBgAnimImages looks up that set's pictures, so it has to run after the load. For each frame
 * UpdateBgAnim finds the step and sets the clocks in bgAnimState, then DrawBgAnimStep has the
 * quads built, tinted and drawn, in that order. The script copy is also working state: a colour
 * mode chosen while drawing is written back into it.
 */
#include "gameplay/stage/bg_anim.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gameplay/play/player_records.h"
#include "gameplay/stage/bg_layers.h"
#include "gameplay/stage/bg_machinery.h"
#include "pc_psx/gpu_packets.h"
#include "pc_psx/vram.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"

namespace {

constexpr int kStillSlot = 10;  // image "k" of a set

// The song's own picture as the stage load places it, cut four ways.
constexpr ImageDescriptor MakeSongPicture(uint8_t cellWidth, uint8_t cellHeight) {
  ImageDescriptor d{};
  d.x = 640;  // VRAM x 320 in 8-bit texels
  d.y = 0;
  d.w = 320;
  d.h = 240;
  d.colourMode = 1;
  d.cellWidth = cellWidth;
  d.cellHeight = cellHeight;
  d.clutX = 320;
  d.clutY = 240;
  return d;
}
constexpr ImageDescriptor kSongPictures[4] = {MakeSongPicture(0, 0), MakeSongPicture(160, 120),
                                              MakeSongPicture(64, 0), MakeSongPicture(0, 40)};

// The image pointers are borrowed from the image directory or from kSongPictures and are not owned
// here. They start out null, which ImageAt covers until a reset or an image init fills them.
struct BgAnimPlayer {
  bool current;
  uint8_t script[kBgScriptBytes];
  const ImageDescriptor* images[kBgImageSlots];
};
BgAnimPlayer player;

// Slot 10, the still slot, gives (10 - 2) & 3 = 0, the uncut picture; slot 3 gives 1, the 160 x
// 120 cells. Slots 0 and 1 wrap round to cuts 2 and 3.
const ImageDescriptor* FallbackFor(int slot) {
  return &kSongPictures[(slot - 2) & 3];
}

const ImageDescriptor* ImageAt(int slot) {
  const ImageDescriptor* image = player.images[slot & 15];
  return image != nullptr ? image : FallbackFor(slot & 15);
}

// BG EFFECTS off (the load job copies the option for its texture list too), or the demo.
bool BackgroundOff() {
  // Asked only while a script is being loaded, so changing the option or the scene later does not
  // stop a script that is already current.
  return sessionGlobals.scene == kSceneAttractPlay || GetOptionByte(kOptBgEffects) != 0;
}

// The song's picture (or slot "k" where a set has one) on layer 0, still.
void DrawStill(int32_t brightness) {
  const ImageDescriptor* image = ImageAt(kStillSlot);
  const int layer = 0;
  SpriteLayerSetType(layer, kBgLayoutPicture);
  SpriteLayerSetTexRect(layer, image->x, image->y, image->w, image->h, image->colourMode);
  SpriteLayerSetClut(layer, image->clutX, image->clutY);
  const int c = std::clamp(brightness, 0, 255);
  SpriteLayerInvalidateColour(layer);
  SpriteLayerSetColour(layer, c, c, c);
  SpriteLayerSetBlend(layer, -1);
  SpriteLayerSetDepth(layer, kBgDepth);
  SpriteLayerDraw(layer);
}

struct Rgb5 {
  int32_t r, g, b;
};
constexpr Rgb5 kRed{31, 0, 0}, kYellow{31, 31, 0}, kDarkGreen{0, 12, 0}, kBlue{0, 0, 31},
    kMagenta{31, 4, 30}, kLightBlue{10, 24, 31}, kLime{22, 31, 0};
struct ColourPair {
  Rgb5 a, b;
};
// Colour modes 6..11, and the three pairs mode 12 cycles through.
constexpr ColourPair kModePairs[6] = {{kRed, kYellow},     {kYellow, kDarkGreen}, {kRed, kBlue},
                                      {kMagenta, kYellow}, {kBlue, kLightBlue},   {kBlue, kLime}};
// The pairs form a chain, each starting with the colour the one before ends on: blue, red, yellow
// and back to blue.
constexpr ColourPair kCyclePairs[3] = {{kBlue, kRed}, {kRed, kYellow}, {kYellow, kBlue}};

// `f` is the weight of `a` in 4096ths. The shift by 10 also widens five-bit colour fourfold, and V
// 128 is neutral: 31 at full weight gives 124, or 186 at V 192.
int32_t Blend(int32_t a, int32_t b, int32_t f, int32_t V) {
  return ((a * f + b * (4096 - f)) >> 10) * V >> 7;
}

// The clamp is needed because V itself can pass 255: the gain of one and a half in DrawBgAnimStep
// turns 171 into 256.
void SetQuadColour(int layer, int q, int32_t r, int32_t g, int32_t b) {
  SpriteQuadSetColour(layer, q, std::clamp(r, 0, 255), std::clamp(g, 0, 255),
                      std::clamp(b, 0, 255));
}

bool ColoursItself(int type) {
  return (type >= 6 && type <= 16) || (type >= 20 && type <= 22) || type == 39;
}

// Runs after the builder and overwrites the quad colours, except in mode 15 for the types that
// colour themselves; other types in mode 15 get plain V. A count of -1 only reads the number of
// quads.
void ColourLayer(int layer, int type, int mode, int32_t V) {
  const int n = SpriteLayerSetCount(layer, -1);
  const int32_t pos = bgAnimState.pos;
  if (mode == 15 && ColoursItself(type)) return;
  for (int q = 0; q < n; ++q) {
    int32_t r = V, g = V, b = V;
    switch (mode) {
      case 1: {
        // Gives a number from 1 to 7 whose bits switch red, green and blue, so no quad goes black
        // by this choice. At position 0 quads 0, 1 and 2 get 1, 4 and 7: blue, red, white. The
        // pattern moves on every 256 units.
        const int32_t c = BgMod(BgAdd(3 * q, pos >> 8), 7) + 1;
        r = (c & 4) != 0 ? V : 0;
        g = (c & 2) != 0 ? V : 0;
        b = (c & 1) != 0 ? V : 0;
        break;
      }
      case 2:
      case 3: {
        // Mode 2 shifts the phase by 411 per quad, while mode 3 gives the whole layer one colour.
        // The offset 4400 keeps the sum positive for a sine of amplitude 4096.
        const int32_t z = mode == 2 ? BgAdd(pos, 411 * q) : pos;
        r = V * (BgSin(z) + 4400) >> 13;
        g = V * (BgSin(BgAdd(z, 1300)) + 4400) >> 13;
        b = V * (BgSin(BgAdd(z, 2700)) + 4400) >> 13;
        break;
      }
      case 4: {
        // The larger shift halves red, and the 30800 offset keeps blue near full with little
        // swing: where the sines are zero, V 192 gives red 51 and blue 180. Mode 5 swaps the two
        // roles.
        const int32_t z = BgAdd(pos, 1119 * q);
        r = V * (BgSin(z) + 4400) >> 14;
        g = V * (BgSin(BgAdd(z, 1300)) + 4400) >> 13;
        b = V * (BgSin(BgAdd(z, 2700)) + 30800) >> 15;
        break;
      }
      case 5: {
        const int32_t z = BgAdd(pos, 1119 * q);
        r = V * (BgSin(z) + 30800) >> 15;
        g = V * (BgSin(BgAdd(z, 1300)) + 4400) >> 13;
        b = V * (BgSin(BgAdd(z, 2700)) + 4400) >> 14;
        break;
      }
      case 6:
      case 7:
      case 8:
      case 9:
      case 10:
      case 11:
      case 12: {
        int32_t z = BgAdd(pos, 1397 * q);
        const ColourPair* pair = &kModePairs[mode - 6];
        if (mode == 12) {
          // Positions before the song starts are negative: the pair index stays in 0..2.
          pair = &kCyclePairs[((z >> 11) % 3 + 3) % 3];
          // Each pair lasts 2048 units, and the mask restarts the phase for it. For z = -1 the
          // shift gives -1, hence pair 2, and the mask gives 2047, so index and phase both stay in
          // range.
          z &= 2047;
        }
        const int32_t f = (BgCos(z) + 4096) >> 1;
        r = Blend(pair->a.r, pair->b.r, f, V);
        g = Blend(pair->a.g, pair->b.g, f, V);
        b = Blend(pair->a.b, pair->b.b, f, V);
        break;
      }
      case 13:
      case 14:
        r = g = b = V >> 2;
        break;
      default:
        break;
    }
    SetQuadColour(layer, q, r, g, b);
  }
}

int SlotSum(uint8_t slots) {
  return (slots & 3) + ((slots >> 2) & 3) + ((slots >> 4) & 3) + ((slots >> 6) & 3);
}

}  // namespace

void ResetBgAnim() {
  player.current = false;
  std::memset(player.script, 0, sizeof(player.script));
  for (int n = 0; n < kBgImageSlots; ++n) player.images[n] = FallbackFor(n);
  bgAnimState = {0, 0, 0, -1};
}

void LoadBgAnimScript(const uint8_t* script, size_t size) {
  // Cleared before the check, so with the background off the previous script no longer plays,
  // although its bytes and bgSet stay as they were.
  player.current = false;
  if (BackgroundOff()) return;
  std::memset(player.script, 0, sizeof(player.script));
  // A null script leaves all zeros yet still becomes current; whether anything but the still
  // picture shows is then up to BgFindStep.
  if (script != nullptr) {
    std::memcpy(player.script, script, std::min<size_t>(size, sizeof(player.script)));
  }
  player.current = true;
  int set = BgScriptView(player.script).Set() % kBgSetCount;
  // Set 0 means "choose one", also when the remainder made it 0, as for 18. The result runs from 1
  // to 17: clock 16 gives 17 and clock 17 gives 1.
  if (set == 0) set = GetMainState()->frameClock % (kBgSetCount - 1) + 1;
  sessionGlobals.bgSet = static_cast<int16_t>(set);
  // Forces the next update to restart the clocks even if the new step begins at the same time as
  // the old one.
  bgAnimState.frameStart = -1;
  SpriteLayerInvalidateColour(0);
  SpriteLayerInvalidateColour(1);
}

void InitBgAnimImages() {
  const char* set = BgSetName(-1);
  for (int n = 0; n < kBgImageSlots; ++n) {
    player.images[n] = FallbackFor(n);
    if (set == nullptr) continue;
    char name[12];
    std::snprintf(name, sizeof(name), "%c??_%s", 'a' + n, set);
    const int index = FindImageIndex(name);
    const ImageDescriptor* image = index > 0 ? GetImageDescriptor(index) : nullptr;
    if (image != nullptr) player.images[n] = image;
  }
}

void UpdateBgAnim(int32_t position, int32_t brightness) {
  BgStepChoice choice;
  if (!player.current || !BgFindStep(BgScriptView(player.script), position, &choice)) {
    DrawStill(brightness);
    return;
  }
  const int32_t begins = BgScriptView(player.script).Time(choice.index);
  const int32_t flow = static_cast<int32_t>(sessionGlobals.flowFrame);
  // Steps are told apart by their start time, so a loop that comes back into the same step keeps
  // its clocks running.
  if (bgAnimState.frameStart == -1 || bgAnimState.stepStart != begins) {
    bgAnimState.frameStart = flow;
    bgAnimState.stepStart = begins;
  }
  bgAnimState.frameNow = flow;
  // This is the position after looping, not the caller's. It has to be stored before drawing
  // because ColourLayer reads it.
  bgAnimState.pos = choice.position;
  DrawBgAnimStep(choice.index, brightness);
}

void DrawBgAnimStep(int step, int32_t brightness) {
  const BgScriptView view(player.script);
  if (step < 0 || step >= view.StepCount()) return;
  const BgAnimStep s = view.Step(step);
  for (int layer = 0; layer < kBgLayerCount; ++layer) {
    const BgLayerParams& p = s.layers[layer];
    SpriteLayerSetDepth(layer, kBgDepth);
    SpriteLayerSetStart(layer, 0);
    BgLayerJob job;
    job.layer = layer;
    job.type = p.type;
    for (int k = 0; k < kBgRefCount; ++k) {
      // Two bits of `slots` per place choose one of the step's references. 0xE4 keeps them in
      // order, and 0 uses the first one four times.
      job.refs[k] = s.refs[(p.slots >> (2 * k)) & 3];
      job.images[k] = ImageAt(job.refs[k].image);
    }
    job.S = BgCurveValue(p.curve1Flags, p.curve1Rate);
    const int32_t T = BgCurveValue(p.curve2Flags, p.curve2Rate);
    // Layer 0 can take a blend from -1 to 2; layer 1 is fixed at -1.
    job.blend = layer == 0 ? (p.look & 3) - 1 : -1;
    // Each dimming level takes off 51/256. Level 3 at brightness 128 leaves 103 * 128 >> 8 = 51.
    const int32_t dimmed = BgMul(256 - 51 * ((p.look >> 2) & 3), brightness) >> 8;
    job.V = BgMul(BgEnvelope(p.envelopeFlags, T, dimmed), 384) >> 8;
    int mode = p.look >> 4;
    if (mode == 0 && (p.type == 37 || p.type == 38)) {
      // Chosen once from the slot map and kept in the script for the rest of the stage.
      mode = SlotSum(p.slots) % 11 + 2;
      // The stored mode lies between 2 and 12, never 0, so later draws find it and do not choose
      // again. The low four bits, blend and dimming, are preserved.
      player.script[view.StepOffset(step) + kBgStepLayerBytes * layer + kBgLayerLookOffset] =
          static_cast<uint8_t>((p.look & 0x0F) | mode << 4);
    }
    job.colourMode = mode;
    // Types 42 to 254 skip the builder: the quads and blend from earlier stay in the layer and are
    // only tinted and drawn again.
    if (p.type <= 41 || p.type == 255) {
      SpriteLayerSetBlend(layer, job.blend);
      BuildBgLayer(job);
    }
    ColourLayer(layer, p.type, mode, job.V);
    SpriteLayerDraw(layer);
  }
}

const char* BgSetName(int index) {
  if (index == -1) index = sessionGlobals.bgSet;
  return index >= 0 && index < kBgSetCount ? kBgSetNames[index] : nullptr;
}

void MakeWhitePalette(const RECT* source, const RECT* destination) {
  constexpr int kMaxEntries = 256;
  constexpr uint16_t kVramKeyReadBack = 0x7C1F;
  if (source == nullptr || destination == nullptr) return;
  const int entries = source->w * source->h;
  // The sides are tested separately because two negative ones would multiply to a positive count.
  if (source->w <= 0 || source->h <= 0 || entries > kMaxEntries) return;
  // The upload reads the copy only: a destination larger than the source is refused.
  if (destination->w <= 0 || destination->h <= 0 || destination->w * destination->h > entries) {
    return;
  }
  uint16_t colours[kMaxEntries] = {};
  // The source is read completely before anything is uploaded, so the two rectangles may overlap.
  StoreImage(source, colours);
  for (int i = 0; i < entries; ++i) {
    // A transparent entry is kept: VRAM holds it as the colour key, which reads back as 0x7C1F
    // (with the block's semi-transparency bit on top).
    if (colours[i] != 0 && (colours[i] & 0x7FFF) != kVramKeyReadBack) colours[i] = 0xFFFF;
  }
  LoadImage(destination, colours, 0);
}

bool BgAnimHasScript() {
  return player.current;
}

const ImageDescriptor* BgAnimImage(int slot) {
  return ImageAt(slot);
}

const uint8_t* BgAnimScriptBytes() {
  return player.script;
}
