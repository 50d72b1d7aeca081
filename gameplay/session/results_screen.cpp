/*
 * Draws the results after a stage and the closing results of endless mode, both timed by the
 * session's screen frame: black up to frame 21, then titles and bands sliding in, and from frame
 * 40 the rolling digits, grade and codes. The quads of a frame are gathered in three sprite
 * layers, whose next free indices travel in Frame, and ShowLayers puts them on screen.
 * ResultsSettled and EndlessResultsState carry the progress between frames, so
 * PrepareResultsScreen or StartEndlessResults has to run before the first frame. In a workout the
 * stage results go to the workout's own screen.
 */
#include "gameplay/session/results_screen.h"

#include <algorithm>
#include <cstring>

#include "gameplay/play/play_links.h"
#include "gameplay/play/play_utils.h"
#include "gameplay/play/player_records.h"
#include "gameplay/session/endless_flow.h"
#include "gameplay/session/result_codes.h"
#include "gameplay/session/session_links.h"
#include "gameplay/session/stage_slots.h"
#include "practice/edit_catalogue.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/image_drawers.h"
#include "runtime/draw/proportional_fonts.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/entry/program_entry.h"
#include "runtime/game_ids.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_record.h"
#include "workout/key_icons.h"

// Set to 1 by a held button or by a total that has rolled out; from then on the digits jump to
// their end. In a workout it takes the answer of the workout's own screen.
int32_t ResultsSettled = 0;
// Counts frames, up to 16, once the main player's total has settled. Above 9 it lets the best
// grade sparkle.
int32_t ResultsSparkleTimer = 0;
// 0 while the digits roll, 1 after a first button press, which cuts the roll short, and 2 after a
// later Start, which means done.
int32_t EndlessResultsState = 0;
// Holds two terminated lines, the second from kRankingCodeSecondLine on. It is filled once, when
// the endless results start.
char EndlessRankingCodeText[kRankingCodeTextSize];

