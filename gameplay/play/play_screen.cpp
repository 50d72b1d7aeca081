/*
 * Draws the play scenes around the arrow field: stamps, song title, shutters, stage label, score,
 * danger display and background, plus a few full-screen layers for other screens. SetUpPlayScreen
 * must run before play, since it makes the white palette for flashing stamps and clears the score
 * rolls; DrawPlayScreen then runs once a frame and ClosePlayScreen releases the stage. Overlay
 * helpers take the next free quad index and return the one after their last quad, so they chain,
 * and an earlier quad lies in front of a later one. What appears follows from sessionGlobals,
 * playModeFlags and playerRecords, with timing taken from the scene's frame count or the song
 * position.
 */
#include "gameplay/play/play_screen.h"

#include <algorithm>
#include <cstring>

#include "gameplay/play/play_field.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/play_pictures.h"
#include "gameplay/play/play_utils.h"
#include "gameplay/play/player_records.h"
#include "gameplay/stage/bg_anim.h"
#include "pc_psx/geometry.h"
#include "practice/edit_catalogue.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/proportional_fonts.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/songs/song_record.h"

// Roll position of each score column by player, leftmost digit first, in 32nds of a digit: digit d
// rests at 32 * d, so values run from 0 to 319 and 7 rests at 224.
int32_t PlayScoreRolls[2][9];

