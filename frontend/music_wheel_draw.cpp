// Drawing of the group wheel and of the select-screen header it shares with the difficulty
// select. Everything goes straight into the ordering table except the texts, which use sprite
// layer 0 at depth 23.
#include <cstring>

#include "frontend/large_text.h"
#include "frontend/music_wheel.h"
#include "frontend/select_draw.h"
#include "frontend/select_sheet.h"
#include "gameplay/play/player_records.h"
#include "pc_psx/geometry.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"

namespace {

constexpr int kTextLayer = 0;
constexpr int kTextDepth = 23;
// The low four bits pick the entry of TextStyleTable and bits 16 to 23 hold the height, here 16;
// Text unpacks both.
constexpr uint32_t kTitleStyle = kStyleProportional | 0 | 16u << 16;
constexpr int kBackgroundX = 960;  // the wheel's full-screen background
constexpr int kPanelX = -286;
// With 4096 to a turn, 800 tilts the banners by about 70 degrees.
constexpr int kBannerTurn = 800;
constexpr int kHeaderRight = 300;  // where the song title and the stage text end

// The next free quad of the text layer. BeginText resets it, Text moves it on and EndText hands it
// over as the layer's count, so texts belong between those two calls.
int textQuad = 0;

uint32_t Clock() {
  return sessionGlobals.frameCounter.load(std::memory_order_relaxed);
}

int Pulse() {
  const int c = static_cast<int>(Clock());
  // A triangle wave of 32 frames: 128 up to 143, then 144 down to 129.
  return (c & 31) < 16 ? 128 + (c & 15) : 144 - (c & 15);
}

POLY_FT4* Piece(const PicturePiece& p, int x, int y, int w, int h, int row, int grey, int slot,
                bool additive = false, bool mirror = false) {
  return DrawSheetPiece(p, x, y, w, h, row, grey, slot, additive, mirror);
}
POLY_FT4* Piece(const PicturePiece& p, int x, int y, int row, int grey, int slot) {
  return Piece(p, x, y, p.w, p.h, row, grey, slot);
}

// The main player's rating word: double 1, six panels 2, else 0.
int RatingWord() {
  const uint8_t style = playerRecords[playModeFlags.mainPlayer & 1].settings.style;
  return style == kStyleDouble ? 1 : style == kStyleSixPanels ? 2 : 0;
}

void Text(int x, int y, const char* text, uint32_t style, int grey, bool rightAlign = false) {
  const TextStyle& s = TextStyleTable[style & 15];
  const int height = static_cast<int>((style >> 16) & 0xFF);
  // The width is scaled from the design height to the drawn one: 240 at design height 24 becomes
  // 160 at height 16. A design height of 0 skips the division and leaves x alone.
  if (rightAlign && s.designHeight > 0) x -= TextWidth(text, style) * height / s.designHeight;
  textQuad = DrawTextBright(kTextLayer, textQuad, x, y, text, style, grey);
}

// The song's title in two lines ending at x 300.
void DrawTitle(const SongRecord* song, int grey) {
  const int slot = song != nullptr ? FindSongIndexByRecord(song) : -1;
  char main[64], sub[64];
  if (SplitSongTitle(slot, main, sizeof main, sub, sizeof sub) < 0) return;
  Text(kHeaderRight, 165, main, kTitleStyle, grey, true);
  if (sub[0] != '\0') Text(kHeaderRight, 185, sub, kTitleStyle, grey, true);
}

const char* StageText() {
  static char text[24];
  // The first match wins, so workout and event mode hide the final stage text.
  if (playModeFlags.workout != 0) return "WORKOUT MODE";
  if (IsEventMode() != 0) return "EVENT MODE";
  if (IsFinalStage() != 0) return "FINAL STAGE";
  // At most 16 characters are copied and then terminated by hand, as strncpy does not end a longer
  // name. " STAGE" needs 7 bytes with its terminator, so 23 of the 24 are used at most.
  std::strncpy(text, GetStageName(sessionGlobals.stageIndex + 1), sizeof text - 8);
  text[sizeof text - 8] = '\0';
  std::strcat(text, " STAGE");
  return text;
}

void DrawBackground() {
  // The 256 x 240 picture is stretched over the whole 640 x 480 view. Slot 30 puts it behind the
  // panel's 19 and the carousel's 1 to 17.
  AddSpriteQuad(-320, -240, 640, 480, kBackgroundX, 0, kBackgroundX, 0, 0, 0, 256, 240, 128, 128,
                128, 30, 0);
}

void DrawBottomBar() {
  AddTile(-320, 152, 640, 88, 0, 0, 24, 128, static_cast<int32_t>(0x80000000u | 28));
}

// Ratings and medals of the three standard charts.
constexpr int kRatingRows[3] = {kRowBasic, kRowTrick, kRowManiac};
constexpr int kNumberRows[3] = {kRowPale, kRowBattle, kRowTrick};

void DrawMedal(int medal, int x, int y, int slot) {
  if (medal < 0 || medal >= kMedalCount) return;
  // A copy, because the shared piece must keep its own u. The medals stand 24 texels apart in the
  // sheet, so medal 2 lies 48 further on.
  PicturePiece m = kMedal0;
  m.u = static_cast<int16_t>(m.u + 24 * medal);
  Piece(m, x, y, kRowMedalFirst + medal, 128, slot);
  if (medal > 1) return;
  // A ring of sparkling stars turns round the two best medals, kept within four pixels of the
  // medal so that it stays clear of the next chart's rating.
  for (int k = 0; k < 4; ++k) {
    // The stars are a quarter turn apart and move 48 a frame, so a round takes about 85 frames.
    const int a = static_cast<int>(Clock() * 48 + 1024 * k) & 4095;
    const int sx = x + 6 + rcos(a) * 10 / 4096, sy = y + 6 + rsin(a) * 10 / 4096;
    // Climbs from 96 to 127 and drops back, each star 8 frames out of step with the next.
    const int grey = 96 + ((static_cast<int>(Clock()) + 8 * k) & 31);
    Piece(kStar, sx, sy, kStar.w, kStar.h, kRowMedalFirst, grey, slot, true);
  }
}

void DrawWheelRecords(int x, int y) {
  // The record keeps its grades in threes: 3 to 5 for style kind 2, 6 to 8 for kind 3 and 0 to 2
  // otherwise.
  const int base = GetStyleKind() == 2 ? 3 : GetStyleKind() == 3 ? 6 : 0;
  const SongRecord* song = sessionGlobals.songRecord;
  for (int d = 0; d < 3; ++d) {
    // Right after its chart's rating (foot icon, then digits 14 pixels each), so that the gap to
    // the next chart's foot icon tells which chart the medal belongs to.
    const int rating = song != nullptr ? GetSongFootRating(song, RatingWord(), d) : 0;
    // A negative rating counts as two characters because of its sign. With x 87, chart 1 rated 7
    // has its medal at 197, and rated 10 at 211.
    const int digits = rating >= 10 || rating < 0 ? 2 : 1;
    DrawMedal(MedalForGrade(musicWheelScreen.record.grade[base + d]),
              x + 76 * d + 18 + 14 * digits + 2, y, 1);
  }
}

// The group list rows with their labels, the head label and the cursor bar.
void DrawGroupPanel(const MusicWheelState& w) {
  const int rows = w.groupCount < 4 ? w.groupCount : 4;
  Piece(kPanelTop, kPanelX, -128, kRowPanel, 128, 19);
  for (int r = 0; r < 5; ++r) Piece(kPanelRow, kPanelX, -82 + 32 * r, kRowPanel, 128, 19);
  Piece(kPanelBottom, kPanelX, 78, kRowPanel, 128, 19);
  // One row more than there are groups, up to five, since RANDOM takes row 0 while firstVisible is
  // -1.
  for (int r = 0; r <= rows; ++r) {
    const int group = w.firstVisible + r;
    // Without RANDOM its row stays blank and the groups keep their places.
    if (group < 0 && !IsRandomOffered()) continue;
    if (group >= w.groupCount) break;
    DrawLargeText(GroupLabel(group), -216, 32 * r - 72, -2,
                  r == w.cursorRow ? kRowHighlight : kRowBasic, 17, 0, 128);
  }
  const char* head = GroupLabel(w.currentGroup);
  DrawLargeText(head, kPanelX + 118 - LargeTextAdvance(head, 1) / 2, -171, 1, kRowHighlight, 17, 0,
                128);
  const int y = 32 * w.cursorRow;
  const int grey = Pulse() - 48;
  // Four pieces side by side cover x -320 to 320. Slot 18 lies between the panel's 19 and the
  // labels' 17.
  Piece(kCursorBody, -320, y - 104, 256, 80, kRowCursor, grey, 18, true);
  Piece(kCursorBody, -64, y - 104, 256, 80, kRowCursor, grey, 18, true);
  Piece(kCursorEndA, 192, y - 112, 80, 88, kRowCursor, grey, 18, true);
  Piece(kCursorEndB, 272, y - 112, 48, 88, kRowCursor, grey, 18, true);
}

// One banner of the carousel: the quad turned about its centre.
void DrawCarouselBanner(int i, const SongRecord* song, int grey, const CarouselPlace& at) {
  const int hw = at.halfW, hh = at.halfH;
  const int vx = i < 4 ? 832 : 896;
  const bool builtIn = IsBaseGameSong(song);
  POLY_FT4* q =
      AddSpriteQuad(at.x - hw, at.y - hh, 2 * hw, 2 * hh, vx, 0, builtIn ? 512 : 0,
                    builtIn ? 256 : 0, 0, 60 * (i % 4), 128, 32, grey, grey, grey, at.depth + 1, 1);
  if (q == nullptr) return;
  // The upright quad's corners are replaced by turned ones, computed from the half sizes and not
  // from the quad itself. At 112 x 33, the corner 112 left and 33 up moves to about 6 left and 116
  // up of the centre.
  const int c = rcos(kBannerTurn), s = rsin(kBannerTurn);
  const int xs[4] = {-hw, hw, -hw, hw}, ys[4] = {-hh, -hh, hh, hh};
  int16_t* corners[4][2] = {{&q->x0, &q->y0}, {&q->x1, &q->y1}, {&q->x2, &q->y2}, {&q->x3, &q->y3}};
  for (int k = 0; k < 4; ++k) {
    *corners[k][0] = static_cast<int16_t>(at.x + (xs[k] * c - ys[k] * s) / 4096);
    *corners[k][1] = static_cast<int16_t>(at.y + (xs[k] * s + ys[k] * c) / 4096);
  }
}

void DrawCarousel(const MusicWheelState& w, const MusicWheelScreen& s) {
  if (w.currentGroup < 0 || w.currentGroup >= w.groupCount) return;
  const MusicGroup& g = w.groups[w.currentGroup];
  const int n = g.count;
  for (int i = 0; i < n; ++i) {
    const bool current = i == w.songIndex;
    // Relies on the order of the enum: FlyOut and everything after it. DecideStart still draws the
    // wheel as Browse does.
    const bool decided = s.phase >= WheelPhase::FlyOut;
    if (decided && s.phase != WheelPhase::FlyOut && !current) continue;
    // The chosen banner keeps its rest place while the offset carries the others away.
    const CarouselPlace at =
        PlaceOnCarousel(i, n, s.angle, decided && current ? -20 : s.offset, s.radiusX, s.radiusY);
    const int depth = at.depth;
    int grey = current ? Pulse() : 64 - depth;
    if (decided && current) {
      // The timer's lowest bit flips each frame, which blinks the banner between 192 and 128.
      grey = s.phase == WheelPhase::FlyOut ? 144 : (s.timer & 1) != 0 ? 192 : 128;
    }
    DrawCarouselBanner(i, FindSongByKey(g.keys[i]), grey, at);
  }
}

void DrawArrows(const MusicWheelState& w, const MusicWheelScreen& s) {
  const bool sliding = s.phase >= WheelPhase::SlideStart && s.phase <= WheelPhase::SlideIn;
  const bool turning = s.phase == WheelPhase::TurnStart || s.phase == WheelPhase::Turn;
  // The same test as in BrowseGroup, so the arrow shows only where up has an effect.
  const bool canGoUp = w.currentGroup > 0 || (w.currentGroup == 0 && IsRandomOffered());
  if (canGoUp) Piece(kArrowUp, -320, -128, kRowHighlight, sliding && s.slideUp ? 192 : 128, 0);
  if (w.currentGroup < w.groupCount - 1)
    Piece(kArrowDown, -320, 96, kRowHighlight, sliding && !s.slideUp ? 192 : 128, 0);
  if (w.currentGroup >= 0 && w.currentGroup < w.groupCount && w.groups[w.currentGroup].count > 1) {
    Piece(kArrowLeft, 8, 16, 48, 32, kRowHighlight, turning && s.turnLeft ? 192 : 128, 0);
    Piece(kArrowLeft, 152, 16, 48, 32, kRowHighlight, turning && !s.turnLeft ? 192 : 128, 0, false,
          true);
  }
}

bool HasSongToShow(const MusicWheelState& w) {
  // RANDOM counts as having a song, because BrowseRandom keeps setting one for the title.
  return w.currentGroup < 0 ||
         (w.currentGroup < w.groupCount && w.groups[w.currentGroup].count > 0);
}

void BeginText() {
  SpriteLayerSetType(kTextLayer, kLayoutOwnerFilled);
  textQuad = 0;
}
void EndText() {
  // Has to follow the last Text call, since quads added later would not be in the count.
  SpriteLayerSetCount(kTextLayer, textQuad);
  SpriteLayerSetDepth(kTextLayer, kTextDepth);
  SpriteLayerDraw(kTextLayer);
}

void DrawHeaderParts(int frame, const SongRecord* song, int titleGrey) {
  DrawBackground();
  DrawBottomBar();
  // DrawWheelScreen caps its frame at 902, so there the header stays however long the browsing
  // lasts.
  if (frame > 902) return;
  // The style name slides in from the left: -444 at frame 0, -222 at frame 8, at rest from frame
  // 12.
  const int styleX = frame * 444 / 16 - 444 < -124 ? frame * 444 / 16 - 444 : -124;
  const uint8_t style = playerRecords[playModeFlags.mainPlayer & 1].settings.style;
  DrawLargeText(GetStyleName(style), styleX, -228, 1, kRowHighlight, 17, 0, 128);
  // Right-aligned with the song title below, clear of the screen's edge.
  DrawLargeText(StageText(), kHeaderRight, -228, -2, kRowPale, 17, 1, 128);
  if (song != nullptr) {
    // The ratings come from the right, 384 away at frame 0 and in place from frame 16.
    const int slide = frame < 16 ? (16 - frame) * 24 : 0;
    DrawSongFootRatings(song, 87 + slide, 198, 128);
    DrawTitle(song, titleGrey);
  }
}

}  // namespace