namespace {

// Layers and their depths: row 0 counts, grades, scores and codes; row 1 labels, bands and the
// address; row 2 song titles.
constexpr int kRow0 = 0, kRow1 = 1, kRow2 = 2;
constexpr int kDepth0 = 23, kDepth1 = 31, kDepth2 = 24;
constexpr int kTopBandIndex = 29;

// Text styles.
constexpr uint32_t kSongTitleStyle = 0x01100CC0;
// Bits 16 to 23 hold the height to draw at and the low four bits the row in TextStyleTable, as
// ScreenWidth reads them: 0x0C is a height of 12, 0x10 one of 16.
constexpr uint32_t kCourseTitleStyle = 0x010C0CC5;
constexpr uint32_t kLabelStyle = 0x0C0C0CC5;
constexpr uint32_t kModifierStyle = 0x020C0CC5;
constexpr uint32_t kCountLabelStyle = 0x04100CC6;
constexpr uint32_t kComboLabelStyle = 0x02100CC6;
constexpr uint32_t kFullComboLabelStyle = 0x0A100CC6;
constexpr uint32_t kDigitStyle = 0x00100C0F;
constexpr uint32_t kFullComboDigitStyle = 0x0A100C0F;
constexpr uint32_t kFullComboOffDigitStyle = 0x02100C0F;  // the label's row, the blink's off phase
constexpr uint32_t kDimDigitStyle = 0x0E100C0F;
constexpr uint32_t kCodeStyle = 0x0A100CC6;
constexpr uint32_t kAddressStyle = 0x00100CC6;

constexpr const char* kCountLabels[5] = {"PERFECT", "GREAT", "GOOD", "ALMOST", "BOO"};

// Positions in the results picture "rslit_25".
constexpr int kBannerW = 300, kBannerH = 24;
constexpr int kGradeW = 106, kGradeH = 40, kGradeTop = 25;
constexpr int kSparkleTop = 139, kSparkleCell = 32;
constexpr int kTileX = 0, kTileY = 105, kTileW = 64, kTileH = 35;

// The next free quad of each layer. The drawing helpers take an index and return the one after the
// quads they added, so the answer has to be stored back or the next piece overwrites them.
struct Quads {
  int q[3] = {0, 0, 0};
  int& operator[](int layer) { return q[layer]; }
};

// The answer may be null, which Picture and the banner check for.
const ImageDescriptor* ResultsPicture() {
  return GetImageDescriptor(FindImageIndex("rslit_25"));
}

bool IsPlaying(int p) {
  const uint8_t style = playerRecords[p].settings.style;
  return style != kStyleNone && style != kStyleDoubleSecond;
}

// A plain rectangle of the white patch.
int Rect(int layer, int quad, int x, int y, int w, int h, int r, int g, int b) {
  // An empty size adds no quad, so a band that has not begun to grow takes up nothing.
  if (w <= 0 || h <= 0) return quad;
  const ImageDescriptor& white = WhitePatch;
  SpriteQuadSetRect(layer, quad, x, y, w, h);
  SpriteQuadSetUV(layer, quad, white.x, white.y, white.w, white.h, white.colourMode, -1);
  SpriteQuadSetClut(layer, quad, white.clutX, white.clutY);
  SpriteQuadSetColour(layer, quad, r, g, b);
  return quad + 1;
}

// A piece of the results picture, drawn w x h on screen.
int Picture(int layer, int quad, const ImageDescriptor* d, int u, int v, int tw, int th, int x,
            int y, int w, int h, int grey, int blend) {
  if (d == nullptr) return quad;
  SpriteQuadSetRect(layer, quad, x, y, w, h);
  SpriteQuadSetUV(layer, quad, d->x + u, d->y + v, tw, th, d->colourMode, blend);
  SpriteQuadSetClut(layer, quad, d->clutX, d->clutY);
  SpriteQuadSetColour(layer, quad, grey, grey, grey);
  return quad + 1;
}

// The on-screen width of a text: proportional styles scale their design height.
int ScreenWidth(const char* text, uint32_t style) {
  // A text measured as 100 wide in a style designed for height 16 and drawn at height 12 comes out
  // as 100 * 12 / 16 = 75. Without a design height the measured width stands, which also avoids a
  // division by zero.
  const int width = TextWidth(text, style);
  if ((style & kStyleProportional) == 0) return width;
  const TextStyle& s = TextStyleTable[style & 15];
  const int height = static_cast<int>((style >> 16) & 0xFF);
  return s.designHeight > 0 ? width * height / s.designHeight : width;
}

int CentredText(int layer, int quad, int y, const char* text, uint32_t style) {
  // x 0 is the middle of the screen, which runs from -320 to 320, so half the width to the left
  // centres the text.
  return DrawText(layer, quad, -ScreenWidth(text, style) / 2, y, text, style);
}

const char* SongTitle(const SongRecord* song) {
  if (song == nullptr) return "";
  // The display title goes before the record's own. The answer is never null, so callers can
  // measure and draw it without a check.
  const char* title = GetSongDisplayTitle(song->id);
  if (title == nullptr) title = song->title;
  return title != nullptr ? title : "";
}

const char* Marker(int p) {
  return p == 0 ? "|" : "||";
}

// The player marker and a label after it.
int MarkedLabel(int layer, int quad, int p, int x, int y, const char* label, uint32_t style,
                int brightness) {
  quad = DrawTextBright(layer, quad, x, y, Marker(p), style, brightness);
  // Player 2's marker is one bar wider, hence the 10 pixels more.
  return DrawTextBright(layer, quad, x + 12 + 10 * p, y, label, style, brightness);
}

// Where "SCORE" follows "STAGE" and "TOTAL", from the column's left edge. Player 2's wider
// marker moves the label 10 pixels on, and the second word moves with it, or the two words run
// together.
int ScoreWordX(int p) {
  return 78 + 10 * p;
}

// A label row sliding in from the right and brightening; `a` is the row's own time.
struct Slide {
  int offset, brightness;
};
Slide RowSlide(int a) {
  // A negative time is a row whose turn has not come and counts as 0: 28 pixels to the right and
  // black. Time 16 gives an offset of 16 * 16 * 28 / 1024 = 7 and a brightness of 256 / 8 = 32.
  // From 32 on the row rests in its place at 128.
  if (a < 0) a = 0;
  if (a >= 32) return {0, 128};
  return {(32 - a) * (32 - a) * 28 >> 10, a * a >> 3};
}

bool AnyButton(int (*test)(int, uint32_t)) {
  // The test is passed in, so the same six buttons of both players can be asked for as held or as
  // newly pressed.
  constexpr uint32_t kMasks[] = {kButtonLeft,  kButtonDown,   kButtonUp,
                                 kButtonRight, kButtonSelect, kButtonStart};
  for (int p = 0; p < kPlayerCount; ++p) {
    for (uint32_t m : kMasks) {
      if (test(p, m) != 0) return true;
    }
  }
  return false;
}

// Grade brightness: a flash up to 159 and back, then normal.
int GradeBrightness(int t) {
  // Time 130 gives 0 and time 150 gives 80. Time 177 gives 188, which is folded back to 132, and
  // from 178 on it is 128. Earlier times give negative values, which DrawGradeBlock takes as not
  // yet visible.
  int g = 4 * t - 520;
  if (g >= 192) return 128;
  if (g >= 160) g = 320 - g;
  return g;
}

int Sparkles(int layer, int quad, const ImageDescriptor* d, int gradeClass, int g, int gx, int gy) {
  // Five sparkles for the best grade class, three for the second, none for the others. Later ones
  // are dimmer; taking off half the size z keeps each one centred on its point.
  const int count = gradeClass == 0 ? 5 : gradeClass == 1 ? 3 : 0;
  for (int k = 0; k < count; ++k) {
    int z, b, x, y;
    if (gradeClass == 0) {
      z = 32 - 3 * (k & 3) - k;
      b = g - 20 - 5 * k;
      x = gx + 98 - 4 * (k / 4) - 22 * k - z / 2;
      y = gy + 5 * (2 - k / 4) + 2 * (k + 9 * (k & 1)) - z / 2;
    } else {
      z = 32 - 6 * k;
      b = g - 20 - 10 * k;
      x = gx + 64 - 9 * (k & 2) - 56 * (k & 1) - z / 2;
      y = gy + 10 + 7 * (k / 2) + 8 * k - z / 2;
    }
    if (b <= 0) continue;
    // Twelve animation cells, one step every four flow frames, with each sparkle four cells ahead
    // of the one before. The cells lie ten to a row in the picture, so cells 10 and 11 start the
    // second row.
    const int cell = static_cast<int>(((sessionGlobals.flowFrame >> 2) + 4 * k) % 12);
    quad = Picture(layer, quad, d, kSparkleCell * (cell % 10),
                   kSparkleTop + kSparkleCell * (cell / 10), kSparkleCell, kSparkleCell, x, y, z, z,
                   std::min(b, 255), 1);
  }
  return quad;
}

int GradeImage(int layer, int quad, const ImageDescriptor* d, int gradeClass, int g, int x, int y) {
  // Three grades to a row: class 4 is column 1 of row 1, at u 106 and v 65. The brightness is cut
  // at 128, so the flash above that shows only in the sparkles.
  return Picture(layer, quad, d, kGradeW * (gradeClass % 3), kGradeTop + kGradeH * (gradeClass / 3),
                 kGradeW, kGradeH - 1, x, y, kGradeW, kGradeH, std::min(g, 128), -1);
}

// Rolling digits of `value` at `time`; true once settled.
bool RollDigits(int layer, int& quad, uint32_t value, int n, int time, int x, int y,
                uint32_t style) {
  // Nine entries, so n may be at most 9. The quad index goes back through the reference because
  // the return value tells whether the digits have settled.
  int32_t positions[9];
  const bool settled = ComputeDigitRollPositions(value, positions, n, time) != 0;
  quad = DrawRollingDigits(layer, quad, x, y, positions, n, 0, style);
  return settled;
}

// The tick: a digit's whole part changes within the next two time units.
bool DigitsStillTurning(uint32_t value, int n, int time) {
  int32_t now[9], later[9];
  ComputeDigitRollPositions(value, now, n, time);
  ComputeDigitRollPositions(value, later, n, time + 2);
  for (int i = 0; i < n; ++i) {
    // A digit spans 32 position steps, so the shift leaves the whole digit. The callers' time runs
    // two units a frame, which makes the later positions those of the next frame.
    if ((now[i] >> 5) != (later[i] >> 5)) return true;
  }
  return false;
}

void StartLayers() {
  SpriteLayerSetType(kRow0, kLayoutOwnerFilled);
  SpriteLayerSetType(kRow1, kLayoutOwnerFilled);
  SpriteLayerSetType(kRow2, kLayoutOwnerFilled);
}

// Layers count only when they are given their number of quads here, so the drawing functions also
// call this on their early ways out.
void ShowLayers(Quads& q) {
  constexpr int depths[3] = {kDepth0, kDepth1, kDepth2};
  for (int layer = 0; layer < 3; ++layer) {
    SpriteLayerSetClut(layer, 0, 0);
    SpriteLayerInvalidateColour(layer);
    SpriteLayerSetCount(layer, q[layer]);
    SpriteLayerSetDepth(layer, depths[layer]);
    SpriteLayerDraw(layer);
  }
}

// The modifier items after the chart name, each 7 pixels after the previous one.
int ModifierItems(int layer, int quad, int p, int x, int y) {
  const StageSettings& s = playerRecords[p].settings;
  // Null and empty texts take no room, so the names looked up below need no check of their own.
  // Each drawn item moves x on for the next.
  auto item = [&](const char* text) {
    if (text == nullptr || text[0] == '\0') return;
    quad = DrawText(layer, quad, x, y, text, kModifierStyle);
    x += ScreenWidth(text, kModifierStyle) + 7;
  };
  if ((s.modifiers & 0x34) == 0 && s.difficulty != kDifficultyBattle) item("FLAT");
  if ((s.modifiers & kModLittle) != 0) item("LITTLE");
  if (s.arrowRemap != 1) item(GetModifierName(s.arrowRemap, s.style == kStyleSixPanels ? 1 : 0));
  constexpr const char* kAppearance[4] = {nullptr, "HIDDEN", "SUDDEN", "STEALTH"};
  // The table has four entries, so the mask must not let through a value above 3.
  item(kAppearance[s.modifiers & kModAppearanceMask]);
  return quad;
}

int ModifierLine(int layer, int quad, int p, int x, int y, bool difficultyNameOnly) {
  const StageSettings& s = playerRecords[p].settings;
  if (s.style == kStyleNone || s.style == kStyleDoubleSecond) return quad;
  // Enough for the longest case: 12 characters, two quotes and the terminator make 15.
  char name[32];
  const char* text = GetDifficultyName(s.difficulty);
  if (!difficultyNameOnly) {
    if (sessionLinks.ChosenChartChoice(p) >= 4) {
      // The chart name between double quotes, without its trailing spaces.
      const char* chart = sessionLinks.ChosenChartName(p);
      // The name is read for at most 12 characters, so a field filled to its end without a
      // terminator is fine too.
      size_t n = chart != nullptr ? strnlen(chart, 12) : 0;
      while (n > 0 && chart[n - 1] == ' ') --n;
      name[0] = '"';
      std::memcpy(name + 1, chart, n);
      name[n + 1] = '"';
      name[n + 2] = '\0';
      text = name;
    } else if (playerRecords[0].settings.showUserChartName != 0) {
      text = GetEditListName(s.chartChoice);
    }
  }
  if (text == nullptr) text = "";
  quad = DrawText(layer, quad, x, y, text, kModifierStyle);
  return ModifierItems(layer, quad, p, x + ScreenWidth(text, kModifierStyle) + 7, y);
}

// The header, bands and panels shared by both screens up to frame 40.
struct Frame {
  // f is the screen frame. t is the time of the rolling part; it stays 0 until the caller sets it
  // after the frame 40 check.
  int f, t;
  Quads q;
};

// Slide-in of the title banner, the top band and the bottom band (or the event mode's way back).
void DrawBannerAndBands(Frame& fr, bool eventBack) {
  const ImageDescriptor* d = ResultsPicture();
  const int f = fr.f;
  // The slide takes 16 frames: 0 at frame 22 and the full 640 at frame 38.
  const int s = std::min(640, 40 * (f - 22));
  // The banner follows the bands: -620, off the left edge, at frame 38, -385 at frame 46 and its
  // place at -150 from frame 54 on.
  int b = std::min(-150, 470 * (f - 38) / 16 - 620);
  if (f > 55) b = -150;
  if (d != nullptr) {
    fr.q[kRow0] = DrawWideSprite(kRow0, fr.q[kRow0], d->x, d->y, b, -216, kBannerW, kBannerH,
                                 d->colourMode, d->clutX, d->clutY, 128, 128, 128, -1);
  }
  const ImageDescriptor* top = GetImageDescriptor(FindImageIndex("rslup_16"));
  if (top != nullptr) DrawImageTiledEx(0, kTopBandIndex, 128, -320, -240, 640, 52, 640 - s, 0, top);
  if (eventBack) {
    // This icon has to be in video memory by now, which is why PrepareResultsScreen uploads it
    // again.
    DrawButtonIcon(1, -128, 213, 128, 0, 0);
    DrawSchemeText("BACK TO MAIN MENU", -96, 217, -2, 0, 0);
  } else {
    // Ten tiles of 64 fill the 640 pixels. They start beyond the right edge at x 320 and end with
    // the first one at -320.
    for (int k = 0; k < 10; ++k) {
      fr.q[kRow1] = Picture(kRow1, fr.q[kRow1], d, kTileX, kTileY, kTileW, kTileH, 320 - s + 64 * k,
                            205, kTileW, kTileH, 128, -1);
    }
  }
}

// Count rows, combo and score rows of one player: labels, bands behind them and the digits.
struct CountColumn {
  int x;          // label column
  int digitsX;    // counts and combo
  int digits;     // 4 on the stage screen, 6 on the endless one
  int bandWidth;  // behind the digits
};

void DrawCountRows(Frame& fr, int p, int yo, const CountColumn& c, bool endless) {
  const PlayerRecord& r = playerRecords[p];
  const int t = fr.t;
  // The cap matches the number of digits drawn, 4 or 6, so that a larger value shows as all nines
  // instead of losing its leading digits.
  const uint32_t cap = endless ? 999999u : 9999u;
  for (int row = 0; row < 5; ++row) {
    const int y = yo - 121 + 22 * row;
    const Slide sl = RowSlide(t - 3 * row);
    fr.q[kRow1] = MarkedLabel(kRow1, fr.q[kRow1], p, c.x + sl.offset, y, kCountLabels[row],
                              kCountLabelStyle, sl.brightness);
    // A quad added later to a layer lies behind the earlier ones, so the black band goes in after
    // its label.
    fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], c.x + sl.offset, y, 128, 16, 0, 0, 0);
    if (t > 55) {
      // Raised to 0 before the cast, since a negative count would turn into a huge unsigned number
      // and show as the cap.
      const uint32_t v = std::min(static_cast<uint32_t>(std::max(r.counts[row], 0)), cap);
      RollDigits(kRow0, fr.q[kRow0], v, c.digits, 2 * t - 110 - 4 * row, c.digitsX, y, kDigitStyle);
      fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], c.digitsX, y, c.bandWidth, 16, 0, 0, 0);
    }
  }
  // MAX COMBO, blinking on a full combo once its digits have settled.
  const int y = yo - 11;
  const Slide sl = RowSlide(t - 15);
  const uint32_t combo = std::min(static_cast<uint32_t>(std::max(r.maxCombo, 0)), cap);
  bool settled = false;
  int32_t positions[9];
  // The 130 is the rows' 110 plus 4 * 5: the combo rolls as a sixth row after the five counts. Up
  // to time 55 the positions stay unset, and they are drawn only under the same condition below.
  if (t > 55) settled = ComputeDigitRollPositions(combo, positions, c.digits, 2 * t - 130) != 0;
  // Waiting for the digits keeps the blink from giving the full combo away while they still roll.
  const bool fullCombo = settled && r.maxCombo == r.judgedRows;
  // Bit 1 of the flow counter makes the blink two frames on and two frames off.
  const bool blinkOn = fullCombo && (sessionGlobals.flowFrame & 2) == 0;
  const uint32_t digitStyle =
      !fullCombo ? kDigitStyle : (blinkOn ? kFullComboDigitStyle : kFullComboOffDigitStyle);
  fr.q[kRow1] = MarkedLabel(kRow1, fr.q[kRow1], p, c.x + sl.offset, y, "MAX COMBO",
                            blinkOn ? kFullComboLabelStyle : kComboLabelStyle, sl.brightness);
  fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], c.x + sl.offset, y, 128, 16, 0, 0, 0);
  if (t > 55) {
    fr.q[kRow0] =
        DrawRollingDigits(kRow0, fr.q[kRow0], c.digitsX, y, positions, c.digits, 0, digitStyle);
    fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], c.digitsX, y, c.bandWidth, 16, 0, 0, 0);
  }
}