namespace {

using namespace play_pictures;

constexpr int kBackLayer = 0;
constexpr int kBgTileLayer = 1;
constexpr int kOverlayLayer = 3;
constexpr int kBandLayer = 4;
constexpr int kOverlayDepth = 4;
// The background (entry 31) and the danger band (28) lie behind the dancers; the field, its
// overlays, the stamps and the shutters (entries 27 and nearer) in front of them.
constexpr int kFrontOf3DEntry = 27;
constexpr int kAttractDancerScene = 36;
constexpr int kStageIntroScene = 1;
constexpr int kLeadInScene = 2;
// Place of the white palette row in VRAM. SetUpPlayScreen writes 256 colours from here and
// PieceQuad reads them for flashes, so nothing else may be uploaded over that row during play.
constexpr int kFlashPaletteX = 320;
constexpr int kFlashPaletteY = 505;
constexpr uint32_t kScoreDigitStyle = 0x2100C0F;
constexpr uint32_t kDebugStyle = 0x00090800;
// Sounds of the stage end after a game over.
constexpr int kClosingBarsFrame = 120;

const ImageDescriptor* Gamen() {
  return GetImageDescriptor(FindImageIndex("GAMEN_25"));
}

int16_t Scene() {
  return sessionGlobals.scene;
}

// Records with either excluded style get no score frame and no share in the average life.
bool IsPlayingStyle(uint8_t style) {
  return style != kStyleNone && style != kStyleDoubleSecond;
}

bool SixPanelField() {
  return GetPlayVariantFlag() != 0 && Scene() != kAttractDancerScene;
}

// A piece of GAMEN_25 on the overlay layer, stretched to the rectangle; `flash` draws it
// through the white copy of the palette, added to what lies below.
int PieceQuad(int quad, const PicturePiece& piece, int x, int y, int w, int h, int grey,
              bool flash = false) {
  const ImageDescriptor* g = Gamen();
  // Without the picture the index comes back unchanged, so the layer gets no gap of unset quads.
  if (g == nullptr) return quad;
  SpriteQuadSetUV(kOverlayLayer, quad, g->x + piece.u, g->y + piece.v, piece.w, piece.h,
                  g->colourMode, flash ? 1 : -1);
  if (flash)
    SpriteQuadSetClut(kOverlayLayer, quad, kFlashPaletteX, kFlashPaletteY);
  else
    SpriteQuadSetClut(kOverlayLayer, quad, g->clutX, g->clutY);
  SpriteQuadSetColour(kOverlayLayer, quad, grey, grey, grey);
  // A negative w is allowed: the quad then reaches leftwards from x and shows the piece mirrored,
  // which DrawShutterBars uses for its right-hand bars.
  SpriteQuadSetRect(kOverlayLayer, quad, x, y, w, h);
  return quad + 1;
}

// A flat rectangle: the white patch tinted.
void PlainQuad(int layer, int quad, int x, int y, int w, int h, int r, int g, int b) {
  SpriteQuadSetUV(layer, quad, WhitePatch.x, WhitePatch.y, 8, 8, WhitePatch.colourMode, -1);
  SpriteQuadSetClut(layer, quad, WhitePatch.clutX, WhitePatch.clutY);
  SpriteQuadSetColour(layer, quad, r, g, b);
  SpriteQuadSetRect(layer, quad, x, y, w, h);
}

// A stamp centred at (0, y) at `scale` / 4096 of its size.
int StampQuad(int quad, int stamp, int y, int grey, int scale = 4096, bool flash = false) {
  const PicturePiece& p = kStamps[stamp];
  // The product is formed before the shift: a 196-wide stamp at scale 8192 becomes 196 * 8192 >>
  // 12 = 392.
  const int w = p.w * scale >> 12, h = p.h * scale >> 12;
  return PieceQuad(quad, p, -w / 2, y - h / 2, w, h, grey, flash);
}

// Fades in over the first 512 and out over the last 512 of (0, span); 0 outside it.
int SpanFade(int32_t at, int32_t span) {
  // The result is a brightness from 0 to 128. With a span of 2048, at = 256 gives 256 * 128 / 512
  // = 64, and everything from 512 to 1536 gives 128. The products are taken in 64 bits because a
  // song position times 128 could overflow an int32_t.
  if (at <= 0 || at >= span) return 0;
  return static_cast<int>(
      std::min<int64_t>({128, int64_t{at} * 128 / 512, int64_t{span - at} * 128 / 512}));
}

bool GoalsPending() {
  return playModeFlags.goalsPending != 0;
}

int LeadInStamps(int quad) {
  const int32_t dp = playerRecords[0].displayPosition;
  if (sessionGlobals.course == 0 && !GoalsPending()) {
    // Covers display positions from -4096 to 0; halving makes each 512-step fade last 1024 units,
    // so the stamp is at full strength from -3072 to -1024.
    const int b = SpanFade((dp + 4096) / 2, 2048);
    if (b > 0) quad = StampQuad(quad, kStampReady, -8, b);
  }
  // In a course this stamp belongs to the first stage only. It covers positions from -600 to 2472,
  // so it starts while the first stamp is still fading and lasts beyond position 0; that is why
  // SceneOverlay calls this function in the play scenes too.
  if (sessionGlobals.course == 0 || sessionGlobals.stageIndex == 0) {
    const int b = SpanFade((dp + 600) / 2, 1536);
    if (b > 0) quad = StampQuad(quad, kStampGo, -8, b);
  }
  return quad;
}

// Draws the score itself, between the bars and the stamps, so that the closing bars cover it.
// DrawStateOverlay leaves the score out in this scene for that reason.
int StageEndOverlay(int quad) {
  const int f = static_cast<int>(sessionGlobals.screenFrame);
  // A layer's first quads are drawn last: the closing bars go over everything.
  if (f >= kClosingBarsFrame) quad = DrawShutterBars(quad, 1, f - kClosingBarsFrame);
  quad = DrawScoreLines(quad);
  if (sessionGlobals.gameOver != 0) {
    // The sounds and the fade-out hang on exact frame numbers: each starts once as long as
    // screenFrame holds that value for one draw only.
    if (f == 24) playLinks.PlaySound(kSoundGameOver);
    if (f == 38) {
      playLinks.CdAudioFadeOut(15);
      playLinks.PlaySound(kSoundFailed);
    }
    // Two white echoes zoom in ahead of the stamp itself, three frames apart.
    for (int i = 0; i < 3; ++i) {
      // The echoes start at frames 40 and 43 and the lasting stamp at 46. Their lower quad indices
      // keep the echoes in front of it.
      const int age = f - (40 + 3 * i);
      if (age < 0) continue;
      // Shrinks from double size to normal in six frames: age 0 gives 8192, age 3 gives 6144, age
      // 6 and later 4096.
      const int scale = 4096 + std::max(0, 6 - age) * 2048 / 3;
      if (i < 2) {
        // An echo loses 16 a frame and is gone at age 8, shortly after reaching normal size.
        const int fade = 128 - 16 * age;
        if (fade > 0) quad = StampQuad(quad, kStampGameOver, -8, fade, scale, true);
      } else {
        quad = StampQuad(quad, kStampGameOver, -8, 128, scale);
      }
    }
  } else if (f >= 30) {
    // The clear stamp wiped in two lines a frame.
    const PicturePiece& p = kStamps[kStampClear];
    // Frame 30 shows 2 lines, and the 39-line stamp is complete at frame 49, where 2 * 20 = 40 is
    // cut to 39.
    const int lines = std::min<int>(p.h, 2 * (f - 30 + 1));
    const PicturePiece part = {p.u, p.v, p.w, static_cast<int16_t>(lines)};
    // Drawn at twice its size with the top edge fixed at -8 - 39 = -47, so the wipe grows
    // downwards and the finished stamp is centred on y = -8.
    quad = PieceQuad(quad, part, -p.w, -8 - p.h, 2 * p.w, 2 * lines, 128);
  }
  return quad;
}

// The song's colour class, a palette row of the text font: where the song comes from (a pack,
// an unlocked extra, the base game).
int SongColourRow(const SongRecord* song) {
  if (song == nullptr) return 0;
  // The pack test comes first, so a pack song that also has an unlock bit takes the pack's row.
  if (song->packSlot >= 0) return 13;
  if (song->unlockBit != 0) return 12;
  return 0;
}

// Text on the overlay layer in the 12-texel proportional font, which the play pictures leave in
// place (the packet fonts share their VRAM with the backgrounds during play).
uint32_t TitleStyle(int height, int row) {
  return 5u | kStyleProportional | static_cast<uint32_t>(height) << 16 |
         static_cast<uint32_t>(row & 15) << 24;
}

// The font's widths are those of its 12-texel design: scaled to the height drawn.
constexpr int kTitleDesignHeight = 12;
int TitleWidth(const char* text, int height) {
  // A text 120 texels wide in the design measures 120 * 20 / 12 = 200 at height 20. DrawText
  // places text by its left edge, so centring depends on this figure.
  return TextWidth(text, TitleStyle(height, 0)) * height / kTitleDesignHeight;
}

int CentredText(int quad, const char* text, int y, int height, int row, int brightness) {
  if (text[0] == '\0') return quad;
  // A text wider than 300 is reduced once to three quarters, from height 20 to 15 or from 14 to
  // 10, and its width is measured again below so that it stays centred.
  if (TitleWidth(text, height) > 300) height = height * 3 / 4;
  return DrawTextBright(kOverlayLayer, quad, -TitleWidth(text, height) / 2, y, text,
                        TitleStyle(height, row), brightness);
}

// Follows player 0's settings alone, and adds no quad when the option is off or the edit list has
// no name for the chosen chart.
int ChartNameLine(int quad) {
  const PlayerRecord& r = playerRecords[0];
  if (r.settings.showUserChartName == 0) return quad;
  const char* name = GetEditListName(r.settings.chartChoice);
  if (name == nullptr) return quad;
  return DrawText(kOverlayLayer, quad, GetPlayVariantFlag() != 0 ? -152 : -80, 70, name,
                  TitleStyle(12, 0));
}

// Layer 1: tiles of the danger picture, their source moving back and forth with the beat.
void DrawDangerTiles(int32_t position, int brightness) {
  const ImageDescriptor* d = GetImageDescriptor(FindImageIndex("DANGR_16"));
  if (d == nullptr) return;
  // A step is 64 position units and a full swing 32 steps, or 2048 units. The offset climbs from 0
  // to 60 over steps 0..15 and falls back over 16..31. The mask keeps the step in range for
  // negative positions before the song too.
  const int step = (position >> 6) & 31;
  const int offset = 4 * (step < 16 ? step : 31 - step);
  SpriteLayerSetType(kBgTileLayer, kLayoutOwnerFilled);
  SpriteLayerSetBlend(kBgTileLayer, -1);
  SpriteLayerSetDepth(kBgTileLayer, 31);
  // Twenty tiles cover 320 x 252 from the top left corner; the last row runs 12 lines past the
  // bottom because 63-line tiles do not divide 240.
  int q = 0;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 5; ++col, ++q) {
      SpriteQuadSetUV(kBgTileLayer, q, d->x + offset, d->y, 64, 63, d->colourMode, -1);
      SpriteQuadSetClut(kBgTileLayer, q, d->clutX, d->clutY);
      SpriteQuadSetColour(kBgTileLayer, q, brightness, brightness, brightness);
      SpriteQuadSetRect(kBgTileLayer, q, -160 + 64 * col, -120 + 63 * row, 64, 63);
    }
  }
  SpriteLayerSetCount(kBgTileLayer, q);
  SpriteLayerDraw(kBgTileLayer);
}

