/*
 * Keeps the endless total in decimal groups, so a number far past 64 bits can be added to and
 * still taken apart digit by digit. AddEndlessStepScore works out the points of one step with the
 * big-number functions and adds them to the shared endlessScore, whose stage and stageMultiplier
 * must be set by then. DrawEndlessScore counts the digits, caps a total too long for the line and
 * moves the rolls towards the new digits, so each call also advances the animation.
 */
#include "gameplay/session/endless_score.h"

#include <algorithm>
#include <cstring>

#include "gameplay/play/player_records.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/screens/flow_utils.h"

// Static storage starts this all zero, columns included, so ClearEndlessScore or ResetEndlessScore
// has to run before the line has its 24 columns.
EndlessScore endlessScore;

namespace {

constexpr int kGroupBase = 10000;
constexpr int kMaxComboCounted = 999999;
constexpr int kMaxStageCounted = 9999;
constexpr int kCappedGroups = 8;  // 32 nines
constexpr int kMaxShownDigits = 32;

// The digit strip the texture placement puts at VRAM (888, 256): 9 x 12 cells, 4-bit.
constexpr int kStripU = 888 * 4;
constexpr int kStripV = 256;
constexpr int kStripClutX = 880;
constexpr int kStripClutY = 464;
constexpr int kDigitW = 9;
constexpr int kDigitH = 12;

// The stage label's texture page (8-bit at VRAM (960, 0)) and palette.
constexpr int kLabelPageX = 960;
constexpr int kLabelPageY = 0;
constexpr int kLabelClutX = 320;
constexpr int kLabelClutY = 511;
constexpr int kLabelMode = 1;
constexpr uint32_t kLabelDrawMode = 0x8F;

constexpr int kOpaque = -1;

// Rounds down to whole groups and stays inside the array: 40 digits give 10 groups, 42 also give
// 10, a negative size gives 0.
int GroupsOf(int size) {
  return std::clamp(size / 4, 0, kBigGroups);
}

const ImageDescriptor* Image(const char* name) {
  return GetImageDescriptor(FindImageIndex(name));
}

}  // namespace

// Writes all 16 groups, zeros above the value: 1234567 becomes 4567, 123, 0 and so on.
int BigFromInt(BigNumber* out, uint32_t value) {
  for (int16_t& g : out->group) {
    g = static_cast<int16_t>(value % kGroupBase);
    value /= kGroupBase;
  }
  return 0;
}

// Sums into w first, so out may alias an input. A group slightly above 9999 is accepted and
// carried on: 10000 + 300 leaves 300 and carries 1. Groups of out beyond the size keep their old
// contents.
int BigAdd(const BigNumber* a, const BigNumber* b, BigNumber* out, int size) {
  const int n = GroupsOf(size);
  int32_t w[kBigGroups] = {};
  for (int i = 0; i < n; ++i) {
    w[i] += a->group[i] + b->group[i];
    if (w[i] > kGroupBase - 1) {
      // The carry out of the last group is dropped: the row ends there.
      if (i + 1 < n) w[i + 1] += w[i] / kGroupBase;
      w[i] %= kGroupBase;
    }
  }
  for (int i = 0; i < n; ++i) out->group[i] = static_cast<int16_t>(w[i]);
  return 0;
}

// Long multiplication on single digits: column c collects the products whose places add up to c,
// and carries are settled afterwards. 12 x 34 gives columns 8, 10, 3, which settle to 8, 0, 4,
// that is 408. Columns past the size are never formed, which makes the result a modulo.
int BigMul(const BigNumber* a, const BigNumber* b, BigNumber* out, int size) {
  const int n = GroupsOf(size);
  const int digits = 4 * n;
  int32_t da[4 * kBigGroups] = {}, db[4 * kBigGroups] = {}, col[4 * kBigGroups] = {};
  for (int i = 0; i < n; ++i) {
    int32_t ga = a->group[i], gb = b->group[i];
    for (int k = 0; k < 4; ++k) {
      da[4 * i + k] = ga % 10;
      db[4 * i + k] = gb % 10;
      ga /= 10;
      gb /= 10;
    }
  }
  for (int c = 0; c < digits; ++c)
    for (int j = 0; j <= c; ++j) col[c] += da[j] * db[c - j];
  for (int c = 0; c + 1 < digits; ++c) {
    col[c + 1] += col[c] / 10;
    col[c] %= 10;
  }
  // The top column has no neighbour to carry into, so its excess is dropped here to keep the last
  // group within 9999.
  if (digits > 0) col[digits - 1] %= 10;
  for (int i = 0; i < n; ++i)
    out->group[i] = static_cast<int16_t>(col[4 * i] + 10 * col[4 * i + 1] + 100 * col[4 * i + 2] +
                                         1000 * col[4 * i + 3]);
  return 0;
}

