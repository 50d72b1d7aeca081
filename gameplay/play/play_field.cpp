/*
 * Draws the play field once per frame: arrows, receptors, step flashes, judgement word, life
 * gauge, combo and chart label. InitPlayFieldGraphics prepares palettes, layers and state; then
 * DrawPlayField visits each visible side. Words, gauge and labels are quads of two sprite layers,
 * and the running quad number passes through the draw methods to become the layer's count. Arrows,
 * receptors and flashes go straight into one ordering table entry, where a sprite linked earlier
 * lies on top, so the order of calls decides what covers what.
 */
#include "gameplay/play/play_field.h"

#include <algorithm>
#include <cstring>

#include "gameplay/play/arrow_palettes.h"
#include "gameplay/play/player_records.h"
#include "pc_psx/geometry.h"
#include "pc_psx/system_stubs.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/proportional_fonts.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"

// A record with frame 0 is empty, and the cursor stands on the record written last.
StepFlashRing StepFlashRings[2];
// Basic with no name until the difficulty select writes them.
ChosenChartRecord ChosenChart[2] = {{{}, 1, 0, 0}, {{}, 1, 0, 0}};
// Player 0's chart position when the battle field was last drawn. DrawStepNotes compares it with
// the present one to catch the frame in which a row crosses the split point.
int32_t BattlePreviousPosition = 0;
// The position at which the arrows stand still during game over; 0 means that none has been taken
// yet.
int32_t FrozenFieldPosition = 0;

namespace {

constexpr int kFieldLayer = 6;
constexpr int kFrontLayer = 7;
constexpr int kFieldEntry = 5;
constexpr int kAttractDancerScene = 36;
constexpr int kLeadInScene = 2;
// One pixel left of the limit of -160 in DrawReceptors, so a panel without a lane gets no
// receptor.
constexpr int kNoLane = -161;

// Sides, lanes and the two systems.
bool SixPanelSystem() {
  return GetPlayVariantFlag() != 0;
}
bool InAttractDancerScene() {
  return sessionGlobals.scene == kAttractDancerScene;
}
bool IsWideStyle(uint8_t style) {
  return style == kStyleDouble || style == kStyleSixPanels;
}
// Either player plays eight lanes (outside the attract dancer scene).
bool WidePlay() {
  return !InAttractDancerScene() && (IsWideStyle(playerRecords[0].settings.style) ||
                                     IsWideStyle(playerRecords[1].settings.style));
}
bool OwnStyleWide(int p) {
  return !InAttractDancerScene() && IsWideStyle(playerRecords[p].settings.style);
}
bool AnyStyleSixPanels() {
  return playerRecords[0].settings.style == kStyleSixPanels ||
         playerRecords[1].settings.style == kStyleSixPanels;
}
bool IsBattle() {
  return playerRecords[0].settings.difficulty == kDifficultyBattle;
}
// The second half of a double has no field of its own; the first side draws all eight lanes.
bool IsPlayingStyle(uint8_t style) {
  return style != kStyleNone && style != kStyleDoubleSecond;
}

// Where the arrow picture lies: its texels inside its page, the page word (additive rate),
// its palette place.
struct ArrowImage {
  int u = 0, v = 0;
  uint16_t tpage = 0;
  int clutX = 0, clutY = 0;
  bool six = false;
};

// Picture places are in texels, but a texture page starts at a multiple of 64 video memory words.
// With 4-bit colour four texels share a word: texel 4000 is word 1000, its page starts at word
// 960, which is texel 3840, and u becomes 160. A missing picture leaves everything at 0.
ArrowImage ArrowImageInfo() {
  ArrowImage a;
  a.six = SixPanelSystem();
  const ImageDescriptor* d = GetImageDescriptor(FindImageIndex(a.six ? "ARROS_25" : "ARROW_16"));
  if (d == nullptr) return a;
  const int shift = 2 - d->colourMode;
  const int vramX = d->x >> shift;
  a.u = d->x - ((vramX & ~63) << shift);
  a.v = d->y & 0xFF;
  a.tpage = GetTPage(d->colourMode, 1, vramX, d->y);
  a.clutX = d->clutX;
  a.clutY = d->clutY;
  return a;
}

// In the four-panel system the palettes for receptor, step flash and note flash follow the
// picture's own at 64, 80 and 96. The six-panel system keeps them in a fixed place and uses one
// palette for both flashes.
uint16_t ReceptorClut(const ArrowImage& a) {
  return a.six ? GetClut(kSixPanelPaletteX, kSixPanelFlashRow) : GetClut(a.clutX + 64, a.clutY);
}
uint16_t StepFlashClut(const ArrowImage& a) {
  return a.six ? GetClut(kSixPanelPaletteX + 64, kSixPanelFlashRow)
               : GetClut(a.clutX + 80, a.clutY);
}
uint16_t NoteFlashClut(const ArrowImage& a) {
  return a.six ? GetClut(kSixPanelPaletteX + 64, kSixPanelFlashRow)
               : GetClut(a.clutX + 96, a.clutY);
}
// The diagonal cell lies 32 texels below the straight one.
int CellV(const ArrowImage& a, int panel) {
  return a.v + (a.six ? 32 * (panel >> 2) : 0);
}

// Asks for this side's own style, whereas DrawStepNotes uses eight columns as soon as either side
// is wide.
int PanelsOf(int p) {
  return OwnStyleWide(p) ? 8 : 4;
}

// link is the index of the partner row in the other side's list; an index out of range, such as
// -1, means there is none.
const ChartEntry* OtherEntry(int p, const ChartEntry& e) {
  if (e.link < 0 || e.link >= kChartListSize) return nullptr;
  return &chartEntries[p ^ 1][e.link];
}

// Markers have negative step rows and so give null, which callers take as "no notes here".
const uint8_t* RowBytes(int16_t stepRow) {
  return stepRow >= 0 && stepRow < kStepRowCount ? stepRowTable.rows[stepRow] : nullptr;
}

// The two rows hold the same notes, or the same with left and right and/or up and down
// exchanged.
bool SameUpToFlips(const uint8_t* a, const uint8_t* b) {
  static constexpr int kFlips[4][4] = {{0, 1, 2, 3}, {3, 1, 2, 0}, {0, 2, 1, 3}, {3, 2, 1, 0}};
  for (const auto& flip : kFlips) {
    bool same = true;
    // Panels 0 to 3 are compared through the flip and panels 4 to 7 directly. A lone left note
    // thus matches a lone right one, but not a lone up.
    for (int i = 0; i < kPanelCount && same; ++i) same = a[i] == b[i < 4 ? flip[i] : i];
    if (same) return true;
  }
  return false;
}

// Collected first and linked later, because a column's drawing order can differ from the order in
// which its rows are found. kind doubles as the semi-transparency switch of AddQuadSprite.
struct QuadRecord {
  int16_t x, y;
  uint16_t clut;
  int16_t brightness;
  int16_t kind;  // 1 flash, 0 arrow
};

bool IsUpPanel(const ArrowImage& a, int panel) {
  return panel == 2 || (!a.six && panel == 6);
}

const ImageDescriptor* Image(const char* name) {
  return GetImageDescriptor(FindImageIndex(name));
}

// One quad of a layer from a picture's texels, stretched to the rectangle.
void SetQuad(int layer, int quad, const ImageDescriptor& d, int du, int dv, int tw, int th,
             int blend, int grey, int x, int y, int w, int h) {
  SpriteQuadSetUV(layer, quad, d.x + du, d.y + dv, tw, th, d.colourMode, blend);
  SpriteQuadSetClut(layer, quad, d.clutX, d.clutY);
  SpriteQuadSetColour(layer, quad, grey, grey, grey);
  SpriteQuadSetRect(layer, quad, x, y, w, h);
}

}  // namespace