// Layer 4: a black strip with the pulsing danger band over it.
void DrawDangerBand(int brightness) {
  const ImageDescriptor* g = Gamen();
  if (g == nullptr) return;
  SpriteLayerSetType(kBandLayer, kLayoutOwnerFilled);
  SpriteLayerSetBlend(kBandLayer, -1);
  SpriteLayerSetDepth(kBandLayer, 28);
  int q = 0;
  for (const PicturePiece* half : {&kDangerBandTop, &kDangerBandBottom}) {
    SpriteQuadSetUV(kBandLayer, q, g->x + half->u, g->y + half->v, half->w, half->h, g->colourMode,
                    -1);
    SpriteQuadSetClut(kBandLayer, q, g->clutX, g->clutY);
    SpriteQuadSetColour(kBandLayer, q, brightness, brightness, brightness);
    SpriteQuadSetRect(kBandLayer, q, -160, half == &kDangerBandTop ? -16 : 0, 320, 16);
    ++q;
  }
  // Takes the last index so that it lies behind both halves. It is 38 lines high against their 32,
  // which leaves a black edge of 3 lines above and below.
  PlainQuad(kBandLayer, q++, -160, -19, 320, 38, 0, 0, 0);
  SpriteLayerSetCount(kBandLayer, q);
  SpriteLayerDraw(kBandLayer);
}