void DrawGradeBlock(Frame& fr, int gradeClass, int gx, int gy, bool sparklesNow) {
  const ImageDescriptor* d = ResultsPicture();
  const int g = GradeBrightness(fr.t);
  if (g <= 0) return;
  // The best class waits for the caller's word before it sparkles; the second class sparkles as
  // soon as its image is bright enough.
  if (gradeClass != 0 || sparklesNow) {
    fr.q[kRow0] = Sparkles(kRow0, fr.q[kRow0], d, gradeClass, g, gx, gy);
  }
  fr.q[kRow0] = GradeImage(kRow0, fr.q[kRow0], d, gradeClass, g, gx, gy);
  fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], gx - 8, gy - 6, 122, 52, 0, 0, 0);
}

// The layers emptied and the panel sounds; up to frame 21 only a black screen (false).
bool OpenFrame(Frame& fr) {
  StartLayers();
  // This stands before the black-screen check but sounds only in frames that draw more, 26 and 43.
  if (fr.f == 26 || fr.f == 43) sessionLinks.PlaySound(kSoundPanel);
  if (fr.f >= 22) return true;
  fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], -320, -240, 640, 480, 0, 0, 0);
  ShowLayers(fr.q);
  return false;
}

bool AnyRankingResult() {
  for (int p = 0; p < kPlayerCount; ++p) {
    if (HasRankingResult(p) != 0) return true;
  }
  return false;
}

