// What the main menu draws: the dimmed title picture, the bottom band, the item labels with the
// cursor row, the light beams, the particle effect and the quit box. The pictures are the
// title pack's (load job 5).
#include <algorithm>

#include "frontend/main_menu.h"
#include "pc_psx/geometry.h"
#include "pc_psx/ordering_table.h"
#include "pc_psx/system_stubs.h"
#include "pc_psx/vram.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/prim_builders.h"
#include "runtime/entry/game_state.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/game_rand.h"

namespace {

// The title pack's places (VRAM words).
constexpr int kBackgroundX = 640;  // 640x480, 8-bit, in columns of 128 words
constexpr int kBackgroundClutX = 640, kBackgroundClutY = 480;
constexpr int kLabelPageX = 960, kLabelPageY = 0;  // 4-bit label strips
constexpr int kLabelClutX = 640, kLabelClutY = 481;
constexpr int kHighlightClutX = 656;
constexpr int kGlowClutY = 483;
constexpr int kBandPageX = 960, kBandPageY = 256;
constexpr int kBandClutX = 640, kBandClutY = 482;
constexpr int kParticlePageX = 960, kParticlePageY = 384;  // 16-bit frames of 16x16
constexpr int kParticleClutX = 960, kParticleClutY = 432;
constexpr int kDiscAreaX = 960, kDiscAreaY = 388, kDiscArea = 64;

constexpr int kLabelW = 208, kLabelH = 22;
constexpr int kLabelX = -104;
// Indexed by item number, giving the top row of the item's strip in the label page. Items 7, 9 and
// 12 hold 0, which is the row of item 0.
constexpr int kLabelRows[kMenuItemCount] = {0, 20,  101, 140, 40,  60, 80,
                                            0, 120, 0,   160, 180, 0,  200};

// Ordering-table slots are drawn from the highest number down, so the background comes first, then
// the particles, then the labels and beams, and the quit box covers them all.
constexpr int kBackgroundSlot = 31;
constexpr int kEffectSlot = 29;
constexpr int kItemSlot = 27;
constexpr int kQuitSlot = 1;

// Clamps before packing, so a level outside 0..255 cannot spill into the neighbouring colour byte.
// Grey(128) gives 0x808080, at which a textured primitive keeps its own brightness.
constexpr uint32_t Grey(int g) {
  const auto v = static_cast<uint32_t>(std::clamp(g, 0, 255));
  return v | v << 8 | v << 16;
}

int ShownLevel() {
  return 16 - mainMenuState.fade;
}

// The label strip of `item` as a 4-bit sprite with its draw mode.
void LabelSprite(int item, int x, int y, int clutX, int clutY, uint32_t rgb, int semi, int blend) {
  SpritePrimParams s{};
  s.x = static_cast<int16_t>(x);
  s.y = static_cast<int16_t>(y);
  s.w = kLabelW;
  s.h = kLabelH;
  s.colourCode = MakePrimColourCode(rgb, semi, kPrimSprt);
  s.u = 0;
  s.v = static_cast<uint16_t>(kLabelRows[item]);
  s.clut = static_cast<uint16_t>(GetClut(clutX, clutY));
  s.otSlot = kItemSlot;
  // The draw mode goes in after the sprite. Within a slot the packet added last is drawn first, so
  // the mode is in force when its sprite is reached.
  AddSpritePrim(s);
  AddDrawTPageAt(kLabelPageX, kLabelPageY, kItemSlot, blend);
}

// Top of the label of the n-th offered item.
int ItemTop(int ordinal) {
  return -32 - 16 * mainMenuState.itemCount + 32 * ordinal;
}

// Counts the offered items before the cursor, which turns an item number into a row. With mask
// 0x2D7D and the cursor on item 5, items 0, 2, 3 and 4 count and the row is 4.
int CursorOrdinal() {
  int ordinal = 0;
  for (int item = 0; item < mainMenuState.cursor; ++item)
    if ((mainMenuState.itemMask >> item & 1) != 0) ++ordinal;
  return ordinal;
}

// Nothing at slide 48, half at 24, the full value at 0.
int ScaledBySlide(int value) {
  return value * (48 - mainMenuState.slide) / 48;
}

void Triangle(int x0, int y0, uint32_t c0, int x1, int y1, uint32_t c1, int x2, int y2, uint32_t c2,
              int slot) {
  TriPrimParams t{};
  t.x0 = static_cast<int16_t>(x0);
  t.y0 = static_cast<int16_t>(y0);
  t.x1 = static_cast<int16_t>(x1);
  t.y1 = static_cast<int16_t>(y1);
  t.x2 = static_cast<int16_t>(x2);
  t.y2 = static_cast<int16_t>(y2);
  // Only the first colour word carries the primitive code; the other two are plain colours.
  t.colour0 = MakePrimColourCode(c0, 1, kPrimPolyG3);
  t.colour1 = c1;
  t.colour2 = c2;
  t.otSlot = static_cast<int16_t>(slot);
  t.blend = 1;
  t.drawMode = 1;
  AddGouraudTriPrim(t);
}

// A fan of 16 additive triangles over half a disc (side 1 the right half, -1 the left), or
// the whole disc with `full`.
void DiscFan(int cx, int cy, int radius, uint32_t centre, int side, bool full, int slot) {
  constexpr int kSteps = 16;
  const int span = full ? 4096 : 2048;
  for (int i = 0; i < kSteps; ++i) {
    // Angles are 4096 to a turn and start a quarter turn before the x axis. A half disc advances
    // 128 per step, a full one 256. The end of one step is computed exactly like the start of the
    // next, so neighbouring triangles share their edge without a gap. The rim is black, which adds
    // nothing, so the disc fades out towards it.
    const int a0 = -1024 + span * i / kSteps, a1 = -1024 + span * (i + 1) / kSteps;
    const int x0 = cx + side * radius * rcos(a0) / 4096, y0 = cy + radius * rsin(a0) / 4096;
    const int x1 = cx + side * radius * rcos(a1) / 4096, y1 = cy + radius * rsin(a1) / 4096;
    Triangle(cx, cy, centre, x0, y0, 0, x1, y1, 0, slot);
  }
}

}  // namespace