// Option 1 shows the danger display steadily. Option 2 blinks it over a cycle of 2048 position
// units, and the lower the life, the longer the lit part: level 69 is lit for 59 * 8 = 472 of 1024
// half-units, level 50 for 624. Other values show nothing.
bool DangerTest(int lifeLevel) {
  const int option = GetOptionByte(kOptDangerDisplay);
  if (option == 1) return true;
  if (option != 2) return false;
  const int32_t at = ((playerRecords[0].displayPosition + 128) / 2) & 1023;
  return at < (128 - lifeLevel) * 8;
}

void DrawBackground() {
  const int16_t s = Scene();
  const int level = PlayScreenLifeLevel();
  if (s != kSceneAttractPlay) GetControlState()->backgroundDim = 1;
  const PlayerRecord& p1 = playerRecords[0];
  if (IsDangerShown(level)) {
    // After a game over the picture stays at 128 up to frame 12 and then loses 3 a frame, reaching
    // 0 at frame 55.
    int t = 128;
    if (sessionGlobals.gameOver != 0)
      t = std::clamp(
          164 - 3 * static_cast<int>(std::min<uint32_t>(sessionGlobals.screenFrame, 1000)), 0, 128);
    const int32_t position = p1.displayPosition;
    if (DangerTest(level)) {
      // A full turn for rcos is 4096, so this runs from 0 to about 135 degrees in 2048 position
      // units. The band starts at brightness 127, sinks to about 20 and then jumps back, which
      // gives a flash at the start of each cycle.
      const int angle = ((position + 128) & 2047) * 3 / 4;
      DrawDangerBand(t * (64 + 63 * rcos(angle) / 4096) / 128);
    }
    DrawDangerTiles(position + 128, t * 102 / 128);
    return;
  }
  // The music time doubles as brightness: the background comes up from black as the song starts
  // and stops at 94, or at 56 for battle charts.
  int fade = std::clamp(p1.musicTime, 0, 94);
  // The mask keeps the index inside the two player records whatever mainPlayer holds.
  if (playerRecords[playModeFlags.mainPlayer & 1].settings.difficulty == kDifficultyBattle)
    fade = fade * 60 / 100;
  UpdateBgAnim(p1.chartPosition + 128, fade);
}

int SceneOverlay(int quad) {
  const int16_t s = Scene();
  // The cap keeps the unsigned frame count positive as an int and leaves room for the products
  // formed from it, such as 24 * f in DrawShutterBars.
  const int f = static_cast<int>(std::min<uint32_t>(sessionGlobals.screenFrame, 100000));
  switch (s) {
    case kStageIntroScene:
      quad = DrawSongTitle(quad, 128);
      break;
    case kLeadInScene:
      quad = DrawShutterBars(quad, 2, f);
      if (sessionGlobals.course != 0 || GoalsPending()) {
        const int32_t dp = playerRecords[0].displayPosition;
        // Full up to position -1624 and gone at -600, exactly where the second lead-in stamp
        // begins, so title and stamp never overlap.
        quad = DrawSongTitle(quad, std::clamp((-600 - dp) / 8, 0, 128));
      }
      quad = LeadInStamps(quad);
      break;
    case kScenePlay:
    case kSceneChallenge:
      quad = LeadInStamps(quad);
      break;
    case kSceneTraining:
      break;
    case kSceneStageEnd:
      quad = StageEndOverlay(quad);
      break;
    case kSceneNextEndless:
      // Full for the first 16 frames, then down by 4.5 a frame to 0 at frame 45.
      quad = DrawSongTitle(quad, std::clamp(128 + (16 - f) * 9 / 2, 0, 128));
      break;
    case kSceneAttractPlay:
      // Bit 4 of the frame count toggles every 16 frames: the text is off for frames 0..15 and on
      // for 16..31.
      if ((sessionGlobals.screenFrame & 16) != 0)
        quad = DrawText(kOverlayLayer, quad, -36, -8, "GAME OVER", TitleStyle(12, 0));
      break;
    case kSceneEndlessLoad:
    case kSceneLesson:
    case kSceneEditTestPlay:
      break;
    default:
      DebugPrint(-40, -102, "unexpected play disp", kDebugStyle);
      break;
  }
  return quad;
}