// The player whose total score ticks: the other one does not play or trails (player 1 on a tie).
bool IsScoreLeader(int p) {
  const int o = p ^ 1;
  // A lone player leads whatever the scores are. With two players just one of them leads, so the
  // tick is not played twice in a frame.
  if (!IsPlaying(o)) return true;
  const uint32_t mine = playerRecords[p].displayedScore;
  const uint32_t other = playerRecords[o].displayedScore;
  return mine > other || (mine == other && p == 0);
}

}  // namespace

int ComputeDigitRollPositions(uint32_t value, int32_t* out, int n, int time) {
  bool settled = true;
  // Works from the last digit to the first, dividing value by 10 each time, so a value of 0 means
  // that only leading zeros are left. Lower digits run faster: of four digits in 1234 the last
  // settles at time 192 and the first at 768.
  for (int i = 0; i < n; ++i) {
    const int d = (n - i) * time;
    int target, r;
    if (value == 0) {
      // Leading zeros have no turn to make and settle quickly, at time 26.
      target = 0;
      r = 10 * time;
    } else {
      // One full turn of ten digits plus the digit itself, 32 steps each: a 7 aims at 17 * 32 =
      // 544.
      target = static_cast<int>(value % 10 + 10) * 32;
      r = (n < 7 ? d : d + time) / (n / 2 + 1 + (n > 6 ? 1 : 0));
    }
    if (r < 0) r = 0;
    if (r < 256) settled = false;
    if (r > 256) r = 256;
    // r runs from 0 to 256. At 0 the position is -32, one digit before the start; at 256 it is the
    // target, so the 7 ends at 544, which wraps to 224 = 7 * 32.
    int position = (r * (target + 32) - 8192) >> 8;
    if (position >= 320) position %= 320;
    // Keeps a zero within the number apart from a leading zero: the middle digit of 105 ends at 1,
    // the places before it at 0.
    if (position == 0 && value != 0) position = 1;
    out[n - 1 - i] = position;
    value /= 10;
  }
  return settled ? 1 : 0;
}

