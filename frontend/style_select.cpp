/*
 * Runs the screen where the controlling player picks a play style. EnterStyleSelect rewinds the
 * shared styleSelect state, then RunStyleSelect is called once a frame and steps a phase machine:
 * the curtain opens, figures and banner slide in, the label and pads appear, browsing waits for
 * input, and the curtain closes before the choice is written to the session. Each phase draws its
 * own parts through Quad, whose slot decides the depth. In workout mode the profile and settings
 * screens run in place of these panels.
 */
#include "frontend/style_select.h"

#include <algorithm>
#include <utility>

#include "frontend/frontend_links.h"
#include "gameplay/play/player_records.h"
#include "pc_psx/pad_predicates.h"
#include "pc_psx/system_stubs.h"
#include "pc_psx/texture_pages.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/prim_builders.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/game_rand.h"
#include "workout/workout_screens.h"

StyleSelectState styleSelect;

namespace {

// Browsing stores this every frame and counts nothing down; Next puts the timer back to 0 on
// leaving.
constexpr int kBrowseTimer = 256;

// The session common list's pictures (16-bit, VRAM words).
constexpr int kBackgroundX = 640, kBackgroundY = 0;  // 160 x 256
constexpr int kPageX = 832, kPageY = 0;              // banner, labels and bars
constexpr int kFigureX = 640, kLeftFigureY = 256, kRightFigureY = 384;
constexpr int kFloaterX = 832, kFloaterY = 256;  // 52 x 48
constexpr int kPadX = 896, kPadY = 256;          // 64 x 64
// The colour block whose flag lets the 16-bit pictures' semi-transparent quads blend.
constexpr int kFlagClutX = 0, kFlagClutY = 496;

// The higher the slot, the further back: the background at 23 lies behind the floaters, then come
// label, figures, pads and the banner in front.
constexpr int kFloaterSlot = 12;
constexpr int kBackgroundSlot = 23;
constexpr int kBannerSlot = 5;
constexpr int kLabelSlot = 8;
constexpr int kFigureSlot = 7;
constexpr int kPadSlot = 6;

struct Choice {
  uint8_t gameStyle;
  uint8_t sixPanels;
  int16_t labelRowY;  // screen 0..480
  int16_t labelV;
};
// Indexed by the cursor, so the order has to match the kChoice constants. It also runs down the
// screen in steps of 32 lines, which is why down adds 1.
constexpr Choice kChoices[kStyleChoiceCount] = {
    {kStyleSingle, 0, 185, 94},
    {kStyleSixPanels, 1, 217, 195},
    {kStyleDouble, 0, 249, 161},
    {kStyleVersus, 0, 281, 128},
};

// Texture-page words of the 16-bit pictures: opaque, additive, half blend.
uint16_t Page(int x, int y, int blend) {
  // Blend goes to bits 5..6 and 2 in bits 7..8 selects 16-bit texels; blend 1 thus adds 0x120 to
  // the page bits.
  return static_cast<uint16_t>(DrawModePageBits(x, y) | (static_cast<uint32_t>(blend) & 3) << 5 |
                               2u << 7);
}

uint32_t Grey(int g) {
  const auto v = static_cast<uint32_t>(std::clamp(g, 0, 255));
  return v | v << 8 | v << 16;
}

// A textured quad of a 16-bit picture: the texel rectangle (u, v, tw, th) over the screen
// rectangle; `mirror` turns the texture left to right.
POLY_FT4* Quad(int x, int y, int w, int h, int px, int py, int u, int v, int tw, int th, int grey,
               int semi, int blend, int slot, bool mirror = false) {
  SpriteQuadParams q{};
  q.x = static_cast<int16_t>(x);
  q.y = static_cast<int16_t>(y);
  q.w = static_cast<int16_t>(w);
  q.h = static_cast<int16_t>(h);
  q.u = static_cast<uint16_t>(u);
  q.v = static_cast<uint16_t>(v + (py & 255));  // v counts from the top of the 256-line page
  // The far corner is the last texel, not the one after it: the background's 256 rows end at v
  // 255, where 256 would wrap to 0.
  q.tw = static_cast<uint16_t>(tw - 1);
  q.th = static_cast<uint16_t>(th - 1);
  q.colourCode = MakePrimColourCode(Grey(grey), semi, kPrimPolyFT4);
  q.clut = GetClut(kFlagClutX, kFlagClutY);
  q.tpage = Page(px, py, blend);
  q.otSlot = slot;
  POLY_FT4* p = AddSpriteQuadRecord(q);
  if (p != nullptr && mirror) {
    std::swap(p->u0, p->u1);
    std::swap(p->u2, p->u3);
  }
  return p;
}

int Triangle() {
  // Rises from 0 to 16 and falls back over 32 frames: clock 15 gives 15, 16 gives 16, 17 gives 15
  // and 31 gives 1.
  const int clock = GetMainState()->frameClock;
  return (clock & 31) < 16 ? clock & 15 : 16 - (clock & 15);
}

// --- Floaters.
void ReseedFloater(int i) {
  StyleFloater& f = styleSelect.floaters[i];
  f.orientation = static_cast<uint8_t>((f.orientation + 1) % 4);
  // y and speed are 16.16 fixed point; this is 360 lines down, from where the floater rises.
  f.y = 360 << 16;
  // The mask leaves out bit 7, so b falls in 129..256 or 385..512: widths of 27..54 or 81..108.
  // Larger floaters also rise faster, from about 1 to 4 pixels a frame.
  const int b = (Rand() & 0x17F) + 129;
  f.width = static_cast<uint8_t>(b * 54 / 256);
  f.height = static_cast<uint8_t>(b * 48 / 256);
  f.speed = b << 9;  // b / 128 pixels
  // Floaters 0..5 keep their right edge at or left of 200 and the others start at 440 or beyond,
  // which leaves the middle to the panels.
  const int x =
      i <= 5 ? 200 - f.width - 200 * i / 6 - Rand() % 16 : 440 + (200 * i - 1200) / 6 + Rand() % 16;
  f.x = static_cast<int16_t>(x);
}

void SeedFloaters() {
  for (int i = 0; i < kStyleFloaterCount; ++i) {
    ReseedFloater(i);
    styleSelect.floaters[i].orientation = static_cast<uint8_t>(i % 4);
    styleSelect.floaters[i].y = (360 - Rand() % 360) << 16;
  }
}

void DrawFloaters() {
  for (int i = 0; i < kStyleFloaterCount; ++i) {
    StyleFloater& f = styleSelect.floaters[i];
    f.y -= f.speed;
    if ((f.y >> 16) < -f.height) ReseedFloater(i);
    const int y = f.y >> 16;
    // Fades in over the first 63 lines of the rise: 0 at y 360, the full 63 from y 297 up.
    const int grey = std::clamp(360 - y, 0, 63);
    POLY_FT4* p = Quad(f.x - 320, y - 240, f.width, f.height, kFloaterX, kFloaterY, 0, 0, 52, 48,
                       grey, 1, 1, kFloaterSlot);
    if (p == nullptr) continue;
    // A quarter turn per orientation: each corner takes the texel of the corner before it.
    for (int t = 0; t < f.orientation % 4; ++t) {
      const uint8_t u0 = p->u0, v0 = p->v0;
      p->u0 = p->u2;
      p->v0 = p->v2;
      p->u2 = p->u3;
      p->v2 = p->v3;
      p->u3 = p->u1;
      p->v3 = p->v1;
      p->u1 = u0;
      p->v1 = v0;
    }
  }
}

void DrawBackground() {
  Quad(-320, -240, 640, 480, kBackgroundX, kBackgroundY, 0, 0, 160, 256, 128, 0, 0,
       kBackgroundSlot);
}

// --- Banner, label plate, figures, pad.
void DrawBanner(int top) {
  Quad(-164, top - 240, 328, 112, kPageX, kPageY, 0, 0, 164, 94, 128, 0, 0, kBannerSlot);
  // The shadow, added after the banner, is drawn behind it.
  Quad(-164, top - 240 + 6, 328, 112, kPageX, kPageY, 0, 0, 164, 94, 0, 1, 0, kBannerSlot);
}

void DrawLabelPlate() {
  const Choice& c = kChoices[styleSelect.cursor];
  const int y = c.labelRowY - 240;
  // The label spans -85..85; the bars end at -89 and start at 89, so a gap of 4 pixels stays on
  // each side.
  Quad(-85, y, 170, 32, kPageX, kPageY, 0, c.labelV, 85, 26, 128, 0, 0, kLabelSlot);
  Quad(-320, y, 231, 32, kPageX, kPageY, 0, 229, 116, 26, 128, 0, 0, kLabelSlot);
  Quad(89, y, 231, 32, kPageX, kPageY, 0, 229, 116, 26, 128, 0, 0, kLabelSlot, true);
}

void DrawLeftFigure(int offset, int grey, bool highlight) {
  // The quad is additive, so drawing it a second time doubles its light.
  for (int k = 0; k < (highlight ? 2 : 1); ++k)
    Quad(-300, -162 + offset, 208, 324, kFigureX, kLeftFigureY, 0, 0, 104, 128, grey, 1, 1,
         kFigureSlot);
}

void DrawRightFigure(int offset, int grey, bool highlight) {
  for (int k = 0; k < (highlight ? 2 : 1); ++k) {
    // The upper 40 texel rows end at -58, exactly where the lower part begins; both have to move
    // by the same offset.
    Quad(110, -158 + offset, 186, 100, kFigureX, kRightFigureY, 0, 0, 93, 40, grey, 1, 1,
         kFigureSlot);
    Quad(110, -58 + offset, 186, 216, kFigureX, kRightFigureY, 0, 40, 93, 86, grey, 1, 1,
         kFigureSlot);
  }
}

void DrawFigures(int offset, int grey, bool highlight) {
  const int player = StyleControllingPlayer();
  const bool both = styleSelect.cursor == kChoiceVersus;
  if (both || player == 0) DrawLeftFigure(offset, grey, highlight);
  if (both || player == 1) DrawRightFigure(offset, grey, highlight);
}

// The dance pad of the controlling player, both pads for the two-pad styles; the six-panel
// style lights the two upper corners. The value is a byte, 255 the full picture (the browsing
// value c - 17 wraps to 239 + c).
void DrawPads(int value) {
  // While browsing, c 0 gives -17, which becomes 239, and c 16 gives 255, so the grey pulses
  // between 119 and 128.
  value &= 0xFF;
  const int grey = value * 128 / 255;
  const int cursor = styleSelect.cursor;
  const bool two = cursor == kChoiceDouble || cursor == kChoiceVersus;
  const int centre = StyleControllingPlayer() == 0 ? -60 : 60;
  // A single pad is 96 wide, so 48 is taken off to centre it on the player's side.
  const int xs[2] = {two ? -110 : centre - 48, 14};
  for (int k = 0; k < (two ? 2 : 1); ++k) {
    Quad(xs[k], 90, 96, 96, kPadX, kPadY, 0, 0, 64, 64, grey, 0, 0, kPadSlot);
    if (cursor == kChoiceSixPanels) {
      const int level = value * 80 / 256;
      for (int corner = 0; corner < 2; ++corner)
        Quad(xs[k] + corner * 64, 90, 32, 32, kPadX, kPadY, corner * 42, 0, 21, 21, level, 1, 1,
             kPadSlot);
    }
  }
}

void DrawCurtain(int level) {
  DrawFadeCurtain(0, level, 140, 380);
}

// Runs once, behind the closed curtain; until then browsing changes just the player records.
void WriteChoice() {
  const Choice& c = kChoices[styleSelect.cursor];
  MainState* ms = GetMainState();
  sessionGlobals.style = c.gameStyle;
  ms->playVariant = c.sixPanels;
  sessionGlobals.playMode = 1;
  ms->padMapVariant = 0;
}

void Next(int phase) {
  styleSelect.phase = phase;
  styleSelect.timer = 0;
}

// One frame of the style panels; 4 when the choice is written.
int RunStylePanels() {
  StyleSelectState& s = styleSelect;
  const int c = Triangle();
  const int player = StyleControllingPlayer();
  const int t = s.timer;
  switch (s.phase) {
    case 0:
      SeedFloaters();
      Next(1);
      [[fallthrough]];
    case 1:
      // Reads s.timer rather than t, because after falling through from phase 0 t still holds the
      // value from before Next cleared the timer.
      if (s.timer == 2 || s.timer == 10) frontendLinks.PlaySound(kSoundShutter);
      DrawCurtain(255 - s.timer * 255 / 20);
      if (++s.timer >= 20) Next(2);
      break;
    case 2:
      // The offset goes from -480 to -80 in six frames, and phase 3 carries on at 0.
      DrawFigures((t - 6) * 80, 112 + c, false);
      if (++s.timer >= 6) {
        Next(3);
        frontendLinks.PlaySoundEffect(kSoundMenuMove);
      }
      break;
    case 3:
      // Drops in through -60, -45, -30 and -15; phase 4 holds it at 0.
      DrawBanner(15 * t - 60);
      DrawFigures(0, 112 + c, true);
      if (++s.timer >= 4) {
        Next(4);
        frontendLinks.PlaySoundEffect(kSoundMenuMove);
      }
      break;
    case 4:
      // Every cursor move comes back to this phase, so the sound and the pad fade replay and no
      // input is read for five frames.
      if (t == 2) frontendLinks.PlaySound(kSoundCursor);
      DrawLabelPlate();
      DrawBanner(0);
      DrawFigures(0, 112 + c, true);
      DrawPads(c + 239 * t / 5);
      if (++s.timer >= 5) Next(5);
      break;
    case 5: {
      s.timer = kBrowseTimer;
      if (IsPadDownTriggered(player) || IsPadRightTriggered(player)) {
        s.cursor += 1;
        Next(4);
      } else if (IsPadUpTriggered(player) || IsPadLeftTriggered(player)) {
        // One step back without going negative: from 0, 3 is the last of the four choices.
        s.cursor += 3;
        Next(4);
      }
      // Has to come before the cursor is used as an index by the calls below.
      s.cursor %= kStyleChoiceCount;
      SetChoiceStyleCodes(s.cursor);
      // Tested after the moves, so start wins over a direction pressed in the same frame and
      // decides on the choice just moved to.
      if (IsPadStartTriggered(player)) {
        frontendLinks.PlaySound(kSoundDecide);
        Next(6);
      }
      DrawLabelPlate();
      DrawBanner(0);
      DrawFigures(0, 112 + c, false);
      DrawPads(c - 17);
      break;
    }
    case 6:
      if (t == 2 || t == 10) frontendLinks.PlaySound(kSoundShutter);
      DrawLabelPlate();
      DrawBanner(0);
      DrawFigures(0, 112 + c, false);
      DrawCurtain(t * 255 / 15);
      if (++s.timer >= 15) Next(7);
      break;
    default:
      DrawCurtain(255);
      WriteChoice();
      // Returns before the floaters and the background are added, as the curtain is at full level.
      return 4;
  }
  DrawFloaters();
  DrawBackground();
  return 1;
}

}  // namespace