void DrawStateOverlay() {
  SpriteLayerSetType(kOverlayLayer, kLayoutOwnerFilled);
  SpriteLayerSetBlend(kOverlayLayer, -1);
  SpriteLayerSetDepth(kOverlayLayer, kOverlayDepth);
  const int16_t s = Scene();
  // The scene's own pieces take the lowest indices and therefore lie in front of the label, chart
  // name and score added after them. The count set at the end must be the last index returned, or
  // stale quads would be drawn or new ones dropped.
  int quad = SceneOverlay(0);
  quad = DrawStageLabel(quad);
  if (s != kSceneAttractPlay) {
    if (s != kSceneEndlessLoad) quad = ChartNameLine(quad);
    if (s != kSceneStageEnd) quad = DrawScoreLines(quad);
  }
  SpriteLayerSetCount(kOverlayLayer, quad);
  SpriteLayerDraw(kOverlayLayer);
}

}  // namespace

// Cuts at the first opening bracket and ends the subtitle at the last closing one, so "Abc (x)
// (y)" gives "Abc" and "(x) (y)". Without a closing bracket the subtitle runs to the end. Both
// buffers must hold `size` bytes; longer parts are cut to size - 1 and terminated, and a null
// input leaves both empty.
void SplitSongTitle(const char* full, char* title, char* subtitle, int size) {
  if (size <= 0) return;
  title[0] = subtitle[0] = '\0';
  if (full == nullptr) return;
  const char* open = std::strchr(full, '(');
  const char* titleEnd = open != nullptr ? open : full + std::strlen(full);
  auto copyTrimmed = [size](const char* from, const char* to, char* out) {
    while (from < to && *from == ' ') ++from;
    while (to > from && to[-1] == ' ') --to;
    const size_t n =
        std::min<size_t>(static_cast<size_t>(to - from), static_cast<size_t>(size - 1));
    std::memcpy(out, from, n);
    out[n] = '\0';
  };
  copyTrimmed(full, titleEnd, title);
  if (open == nullptr) return;
  const char* close = std::strrchr(open, ')');
  copyTrimmed(open, close != nullptr ? close + 1 : open + std::strlen(open), subtitle);
}

int DrawSongTitle(int quad, int brightness) {
  const SongRecord* song = sessionGlobals.songRecord;
  if (song == nullptr || song->title == nullptr || brightness <= 0) return quad;
  char title[64], subtitle[64];
  SplitSongTitle(song->title, title, subtitle, sizeof title);
  const int row = SongColourRow(song);
  // A title alone spans y -10 to 10, centred on the screen. With a subtitle it moves up to -22 and
  // the subtitle starts at 2. An empty subtitle adds no quad, since CentredText returns at once.
  quad = CentredText(quad, title, subtitle[0] != '\0' ? -22 : -10, 20, row, brightness);
  return CentredText(quad, subtitle, 2, 14, row, brightness);
}