int AddResultRowBand(int layer, int quad, int width, int y, int large) {
  // A line below the row, brighter for the score rows, and then the black band of 18 lines that
  // ends right above it. At width 0 neither is drawn.
  if (large != 0) {
    quad = Rect(layer, quad, -320, y + 16, width, 1, 0, 25, 76);
  } else {
    quad = Rect(layer, quad, -320, y + 16, width, 1, 0, 12, 49);
  }
  return Rect(layer, quad, -320, y - 2, width, 18, 0, 0, 0);
}

// Four stages make a class: 4 is still the lowest class, 5 the next one and 17 the best.
int EndlessGradeClass(int n) {
  return n >= 17 ? 0 : n >= 13 ? 1 : n >= 9 ? 2 : n >= 5 ? 3 : 4;
}

int FormatRankingCodeLines(char buffer[kRankingCodeTextSize]) {
  // Clearing the whole buffer supplies the terminators, as the writing below stops one character
  // before its end.
  std::memset(buffer, 0, kRankingCodeTextSize);
  const char* code = nullptr;
  // Takes the code of the first playing player who has one. Without any code both lines stay
  // empty.
  for (int p = 0; p < kPlayerCount && code == nullptr; ++p) {
    if (IsPlaying(p)) code = sessionLinks.GetRankingCode(p);
  }
  if (code == nullptr) return 0;
  const size_t length = strnlen(code, kRankingCodeTextSize);
  // Groups of eight with two spaces between them; the first line holds four groups.
  auto line = [&](size_t from, size_t to, int at) {
    for (size_t i = from; i < to && at < kRankingCodeTextSize - 1; ++i) {
      if (i > from && (i - from) % 8 == 0) {
        buffer[at++] = ' ';
        if (at < kRankingCodeTextSize - 1) buffer[at++] = ' ';
      }
      if (at < kRankingCodeTextSize - 1) buffer[at++] = code[i];
    }
  };
  // 32 characters with three gaps of two make 38, so kRankingCodeSecondLine has to be above 38 or
  // the second line would run on from the first.
  line(0, std::min<size_t>(length, 32), 0);
  if (length > 32) line(32, length, kRankingCodeSecondLine);
  return 0;
}