void ResetChosenCharts() {
  for (ChosenChartRecord& c : ChosenChart) {
    c = ChosenChartRecord{};
    c.choice = 1;
  }
}

// Clearing the frame is enough to empty a record. The cursor must be set as well, since it is null
// until then.
void ResetStepFlashRings() {
  for (StepFlashRing& ring : StepFlashRings) {
    for (StepFlashRecord& r : ring.records) r.frame = 0;
    ring.cursor = &ring.records[0];
  }
}

void ResetPlayFieldState() {
  ResetStepFlashRings();
  BattlePreviousPosition = 0;
}

// Palettes come first and the state is cleared before anything is drawn. Both layers start on the
// arrow picture; if it is missing they still get their type, blend and colour.
void InitPlayFieldGraphics() {
  if (SixPanelSystem())
    UploadArrowPalettesB();
  else
    UploadArrowPalettesA();
  ResetPlayFieldState();
  const ImageDescriptor* d = Image(SixPanelSystem() ? "ARROS_25" : "ARROW_16");
  for (int layer : {kFieldLayer, kFrontLayer}) {
    SpriteLayerSetType(layer, kLayoutOwnerFilled);
    SpriteLayerSetBlend(layer, -1);
    SpriteLayerSetColour(layer, 128, 128, 128);
    if (d != nullptr) {
      SpriteLayerSetTexRect(layer, d->x, d->y, d->w, d->h, d->colourMode);
      SpriteLayerSetClut(layer, d->clutX, d->clutY);
    }
  }
}

// The cursor moves before the record is written, wrapping after the last one, so the newest flash
// replaces the oldest. The panels are copied, which lets the flash outlive the row's time on the
// field.
void PushStepFlagsHistory(int player, int entry, int kind) {
  if (player < 0 || player > 1 || entry < 0 || entry >= kChartListSize) return;
  StepFlashRing& ring = StepFlashRings[player];
  if (ring.cursor == nullptr || ring.cursor >= &ring.records[kStepFlashRingSize - 1])
    ring.cursor = &ring.records[0];
  else
    ++ring.cursor;
  StepFlashRecord& r = *ring.cursor;
  r.frame = sessionGlobals.flowFrame;
  r.kind = kind;
  const ChartEntry& e = chartEntries[player][entry];
  const uint8_t* row = RowBytes(e.stepRow);
  for (int i = 0; i < kPanelCount; ++i) r.panels[i] = row != nullptr ? row[i] : 0;
  // In battle, kind 3 marks the split point, where just the panels that both sides have in common
  // light up. Without a partner row none do.
  if (kind == 3 && IsBattle()) {
    const ChartEntry* other = OtherEntry(player, e);
    const uint8_t* otherRow = other != nullptr ? RowBytes(other->stepRow) : nullptr;
    for (int i = 0; i < kPanelCount; ++i)
      r.panels[i] = r.panels[i] != 0 && otherRow != nullptr && otherRow[i] != 0 ? 1 : 0;
  }
}