CarouselPlace PlaceOnCarousel(int i, int n, int angle, int offset, int radiusX, int radiusY) {
  // For the current song at rest the first two terms cancel, which leaves 1152, a little past the
  // quarter turn of 1024 where the sine peaks. With radii 102 and 59 and offset -20 it stands at x
  // 101, y 37, depth 0.
  const int a = angle + (n > 0 ? i * 4096 / n : 0) + 1152;
  CarouselPlace p;
  p.x = 120 + radiusX * rcos(a) / 4096;
  p.y = offset + radiusY * rsin(a) / 4096;
  p.depth = (4096 - rsin(a)) / 512;
  // Depth runs from 0 to 16, so the half sizes shrink from 112 x 33 to 52 x 15 and do not reach
  // zero.
  p.halfW = (30 - p.depth) * 120 / 32;
  p.halfH = (30 - p.depth) * 36 / 32;
  return p;
}

void DrawSongFootRatings(const SongRecord* song, int x, int y, int grey) {
  if (song == nullptr) return;
  for (int d = 0; d < 3; ++d) {
    const int rating = GetSongFootRating(song, RatingWord(), d);
    Piece(kFootIcon, x + 76 * d, y, kRatingRows[d], grey, 17);
    // Holds three characters and the terminator; snprintf cuts a longer number instead of running
    // over.
    char digits[4];
    std::snprintf(digits, sizeof digits, "%d", rating);
    DrawLargeText(digits, x + 76 * d + 18, y + 4, -2, kNumberRows[d], 17, 0, grey);
  }
}

