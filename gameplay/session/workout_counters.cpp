/*
 * Draws the workout readouts: calories on rolling digits, the total play time and the ordinal of
 * the current stage. Each is built from textured quads, which carry their own texture page, and
 * sprites, which take the page from a draw-mode packet. Packets added later are drawn earlier, so
 * that packet is added after the sprites it serves. The calorie digits keep their positions in
 * CalorieDrums between frames, and DrawWorkoutCalories both advances and draws them, so calling it
 * twice in a frame doubles their speed.
 */
#include "gameplay/session/workout_counters.h"

#include "pc_psx/system_stubs.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/prim_builders.h"
#include "runtime/screens/flow_utils.h"

// Drum positions per player, most significant digit first. A digit spans 32 units, so a full turn
// is 320 and a resting 7 is 224.
int32_t CalorieDrums[kPlayerCount][kCalorieDrumCount];

namespace {

constexpr int kEntry = 5;
constexpr uint32_t kGrey128 = 0x808080;
constexpr uint32_t kGrey64 = 0x404040;

// Texture places of the readouts.
constexpr int kPageX = 960, kPageY = 256;  // frames, labels and clock digits
constexpr int kDigitPageX = 832;           // the calorie digits' 4-bit page
constexpr int kDigitColumnU = 192;
constexpr int kPointV = 176;
constexpr uint16_t kStageBoxPage = 0x8F;  // GMSLC_25 at (960, 0), 8-bit
constexpr uint32_t kStageBoxDrawMode = 0xE100008Fu;

// The size on screen and the size in the texture are separate, which lets a narrow strip be
// stretched to any width.
void Quad(int x, int y, int w, int h, int u, int v, int tw, int th, int semi, uint16_t clut,
          uint16_t tpage, int entry = kEntry) {
  const SpriteQuadParams q = {static_cast<int16_t>(x),
                              static_cast<int16_t>(y),
                              static_cast<int16_t>(w),
                              static_cast<int16_t>(h),
                              static_cast<uint16_t>(u),
                              static_cast<uint16_t>(v),
                              static_cast<uint16_t>(tw),
                              static_cast<uint16_t>(th),
                              MakePrimColourCode(kGrey128, semi, 2),
                              clut,
                              tpage,
                              entry};
  AddSpriteQuadRecord(q);
}

void Sprite(int x, int y, int w, int h, int u, int v, uint16_t clut, uint32_t grey = kGrey128,
            int entry = kEntry) {
  const SpritePrimParams s = {static_cast<int16_t>(x),        static_cast<int16_t>(y),
                              static_cast<int16_t>(w),        static_cast<int16_t>(h),
                              MakePrimColourCode(grey, 0, 0), static_cast<uint16_t>(u),
                              static_cast<uint16_t>(v),       clut,
                              static_cast<uint16_t>(entry)};
  AddSpritePrim(s);
}

bool IsPlaying(const PlayerRecord& r) {
  return r.settings.style != kStyleNone && r.settings.style != kStyleDoubleSecond;
}

void DrawCalorieFrame(int base) {
  const uint16_t frameClut = GetClut(320, 510);
  const uint16_t framePage = GetTPage(1, 2, kPageX, kPageY);
  Quad(base - 154, 84, 4, 22, 9, 229, 4, 22, 0, frameClut, framePage);
  Quad(base - 26, 84, 4, 22, 20, 229, 4, 22, 0, frameClut, framePage);
  // The middle stretches 5 texels over 124 pixels, from base - 150 to base - 26, where the right
  // cap starts.
  Quad(base - 150, 84, 124, 22, 14, 229, 5, 22, 0, frameClut, framePage);
  Quad(base - 150, 86, 124, 18, 4, 229, 3, 18, 1, frameClut, framePage);
  Quad(base - 66, 90, 36, 12, 216, 239, 36, 12, 0, GetClut(272, 483),
       GetTPage(0, 0, kPageX, kPageY));
}

// A digit moves forward (never backward) a quarter digit per frame until it shows its value.
void RollDrums(int32_t drums[kCalorieDrumCount], uint32_t value) {
  for (int i = kCalorieDrumCount - 1; i >= 0; --i) {
    const int32_t target = static_cast<int32_t>(value % 10) * 32;
    // A step of 8 takes four calls per digit, and 320 wraps to 0: from 9 to 0 a drum goes 288,
    // 296, 304, 312, 0. Positions must stay multiples of 8, or a drum would step past its target
    // and turn forever.
    if (drums[i] != target) drums[i] = (drums[i] + 8) % 320;
    value /= 10;
  }
}

}  // namespace