// Returns null when the table index is out of range or no packet is left, and then nothing is
// linked. Colours are cut to 128, which shows a texel at its own brightness.
POLY_FT4* AddQuadSprite(int x, int y, int w, int h, int u, int v, uint16_t clut, uint16_t tpage,
                        int r, int g, int b, int otIndex, int orientation, int orientationSet,
                        int semiTransparent) {
  if (otIndex < 0 || otIndex >= kOrderingTableEntries) return nullptr;
  auto* p = TakePacket<POLY_FT4>();
  if (p == nullptr) return nullptr;
  p->code = static_cast<uint8_t>(static_cast<int16_t>(semiTransparent) != 0 ? 0x2E : 0x2C);
  p->r0 = static_cast<uint8_t>(std::min(r, 128));
  p->g0 = static_cast<uint8_t>(std::min(g, 128));
  p->b0 = static_cast<uint8_t>(std::min(b, 128));
  const auto u0 = static_cast<uint8_t>(u), u1 = static_cast<uint8_t>(u + 32);
  const auto v0 = static_cast<uint8_t>(v);
  // Texture coordinates are bytes: a cell starting at 224 would end at 256, which wraps to 0 and
  // would turn the picture over, so 255 is used.
  const auto v1 = static_cast<uint8_t>(static_cast<uint8_t>(v + 32) == 0 ? 255 : v + 32);
  p->u0 = p->u2 = u0;
  p->u1 = p->u3 = u1;
  p->v0 = p->v1 = v0;
  p->v2 = p->v3 = v1;
  p->clut = clut;
  p->tpage = tpage;
  p->pad1 = p->pad2 = 0;
  // The picture holds one arrow that is turned for the other panels. The first set repeats for the
  // second pad; in the second set panels 4 and 5 use the picture as it is and panels 6 and 7
  // mirror it.
  static constexpr int kSets[2][8] = {{0, 1, 2, 3, 0, 1, 2, 3}, {0, 1, 2, 3, 0, 0, 3, 3}};
  const int turn =
      orientation >= 0 && orientation < 8 ? kSets[orientationSet != 0][orientation] : 0;
  const int x1 = x + w, y1 = y + h;
  // Screen corners of the cell's top-left, top-right, bottom-left and bottom-right texels.
  int xs[4], ys[4];
  switch (turn) {
    case 1:  // down: a quarter turn anticlockwise
      xs[0] = x, ys[0] = y1, xs[1] = x, ys[1] = y, xs[2] = x1, ys[2] = y1, xs[3] = x1, ys[3] = y;
      break;
    case 2:  // up: a quarter turn clockwise
      xs[0] = x1, ys[0] = y, xs[1] = x1, ys[1] = y1, xs[2] = x, ys[2] = y, xs[3] = x, ys[3] = y1;
      break;
    case 3:  // right: mirrored left to right
      xs[0] = x1, ys[0] = y, xs[1] = x, ys[1] = y, xs[2] = x1, ys[2] = y1, xs[3] = x, ys[3] = y1;
      break;
    default:
      xs[0] = x, ys[0] = y, xs[1] = x1, ys[1] = y, xs[2] = x, ys[2] = y1, xs[3] = x1, ys[3] = y1;
      break;
  }
  p->x0 = static_cast<int16_t>(xs[0]), p->y0 = static_cast<int16_t>(ys[0]);
  p->x1 = static_cast<int16_t>(xs[1]), p->y1 = static_cast<int16_t>(ys[1]);
  p->x2 = static_cast<int16_t>(xs[2]), p->y2 = static_cast<int16_t>(ys[2]);
  p->x3 = static_cast<int16_t>(xs[3]), p->y3 = static_cast<int16_t>(ys[3]);
  // Linking puts the packet at the front of its entry, so it is drawn before, and therefore
  // beneath, those linked earlier.
  addPrim(&CurrentOrderingTable[otIndex], p);
  return p;
}

// Gives the left edge of a 32-pixel lane, with 0 at the middle of the screen. Wide play runs from
// -128 to 96 for panels 0 to 7; otherwise player 0 starts at -152 and player 1 at 24. The
// six-panel lanes are uneven, so they come from tables.
int GetLaneX(int player, int panel) {
  panel &= 7;
  if (SixPanelSystem() && !InAttractDancerScene()) {
    static constexpr int kSix[8] = {-84, -31, -1, 52, -57, kNoLane, 25, kNoLane};
    static constexpr int kFour[8] = {-62, -31, -1, 30, kNoLane, kNoLane, kNoLane, kNoLane};
    return AnyStyleSixPanels() ? kSix[panel] : kFour[panel];
  }
  if (WidePlay()) return 32 * panel - 128;
  return 176 * player - 152 + 32 * panel;
}

// Tells how far the battle lanes have moved apart, from 0 (together) to 4096 (full). m is the
// earliest first step of either side. With m = 8192 the spread is 0 up to position 3072, 2048 at
// 5120 and full from 7168, one beat before that step. Scenes other than lead-in and play get the
// full spread.
int GetBattleSpread() {
  const int16_t s = sessionGlobals.scene;
  if (s != kLeadInScene && s != kScenePlay) return 4096;
  int64_t m = 65000;
  for (const auto& list : chartEntries) {
    for (int i = 0; i < kChartListSize && list[i].stepRow != kRowEnd; ++i) {
      if (list[i].stepRow < 0) continue;
      m = std::min<int64_t>(m, list[i].position);
      break;
    }
  }
  return static_cast<int>(std::clamp<int64_t>(playerRecords[0].chartPosition - m + 5120, 0, 4096));
}

// The shift is at most 69 pixels, to the left for player 0 and to the right for player 1. At full
// spread panel 0 lies at -133 and 5; at spread 0 both sides share the centre lanes.
int GetBattleLaneX(int player, int panel) {
  return ((69 * GetBattleSpread()) >> 12) * (2 * player - 1) + 32 * (panel - 2);
}

int GetCentreLaneX(int /*player*/, int panel) {
  return 32 * (panel - 2);
}