// Long division from the top group down, r carrying the remainder. 12345 / 10 has groups 2345 and
// 1: the 1 leaves remainder 1, then 12345 gives 1234 and returns 5. With a 16-bit divisor, r *
// 10000 plus a group fits 32 bits.
int BigDivSmall(const BigNumber* a, BigNumber* out, int16_t divisor, int size) {
  const int n = GroupsOf(size);
  if (divisor < 1) {
    if (out != a) std::memcpy(out->group, a->group, sizeof(int16_t) * static_cast<size_t>(n));
    return 0;
  }
  int32_t r = 0;
  int16_t q[kBigGroups] = {};
  for (int i = n - 1; i >= 0; --i) {
    r = r * kGroupBase + a->group[i];
    q[i] = static_cast<int16_t>(r / divisor);
    r %= divisor;
  }
  for (int i = 0; i < n; ++i) out->group[i] = q[i];
  return r;
}

// The highest non-zero group decides: 123 in group 5 means 4 * 5 + 3 = 23 digits.
int BigDigitCount(const BigNumber* a) {
  for (int i = 9; i >= 0; --i) {
    const int t = a->group[i];
    if (t == 0) continue;
    if (t >= 1000) return 4 * i + 4;
    if (t >= 100) return 4 * i + 3;
    if (t >= 10) return 4 * i + 2;
    return 4 * i + 1;
  }
  return 1;
}

int BigTopGroup(const BigNumber* a) {
  for (int i = 9; i >= 0; --i)
    if (a->group[i] != 0) return a->group[i];
  return 0;
}

int32_t PowerOfTwo(int n) {
  return n > 0 && n <= 30 ? int32_t{1} << n : 1;
}

// Stage 40 gives p = 4 and 3 + 8 * 4 / 16 = 5. The two formulas meet at 256, where both give
// 65,535; 257 gives 67,583.
int32_t EndlessStageMultiplier(int n) {
  if (n < 16) return 1;
  if (n <= 256) {
    const int32_t p = PowerOfTwo(n / 16);
    return p - 1 + static_cast<int32_t>((static_cast<int64_t>(n % 16) * p) / 16);
  }
  // Kept below 2^31, so one step stays far inside the 40-digit arithmetic.
  return static_cast<int32_t>(
      std::min<int64_t>(2048 * static_cast<int64_t>(n) - 458753, INT32_MAX));
}

void ClearEndlessScore() {
  std::memset(&endlessScore, 0, sizeof endlessScore);
  endlessScore.columns = kEndlessColumns;
}

// Leaves stage, stageMultiplier and frozen as they are; ClearEndlessScore zeroes those too.
int ResetEndlessScore() {
  std::memset(endlessScore.total.group, 0, sizeof endlessScore.total.group);
  endlessScore.columns = kEndlessColumns;
  for (auto& player : endlessScore.rolls) std::fill(player, player + kEndlessColumns, 0);
  return 0;
}

int CapEndlessScore() {
  for (int i = 0; i < kBigGroups; ++i)
    endlessScore.total.group[i] = static_cast<int16_t>(i < kCappedGroups ? kGroupBase - 1 : 0);
  endlessScore.columns = kEndlessColumns;
  endlessScore.frozen = 1;
  return 0;
}