// Kind 1 closes the bars and any other kind opens them. `frame` counts from the start of the
// movement, not of the scene.
int DrawShutterBars(int quad, int kind, int frame) {
  const ImageDescriptor* g = Gamen();
  if (g == nullptr) return quad;
  constexpr int kRows = 15;
  constexpr int kSpeed = 24;
  for (int row = 0; row < kRows; ++row) {
    // Closing runs from the middle rows out; opening at the lead-in from the top down.
    const int lag = kind == 2 ? 12 * row : 12 * std::abs(row - kRows / 2);
    // A bar pair moves 24 a frame after its row's lag. Closing, the middle row is done at frame 16
    // and the outer rows, with lag 84, at frame 20; opening, the last row, with lag 168, is clear
    // at frame 23.
    const int moved = std::clamp(frame * kSpeed - lag, 0, 384);
    const int width = kind == 1 ? moved : 384 - moved;
    // Fully closed, half is 192 although half the screen is 160: the extra 32 is the leading
    // cell's width, so the black parts meet in the middle and the two cells cross over there.
    const int half = width / 2;
    if (half <= 0) continue;
    const int y = -120 + 16 * row;
    // Each bar: black from its screen edge, the bar cell at its leading edge.
    const int fill = std::max(0, half - kShutterBar.w);
    if (fill > 0) {
      PlainQuad(kOverlayLayer, quad++, -160, y, fill, 16, 0, 0, 0);
      PlainQuad(kOverlayLayer, quad++, 160 - fill, y, fill, 16, 0, 0, 0);
    }
    // A bar narrower than its cell shows only the cell's right-hand part: at half = 20 the source
    // starts 12 texels in and the bar still begins at the screen edge.
    const int cell = std::min<int>(half, kShutterBar.w);
    const PicturePiece lead = {static_cast<int16_t>(kShutterBar.u + kShutterBar.w - cell),
                               kShutterBar.v, static_cast<int16_t>(cell), kShutterBar.h};
    quad = PieceQuad(quad, lead, -160 + half - cell, y, cell, 16, 128);
    const PicturePiece mirrored = {static_cast<int16_t>(kShutterBar.u + kShutterBar.w - cell),
                                   kShutterBar.v, static_cast<int16_t>(cell), kShutterBar.h};
    // x is the cell's right edge and the width is negative, which turns the same source round for
    // the bar from the right.
    quad = PieceQuad(quad, mirrored, 160 - half + cell, y, -cell, 16, 128);
  }
  return quad;
}

int DrawStageLabel(int quad) {
  const int16_t s = Scene();
  const int x = SixPanelField() ? 62 : 0;
  // Endless and workout modes draw their readouts through the links with their own ordering index,
  // so no overlay quad is used and the index returns as it came.
  if (playModeFlags.endless != 0) {
    playLinks.DrawEndlessStageLabel(x, -109, 5);
    return quad;
  }
  if (playModeFlags.workout != 0) {
    const int option = GetOptionByte(kOptTimeStageDisplay);
    if (option == 1) playLinks.DrawWorkoutPlayTime();
    if (option == 2) playLinks.DrawStageOrdinal(x, -113, 5);
    return quad;
  }
  if (s == kSceneTraining) return quad;
  int label;
  if (s == kSceneAttractPlay) {
    label = kLabelDemo;
  } else {
    if (sessionGlobals.course == 0 && sessionGlobals.eventMode != 0) return quad;
    const int stage = sessionGlobals.stageIndex;
    // Stages still to come after those used or lost. With 3 stages, no bonus, 2 used and none
    // lost, 1 is left and the numbered label shows; with 3 used, nothing is left and the final
    // label takes over, whatever the stage index.
    const int left = sessionGlobals.numStages + sessionGlobals.bonusStages -
                     sessionGlobals.usedStages - sessionGlobals.lostStages;
    const bool lastOfCourse = sessionGlobals.course != 0 && stage + 2 >= sessionGlobals.course;
    if (lastOfCourse || left <= 0)
      label = kLabelFinalStage;
    else
      label = stage >= 0 && stage < 5 ? kLabelFirstStage + stage : kLabelExtraStage;
  }
  return PieceQuad(quad, StageLabelPiece(label), x - kLabelWidth / 2, -119, kLabelWidth,
                   kLabelHeight, 128);
}