// The judgement word and the combo are centred here. The tests run from the special cases to the
// plain one, where the middle of four lanes is 64 right of the first: -88 for player 0 and 88 for
// player 1.
int GetGroupCentreX(int player) {
  if (OwnStyleWide(player)) return 0;
  if (IsBattle()) return GetBattleLaneX(player, 0) + 64;
  if (SixPanelSystem() && !InAttractDancerScene()) return AnyStyleSixPanels() ? -20 : 2;
  if (WidePlay()) return -64;
  return GetLaneX(player, 0) + 64;
}

// Walks the rows from the first visible one, works out height, fade, colour and lane, collects
// quads per column, and links them at the end. The layer's quad number comes back unchanged
// because arrows are not layer quads.
int DrawStepNotes(int layer, int quad, int p) {
  const PlayerRecord& r = playerRecords[p];
  const ChartEntry* list = chartEntries[p];
  const int n = WidePlay() ? 8 : 4;
  const ArrowImage img = ArrowImageInfo();
  const uint16_t noteFlash = NoteFlashClut(img);
  const bool battle = IsBattle();

  // Game-over fade of the frozen arrows: white from screen frame 10, gone at 22.
  const int f = static_cast<int>(std::min<uint32_t>(sessionGlobals.screenFrame, 1000));
  // Frame 10 gives 256, frame 16 gives 384 and frame 22 gives 512. Values above 256 limit v
  // further down to 512 - fade, so the arrows turn into pure flash and then vanish.
  int fade = f <= 10 ? f * 256 / 10 : std::min(512, (f - 10) * 256 / 12 + 256);
  int32_t reference;
  if (sessionGlobals.scene == kSceneStageEnd && sessionGlobals.gameOver != 0) {
    // Taken once, in the first game-over frame, so the field stops there even if the chart
    // position moves on. Any other frame clears it for the next time.
    if (FrozenFieldPosition == 0) FrozenFieldPosition = r.chartPosition;
    reference = FrozenFieldPosition;
  } else {
    reference = r.chartPosition;
    FrozenFieldPosition = 0;
    fade = -1;
  }

  const uint32_t mods = r.settings.modifiers;
  const int appearance = static_cast<int>(mods & kModAppearanceMask);
  const bool byBeat = (mods & kModColourMask) != 0 && !battle;
  const bool type2 = GetOptionByte(kOptStepMarkColors) == 1;

  QuadRecord records[kPanelCount][kPanelQuadRecords];
  int counts[kPanelCount] = {};
  bool stop = false;
  for (int i = std::max(0, r.firstVisibleRow); i < kChartListSize && !stop; ++i) {
    const ChartEntry& e = list[i];
    // The end entry has a next tempo of 0, so nothing beyond it is read.
    if (e.nextTempo == 0) break;
    const uint8_t* row = RowBytes(e.stepRow);
    if (row == nullptr) continue;
    // A beat of 1024 units becomes 32 pixels, one arrow height, and a row whose time has come lies
    // at y = -86. depth keeps ten more bits than y for the battle curve.
    const int64_t depth = (static_cast<int64_t>(e.position) - reference - 2752) * 32;
    int y = static_cast<int>(depth >> 10);
    // Rows are in order of position, so the first one below the screen ends the walk, while those
    // above it are passed over.
    if (y > 120) break;
    if (y < -152) continue;

    int colour = 0;
    if (byBeat) {
      const int beat = e.position & 1023;
      // Type 2 singles out exact quarters of a beat: 0, 512 and the pair 256 and 768, with
      // everything else in colour 3. The other type sorts into four ranges instead, so 256 gives
      // 1, 768 gives 3, and a triplet at 341 gives 2.
      if (type2)
        colour = beat == 0 ? 0 : (beat == 256 || beat == 768) ? 1 : beat == 512 ? 2 : 3;
      else
        colour = ((beat + 220) >> 8) & 3;
    }
    const int slot = GetArrowPaletteSlot(colour, p);

    // Rows hit PERFECT or GREAT leave the field at once.
    const int d = e.judged - e.time;
    if ((d >= -2 && d <= 2) || (d >= -6 && d <= 5)) continue;

    // v runs from hidden to fading out: 0 is nothing, up to 128 a growing flash without arrow, 128
    // to 256 the full arrow under a weakening flash, 256 the plain arrow, and up to 384 the arrow
    // dimming to 1.
    int v = 256;
    switch (appearance) {
      case 0:
        if (y < kStepZoneY) v = std::min(384, 256 + 2 * (kStepZoneY - y));
        break;
      case 1:
        // Full at y = 38, half way at 0 and gone at -38, so arrows disappear before they reach the
        // step zone.
        v = std::clamp(128 + y * 128 / 38, 0, 256);
        break;
      case 2:
        // The reverse: nothing above y = -10 in number, half way at -48 and full at -86, so arrows
        // appear shortly before their time.
        v = std::clamp(128 - (y + 48) * 128 / 38, 0, 256);
        break;
      default:
        // Hidden until the row reaches the step zone, then brightening over the 20 pixels beyond
        // it.
        v = 384 + (y - kStepZoneY) * 128 / 20;
        if (v < 256)
          v = 256;
        else if (v > 384)
          v = 0;
        break;
    }
    if (fade != -1 && fade > 256) v = std::min(v, 512 - fade);
    if (v == 0) continue;
    int a = 0, b = 0;
    if (v < 0) {
      a = b = 0;
    } else if (v < 128) {
      b = v * 180 / 128;
    } else if (v <= 256) {
      a = 128;
      b = (256 - v) * 180 / 128;
    } else if (v <= 384) {
      a = 385 - v;
    }

    int x;
    if (battle) {
      // Past y = -22 a row runs straight in its player's lanes; before y = 58 both sides run in
      // the centre column.
      if (depth <= -22528) {
        x = GetBattleLaneX(p, 0);
      } else {
        x = GetCentreLaneX(0, 0);
        if (depth < 59392) {
          // A quarter ellipse from the centre column out to the player's lanes.
          const int angle = static_cast<int>((59392 - depth) / 80);
          x += ((GetCentreLaneX(0, 0) - GetBattleLaneX(0, 0)) * rsin(angle) * (2 * p - 1)) >> 12;
          y = ((rcos(angle) * 80) >> 12) - 22;
        }
      }
    } else {
      x = GetLaneX(p, 0);
    }

    const ChartEntry* other = battle ? OtherEntry(p, e) : nullptr;
    const uint8_t* otherRow = other != nullptr ? RowBytes(other->stepRow) : nullptr;
    bool shared = false;
    if (battle) {
      shared = otherRow != nullptr && SameUpToFlips(row, otherRow);
      // The row's depth at the previous drawing, cut to whole pixels. If it was below 58 then and
      // is at or above 58 now, the row has just crossed, which starts the flash once. Player 0
      // alone does this, as the flash belongs to both sides.
      const int64_t before =
          ((static_cast<int64_t>(e.position) - BattlePreviousPosition - 2752) * 32) &
          ~int64_t{1023};
      if (y <= 58 && p == 0 && before > 59392) PushStepFlagsHistory(0, i, 3);
    }

    for (int panel = 0; panel < n; ++panel, x += 32) {
      // Two records may follow: a column stops taking rows with 35 or more.
      if (counts[panel] >= kPanelQuadLimit) {
        stop = true;
        break;
      }
      if (row[panel] != 1) continue;
      int useSlot = slot;
      // Rows that match up to flips keep the shared colour all the way. Others show it just on the
      // common panels, and just while both sides still run in the centre column.
      if (battle && (shared || (y > 58 && otherRow != nullptr && otherRow[panel] != 0)))
        useSlot = ArrowPaletteSlots[8 + colour];
      const int lx = img.six && !battle ? GetLaneX(p, panel) : x;
      const QuadRecord flash = {static_cast<int16_t>(lx), static_cast<int16_t>(y), noteFlash,
                                static_cast<int16_t>(b), 1};
      const QuadRecord arrow = {static_cast<int16_t>(lx), static_cast<int16_t>(y),
                                GetClut(img.clutX + useSlot, img.clutY), static_cast<int16_t>(a),
                                0};
      QuadRecord* column = records[panel];
      // The up column is read backwards when it is linked, so its two quads are stored in the
      // opposite order; that way the flash is linked first and lies on top in either case.
      if (IsUpPanel(img, panel)) {
        if (a != 0) column[counts[panel]++] = arrow;
        if (b != 0) column[counts[panel]++] = flash;
      } else {
        if (b != 0) column[counts[panel]++] = flash;
        if (a != 0) column[counts[panel]++] = arrow;
      }
    }
  }

  // Linking reverses an entry's order: the arrow nearest the step zone ends on top, except in
  // the up column, and a flash always lies over its arrow.
  for (int panel = 0; panel < n; ++panel) {
    const bool up = IsUpPanel(img, panel);
    for (int j = 0; j < counts[panel]; ++j) {
      const QuadRecord& q = records[panel][up ? counts[panel] - 1 - j : j];
      AddQuadSprite(q.x, q.y, 32, 32, img.u, CellV(img, panel), q.clut, img.tpage, q.brightness,
                    q.brightness, q.brightness, kFieldEntry, panel, img.six ? 1 : 0, q.kind);
    }
  }
  AddDrawTPage(img.tpage, kFieldEntry);
  // Linked after the arrows, so the flashes lie beneath them.
  quad = DrawStepFlashes(layer, quad, p);
  // Stored after the walk, since the crossing test above still needs the old value.
  if (battle && p == 0) BattlePreviousPosition = r.chartPosition;
  return quad;
}