// With combo 400, stage 9 and multiplier 1, v is 100 * 5 = 500, so a PERFECT adds 250,000 + 301. A
// combo below 4 makes v zero and leaves only the 301 or 101. The 32-digit cap is applied when the
// line is drawn, not here.
int AddEndlessStepScore(int kind) {
  EndlessScore& s = endlessScore;
  if (s.frozen != 0) return 0;
  const int combo =
      std::clamp(playerRecords[playModeFlags.mainPlayer & 1].combo, 0, kMaxComboCounted);
  const int stage = std::clamp(s.stage, 0, kMaxStageCounted);
  // At most 249,999 x 9,995: an unsigned 32-bit number.
  uint32_t v = static_cast<uint32_t>(combo) / 4;
  if (stage > 4) v *= static_cast<uint32_t>(stage - 4);
  BigNumber x, m, y, base;
  BigFromInt(&x, v);
  BigFromInt(&m, static_cast<uint32_t>(std::max(s.stageMultiplier, 0)));
  BigMul(&x, &m, &x, kBigDigits);
  BigMul(&x, &x, &y, kBigDigits);
  ++y.group[0];  // the next addition normalises it
  BigFromInt(&base, kind == 0 ? 300 : 100);
  BigAdd(&y, &base, &y, kBigDigits);
  BigAdd(&s.total, &y, &s.total, kBigDigits);
  return 0;
}

int GetEndlessStage() {
  return endlessScore.stage;
}

int DrawEndlessScore(int layer, int first) {
  EndlessScore& s = endlessScore;
  s.digitCount = BigDigitCount(&s.total);
  if (s.digitCount > kMaxShownDigits) {
    // Capped in this frame already, so the line never shows more than it can hold.
    CapEndlessScore();
    s.digitCount = kMaxShownDigits;
  }
  // The wide line starts at 24 digits, although 24 columns would just hold them. It also puts
  // columns back to 32 after CapEndlessScore has set 24.
  const bool wide = s.digitCount >= kEndlessColumns;
  if (wide) s.columns = kEndlessWideColumns;
  const int columns = std::clamp(s.columns, 0, kEndlessRollColumns);
  SpriteLayerSetType(layer, kLayoutOwnerFilled);
  SpriteLayerSetBlend(layer, kOpaque);
  SpriteLayerSetDepth(layer, 4);
  int quad = first;
  for (int p = 0; p < kPlayerCount; ++p) {
    const uint8_t style = playerRecords[p].settings.style;
    if (style == kStyleNone || style == kStyleDoubleSecond) continue;
    quad = wide ? DrawWideEndlessScoreFrame(layer, quad) : DrawEndlessScoreFrame(layer, quad);
    int32_t* rolls = s.rolls[p];
    // A copy, because taking digits off by repeated division by 10 uses the number up; each
    // remainder is the next digit from the right.
    BigNumber rest = s.total;
    int k = 0;
    for (; k < s.digitCount && k < columns; ++k) {
      const int digit = BigDivSmall(&rest, &rest, 10, kBigDigits);
      // A digit takes four draws. From 9 to 2 the roll goes from 288 through 320, which wraps to
      // 0, up to 64: 12 draws. Rolls must stay multiples of 8, or the equality test would never
      // stop them.
      int32_t& r = rolls[columns - 1 - k];
      // Forwards only: a smaller digit rolls on through 9 and 0.
      if (r != 32 * digit) r = (r + 8) % 320;
    }
    for (; k < columns; ++k) rolls[columns - 1 - k] = 0;
    quad = wide ? DrawWideScoreDigits(layer, quad, -144, 89, rolls, columns, 1)
                : DrawRollingDigits(layer, quad, -144, 87, rolls, columns, 1, 0x2100C0F);
  }
  return quad;
}

namespace {

// One quad of "GAMEN_25": texels (u, v) w x h of the image stretched over the rectangle.
void FrameQuad(int layer, int quad, const ImageDescriptor& d, int u, int v, int tw, int th, int x,
               int y, int w, int h, int blend) {
  SpriteQuadSetRect(layer, quad, x, y, w, h);
  SpriteQuadSetUV(layer, quad, d.x + u, d.y + v, tw, th, d.colourMode, blend);
  SpriteQuadSetClut(layer, quad, d.clutX, d.clutY);
  SpriteQuadSetColour(layer, quad, 128, 128, 128);
}

// A plain black line from the white texel.
void BlackLine(int layer, int quad, int x, int y, int w) {
  SpriteQuadSetRect(layer, quad, x, y, w, 2);
  SpriteQuadSetUV(layer, quad, WhitePatch.x, WhitePatch.y, 1, 1, WhitePatch.colourMode, kOpaque);
  SpriteQuadSetClut(layer, quad, kWhitePatchClutX, kWhitePatchClutY);
  SpriteQuadSetColour(layer, quad, 0, 0, 0);
}

}  // namespace