int StyleControllingPlayer() {
  // Player 0 leads whenever joined, so a mask of 3 gives 0 and a mask of 2 gives 1.
  return (sessionGlobals.joinedMask & 1) != 0 ? 0 : 1;
}

void SetChoiceStyleCodes(int choice) {
  const int player = StyleControllingPlayer();
  // Clears every record first, so a move from versus to a one-player style leaves no style on the
  // other player.
  for (PlayerRecord& p : playerRecords) p.settings.style = kStyleNone;
  const Choice& c = kChoices[std::clamp(choice, 0, kStyleChoiceCount - 1)];
  if (c.gameStyle == kStyleVersus) {
    for (PlayerRecord& p : playerRecords) p.settings.style = kStyleVersus;
  } else {
    playerRecords[player].settings.style = c.gameStyle;
  }
}

void ResetStyleSelect() {
  styleSelect = StyleSelectState{};
}

void EnterStyleSelect(void*) {
  // The cursor is left alone, so the screen opens on the last choice unless ResetStyleSelect ran.
  styleSelect.phase = 0;
  styleSelect.workoutStep = 1;
  ResetWorkoutProfileScreen();
  if (playModeFlags.workout != 0) WorkoutEnter();
}

int RunStyleSelect(void*) {
  FindImageIndex("selbk_16");
  FindImageIndex("lnkbk_16");
  if (playModeFlags.workout == 0) return RunStylePanels();
  if (styleSelect.workoutStep != 0) {
    const int r = WorkoutProfileScreen();
    // The settings screen starts on the next frame, since this one still returns 1.
    if (r == 2) styleSelect.workoutStep = 0;
    if (r == 1) {
      FreezeDisplay();
      frontendLinks.PlaySoundEffect(kSoundLeave);
    }
    return 1;
  }
  // Finished settings give 4, the same end value as the style panels.
  return WorkoutSettingsRun() == 1 ? 4 : 0;
}

void LeaveStyleSelect() {
  ReleaseVramArea(640, 0, 1024, 512);
  // Pairs with WorkoutEnter, so the workout flag has to be the same here as on entry.
  if (playModeFlags.workout != 0) WorkoutFinish();
}