void DrawSelectHeader(int frame) {
  BeginText();
  // Reads settle without advancing it, which DrawWheelScreen does. Full grey comes at settle 11,
  // where 132 is capped to 128.
  const int grey = musicWheel->settle * 12 < 128 ? musicWheel->settle * 12 : 128;
  DrawHeaderParts(frame, sessionGlobals.songRecord, grey);
  EndText();
}

void DrawGroupHeadLabel() {
  const char* head = GroupHeadLabel(musicWheel->currentGroup);
  DrawLargeText(head, -LargeTextAdvance(head, 1) / 2, -171, 1, kRowHighlight, 17, 0, 128);
}

void DrawWheelScreen() {
  MusicWheelState& w = *musicWheel;
  const MusicWheelScreen& s = musicWheelScreen;
  if (s.phase == WheelPhase::Open) return;
  // Keeps the counter bounded without a new fade: 501 becomes 438 after the increment, far above
  // the 11 frames the fade needs.
  w.settle = w.settle > 500 ? w.settle - 64 : w.settle;
  w.settle += 1;
  BeginText();
  const int frame = static_cast<int>(sessionGlobals.screenFrame);
  // For a group emptied by the filter the header gets a null song, so the song chosen before it is
  // not shown there.
  const bool show = HasSongToShow(w);
  int titleGrey = w.settle * 12 < 128 ? w.settle * 12 : 128;
  if (w.currentGroup < 0 && w.cursorRow == 0) titleGrey = 128;
  DrawHeaderParts(frame < 902 ? frame : 902, show ? sessionGlobals.songRecord : nullptr, titleGrey);
  DrawGroupPanel(w);
  DrawCarousel(w, s);
  DrawArrows(w, s);
  // The record changes as soon as a turn is asked for, so the medals wait until timer 5, when
  // about 70 percent of the turn is done.
  const bool records = s.phase == WheelPhase::Browse ||
                       (s.phase == WheelPhase::Turn && s.timer >= 5) ||
                       (s.phase == WheelPhase::SlideIn && s.offset == -20);
  if (records && show && w.currentGroup >= 0 && playModeFlags.workout == 0)
    DrawWheelRecords(87, 198);  // each medal after its chart's rating, clear of the title
  EndText();
}