int DrawStepFlashes(int /*layer*/, int quad, int p) {
  const ArrowImage img = ArrowImageInfo();
  const uint16_t clut = StepFlashClut(img);
  const int n = PanelsOf(p);
  const bool battle = IsBattle();
  const uint32_t now = sessionGlobals.flowFrame;
  for (StepFlashRecord& rec : StepFlashRings[p].records) {
    if (rec.frame == 0) continue;
    // t grows from 0 to 22 over ten frames and the record is emptied after that. At age 5, t is
    // 11: the brightness base is 11 * 11 = 121 and the flash measures 32 + 13 = 45 pixels.
    const uint32_t t = (22u * now - 22u * rec.frame) / 10u;
    if (t > 22u) {
      rec.frame = 0;
      continue;
    }
    const int s = 22 - static_cast<int>(t);
    const int sq = s * s;
    int r = 0, g = 0, b = 0;
    switch (rec.kind) {
      case 1:
        r = sq / 2, g = sq / 2, b = sq / 8;
        break;
      case 2:
        r = sq / 8, g = sq / 2, b = 3 * sq / 8;
        break;
      case 3:
        r = sq / 8, g = sq / 2, b = sq / 8;
        break;
      default:
        break;
    }
    // About half of the growth in size, so the flash spreads evenly around its panel.
    const int grow = static_cast<int>((5 * t) >> 3);
    const int size = 32 + static_cast<int>((5 * t) >> 2);
    for (int panel = 0; panel < n; ++panel) {
      if (rec.panels[panel] == 0) continue;
      int x, y = kStepZoneY - grow;
      if (battle && rec.kind == 3) {
        x = GetCentreLaneX(p, panel) - grow;
        y = 58 - grow;
      } else {
        x = (battle ? GetBattleLaneX(p, panel) : GetLaneX(p, panel)) - grow;
      }
      AddQuadSprite(x, y, size, size, img.u, CellV(img, panel), clut, img.tpage, r, g, b,
                    kFieldEntry, panel, img.six ? 1 : 0, 1);
    }
  }
  return quad;
}