int DrawBigScoreDigits(int layer, int quad, int x, int y) {
  const int16_t* total = sessionLinks.GetEndlessTotal();
  // The number of digits in use, counted from the highest nonzero group of four. Groups 345 and 12
  // mean 120345: group 1 gives 4 * 1 + 2 = 6. A total of 0 leaves it at 0.
  int length = 0;
  for (int g = 7; g >= 0 && length == 0; --g) {
    const int v = total[g];
    if (v != 0) length = 4 * g + (v >= 1000 ? 4 : v >= 100 ? 3 : v >= 10 ? 2 : 1);
  }
  constexpr int kPowers[4] = {1, 10, 100, 1000};
  for (int i = 31; i >= 0; --i) {
    if (i < length) {
      const int digit = total[i / 4] / kPowers[i % 4] % 10;
      quad = DrawNumber(layer, quad, x, y, digit, 1, '0', kDigitStyle);
    } else {
      // Places before the number are dim zeros, except that the last place is drawn in full, so a
      // total of 0 still shows one bright digit.
      quad = DrawNumber(layer, quad, x, y, 0, 1, '0', i == 0 ? kDigitStyle : kDimDigitStyle);
    }
    // Three pixels more after every third place from the right, which sets off the thousands
    // though the total is stored in fours.
    x += i % 3 == 0 ? 15 : 12;
  }
  return quad;
}

int DrawModifierLine(int layer, int quad, int player, int x, int y) {
  return ModifierLine(layer, quad, player & 1, x, y, false);
}

int DrawEndlessModifierLine(int layer, int quad, int player, int x, int y) {
  return ModifierLine(layer, quad, player & 1, x, y, true);
}

void PrepareResultsScreen() {
  if (playModeFlags.workout != 0) {
    sessionLinks.WorkoutScreenInit();
    return;
  }
  ResultsSettled = 0;
  ResultsSparkleTimer = 0;
  // In event mode the bottom band shows button icon 1, whose image went up at start-up: the
  // stage's pictures lie over its place now, so it goes up again to be the page found there.
  UploadButtonIconImage();
}

void CloseResultsScreen() {
  // The test has to be the same as in PrepareResultsScreen and DrawStageResults, so the workout
  // flag must not change while the results are up.
  if (playModeFlags.workout != 0) {
    sessionLinks.RestartWorkoutGoalCounters();
    return;
  }
  ResultsSettled = 0;
}