int DrawEndlessScoreFrame(int layer, int first) {
  const ImageDescriptor* d = Image("GAMEN_25");
  if (d == nullptr) return first;
  const int width = 12 * endlessScore.columns;
  FrameQuad(layer, first, *d, 201, 229, 4, 22, -148, 84, 4, 22, kOpaque);
  FrameQuad(layer, first + 1, *d, 212, 229, 4, 22, width - 144, 84, 4, 22, kOpaque);
  FrameQuad(layer, first + 2, *d, 206, 229, 5, 22, -144, 84, width, 22, kOpaque);
  FrameQuad(layer, first + 3, *d, 196, 229, 3, 18, -144, 86, width, 18, 2);
  return first + 4;
}

int DrawWideEndlessScoreFrame(int layer, int first) {
  const ImageDescriptor* d = Image("GAMEN_25");
  if (d == nullptr) return first;
  // 32 columns of 9 pixels make 288, the same width as 24 of 12 in the narrow frame, so both boxes
  // are centred on x = 0.
  const int width = 9 * endlessScore.columns;
  FrameQuad(layer, first, *d, 200, 229, 4, 22, -148, 84, 4, 22, kOpaque);
  FrameQuad(layer, first + 1, *d, 212, 229, 4, 22, width - 144, 84, 4, 22, kOpaque);
  FrameQuad(layer, first + 2, *d, 206, 229, 5, 22, -144, 84, width, 22, kOpaque);
  // The narrow frame's 18-row strip is split here: this quad takes its top 7 rows and the next its
  // bottom 7, skipping the middle four.
  FrameQuad(layer, first + 3, *d, 196, 229, 3, 7, -144, 88, width, 7, 2);
  FrameQuad(layer, first + 4, *d, 196, 240, 3, 7, -144, 96, width, 7, 2);
  BlackLine(layer, first + 5, -144, 86, width);
  BlackLine(layer, first + 6, -144, 103, width);
  return first + 7;
}

// Each column always takes two quads, the digit leaving upwards and the next one entering below,
// even at rest when the second has height 0. For roll 112 and gap 1, d is 3 and f is 16 * 13 / 32
// = 6: the bottom 7 rows of the 3 go at y - 1, one row stays empty, and the top 6 rows of the 4
// start at y + 7. Nothing is drawn beyond rollHeight rows above or below the cell.
int DrawWideScoreDigits(int layer, int first, int x, int y, const int32_t* rolls, int count,
                        int rollHeight) {
  if (rolls == nullptr || count <= 0) return first;
  const int h = rollHeight;
  bool leading = true;
  for (int i = 0; i < count; ++i) {
    const int32_t r = rolls[i];
    const int d = std::clamp(r >> 5, 0, 9);
    const int f = ((r & 31) * (h + kDigitH)) >> 5;
    const int a = std::min(f, kDigitH);
    const int next = d == 9 ? 0 : d + 1;
    // Zeros are dimmed until the first non-zero roll; the last column is never dimmed, so a total
    // of 0 still shows one bright digit.
    if (r > 0 || i == count - 1) leading = false;
    const int grey = leading ? 64 : 128;
    const int leave = 2 * i + first, enter = leave + 1;
    const int height = f > h ? kDigitH - f + h : kDigitH;
    SpriteQuadSetRect(layer, leave, x, f > h ? y - h : y - f, kDigitW, height);
    SpriteQuadSetUV(layer, leave, kStripU, kStripV + kDigitH * (d + 1) - height, kDigitW, height, 0,
                    kOpaque);
    SpriteQuadSetRect(layer, enter, x, y + kDigitH - f + h, kDigitW, a);
    SpriteQuadSetUV(layer, enter, kStripU, kStripV + kDigitH * next, kDigitW, a, 0, kOpaque);
    for (int q : {leave, enter}) {
      SpriteQuadSetClut(layer, q, kStripClutX, kStripClutY);
      SpriteQuadSetColour(layer, q, grey, grey, grey);
    }
    x += kDigitW;
  }
  return first + 2 * count;
}