// A player of -1 draws nothing and just loads the palettes again.
int DrawReceptors(int /*layer*/, int quad, int p) {
  if (p == -1) {
    if (SixPanelSystem())
      UploadArrowPalettesB();
    else
      UploadArrowPalettesA();
    return quad;
  }
  const ArrowImage img = ArrowImageInfo();
  const uint16_t clut = ReceptorClut(img);
  const PlayerRecord& r = playerRecords[p];
  const PlayerRecord& other = playerRecords[p ^ 1];
  const bool battle = IsBattle();
  const int spread = battle ? GetBattleSpread() : 0;
  for (int panel = PanelsOf(p) - 1; panel >= 0; --panel) {
    const int x = battle ? GetBattleLaneX(p, panel) : GetLaneX(p, panel);
    if (x < -160) continue;
    int s;
    if (battle) {
      // A fresh press gives 12 / 2 = 6 and fades to 0 within 12 ticks. While the lanes are
      // together both sides count equally, (mine + theirs) / 4; at full spread just this side
      // counts, with mine / 2.
      const int mine = std::max(0, (r.heldPressTime[panel] - r.musicTime + 12) / 2);
      const int theirs = std::max(0, (other.heldPressTime[panel] - r.musicTime + 12) / 2);
      s = (mine * (4096 + spread) + theirs * (4096 - spread)) >> 14;
    } else {
      // Right after a press the receptor shrinks by 4 pixels at each edge, to 24, and is back at
      // 32 after 12 ticks.
      s = std::max(0, (r.heldPressTime[panel] - r.musicTime + 12) / 3);
    }
    AddQuadSprite(x + s, kStepZoneY + s, 32 - 2 * s, 32 - 2 * s, img.u, CellV(img, panel), clut,
                  img.tpage, 128, 128, 128, kFieldEntry, panel, img.six ? 1 : 0, 0);
  }
  return quad;
}

// The picture has the words for ALMOST and MISS in the opposite order to their numbers.
int JudgementImageRow(int shown) {
  if (shown == 4) return 5;
  if (shown == 5) return 4;
  return shown;
}

int DrawJudgementWord(int layer, int quad, int p) {
  const PlayerRecord& r = playerRecords[p];
  const int j = r.judgementShown, t = r.judgementTimer;
  if (j <= 0 || j > 6 || t <= 4) return quad;
  static constexpr int kWidths[7] = {0, 88, 66, 47, 41, 80, 48};
  static constexpr int kShake[8] = {-3, -1, 0, 1, 3, 1, 0, -1};
  // k is how far the timer stands above 15 and drives the flare. At timer 19, PERFECT measures 120
  // by 42 with brightness 256; from 15 down it rests at 88 by 18 and 128.
  const int k = std::max(0, t - 15);
  const int row = JudgementImageRow(j);
  int brightness = 128, xo = 0, yo = 0, w = kWidths[row], h = 18;
  switch (j) {
    case 1:  // PERFECT flares up
      brightness = (k + 4) * 32;
      w = 88 + 8 * k;
      h = 18 + 6 * k;
      break;
    case 2:
      w = 66 + 6 * k;
      h = 18 + 4 * k;
      break;
    case 3:
    case 5:
      yo = 18 - t;
      break;
    case 4:
      xo = kShake[t & 7];
      break;
    default:
      yo = t;
      break;
  }
  // The sixth word does not follow the 18-pixel rows of the others and has its own place and
  // palette.
  const bool sixth = row == 6;
  SpriteQuadSetUV(layer, quad, sixth ? 4009 : 3968, sixth ? 358 : 18 * row + 286, kWidths[row], 18,
                  0, -1);
  SpriteQuadSetClut(layer, quad, 992, sixth ? 417 : 414 + row);
  SpriteQuadSetColour(layer, quad, brightness, brightness, brightness);
  SpriteQuadSetRect(layer, quad, GetGroupCentreX(p) + xo - w / 2, yo - h / 2 - 22, w, h);
  return quad + 1;
}