void DrawStageResults() {
  if (playModeFlags.workout != 0) {
    ResultsSettled = sessionLinks.WorkoutResultRun();
    return;
  }
  Frame fr{static_cast<int>(sessionGlobals.screenFrame), 0, {}};
  const int f = fr.f;
  const SessionGlobals& sg = sessionGlobals;
  const bool course = sg.course != 0;
  // In a course the titles so far take more room with each stage, so the rows below move down by 4
  // pixels a stage.
  const int yo = course ? 4 * sg.stageIndex : 0;
  const bool sixPanels = GetPlayVariantFlag() != 0;
  if (!OpenFrame(fr)) return;

  // Header: the song's title, or the course's titles so far.
  if (!course) {
    fr.q[kRow2] = CentredText(kRow2, fr.q[kRow2], -179, SongTitle(sg.songRecord), kSongTitleStyle);
  } else {
    for (int i = 0; i <= sg.stageIndex && i < kStageSlotCount; ++i) {
      // The spacing shrinks as titles are added: a single title stands at -176, three stand 16
      // apart at -180, -164 and -148.
      const int y = 2 * (10 - sg.stageIndex) * (i + 1) - 196;
      fr.q[kRow2] = CentredText(kRow2, fr.q[kRow2], y, SongTitle(GetStageSlot(i, 0, nullptr)),
                                kCourseTitleStyle);
    }
  }
  const bool ranking = AnyRankingResult();
  if (ranking) fr.q[kRow1] = CentredText(kRow1, fr.q[kRow1], 184, kRankingPagePath, kAddressStyle);

  for (int p = 0; p < kPlayerCount; ++p) {
    if (!IsPlaying(p)) continue;
    // Six-panel play uses one column in the middle; otherwise the players' columns start at -290
    // and 10.
    const int xp = sixPanels ? -140 : -290 + 300 * p;
    if (!course) fr.q[kRow1] = DrawModifierLine(kRow1, fr.q[kRow1], p, xp, -153);
    fr.q[kRow1] = MarkedLabel(kRow1, fr.q[kRow1], p, xp, yo - 137, "EVALUATION", kLabelStyle, 128);
    fr.q[kRow1] = MarkedLabel(kRow1, fr.q[kRow1], p, xp, yo + 65, "DANCE GRADE", kLabelStyle, 128);
    if (HasRankingResult(p) != 0) {
      fr.q[kRow1] = MarkedLabel(kRow1, fr.q[kRow1], p, xp, 137, "PASSWORD", kLabelStyle, 128);
    }
  }
  DrawBannerAndBands(fr, sg.eventMode != 0 && !course);
  if (f < 40) {
    ShowLayers(fr.q);
    return;
  }

  int t = std::max(0, f - 55);
  // Once settled, the time jumps far ahead: the digits get 2 * 900 - 110 = 1690, well past the 768
  // that the slowest of them needs, and the grade has its normal brightness. Waiting for 61 lets
  // the labels come to rest first, the last of which starts at 21 and takes 32.
  if (ResultsSettled != 0 && t > 61) t = 900;
  // Set after the jump above has been decided, so a button shows its effect in the next frame.
  // Holding is enough; no new press is needed.
  if (AnyButton(sessionLinks.ButtonHeld)) ResultsSettled = 1;
  fr.t = t;

  for (int p = 0; p < kPlayerCount; ++p) {
    if (!IsPlaying(p)) continue;
    const PlayerRecord& r = playerRecords[p];
    const int xp = sixPanels ? -140 : -290 + 300 * p;
    // A grade outside 1 to 8 counts as 8, so the lookup does not get a value out of range.
    const int gradeClass = GetGradeClass(r.grade >= 1 && r.grade <= 8 ? r.grade : 8, 0);
    DrawGradeBlock(fr, gradeClass, xp, yo + 85, ResultsSparkleTimer > 9);
    DrawCountRows(fr, p, yo, CountColumn{xp, xp + 222, 4, 48}, false);

    // Stage and total scores.
    const Slide stage = RowSlide(t - 18);
    fr.q[kRow1] = MarkedLabel(kRow1, fr.q[kRow1], p, xp + stage.offset, yo + 18, "STAGE",
                              kCountLabelStyle, stage.brightness);
    fr.q[kRow1] = DrawTextBright(kRow1, fr.q[kRow1], xp + stage.offset + ScoreWordX(p), yo + 18,
                                 "SCORE", kCountLabelStyle, stage.brightness);
    fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], xp + stage.offset, yo + 18, 180, 16, 0, 0, 0);
    const Slide total = RowSlide(t - 21);
    fr.q[kRow1] = MarkedLabel(kRow1, fr.q[kRow1], p, xp + total.offset, yo + 40, "TOTAL",
                              kCountLabelStyle, total.brightness);
    fr.q[kRow1] = DrawTextBright(kRow1, fr.q[kRow1], xp + total.offset + ScoreWordX(p), yo + 40,
                                 "SCORE", kCountLabelStyle, total.brightness);
    fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], xp + total.offset, yo + 40, 180, 16, 0, 0, 0);
    if (t > 55) {
      const int time = 2 * t - 110;
      RollDigits(kRow0, fr.q[kRow0], r.displayedScore - r.stageStartScore, 9, time, xp + 162,
                 yo + 18, kDigitStyle);
      fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], xp + 162, yo + 18, 108, 16, 0, 0, 0);
      const bool settled =
          RollDigits(kRow0, fr.q[kRow0], r.displayedScore, 9, time, xp + 162, yo + 40, kDigitStyle);
      fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], xp + 162, yo + 40, 108, 16, 0, 0, 0);
      if (!settled) {
        // The leader alone ticks, and only in frames after which one of the digits changes.
        if (IsScoreLeader(p) && DigitsStillTurning(r.displayedScore, 9, time)) {
          sessionLinks.PlaySound(kSoundTick);
        }
      } else {
        ResultsSettled = 1;
        // Counted for the main player alone, or two settled players would make it run twice as
        // fast.
        if (p == playModeFlags.mainPlayer && ResultsSparkleTimer < 16) ++ResultsSparkleTimer;
      }
    }
    if (!course && HasRankingResult(p) != 0) {
      const char* code = sessionLinks.GetRankingCode(p);
      // 17 zeroed characters, so the copy of at most 16 stays terminated.
      char first[17] = {};
      std::strncpy(first, code != nullptr ? code : "", 16);
      fr.q[kRow0] = DrawText(kRow0, fr.q[kRow0], xp + 18, 150, first, kCodeStyle);
      // The second part is drawn only when the code goes beyond 16 characters; otherwise code + 16
      // could point past its end.
      if (code != nullptr && strnlen(code, 17) > 16) {
        fr.q[kRow0] = DrawText(kRow0, fr.q[kRow0], xp + 18, 164, code + 16, kCodeStyle);
      }
    }
  }

  // The bands grow by 40 pixels a frame and are full at time 16. Up to frame 55 the width is 0 and
  // Rect leaves them out.
  const int w = std::min(640, 40 * t);
  // Six rows: the five counts and the combo, which stands at -121 + 22 * 5 = -11.
  for (int k = 0; k < 6; ++k) {
    fr.q[kRow1] = AddResultRowBand(kRow1, fr.q[kRow1], w, yo - 121 + 22 * k, 0);
  }
  fr.q[kRow1] = AddResultRowBand(kRow1, fr.q[kRow1], w, yo + 18, 1);
  fr.q[kRow1] = AddResultRowBand(kRow1, fr.q[kRow1], w, yo + 40, 1);
  fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], -320, yo + 79, w, 52, 0, 0, 0);
  for (int y : {134, 182, 200}) fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], -320, y, w, 1, 0, 25, 76);
  // The background of the whole panel comes last so that it lies behind everything else in this
  // layer.
  fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], -320, -188, w, 393, 0, 0, 22);
  ShowLayers(fr.q);
}

void StartEndlessResults() {
  EndlessResultsState = 0;
  sessionLinks.StartLoadJob(10, 0);
  // The text is copied here once, so the ranking codes have to be built before the endless results
  // start.
  FormatRankingCodeLines(EndlessRankingCodeText);
  UpdateEndlessBestRecord();
}