namespace {

// A POLY_FT4 of the label page from screen (x0, y0)..(x1, y1), texels (u0, v0)..(u1, v1).
void LabelQuad(int x0, int y0, int x1, int y1, int u0, int v0, int u1, int v1, int32_t entry) {
  // Screen ends are exclusive but texel ends inclusive, hence the + 1: u0 equal to u1 stretches a
  // single texel column.
  AddSpriteQuad(x0, y0, x1 - x0, y1 - y0, kLabelPageX, kLabelPageY, kLabelClutX, kLabelClutY, u0,
                v0, u1 - u0 + 1, v1 - v0 + 1, 128, 128, 128, entry, kLabelMode);
}

void LabelSprite(int x, int y, int w, int h, int u, int v, int32_t entry) {
  AddSprt(x, y, w, h, u, v, kLabelClutX, kLabelClutY, 128, entry);
}

}  // namespace

void DrawEndlessStageLabel(int x, int y, int32_t entry) {
  const int n = std::clamp(endlessScore.stage + 1, 1, kMaxStageCounted);
  int suffix = 3;
  // 11, 12 and 13 keep "th" in every hundred: 112 gives "th", 122 gives "nd".
  if (n % 100 < 11 || n % 100 > 13) {
    switch (n % 10) {
      case 1:
        suffix = 0;
        break;
      case 2:
        suffix = 1;
        break;
      case 3:
        suffix = 2;
        break;
      default:
        break;
    }
  }
  // Extra box width for three or four digits, made by stretching one texel column inside each half
  // of the box.
  const int e = n < 100 ? 0 : n < 1000 ? 4 : 12;
  if (GetPlayVariantFlag() == 1) x += 64;
  // The box is centred on x / 2: x = 320 with e = 0 gives 133, and 133 + 27 = 160. The 64 added
  // above therefore moves it 32 pixels.
  const int x0 = (x - e - 54) >> 1;
  if (e == 0) {
    LabelSprite(x0, y, 54, 10, 0, 74, entry);
  } else {
    LabelQuad(x0, y, x0 + 20, y + 10, 0, 74, 20, 84, entry);
    LabelQuad(x0 + 20, y, x0 + 20 + e, y + 10, 20, 74, 20, 84, entry);
    LabelQuad(x0 + 20 + e, y, x0 + 54 + e, y + 10, 20, 74, 54, 84, entry);
  }
  char digits[8];
  int count = 0;
  // Digits come out units first, so the loop below reads them backwards.
  for (int v = n; v > 0; v /= 10) digits[count++] = static_cast<char>(v % 10);
  for (int i = 0; i < count; ++i)
    LabelSprite(x0 + 5 + 8 * i, y + 2, 9, 8, 10 * digits[count - 1 - i], 184, entry);
  LabelQuad(x0 + 6 + 8 * count, y + 2, x0 + 22 + 8 * count, y + 9, 14, 87 + 10 * suffix, 29,
            94 + 10 * suffix, entry);
  if (e == 0) {
    LabelSprite(x0, y + 10, 54, 10, 0, 135, entry);
  } else {
    LabelSprite(x0, y + 10, 51, 10, 0, 135, entry);
    LabelQuad(x0 + 51, y + 10, x0 + 51 + e, y + 20, 51, 135, 51, 145, entry);
    LabelSprite(x0 + 51 + e, y + 10, 3, 10, 51, 135, entry);
  }
  // Linked last, so processed first: the page of the SPRT packets.
  AddDrawTPage(kLabelDrawMode, entry);
}

// Points into endlessScore itself, so later additions, resets and caps show through it.
const int16_t* GetEndlessTotal() {
  return endlessScore.total.group;
}