// Moves the shown life towards the real one like a damped spring, then draws 17 segments, the
// empty rest and the frame. The shown life and its speed are kept in the record and advance with
// each call, so a side must be drawn once per frame.
int DrawLifeGauge(int layer, int quad, int p) {
  PlayerRecord& r = playerRecords[p];
  const ImageDescriptor* image = Image("GAMEN_25");
  const int L = r.life;
  int d = r.displayedLife, e = r.lifeVelocity;
  if (d != L) {
    // From 500 towards 509 the speed becomes 72, too little to move; damping leaves 69, the next
    // frame makes it 141, and the gauge goes to 501. Falling speed is limited unless life is 0, so
    // that a failure empties the gauge quickly.
    e += (L - d) * 8;
    e = std::min(e, 1000);
    if (e < -1600 && L != 0) e = -1600;
    d += e / 128;
    d = std::max(d, -300);
    if (e != 0) e = e * 62 / 64;
    if (L <= 0 && d <= 0) d = e = 0;
    if (L >= 1000 && d >= 1000) d = 1000, e = 0;
  }
  r.displayedLife = static_cast<int16_t>(d);
  r.lifeVelocity = static_cast<int16_t>(e);
  if (image == nullptr) return quad;

  // Nothing is taken from green and blue until the shown life falls to about 235. At 100 the value
  // is 41, and at 0 it is 128, which leaves the frame pure red.
  const int r0 = std::max(0, (512 - d * 2176 / 1000) / 4);
  const int red = std::min(128, (r0 * r0) >> 7);
  const uint32_t f = sessionGlobals.flowFrame;
  int frameGrey = 128;
  if (L == 1000)
    frameGrey =
        (f & 15) < 8 ? 128 + 10 * static_cast<int>(f & 7) : 198 - 10 * static_cast<int>(f & 7);

  // Each segment is worth 1000 / 17 of life and has 14 rows of pixels. A shown life of 500 gives 8
  // full segments and 7 rows of the ninth. The last segment stays open until the real life is
  // 1000, even if the shown one gets there first.
  int N = d * 17 / 1000;
  if (L < 1000 && N == 17) N = 16;
  int W = 6 * N;
  int P = N == 17 ? 0 : std::clamp((238 * d - 14000 * N) / 1000, 0, 14);
  // Below the first segment it fills in proportion, at least one row while life is left.
  if (W <= 0) {
    W = 0;
    if (L <= 0)
      P = 0;
    else if (P == 0)
      P = 1;
  }
  W = std::min(W, 102);

  const bool six = SixPanelSystem() && !InAttractDancerScene();
  const bool left = p == 0 || six;
  const int base = six ? 62 : 0;
  const int segmentRow = left ? 214 : 200;
  const int full = W / 6;
  for (int k = 0; k < full; ++k) {
    // A wave that goes round once per beat lifts the segments, and more so when the gauge is
    // fuller. It may only raise them, and it grows in over the first 128 ticks of music.
    int yo = ((rsin(4 * r.displayPosition + 900 - k * (3 * N + 210)) * (N / 6 + 6)) >> 12) + 5;
    yo = std::min(yo, 0);
    if (r.musicTime < 128) yo = (yo * std::max(r.musicTime, 0)) >> 7;
    const int x = left ? base - 143 + 6 * k : 138 - 6 * k;
    const int u = left ? 206 + 6 * k : 302 - 6 * k;
    SetQuad(layer, quad++, *image, u, segmentRow, 6, 14, -1, 128, x, yo - 106, 6, 14);
  }
  if (P > 0) {
    const int x = left ? base - 143 + W : 138 - W;
    const int u = left ? 206 + W : 302 - W;
    // The segment fills from its bottom; its top shows faintly.
    SetQuad(layer, quad++, *image, u, segmentRow + 14 - P, 6, P, -1, 128, x, -92 - P, 6, P);
    SetQuad(layer, quad++, *image, u, segmentRow, 6, 14 - P, 0, (P + 14) * 128 / 28, x, -106, 6,
            14 - P);
    W += 6;
  }
  if (102 - W > 0) {
    // The right gauge fills from its right end, so the empty part begins at the fixed left edge of
    // 42.
    const int x = left ? base - 143 + W : 42;
    const int u = left ? 206 + W : 206;
    SetQuad(layer, quad++, *image, u, segmentRow, 102 - W, 14, 0, 64, x, -106, 102 - W, 14);
  }
  // The right frame is the same picture mirrored, by a negative width from its right edge.
  SetQuad(layer, quad, *image, 197, 179, 122, 21, -1, 128, left ? base - 154 : 153, -109,
          left ? 122 : -122, 21);
  SpriteQuadSetColour(layer, quad, frameGrey, frameGrey - red, frameGrey - red);
  return quad + 1;
}

int DrawComboCounter(int layer, int quad, int p) {
  const PlayerRecord& r = playerRecords[p];
  if (r.combo < 4) return quad;
  const int combo = std::min(r.combo, 9999);
  const int k = std::max(0, r.judgementTimer - 14);
  // 4096 is normal size and each full ten adds 160: combo 57 gives 4896, digits of 13 by 22. Above
  // 100 the size stays at 6144, one and a half. A timer of 20 doubles it for a moment.
  int scale = combo > 100 ? 6144 : (combo / 10) * 160 + 4096;
  scale = scale * (k + 6) / 6;
  const int h = (scale * 19) >> 12, w = (scale * 11) >> 12;
  const bool wide = OwnStyleWide(p);
  const int centre = GetGroupCentreX(p);
  const ImageDescriptor* digits = Image("NM1220");
  if (digits != nullptr) {
    static constexpr int kPlaces[4] = {1000, 100, 10, 1};
    bool started = false;
    for (int j = 0; j < 4; ++j) {
      const int digit = combo / kPlaces[j] % 10;
      // Leading zeros are skipped but keep their place, so the number stays aligned to the right
      // of its centre. Later zeros are drawn.
      if (!started && digit == 0) continue;
      started = true;
      const int x = wide ? -4 * w + j * w : centre - (4 - j) * w;
      SetQuad(layer, quad++, *digits, 0, 20 * digit, 11, 19, -1, 128, x, 25 - h, w, h);
    }
  }
  const int hc = (k + 6) * 12 / 6;
  SpriteQuadSetUV(layer, quad, 3968, 394, 53, 13, 0, -1);
  SpriteQuadSetClut(layer, quad, 992, 420);
  SpriteQuadSetColour(layer, quad, 128, 128, 128);
  SpriteQuadSetRect(layer, quad, wide ? 2 : centre + 2, 25 - hc, (k + 6) * 52 / 6, hc);
  return quad + 1;
}