// The order of these calls sets what covers what inside a shared slot, because later packets are
// drawn first. The band must come before the background, and the labels before the beams, which
// use the same slot and so end up beneath the text. The effect step also advances its own frame
// count, so this should run once a frame.
void DrawMainMenu() {
  DrawMenuBottomBand();
  DrawMenuBackground();
  DrawMenuItems();
  DrawMenuCursorBeams();
  StepMenuBackgroundEffect();
}

void DrawMenuBackground() {
  static constexpr int kColumnX[3] = {0, 128, 256};
  // 256 + 256 + 128 makes the 640 texels of the picture. Two 8-bit texels share a VRAM word, so a
  // 256-wide column moves the source by 128 words.
  static constexpr int kColumnW[3] = {256, 256, 128};
  // Tops out at 64, half of the neutral 128, which is what dims the title picture.
  const uint32_t rgb = Grey(ShownLevel() * 64 / 16);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 3; ++col) {
      SpritePrimParams s{};
      s.x = static_cast<int16_t>(-320 + 256 * col);
      s.y = static_cast<int16_t>(-240 + 256 * row);
      s.w = static_cast<int16_t>(kColumnW[col]);
      s.h = static_cast<int16_t>(row == 0 ? 256 : 224);
      s.colourCode = MakePrimColourCode(rgb, 0, kPrimSprt);
      s.clut = static_cast<uint16_t>(GetClut(kBackgroundClutX, kBackgroundClutY));
      s.otSlot = kBackgroundSlot;
      AddSpritePrim(s);
      AddDrawModePrim(kBackgroundX + kColumnX[col], 256 * row, kBackgroundSlot, 0);
    }
  }
}

// Added before the background to the same slot, so it is drawn over it.
void DrawMenuBottomBand() {
  SpritePrimParams s{};
  s.x = -256;
  s.y = 144;
  s.w = 512;
  s.h = 66;
  s.colourCode = MakePrimColourCode(Grey(ShownLevel() * 128 / 16), 0, kPrimSprt);
  s.clut = static_cast<uint16_t>(GetClut(kBandClutX, kBandClutY));
  s.otSlot = kBackgroundSlot;
  AddSpritePrim(s);
  AddDrawTPageAt(kBandPageX, kBandPageY, kBackgroundSlot, 0);
}