int DrawScoreLines(int quad) {
  if (playModeFlags.endless != 0) return playLinks.DrawEndlessScore(kOverlayLayer, quad);
  if (playModeFlags.workout != 0) {
    if (GetOptionByte(kOptCalorieDisplay) != 0) playLinks.DrawWorkoutCalories();
    return quad;
  }
  constexpr int kColumns = 9;
  for (int p = 0; p < kPlayerCount; ++p) {
    const PlayerRecord& r = playerRecords[p];
    if (!IsPlayingStyle(r.settings.style)) continue;
    // Player 0's frame spans x -148 to -32 and player 1's 28 to 144.
    const int base = 176 * p;
    // The frame: caps, a stretched middle, a dark band behind the digits.
    quad = PieceQuad(quad, kScoreLeftCap, base - 148, 84, 4, 22, 128);
    quad = PieceQuad(quad, kScoreRightCap, base + 12 * kColumns - 144, 84, 4, 22, 128);
    quad = PieceQuad(quad, kScoreMiddle, base - 144, 84, 12 * kColumns, 22, 128);
    const int band = quad;
    quad = PieceQuad(quad, kScoreBand, base - 144, 86, 12 * kColumns, 18, 128);
    // PieceQuad has set the band up without blending, so its source is set again with blend mode
    // 2, which subtracts from what lies behind and makes the band dark. `band` is valid only if
    // PieceQuad really took a quad, hence the test for the picture.
    if (const ImageDescriptor* g = Gamen(); g != nullptr) {
      SpriteQuadSetUV(kOverlayLayer, band, g->x + kScoreBand.u, g->y + kScoreBand.v, kScoreBand.w,
                      kScoreBand.h, g->colourMode, 2);
    }
    // Each column rolls forwards a quarter digit a frame until it shows its digit.
    uint32_t value = r.score - r.stageStartScore;
    // Works from the units column leftwards, taking one decimal digit off the value each time;
    // digits beyond the ninth are not shown.
    for (int i = kColumns - 1; i >= 0; --i) {
      int32_t& roll = PlayScoreRolls[p][i];
      // The step of 8 divides 32, so a column lands exactly on its digit and stops; a step that
      // did not could roll past it forever. Rolling is forwards only: 9 to 0 goes from 288 over
      // the wrap at 320 in 4 frames, 1 to 0 takes 36.
      if (roll != static_cast<int32_t>(value % 10) * 32) roll = (roll + 8) % 320;
      value /= 10;
    }
    quad = DrawRollingDigits(kOverlayLayer, quad, base - 144, 87, PlayScoreRolls[p], kColumns, 1,
                             kScoreDigitStyle);
  }
  return quad;
}

// Half the average life of the playing records, held between 50 and 128: lives of 100 and 200 give
// 75. With nobody playing it returns the full 128, which also avoids dividing by zero.
int PlayScreenLifeLevel() {
  int sum = 0, n = 0;
  for (const PlayerRecord& r : playerRecords) {
    if (!IsPlayingStyle(r.settings.style)) continue;
    sum += r.life;
    ++n;
  }
  if (n == 0) return 128;
  return std::clamp(sum / n / 2, 50, 128);
}

// During play the level must be under 70, an average life below 140, and the blink must be in its
// lit part. At the stage end the game-over flag decides instead. Endless mode skips the checks of
// game-over option, event mode and attract scene.
bool IsDangerShown(int lifeLevel) {
  if (GetOptionByte(kOptDangerDisplay) == 0) return false;
  const int16_t s = Scene();
  const bool low =
      s == kSceneStageEnd ? sessionGlobals.gameOver != 0 : lifeLevel < 70 && DangerTest(lifeLevel);
  if (playModeFlags.endless != 0) return low;
  return playLinks.IsOverDuringSongOn() == 1 && sessionGlobals.eventMode == 0 &&
         s != kSceneAttractPlay && low;
}

void ResetPlayScreen() {
  std::memset(PlayScoreRolls, 0, sizeof PlayScoreRolls);
}

void SetUpPlayScreen() {
  InitPlayFieldGraphics();
  playLinks.SetUpDanceStage();
  if (const ImageDescriptor* g = Gamen(); g != nullptr) {
    // Copies the one-row palette of the play picture in white to the place PieceQuad uses for
    // flashes. If the picture is absent this is skipped, and PieceQuad then draws nothing either.
    const RECT source = {g->clutX, g->clutY, 256, 1};
    const RECT white = {kFlashPaletteX, kFlashPaletteY, 256, 1};
    MakeWhitePalette(&source, &white);
  }
  ResetPlayScreen();
}

void DrawPlayScreen() {
  const int16_t s = Scene();
  if (s != kSceneLesson && s != kSceneEditTestPlay) DrawStateOverlay();
  const bool practice = IsPracticeScene() != 0;
  // The closing bars start at frame 120 and have shut by 140, so from 150 the field and the
  // dancers are hidden and need no drawing.
  if (!(s == kSceneStageEnd && sessionGlobals.screenFrame >= 150)) {
    DrawPlayField();
    // The two attract scenes show the dancers whatever the character option says; practice scenes
    // show neither dancers nor background.
    if (!practice && (s == kSceneAttractPlay || s == kAttractDancerScene ||
                      GetOptionByte(kOptCharacterDisplay) != 0))
      playLinks.UpdateDanceStage();
  }
  if (!practice) DrawBackground();
  AddFrontOf3DMarker(kFrontOf3DEntry);
}

void ClosePlayScreen() {
  playLinks.CloseDanceStage();
}