int DrawChartLabelAndBadges(int layer, int quad, int p) {
  const PlayerRecord& r = playerRecords[p];
  const StageSettings& s = r.settings;
  const ChosenChartRecord& chosen = ChosenChart[p];
  const ImageDescriptor* image = Image("GMSLC_25");
  if (image == nullptr) return quad;
  if (chosen.choice < 4) {
    if (s.showChartName == 0 && s.showUserChartName == 0 && IsPlayingStyle(s.style)) {
      // Choice 0 uses the fourth label. It lies in the middle and belongs to both sides, so player
      // 0 draws it alone.
      const int row = chosen.choice == 0 ? 3 : chosen.choice - 1;
      if (row != 3 || p == 0) {
        const int x = row == 3 ? -33 : (p == 0 ? -146 : 80);
        SetQuad(layer, quad++, *image, 0, 14 * row + 1, 66, 13, -1, 128, x, 69, 66, 13);
      }
    }
  } else {
    // Room for the longest name, two quotes and the end mark. The name may fill its array without
    // an end mark, hence strnlen, and blanks that pad it are cut off.
    char text[sizeof chosen.name + 3];
    size_t n = strnlen(chosen.name, sizeof chosen.name);
    while (n > 0 && chosen.name[n - 1] == ' ') --n;
    text[0] = '"';
    std::memcpy(text + 1, chosen.name, n);
    text[n + 1] = '"';
    text[n + 2] = '\0';
    // In the 12-texel sprite font the play pictures leave in place (the scaled font's place is
    // the stage's gauge picture and background slots during play), 8 pixels high, in the
    // font's gold, green or red row for the name's colour.
    const uint32_t row = chosen.nameColour == 0 ? 12u : chosen.nameColour == 1 ? 3u : 7u;
    const uint32_t style = 5u | kStyleProportional | 8u << 16 | row << 24;
    // Player 1's name ends at 136, so its width, scaled from 12 to 8 pixels, is taken off first.
    const int x = p == 0 ? -142 : 136 - TextWidth(text, style) * 8 / 12;
    quad = DrawText(layer, quad, x, 73, text, style);
  }

  const int bx = p == 0 ? -144 : 82;
  auto badge = [&](int y, int row) {
    SetQuad(layer, quad++, *image, 66, 11 * row, 62, 11, -1, 128, bx, y, 62, 11);
  };
  const uint32_t mods = s.modifiers;
  if ((mods & kModAppearanceMask) != 0) badge(58, 3 + static_cast<int>(mods & kModAppearanceMask));
  int remapRow = -1;
  const int remap = s.arrowRemap;
  // The same remap number means another badge in the six-panel style, and remaps 6 to 13 share
  // one. A value of -1 leaves the place empty.
  if (SixPanelSystem() && s.style == kStyleSixPanels) {
    if (remap == 2) remapRow = 10;
    if (remap == 3) remapRow = 9;
    if (remap == 4) remapRow = 11;
    if (remap == 5) remapRow = 12;
  } else {
    if (remap == 2) remapRow = 1;
    if (remap == 3) remapRow = 0;
    if (remap == 4) remapRow = 2;
  }
  if (remap >= 6 && remap <= 13) remapRow = 3;
  if (remapRow >= 0) badge(47, remapRow);
  if ((mods & kModLittle) != 0)
    badge(36, 7);
  else if ((mods & kModColourMask) == 0 && !IsBattle())
    badge(36, 8);
  return quad;
}

void DrawPlayField() {
  const int32_t phase = playerRecords[0].displayPosition;
  if (SixPanelSystem())
    BuildArrowPalettesB(phase);
  else
    BuildArrowPalettesA(phase);
  SpriteLayerSetType(kFieldLayer, kLayoutOwnerFilled);
  SpriteLayerSetType(kFrontLayer, kLayoutOwnerFilled);
  int c6 = 0, c7 = 0;
  const int16_t s = sessionGlobals.scene;
  const bool practiceBoard = s == kSceneEditTestPlay || s == kSceneLesson;
  for (int i = 0; i < kPlayerCount; ++i) {
    // In battle the side drawn first alternates from stage to stage.
    int p = i;
    // The side drawn first has its arrows on top where the two overlap.
    if (IsBattle()) p = (i + playModeFlags.mainPlayer + sessionGlobals.stageIndex) & 1;
    const PlayerRecord& r = playerRecords[p];
    if (r.fieldVisible == 0) continue;
    if (!InAttractDancerScene() && !IsPlayingStyle(r.settings.style)) continue;
    c6 = DrawJudgementWord(kFieldLayer, c6, p);
    if (!practiceBoard) c6 = DrawLifeGauge(kFieldLayer, c6, p);
    c6 = DrawStepNotes(kFieldLayer, c6, p);
    // Called after the notes, so the receptors lie beneath the arrows. They add no layer quads, so
    // the result is not needed.
    if (!(s == kSceneChallenge && playModeFlags.fieldChallengeByte != 1))
      DrawReceptors(kFrontLayer, c7, p);
    if (!practiceBoard) c7 = DrawComboCounter(kFrontLayer, c7, p);
    if (s != kSceneAttractPlay && s != kAttractDancerScene && s != kSceneEndlessLoad &&
        !practiceBoard)
      c7 = DrawChartLabelAndBadges(kFrontLayer, c7, p);
  }
  SpriteLayerSetDepth(kFieldLayer, 4);
  // The counts cover both sides and can be set only now, after the last quad; a layer draws no
  // more quads than its count.
  SpriteLayerSetCount(kFieldLayer, c6);
  SpriteLayerDraw(kFieldLayer);
  SpriteLayerSetDepth(kFrontLayer, 6);
  SpriteLayerSetCount(kFrontLayer, c7);
  SpriteLayerDraw(kFrontLayer);
}