// The cursor row is left out of the loop and built afterwards from three copies of its label.
// Being in one slot, they are drawn in reverse: the offset shadow first, then the white-palette
// copy, then the highlighted label on top.
void DrawMenuItems() {
  const MainMenuState& m = mainMenuState;
  const uint32_t rgb = Grey(ShownLevel() * 112 / 16);
  int ordinal = 0, cursorTop = 0;
  for (int item = 0; item < kMenuItemCount; ++item) {
    if ((m.itemMask >> item & 1) == 0) continue;
    // The ordinal advances for the cursor's item too, so its place stays free in the list.
    const int top = ItemTop(ordinal++);
    if (item == m.cursor) {
      cursorTop = top;
      continue;
    }
    LabelSprite(item, kLabelX, top, kLabelClutX, kLabelClutY, rgb, 0, 0);
  }
  // A cursor on an item that is not offered has no row, and cursorTop would still be 0.
  if ((m.itemMask >> m.cursor & 1) == 0) return;
  // While the items slide in, brightness follows the slide: 0 at 48, 64 at 24. Once they are shown
  // it follows the flash instead, from 64 at flash 8 back up to 128 at 0.
  const int b = m.slide == 0 ? 128 - 8 * m.flash : 128 - m.slide * 128 / 48;
  LabelSprite(m.cursor, kLabelX, cursorTop, kHighlightClutX, kLabelClutY, Grey(b), 0, 1);
  LabelSprite(m.cursor, kLabelX, cursorTop, kLabelClutX, kGlowClutY, 0x808080, 1, 2);
  // The shadow lies under the label at flash 8 and moves out to 4 pixels right and down as the
  // flash runs out.
  const int shadow = 4 - m.flash / 2;
  LabelSprite(m.cursor, kLabelX + shadow, cursorTop + shadow, kLabelClutX, kLabelClutY, 0, 1, 0);
}

// Each beam starts as a point beyond one screen edge, widens across the centre and ends 80 pixels
// past it on the other side, where a half disc of the same radius rounds it off. The two overlap
// in the middle of the row.
void DrawMenuCursorBeams() {
  const MainMenuState& m = mainMenuState;
  if ((m.itemMask >> m.cursor & 1) == 0) return;
  const int y = ItemTop(CursorOrdinal()) + 8;
  const uint32_t far = Grey(ScaledBySlide(32)), centre = Grey(ScaledBySlide(128));
  // The half height swings between 20 and 28, one pulse every 64 frames, since 64 * 64 is a full
  // turn of 4096.
  int e = ScaledBySlide(24 + 4 * rsin(GetMainState()->frameClock * 64) / 4096);
  // After a move the beam collapses and opens again in steps of 3: 0 at flash 8, 12 at 4, 21 at 1.
  if (m.flash != 0 && m.slide == 0) e = 3 * (8 - m.flash);
  for (int side : {1, -1}) {
    const int farX = -420 * side, edgeX = 80 * side;
    // Two triangles meet on the centre line, so the light is strongest there and falls to black at
    // both edges.
    Triangle(farX, y, far, edgeX, y - e, 0, edgeX, y, centre, kItemSlot);
    Triangle(farX, y, far, edgeX, y, centre, edgeX, y + e, 0, kItemSlot);
    DiscFan(edgeX, y, e, centre, side, false, kItemSlot);
  }
}

void StepMenuBackgroundEffect() {
  MainMenuState& m = mainMenuState;
  if (m.effectFrames < 3) {
    DrawParticleDiscs();
  } else {
    // Seeding waits for this frame and comes before the first draw. Drawing precedes the update,
    // so a particle is first seen at its starting place.
    if (m.effectFrames == 3) SeedMenuParticles();
    DrawMenuParticles();
    UpdateMenuParticles();
  }
  // The count stops at 255. If it wrapped to 0, the discs would be drawn and all particles seeded
  // again.
  if (m.effectFrames < UINT8_MAX) ++m.effectFrames;
}