void ResetCalorieDrums() {
  for (auto& drums : CalorieDrums) {
    for (int32_t& d : drums) d = 0;
  }
}

void DrawWorkoutCalories() {
  for (int p = 0; p < kPlayerCount; ++p) {
    const PlayerRecord& r = playerRecords[p];
    if (!IsPlaying(r)) continue;
    const int base = 176 * p;
    DrawCalorieFrame(base);
    // The readout counts from the start of the stage, not the player's whole total.
    RollDrums(CalorieDrums[p], r.calories - r.stageStartCalories);
    DrawCalorieDigits(base - 150, 87, CalorieDrums[p]);
  }
}

void DrawCalorieDigits(int x, int y, const int32_t drums[kCalorieDrumCount]) {
  const uint16_t clut = GetClut(880, 450);
  uint32_t grey = kGrey64;
  uint32_t pointGrey = kGrey64;
  int pointX = x;
  for (int i = 0; i < kCalorieDrumCount; ++i) {
    const int32_t d = drums[i];
    // Splits a position into digit `k` and a scroll of `f` pixels, 0 to 15, within a cell 16 high.
    // For 232, k is 7 and f is 4: the lower 12 rows of the 7 are drawn at y and the top 4 rows of
    // the 8 at y + 12.
    const int f = (d & 31) >> 1;
    const int k = d >> 5;
    const int next = k == 9 ? 0 : k + 1;
    // Leading zeros stay dim. The first drum above 0 switches to the bright grey, which then holds
    // for the rest; the last drum is bright even at 0.
    if (i == kCalorieDrumCount - 1 || d > 0) grey = kGrey128;
    const int upper = f == 0 ? 16 : 16 - f;
    Sprite(x, y, 12, upper, kDigitColumnU, 16 * (k + 1) - upper, clut, grey);
    if (f > 0) Sprite(x, y + 16 - f, 12, f, kDigitColumnU, 16 * next, clut, grey);
    // The point follows the fourth drum and shares its brightness; the extra 6 pixels make room
    // for it before the next digit.
    if (i == 3) {
      pointGrey = grey;
      pointX = x + 11;
      x += 6;
    }
    x += 12;
  }
  // The point has a draw mode of its own; the one linked before it serves the digits.
  AddDrawTPageAt(kDigitPageX, kPageY, kEntry, 0);
  Sprite(pointX, y + 2, 6, 16, kDigitColumnU, kPointV, clut, pointGrey);
  AddDrawTPageAt(kDigitPageX, kPageY, kEntry, 0);
}

void DrawWorkoutPlayTime() {
  // The total counts 30 per second: 111750 gives 3725 seconds, shown as 1 hour, 02 minutes, 05
  // seconds. Hours wrap to 00 at 100.
  const uint32_t total = playModeFlags.playTimeTotal / 30;
  const int h = static_cast<int>(total / 3600) % 100;
  const int m = static_cast<int>(total / 60 % 60);
  const int s = static_cast<int>(total % 60);
  const uint16_t digits = GetClut(272, 480);
  auto large = [&](int x, int d) { Sprite(x, -101, 8, 10, 66 + 8 * d, 240, digits); };
  auto small = [&](int x, int d) { Sprite(x, -99, 8, 8, 66 + 8 * d, 231, digits); };
  Sprite(-16, -110, 32, 8, 216, 230, GetClut(272, 481));
  large(-16, h / 10);
  large(-8, h % 10);
  Sprite(-2, -101, 6, 10, 146, 240, digits);
  large(4, m / 10);
  large(12, m % 10);
  small(20, s / 10);
  small(28, s % 10);
  Sprite(-32, -112, 64, 24, 152, 230, GetClut(272, 482));
  AddDrawTPageAt(kPageX, kPageY, kEntry, 0);
}