void ClearEndlessResultsState() {
  EndlessResultsState = 0;
}

int IsEndlessResultsDone() {
  return EndlessResultsState >= 2 ? 1 : 0;
}

void DrawEndlessResults() {
  Frame fr{static_cast<int>(sessionGlobals.screenFrame), 0, {}};
  const int f = fr.f;
  // Endless results belong to the main player alone, in a single column.
  const int p = playModeFlags.mainPlayer & 1;
  const bool course = sessionGlobals.course != 0;
  if (!OpenFrame(fr)) return;
  const bool ranking = HasRankingResult(p) != 0;
  if (!course) fr.q[kRow1] = DrawEndlessModifierLine(kRow1, fr.q[kRow1], p, -140, -153);
  fr.q[kRow1] = MarkedLabel(kRow1, fr.q[kRow1], p, -140, -137, "EVALUATION", kLabelStyle, 128);
  fr.q[kRow1] = MarkedLabel(kRow1, fr.q[kRow1], p, -140, 45, "DANCE GRADE", kLabelStyle, 128);
  fr.q[kRow1] = MarkedLabel(kRow1, fr.q[kRow1], p, -320, 128, "SCORE", kLabelStyle, 128);
  // The password and home-page labels stand in the score label's column, left of their texts.
  if (ranking)
    fr.q[kRow1] = MarkedLabel(kRow1, fr.q[kRow1], p, -320, 148, "PASSWORD", kLabelStyle, 128);
  fr.q[kRow1] = MarkedLabel(kRow1, fr.q[kRow1], p, -320, 184, "HOME PAGE", kLabelStyle, 128);
  DrawBannerAndBands(fr, false);
  if (f < 40) {
    ShowLayers(fr.q);
    return;
  }

  int t = std::max(0, f - 55);
  // The same jump as on the stage screen. Six digits need it too: their first one settles only at
  // time 1024.
  if (EndlessResultsState != 0 && t > 61) t = 900;
  // State 1 is checked before state 0, so one press can never do both steps: the first shows the
  // final digits, and a new Start in a later frame leaves.
  if (EndlessResultsState == 1) {
    bool start = false;
    for (int k = 0; k < kPlayerCount; ++k)
      start = start || sessionLinks.ButtonPressed(k, kButtonStart) != 0;
    if (start) EndlessResultsState = 2;
  } else if (EndlessResultsState == 0 && AnyButton(sessionLinks.ButtonPressed)) {
    EndlessResultsState = 1;
  }
  fr.t = t;

  const int stage = sessionLinks.GetEndlessStage();
  // No wait for the sparkle timer here: the best grade sparkles as soon as it is bright enough.
  DrawGradeBlock(fr, EndlessGradeClass(stage), -140, 65, true);
  DrawCountRows(fr, p, 0, CountColumn{-140, 58, 6, 72}, true);
  const Slide sl = RowSlide(t - 18);
  fr.q[kRow1] = MarkedLabel(kRow1, fr.q[kRow1], p, -140 + sl.offset, 18, "STAGE", kCountLabelStyle,
                            sl.brightness);
  fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], -140 + sl.offset, 18, 128, 16, 0, 0, 0);
  if (t > 55) {
    // The stage counts from 0 and is shown from 1, so class 0, from stage 17 on, goes with a shown
    // 18. The limits keep it within six digits.
    const uint32_t shown = static_cast<uint32_t>(std::min(std::max(stage + 1, 0), 999999));
    const bool settled = RollDigits(kRow0, fr.q[kRow0], shown, 6, 2 * t - 110, 58, 18, kDigitStyle);
    fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], 58, 18, 72, 16, 0, 0, 0);
    if (!settled && DigitsStillTurning(shown, 6, 2 * t - 110)) sessionLinks.PlaySound(kSoundTick);
  }
  fr.q[kRow0] = DrawBigScoreDigits(kRow0, fr.q[kRow0], -240, 130);
  if (ranking) {
    fr.q[kRow0] = DrawText(kRow0, fr.q[kRow0], -240, 148, EndlessRankingCodeText, kCodeStyle);
    fr.q[kRow0] = DrawText(kRow0, fr.q[kRow0], -240, 164,
                           EndlessRankingCodeText + kRankingCodeSecondLine, kCodeStyle);
  }
  fr.q[kRow1] = DrawText(kRow1, fr.q[kRow1], -240, 184, kRankingPagePath, kAddressStyle);

  const int w = std::min(640, 40 * t);
  for (int k = 0; k < 6; ++k)
    fr.q[kRow1] = AddResultRowBand(kRow1, fr.q[kRow1], w, -121 + 22 * k, 0);
  fr.q[kRow1] = AddResultRowBand(kRow1, fr.q[kRow1], w, 18, 1);
  fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], -320, 59, w, 52, 0, 0, 0);
  for (int y : {126, 182, 200}) fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], -320, y, w, 1, 0, 25, 76);
  fr.q[kRow1] = Rect(kRow1, fr.q[kRow1], -320, -188, w, 393, 0, 0, 22);
  ShowLayers(fr.q);
}

// Clears all that this screen keeps between frames, the code text included, which
// ClearEndlessResultsState leaves alone.
void ResetResultsScreen() {
  ResultsSettled = 0;
  ResultsSparkleTimer = 0;
  EndlessResultsState = 0;
  std::memset(EndlessRankingCodeText, 0, sizeof EndlessRankingCodeText);
}