// The discs the particles are made of, rendered into their VRAM area where the console keeps
// them off screen; here the particle frames come with the title pack, and these land outside
// the visible screen.
void DrawParticleDiscs() {
  static constexpr uint32_t kCentres[3] = {0x80FF80u, 0x80C0FFu, 0xFFC080u};
  const MainMenuState& m = mainMenuState;
  if (m.effectFrames == 0) {
    const RECT area{kDiscAreaX, kDiscAreaY, kDiscArea, kDiscArea};
    ClearImage(&area, 0, 0, 0);
  }
  const uint32_t centre = kCentres[m.colourVariant % 3];
  // Primitives are placed relative to the screen centre, so half the screen size is taken off to
  // reach a VRAM position. At 640 wide this gives 960 - 320 = 640.
  const int originX = kDiscAreaX - GetMainState()->screenWidth / 2;
  const int originY = kDiscAreaY - GetMainState()->screenHeight / 2;
  for (int k = 0; k < 8; ++k) {
    const int cx = originX + 8 + 16 * (k % 4), cy = originY + 8 + 16 * (k / 4);
    // Eight discs in a 4 by 2 grid of 16-pixel cells, with radius 8 down to 1. Each fan is
    // additive, so drawing it twice doubles its light.
    for (int twice = 0; twice < 2; ++twice) DiscFan(cx, cy, 8 - k, centre, 1, true, kEffectSlot);
  }
}

namespace {

// Indices 0..99 enter from the left and 100..199 from the right. The first 25 of each side keep to
// the cursor's row and move at 0.5 to 3.5 pixels a frame; the others take a random offered row and
// move at 1/16 to about 2 pixels.
void SeedMenuParticle(int index) {
  const MainMenuState& m = mainMenuState;
  MenuParticle& p = menuParticles[index];
  const int side = index / (kMenuParticleCount / 2);
  const int k = index % (kMenuParticleCount / 2);
  // 328 is the screen edge at 320 plus half the full particle size, so a new particle starts just
  // out of sight.
  p.x = (side == 0 ? -328 : 328) << 12;
  int ordinal = CursorOrdinal();
  // The itemCount test also keeps the modulo from dividing by zero.
  if (k >= 25 && m.itemCount > 0) ordinal = Rand() % m.itemCount;
  // Equals ItemTop(ordinal) + 8 in fixed point, the centre line of the beams, and has to change
  // together with them.
  p.baseY = (32 * ordinal - 16 * m.itemCount - 24) << 12;
  p.y = p.baseY;
  p.speed = k < 25 ? (Rand() & 0x1FFF) + (Rand() & 0xFFF) + 0x800
                   : (Rand() & 0xFFF) + (Rand() & 0xFFF) + 0x100;
  if (side == 1) p.speed = -p.speed;
  p.amplitude = 2 + Rand() % 16;
  p.frequency = 24 + Rand() % 16;
  p.life = (96 + Rand() % 64) << 12;
  // Between about one and two units of life go each frame, so a life of 96 to 159 units lasts
  // roughly 48 to 160 frames.
  p.decay = 0xFFF + Rand() % 0x1000;
  p.phase = Rand() & 4095;
}

}  // namespace

void SeedMenuParticles() {
  for (int i = 0; i < kMenuParticleCount; ++i) SeedMenuParticle(i);
}