void DrawScreenFrameLayer() {
  // Modes above 15 use a screen of twice the width and height, so the black rectangle doubles with
  // them.
  const bool wide = vramUploadQueue.displayMode > 15;
  SpriteLayerSetType(kBackLayer, kLayoutOwnerFilled);
  SpriteLayerSetBlend(kBackLayer, -1);
  SpriteLayerSetDepth(kBackLayer, 10);
  PlainQuad(kBackLayer, 0, wide ? -320 : -160, wide ? -240 : -120, wide ? 640 : 320,
            wide ? 480 : 240, 0, 0, 0);
  SpriteLayerSetCount(kBackLayer, 1);
  SpriteLayerDraw(kBackLayer);
}

void DrawResultsHeaderBar() {
  const int f = static_cast<int>(std::min<uint32_t>(sessionGlobals.screenFrame, 100000));
  // Dark until frame 20, then up by 6 a frame to 128 at frame 42. From frame 81 it falls by 5 a
  // frame, starting at 123, and reaches 0 at frame 106.
  const int grey = std::clamp(f <= 80 ? 6 * (f - 20) : 428 - 5 * (f - 20), 0, 128);
  SpriteLayerSetType(kOverlayLayer, kLayoutOwnerFilled);
  SpriteLayerSetBlend(kOverlayLayer, -1);
  SpriteLayerSetDepth(kOverlayLayer, 21);
  int quad = PieceQuad(0, kHeaderBar, -kHeaderBar.w / 2, -112, kHeaderBar.w, kHeaderBar.h, grey);
  // Comes after the bar and so lies behind it; 640 x 480 covers the screen in both display sizes.
  PlainQuad(kOverlayLayer, quad++, -320, -240, 640, 480, 0, 0, 0);
  SpriteLayerSetCount(kOverlayLayer, quad);
  SpriteLayerDraw(kOverlayLayer);
}

// Sets the clear colour of one drawing environment, the one picked by the buffer bit, so both
// buffers change only if this is called on successive frames. Levels up to 128 give black; above
// that the grey rises by 2 a level, to 254 at 255.
void SetScreenBrightness(int level) {
  level = std::clamp(level, 0, 255);
  const MainState* ms = GetMainState();
  DRAWENV& env = DrawEnvironments[ms != nullptr ? ms->bufferByte & 1 : 0];
  const auto grey = static_cast<uint8_t>(std::max(0, level - 128) * 2);
  env.r0 = env.g0 = env.b0 = grey;
}

void DrawTiledBackground(int layer, int depth, int brightness, int xOffset, int yOffset,
                         const char* imageName) {
  const ImageDescriptor* d = GetImageDescriptor(FindImageIndex(imageName));
  // The layer test protects the capacity lookup below, and the size test keeps the remainders from
  // dividing by zero.
  if (d == nullptr || layer < 0 || layer >= kSpriteLayerCount || d->w <= 0 || d->h <= 0) return;
  const MainState* ms = GetMainState();
  const int screenW = ms != nullptr && ms->screenWidth > 0 ? ms->screenWidth : 320;
  const int screenH = ms != nullptr && ms->screenHeight > 0 ? ms->screenHeight : 240;
  const int tw = std::min<int>(64, d->w), th = std::min<int>({64, d->h, 240});
  // The second remainder brings negative offsets into range, as % keeps the sign in C++: with
  // 64-wide tiles -10 becomes 54.
  const int ox = ((xOffset % tw) + tw) % tw, oy = ((yOffset % th) + th) % th;
  SpriteLayerSetType(layer, kLayoutOwnerFilled);
  SpriteLayerSetBlend(layer, -1);
  SpriteLayerSetDepth(layer, depth);
  // Starting up to a tile outside the screen can cost an extra row and column: 320 x 240 with
  // 64-texel tiles needs 20 quads unscrolled and up to 30 scrolled. Once the layer is full the
  // remaining tiles, at the lower right, are left out.
  const int capacity = kSpriteLayerCapacity[layer];
  int q = 0;
  for (int y = -screenH / 2 - oy; y < screenH / 2 && q < capacity; y += th) {
    for (int x = -screenW / 2 - ox; x < screenW / 2 && q < capacity; x += tw, ++q) {
      SpriteQuadSetUV(layer, q, d->x, d->y, tw, th, d->colourMode, -1);
      SpriteQuadSetClut(layer, q, d->clutX, d->clutY);
      SpriteQuadSetColour(layer, q, brightness, brightness, brightness);
      SpriteQuadSetRect(layer, q, x, y, tw, th);
    }
  }
  SpriteLayerSetCount(layer, q);
  SpriteLayerDraw(layer);
}