int StageOrdinalSuffix(int n) {
  // Tested before the last digit, so 11, 12, 13 and 111 get 3, while 21 gets 0. The result picks a
  // picture row in DrawStageOrdinal.
  const int tens = n % 100;
  if (tens >= 11 && tens <= 13) return 3;
  switch (n % 10) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 3:
      return 2;
    default:
      return 3;
  }
}

void DrawStageOrdinal(int x, int y, int entry) {
  int n = playModeFlags.stagesPlayedTotal + 1;
  if (n > 9999) n = 9999;
  const int suffix = StageOrdinalSuffix(n);
  // Extra box width for long numbers: none up to two digits, 4 pixels for three, 12 for four.
  const int e = n < 100 ? 0 : n < 1000 ? 4 : 12;
  if (GetPlayVariantFlag() != 0) x += 64;
  // Centres the box, 54 + e wide, in a span of width x: with x = 320 and one digit it starts at
  // 133 and ends at 187. Because of the halving, the 64 added above moves it by 32.
  const int x0 = (x - e - 54) >> 1;
  const uint16_t clut = GetClut(320, 511);
  const auto boxQuad = [&](int qx, int qy, int w, int h, int u, int v, int tw, int th) {
    Quad(qx, qy, w, h, u, v, tw, th, 0, clut, kStageBoxPage, entry);
  };
  const auto boxSprite = [&](int sx, int sy, int w, int h, int u, int v) {
    Sprite(sx, sy, w, h, u, v, clut, kGrey128, entry);
  };

  // The digits and the suffix go in first: packets added later are drawn earlier, so the box
  // halves end up under them.
  char digits[4];
  int count = 0;
  // Stores the lowest digit first, so the drawing loop reads backwards: 123 is held as 3, 2, 1.
  // The cap of 9999 makes four places enough.
  for (int v = n; v > 0 && count < 4; v /= 10) digits[count++] = static_cast<char>(v % 10);
  for (int i = 0; i < count; ++i) {
    boxSprite(x0 + 5 + 8 * i, y + 6, 9, 8, 10 * digits[count - 1 - i], 184);
  }
  boxQuad(x0 + 6 + 8 * count, y + 7, 16, 7, 14, 87 + 10 * suffix, 16, 7);
  if (e == 0) {
    boxSprite(x0, y + 4, 54, 10, 0, 74);
  } else {
    boxQuad(x0, y + 4, 20, 10, 0, 74, 20, 10);
    // A texture width of 0 stretches the column at u = 20 over the e extra pixels, so the artwork
    // on both sides keeps its shape.
    boxQuad(x0 + 20, y + 4, e, 10, 20, 74, 0, 10);
    boxQuad(x0 + 20 + e, y + 4, 34, 10, 20, 74, 34, 10);
  }
  if (e == 0) {
    boxSprite(x0, y + 14, 54, 10, 0, 135);
  } else {
    // The lower half is split at 51 instead of 20; 51 + e + 3 matches the upper half's width.
    boxSprite(x0, y + 14, 51, 10, 0, 135);
    boxQuad(x0 + 51, y + 14, e, 10, 51, 135, 0, 10);
    boxSprite(x0 + 51 + e, y + 14, 3, 10, 51, 135);
  }
  // Added last so it takes effect before the sprites; its low bits select the same page, 0x8F,
  // that the quads carry.
  AddDrawTPage(kStageBoxDrawMode, entry);
}