void DrawMenuParticles() {
  // 16-bit frames, blended at a quarter over what lies behind.
  constexpr int32_t kParticleMode = static_cast<int32_t>(0x80000000u | 0x30u | 2u);
  constexpr int32_t kSemiSlot = static_cast<int32_t>(0x80000000u | kEffectSlot);
  const int clock = GetMainState()->frameClock;
  for (int i = 0; i < kMenuParticleCount; ++i) {
    const MenuParticle& p = menuParticles[i];
    const int k = i % (kMenuParticleCount / 2);
    const int a = std::max(0, p.life >> 12);
    // Full size until 64 units of life are left, then shrinking: 12 pixels at 32 units, 8 at the
    // end.
    const int size = a <= 64 ? a * 8 / 64 + 8 : 16;
    const int grey = a * ShownLevel() / 16;
    int r = grey, g = grey, b = grey;
    // Halving channels tints the particles by index: yellow, green, cyan and plain grey.
    switch (k % 4) {
      case 0:
        b /= 2;
        break;
      case 1:
        r /= 2;
        b /= 2;
        break;
      case 2:
        r /= 2;
        break;
      default:
        break;
    }
    const int frame = k > 24 ? 4 + ((k + clock) / 4) % 2 : 3 + ((k + clock) / 3) % 3;
    AddSpriteQuad((p.x >> 12) - size / 2, (p.y >> 12) - size / 2, size, size, kParticlePageX,
                  kParticlePageY, kParticleClutX, kParticleClutY, 0, (frame + 8) * 16, 16, 16,
                  std::min(r, 255), std::min(g, 255), std::min(b, 255), kSemiSlot, kParticleMode);
  }
  AddQuarterBlendModePrim(kEffectSlot);
}

void UpdateMenuParticles() {
  for (int i = 0; i < kMenuParticleCount; ++i) {
    MenuParticle& p = menuParticles[i];
    p.x += p.speed;
    // rsin returns 4096 for 1.0, which is one pixel in 20.12, so the amplitude is the swing in
    // pixels about baseY.
    p.y = p.baseY + rsin(p.frequency * p.phase) * p.amplitude;
    p.life -= p.decay;
    p.phase += 1;
    // Reseeding reads the current cursor, so particles of the cursor row follow a move only as
    // each one is reborn.
    if (p.life <= 0) SeedMenuParticle(i);
  }
}

// Entries 1..15 of the label palette in white, for the cursor row's silhouette.
void PrepareMenuGlowClut() {
  uint16_t clut[32] = {};
  const RECT from{kLabelClutX, kLabelClutY, 32, 1};
  StoreImage(&from, clut);
  for (int i = 1; i < 16; ++i) clut[i] = 0xFFFF;
  for (int i = 16; i < 32; ++i) clut[i] = 0;
  const RECT to{kLabelClutX, kGlowClutY, 32, 1};
  LoadImage(&to, clut, 0);
}

// Takes corners in screen coordinates with the origin at the top left and shifts them to the
// centred drawing origin.
void DrawQuitBox(int left, int top, int right, int bottom) {
  const int t = GetMainState()->frameClock;
  const int t128 = t % 128, t80 = t % 80;
  // Two triangle waves, f from 0 to 252 over 128 frames and h from 0 to 248 over 80, so the rim's
  // colours repeat every 640 frames. Neither passes 255, which matters because rgb packs its
  // arguments without masking.
  const int f = (t128 < 64 ? t128 : 127 - t128) * 4;
  const int h = (t80 < 40 ? t80 : 79 - t80) * 255 / 40;
  auto rgb = [](int r, int g, int b) {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b) << 16;
  };
  GouraudRectPrimParams box{};
  box.x = static_cast<int16_t>(left - 320);
  box.y = static_cast<int16_t>(top - 240);
  box.w = static_cast<int16_t>(right - left);
  box.h = static_cast<int16_t>(bottom - top);
  box.colours[0] = MakePrimColourCode(0, 0, kPrimPolyG4);
  box.otSlot = kQuitSlot;
  AddGouraudRectPrim(box);
  // The rim is a full rectangle 4 pixels larger on every side. Added after the box, it is drawn
  // before it, and only the border stays visible.
  GouraudRectPrimParams rim = box;
  rim.x = static_cast<int16_t>(box.x - 4);
  rim.y = static_cast<int16_t>(box.y - 4);
  rim.w = static_cast<int16_t>(box.w + 8);
  rim.h = static_cast<int16_t>(box.h + 8);
  rim.colours[0] = MakePrimColourCode(rgb(f, h, 255 - h), 0, kPrimPolyG4);
  rim.colours[1] = rgb(255 - f, f, h);
  rim.colours[2] = rgb(255 - h, 255 - f, f);
  rim.colours[3] = rgb(h, 255 - h, 255 - f);
  AddGouraudRectPrim(rim);
}

void ClearMenuScreen() {
  const RECT screen{0, 0, 640, 480};
  ClearImage(&screen, 0, 0, 0);
}
