// One frame of the sorted-list music select: the wheel of large banners turned with left and
// right, the previews, the 900-frame countdown and the decision; and its drawing.
#include "frontend/music_select_screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/music_select_list.h"
#include "frontend/music_wheel.h"
#include "frontend/select_draw.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/play_screen.h"
#include "gameplay/play/player_records.h"
#include "pc_psx/geometry.h"
#include "pc_psx/sound_effects.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/draw/texture_sets.h"
#include "runtime/game_ids.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"

// Runs the select screen one frame per call, with sessionGlobals.screenFrame as both countdown and
// animation timeline: setting it back holds the clock, and setting it to 900 ends the choice.
// RunMusicSelect draws first, from the state the previous call left in the caller's
// MusicSelectList, then pages the banner window, turns the wheel, reads the players and starts
// previews. The drawers append quads to three sprite layers whose running counts are shared, so
// BeginLayers has to come before them and DrawLayers after the last. The wheel's position is an
// angle with 4096 units to a turn, and the cursor is derived from it while it moves.
MusicSelectScreen musicSelectScreen;

namespace {

constexpr int kTextLayer = 0;
constexpr int kSideLayer = 1;
constexpr int kWheelLayer = 2;
constexpr int kLayerDepths[3] = {23, 28, 30};
constexpr int kTimeLimit = 900;
constexpr int kLeaveFrame = 944;
constexpr int kSpecialLeaveFrame = 964;

// The low four bits pick the TextStyleTable entry and bits 16 to 23 give the drawn height, which
// is how TextQuad reads them; this one draws 16 high.
constexpr uint32_t kTitleStyle = kStyleProportional | 0 | 16u << 16;
constexpr uint32_t kHeaderStyle = kStyleProportional | 5 | 12u << 16;
constexpr uint32_t kNumberStyle = 4 | 11u << 8 | 13u << 16;

// The next free quad of each layer, which is also the count DrawLayers submits. A drawer that
// returns a new index must have it stored back here, or the next drawer overwrites its quads.
int quads[3];

uint32_t Clock() {
  return sessionGlobals.frameCounter.load(std::memory_order_relaxed);
}
int Frame() {
  return static_cast<int>(sessionGlobals.screenFrame);
}

MusicSelectList* AsList(void* list) {
  return static_cast<MusicSelectList*>(list);
}

// Group 8, the ranking group in the tests, shows one rating row instead of three numbers and
// leaves at frame 964 instead of 944.
bool SpecialList() {
  return sessionGlobals.musicSelectByte == 8;
}

// The division truncates, so ten songs give 409 and ten steps fall 6 units short of a turn.
// Targets are therefore recomputed from an index rather than summed from steps. An empty list
// yields a full turn, which avoids dividing by zero.
int Step(const MusicSelectList* l) {
  return l->count > 0 ? 4096 / l->count : 4096;
}

// The rating word of the main player's style: double 1, six panels 2, else 0.
int RatingWord() {
  const uint8_t style = playerRecords[playModeFlags.mainPlayer & 1].settings.style;
  return style == kStyleDouble ? 1 : style == kStyleSixPanels ? 2 : 0;
}

// k with (window top + k) mod count = index, or -1.
int WindowSlotOf(const MusicSelectList* l, int index) {
  // Returns the lowest matching slot. A list shorter than the window repeats in it: with two songs
  // and window top 1, index 0 sits in slots 1, 3 and 5, and the result is 1.
  if (l->count <= 0 || index < 0) return -1;
  for (int k = 0; k < kWindowSlots; ++k) {
    if ((l->windowTop + k) % l->count == index) return k;
  }
  return -1;
}

int Wrap(int a) {
  // The remainder of a negative number is negative in C++, hence the added turn: -100 becomes
  // 3996.
  return ((a % 4096) + 4096) % 4096;
}

// The list index the angle points at.
int IndexOfAngle(const MusicSelectList* l, int angle) {
  if (l->count <= 0) return 0;
  // Half a step is added so the nearest entry wins, not the one below. With five songs (step 819),
  // angle 3277 gives 3686 * 5 / 4096 = 4.
  return Wrap(angle + Step(l) / 2) * l->count / 4096;
}

// The preview of the song under the cursor, through the same calls as the difficulty select:
// the track call knows only the menu's music.
void StartPreview(const SongRecord* song) {
  if (IsBaseGameSong(song)) {
    PlayMusicById(song->previewEntry);
  } else {
    PlayPackSongMusic(song);
  }
  // Remembered because a pack song is recognised by its record in PreviewPlaying, while a base
  // song is recognised by its music id.
  musicSelectScreen.previewSong = song;
}
bool PreviewPlaying(const SongRecord* song) {
  if (GetCurrentMusic() == -1) return false;
  if (IsBaseGameSong(song)) return GetCurrentMusic() == song->previewEntry;
  return musicSelectScreen.previewSong == song;
}

void TextQuad(int x, int y, const char* text, uint32_t style, int grey, bool centred = false) {
  const TextStyle& s = TextStyleTable[style & 15];
  const int height = static_cast<int>((style >> 16) & 0xFF);
  // TextWidth is scaled from the style's design height to the drawn height before it is halved, so
  // the text stays centred at any size; the check avoids a division by zero.
  if (centred && s.designHeight > 0) x -= TextWidth(text, style) * height / s.designHeight / 2;
  quads[kTextLayer] = DrawTextBright(kTextLayer, quads[kTextLayer], x, y, text, style, grey);
}

// ---------------------------------------------------------------- drawing

void DrawBackdrop(int frame, bool decided) {
  const ImageDescriptor* bk = SelectPicture("mslbk_16");
  const ImageDescriptor* it = SelectPicture("mslit_25");
  const ImageDescriptor* ss = SelectPicture("sssit_25");
  // Slides in from 640 pixels to the right at 40 a frame, and is in place from frame 16.
  const int slide = frame < 16 ? (16 - frame) * 40 : 0;
  if (!decided) {
    DrawPicturePiece(bk, 0, 0, 640, 96, -320 + slide, -240, 640, 96, 128, 29);
    DrawPicturePiece(bk, 0, 96, 320, 32, -320 + slide, -150, 320, 32, 128, 29);
    DrawPicturePiece(bk, 320, 96, 320, 32, slide, -150, 320, 32, 128, 29);
  }
  if (frame < 18 || decided) {
    // Only matters after the decision: full brightness up to frame 932, then 12 less a frame,
    // reaching 0 at 943, just before the screen leaves at 944. In the opening frames the clamp
    // holds it at 128.
    int grey = 11312 - 12 * frame;
    grey = grey < 0 ? 0 : grey > 128 ? 128 : grey;
    for (int k = 0; k < 5; ++k)
      DrawPicturePiece(it, 128 * k, 0, 128, 55, -320 + 128 * k + slide, 64, 128, 55, grey, 27);
  } else {
    for (int k = 0; k < 10; ++k)
      DrawPicturePiece(it, 64 * k, 56, 64, 16, -320 + 64 * k, -148, 64, 16, 128, 26);
    for (int k : {0, 1, 8, 9})
      DrawPicturePiece(it, 64 * k, 72, 64, 16, -320 + 64 * k, -42, 64, 16, 128, 26);
  }
  if (frame >= 16) {
    // The second set of pieces comes from the left between frames 16 and 32, starting when the
    // first slide has ended.
    const int from = frame < 32 ? (32 - frame) * 40 : 0;
    for (int k = 0; k < 10; ++k)
      DrawPicturePiece(ss, 0, 0, 64, 35, -320 + 64 * k - from, 119, 64, 98, 128, 29);
    DrawPicturePiece(ss, 0, 36, 64, 6, -320 - from, -132, 640, 6, 128, 26);
    DrawPicturePiece(ss, 0, 36, 64, 6, -320 - from, -26, 640, 6, 128, 26);
  }
}

void DrawHeader(int frame) {
  const int slide = frame < 24 ? (24 - frame) * 24 : 0;
  const uint8_t style = playerRecords[playModeFlags.mainPlayer & 1].settings.style;
  TextQuad(-300 - slide, -226, GetStyleName(style), kTitleStyle, 128);
  TextQuad(-300 - slide, -204, GetSongGroupName(sessionGlobals.musicSelectByte), kHeaderStyle, 128);
  char stage[32];
  if (playModeFlags.workout != 0) {
    std::snprintf(stage, sizeof stage, "WORKOUT MODE");
  } else if (IsFinalStage() != 0) {
    std::snprintf(stage, sizeof stage, "FINAL STAGE");
  } else {
    std::snprintf(stage, sizeof stage, "%s STAGE", GetStageName(sessionGlobals.stageIndex + 1));
  }
  TextQuad(-300 - slide, -186, stage, kHeaderStyle, 128);
  if ((Clock() & 32) != 0)
    quads[kTextLayer] = DrawButtonPlate(kTextLayer, quads[kTextLayer], 3, 128, -178, 178);
}

void DrawTitle(const MusicSelectList* l) {
  if (l->count <= 0 || sessionGlobals.songRecord == nullptr) return;
  // The darker of two fades wins. After a cursor change the title reaches full grey in 11 frames;
  // after entry or paging it stays black until framesSinceEntry passes 22 and is full at 38, so at
  // 30 it is held to 64.
  int grey = 12 * l->settle < 128 ? 12 * l->settle : 128;
  int fade = 8 * l->framesSinceEntry - 176;
  fade = l->framesSinceEntry < 22 ? 0 : l->framesSinceEntry > 38 ? 128 : fade;
  if (fade < grey) grey = fade;
  char main[64], sub[64];
  if (SplitSongTitle(FindSongIndexByRecord(sessionGlobals.songRecord), main, sizeof main, sub,
                     sizeof sub) < 0)
    return;
  TextQuad(0, 4, main, kTitleStyle, grey, true);
  if (sub[0] != '\0') TextQuad(0, 24, sub, kTitleStyle, grey, true);
}

// The ratings, plate and list number under a wheel banner.
void DrawBannerFooter(const MusicSelectList* l, int index, int x, int grey) {
  const ImageDescriptor* ss = SelectPicture("sssit_25");
  const SongRecord* song = FindSongByKey(l->keys[index]);
  if (song == nullptr) return;
  DrawPicturePiece(ss, 128, 0, 128, 24, x, -28, 320, 24, grey, 25);
  if (!SpecialList()) {
    // Each difficulty's colour is scaled by the banner's grey, so the marks fade together with the
    // banner above them.
    static const int kRgb[3][3] = {{128, 128, 128}, {128, 0, 128}, {0, 128, 128}};
    for (int d = 0; d < 3; ++d) {
      const int fx = x + 14 + 30 * d;
      DrawPicturePieceRgb(ss, 48, 48, 12, 12, fx, -22, 12, 12, kRgb[d][0] * grey / 128,
                          kRgb[d][1] * grey / 128, kRgb[d][2] * grey / 128, 24);
      const uint32_t row = d == 0 ? 10u : d == 1 ? 7u : 8u;
      quads[kTextLayer] = DrawNumberBright(kTextLayer, quads[kTextLayer], fx + 12, -24,
                                           GetSongFootRating(song, RatingWord(), d), 2, ' ',
                                           kNumberStyle | row << 24, grey);
    }
  } else {
    // The low four bits are the number of marks drawn with the first piece, and the range picks
    // the tint. For example 0x107 gives seven such marks out of nine, with green removed because
    // it lies in 256 to 511.
    const int value = GetSongRatingForStyle(song, GetStyleKind());
    const bool noGreen = value >= 256 && value < 512, noRed = value >= 512 && value < 768;
    for (int k = 0; k < 9; ++k) {
      const int u = k < (value & 15) ? 48 : 60;
      DrawPicturePieceRgb(ss, u, 48, 12, 12, x + 14 + 10 * k, -22, 12, 12, noRed ? 0 : grey,
                          noGreen ? 0 : grey, grey, 24);
    }
  }
  // The list index counts from 0 but is shown from 1, padded to three digits: the first of ten
  // reads 001/010.
  quads[kTextLayer] = DrawNumberBright(kTextLayer, quads[kTextLayer], x + 200, -24, index + 1, 3,
                                       '0', kNumberStyle, grey);
  char count[8];
  std::snprintf(count, sizeof count, "/%03d", l->count);
  quads[kTextLayer] =
      DrawTextBright(kTextLayer, quads[kTextLayer], x + 236, -24, count, kNumberStyle, grey);
}

void DrawWheel(MusicSelectList* l, int frame) {
  if (l->count <= 0) return;
  const int step = Step(l);
  int off = EntryAngle(l->cursor, l->count) - l->angle;
  // Brings the offset into -2048..2047 so the wheel takes the short way across the seam. Cursor
  // angle 0 with the wheel at 4000 gives 96, not -4000.
  off = Wrap(off + 2048) - 2048;
  const int fade = frame - 42 < 0 ? 0 : frame - 42 > 16 ? 16 : frame - 42;
  for (int d = -1; d <= 1; ++d) {
    const int index = ((l->cursor + d) % l->count + l->count) % l->count;
    // One step of angle is 320 pixels, the width of a banner, so neighbours stay edge to edge
    // while the wheel turns.
    const int x = d * 320 + off * l->count * 320 / 4096 - 160;
    int dist = d * step - off;
    dist = dist < 0 ? -dist : dist;
    // A banner at the centre has grey 128 and one a full step away about 64; the whole wheel also
    // fades in over frames 42 to 58.
    int grey = 128 - l->count * dist * 64 / 4096;
    grey = (grey < 0 ? 0 : grey) * fade / 16;
    const int slot = WindowSlotOf(l, index);
    if (slot >= 0) {
      quads[kWheelLayer] = DrawWheelBanner(kWheelLayer, quads[kWheelLayer], slot, x, -132, grey);
    } else {
      AddTile(x, -120, 320, 90, 16, 16, 24, grey, 25);  // not in the window: a dark stand-in
    }
    DrawBannerFooter(l, index, x, grey);
    if (l->count == 1) break;
  }
  // The way the wheel pages when the next song lies outside the window.
  const int pulse = 96 + (static_cast<int>(Clock() * 8) & 63);
  const ImageDescriptor* ss = SelectPicture("sssit_25");
  if (WindowSlotOf(l, (l->cursor + 1) % l->count) < 0) {
    for (int k = 0; k < 3; ++k)
      DrawPicturePiece(ss, 32, 48, 16, 16, 250 + 16 * k, -84, 16, 16, pulse, 24);
  }
  if (WindowSlotOf(l, (l->cursor + l->count - 1) % l->count) < 0) {
    for (int k = 0; k < 3; ++k)
      DrawPicturePiece(ss, 16, 48, 16, 16, -298 + 16 * k, -84, 16, 16, pulse, 24);
  }
}

// The seven window slots as slanted strips along the bottom band.
void DrawSideList(MusicSelectList* l, int frame, bool decided) {
  if (l->count <= 0) return;
  const int cursorSlot = WindowSlotOf(l, l->cursor);
  for (int i = 0; i < kWindowSlots; ++i) {
    WindowSlot& s = l->slots[i];
    // Slots start 5 frames apart, nearest the cursor first. Even a slot six away is in place at
    // framesSinceEntry 39, before input opens after 40. With the cursor outside the window, the
    // order runs from slot 0.
    const int distance = cursorSlot >= 0 ? std::abs(i - cursorSlot) : i;
    // The slide in follows the frames since entry (or since the window was paged), which run on
    // while the select timer holds the session frame at 64 before the far slots are in.
    const int start = 5 * distance + (decided ? kTimeLimit + 2 : 0);
    int t = (decided ? frame : l->framesSinceEntry) - start;
    if (t == 8 && !decided) PlaySound(kSoundSlideIn);
    t = t < 0 ? 0 : t > 9 ? 9 : t;
    const int slideIn = decided ? t : 9 - t;  // 9 = out of sight
    // The cursor's strip grows by one a frame up to 5 and the others shrink back at the same rate,
    // so a quick move leaves several strips part-way.
    if (i == cursorSlot && !decided) {
      s.zoom = static_cast<int16_t>(s.zoom < 5 ? s.zoom + 1 : 5);
    } else if (s.zoom > 0) {
      s.zoom = static_cast<int16_t>(s.zoom - 1);
    }
    const int x = -306 + 88 * i + slideIn * 80;
    const int y = 128 - 3 * s.zoom;
    const int grey = i == cursorSlot ? 128 : 88;
    for (int c = 0; c < 3; ++c) {
      // Each column starts 27 pixels right of and 4 above the last, matching the 4-pixel rise
      // across its own 28-pixel width, so the three pieces join into one slanted strip.
      const int cx = x + 27 * c - s.zoom;
      const int32_t xs[4] = {cx, cx + 28 + 2 * s.zoom, cx - 6, cx + 22 + 2 * s.zoom};
      const int32_t ys[4] = {y - 4 * c, y - 4 * c - 4, y + 40 + 2 * s.zoom - 4 * c,
                             y + 36 + 2 * s.zoom - 4 * c};
      quads[kSideLayer] = DrawListBanner(kSideLayer, quads[kSideLayer], i, c, xs, ys, 0, grey);
    }
    if (i == cursorSlot) {
      const ImageDescriptor* ss = SelectPicture("sssit_25");
      // Pulses between 32 and 128 with a period of 32 frames, since 32 * 128 is one 4096-unit
      // turn.
      const int glow = 80 + rsin(l->settle * 128) * 48 / 4096;
      DrawPicturePiece(ss, 0, 48, 16, 16, x - 12, y - 20, 108, 76, glow, 27);
    }
    if (s.previousX != x || s.previousY != y) {
      // A slot that moved leaves a dark trail for a frame.
      SpriteQuadSetRect(kSideLayer, quads[kSideLayer], s.previousX, s.previousY, 84, 40);
      SpriteQuadSetUV(kSideLayer, quads[kSideLayer], WhitePatch.x, WhitePatch.y, WhitePatch.w,
                      WhitePatch.h, WhitePatch.colourMode, 2);
      SpriteQuadSetClut(kSideLayer, quads[kSideLayer], WhitePatch.clutX, WhitePatch.clutY);
      SpriteQuadSetColour(kSideLayer, quads[kSideLayer], 24, 24, 24);
      // The trail borrows the next free quad without advancing the count, so DrawLayers does not
      // include it and the next strip reuses the index.
      QueueDeferredSpriteQuad(kSideLayer, quads[kSideLayer]);
      s.previousX = static_cast<int16_t>(x);
      s.previousY = static_cast<int16_t>(y);
    }
  }
}

void BeginLayers() {
  for (int layer = 0; layer < 3; ++layer) {
    SpriteLayerSetType(layer, kLayoutOwnerFilled);
    quads[layer] = 0;
  }
}
// Kept apart from DrawScreen because RunMusicSelect still adds the countdown to the text layer.
// Each path that has called DrawScreen must end here, or its quads are not drawn.
void DrawLayers() {
  for (int layer = 0; layer < 3; ++layer) {
    SpriteLayerSetCount(layer, quads[layer]);
    SpriteLayerSetDepth(layer, kLayerDepths[layer]);
    SpriteLayerDraw(layer);
  }
}

void DrawScreen(MusicSelectList* l) {
  const int frame = Frame();
  const bool decided = frame > kTimeLimit + 2;
  BeginLayers();
  DrawBackdrop(frame, decided);
  DrawHeader(frame);
  DrawTitle(l);
  DrawWheel(l, frame);
  DrawSideList(l, frame, decided);
  // The badge waits until the wheel is at rest and the cursor has settled for more than 4 frames,
  // so it doesn't flicker over songs that are only passed.
  if (l->count > 0 && l->angle == l->targetAngle && l->settle > 4 && !decided)
    quads[kTextLayer] = DrawSongBadge(kTextLayer, quads[kTextLayer], l->keys[l->cursor], 0);
}

// ---------------------------------------------------------------- input

// The direction of a player's input this frame: +1 the previous song, -1 the next; start marks
// a decision.
int PlayerDirection(MusicSelectList* l, int p, bool nearTarget, bool* decide, bool* repeat) {
  int d = 0;
  const bool left = PlayerButtonDown(p, kButtonLeft) != 0;
  const bool right = PlayerButtonDown(p, kButtonRight) != 0;
  // Counts consecutive held frames and returns to 0 on release. The press itself moves once;
  // repeats need more than 30 held frames and a wheel close to its target. Left and right together
  // cancel out.
  l->hold[p][0] = static_cast<int16_t>(left ? l->hold[p][0] + 1 : 0);
  l->hold[p][1] = static_cast<int16_t>(right ? l->hold[p][1] + 1 : 0);
  if (PlayerButtonPressed(p, kButtonLeft) != 0) d += 1;
  if (PlayerButtonPressed(p, kButtonRight) != 0) d -= 1;
  if (nearTarget) {
    if (l->hold[p][0] > 30) {
      d += 1;
      *repeat = true;
    }
    if (l->hold[p][1] > 30) {
      d -= 1;
      *repeat = true;
    }
  }
  if (PlayerConfirmPressed(p) != 0) {
    *decide = true;
    // Confirming drops this player's own move, so the choice isn't shifted in the same frame. The
    // other player's move still counts in the caller's sum.
    d = 0;
  }
  return d;
}

}  // namespace

int DrawWheelBanner(int layer, int quad, int slot, int x, int y, int grey) {
  if (slot < 0 || slot >= kWindowSlots) return quad;
  // The five pieces of a banner row are stacked downwards in texture memory, the second row 16
  // units to the right, and each piece has its own palette. Slot 2, row 1, column 2 is piece 7:
  // drawn at (x + 128, y + 57) with the palette at (832, 488).
  const int baseX = kWheelBannerBaseX[slot], baseY = kWheelBannerBaseY[slot];
  for (int c = 0; c < 2; ++c) {
    for (int r = 0; r < 5; ++r) {
      const int n = 5 * c + r;
      SpriteQuadSetRect(layer, quad, x + 64 * r, y + 12 + 45 * c, 64, 45);
      SpriteQuadSetUV(layer, quad, 4 * (baseX + 16 * c), baseY + 45 * r, 64, 45, 0, -1);
      SpriteQuadSetClut(layer, quad, 16 * (50 + slot), 481 + n);
      SpriteQuadSetColour(layer, quad, grey, grey, grey);
      ++quad;
    }
  }
  return quad;
}

int DrawListBanner(int layer, int quad, int slot, int column, const int32_t xs[4],
                   const int32_t ys[4], int colourMode, int grey) {
  if (slot < 0 || slot >= kWindowSlots || column < 0 || column > 2) return quad;
  // The column is cut halfway down its left and right edges, because its upper and lower halves
  // are separate texture pieces. Column 2's lower half is piece 5, and the halves share the
  // midpoints so no gap opens.
  const int32_t midX[2] = {(xs[0] + xs[2]) / 2, (xs[1] + xs[3]) / 2};
  const int32_t midY[2] = {(ys[0] + ys[2]) / 2, (ys[1] + ys[3]) / 2};
  for (int half = 0; half < 2; ++half) {
    const int piece = 2 * column + half;
    const int32_t px[4] = {half == 0 ? xs[0] : midX[0], half == 0 ? xs[1] : midX[1],
                           half == 0 ? midX[0] : xs[2], half == 0 ? midX[1] : xs[3]};
    const int32_t py[4] = {half == 0 ? ys[0] : midY[0], half == 0 ? ys[1] : midY[1],
                           half == 0 ? midY[0] : ys[2], half == 0 ? midY[1] : ys[3]};
    SpriteQuadSetCorners(layer, quad, px, py);
    SpriteQuadSetUV(layer, quad, 4 * ListBannerX(slot, piece), ListBannerY(slot, piece), 64, 27,
                    colourMode, -1);
    SpriteQuadSetClut(layer, quad, 16 * (40 + piece), 504 + slot);
    SpriteQuadSetColour(layer, quad, grey, grey, grey);
    ++quad;
  }
  return quad;
}

int BadgePicture(uint8_t badge) {
  // Special values are tested before the general rule of badge minus one, under which 1 shows
  // picture 0 and 55 shows picture 54.
  if (badge == 0 || (badge >= 56 && badge <= 127)) return 57;
  if (badge == 0xFC) return 56;
  if (badge == 0xFD) return -1;
  if (badge == 0xFF) return 55;
  const int picture = badge - 1;
  // A badge byte past the picture table shows no badge.
  return picture < kPictureTableCount ? picture : -1;
}

int DrawSongBadge(int layer, int quad, int key, int mode) {
  (void)mode;
  const SongRecord* song = FindSongByKey(key);
  if (song == nullptr) return quad;
  const int picture = BadgePicture(song->perSongByte);
  if (picture < 0 || PictureTable[picture] == nullptr) return quad;
  // The switch has to come before the descriptor is fetched, since image 175 is shared by all
  // badges and its descriptor is read for the picture just chosen.
  SwitchImage175(picture);
  const ImageDescriptor* d = GetImageDescriptor(175);
  if (d == nullptr) return quad;
  SpriteQuadSetRect(layer, quad, -150, -86, 64, 40);
  SpriteQuadSetUV(layer, quad, d->x, d->y, 64, 40, d->colourMode, -1);
  SpriteQuadSetClut(layer, quad, d->clutX, d->clutY);
  SpriteQuadSetColour(layer, quad, 128, 128, 128);
  return quad + 1;
}

// Returns 0 during the opening, 1 while choosing, 2 on the frame of the decision or time-out, 3
// while leaving and 4 when done. The tests show the frame counter advancing by one after each
// call.
int RunMusicSelect(void* list) {
  if (WheelVariantFlag() != 0) return RunMusicSelectWheel(list);
  MusicSelectList* l = AsList(list);
  MusicSelectScreen& ms = musicSelectScreen;
  const bool special = SpecialList();
  int frame = Frame();

  // For group 8 nothing is drawn after frame 944; the brightness is set to 100 and the caller
  // waits until 964.
  if (special && frame > kLeaveFrame) {
    SetScreenBrightness(100);
    return frame < kSpecialLeaveFrame ? 3 : 4;
  }
  if (frame == 5 || frame == 22 || frame == 910) PlaySound(kSoundShutter);
  if (l->framesSinceEntry == 1) PlaySound(kSoundWhoosh);
  // If the window was paged just before the end, the clock is pinned at 901 until the strips are
  // in. The local frame is changed too, so the rest of this call agrees with the counter.
  if (l->framesSinceEntry <= 40) {
    if (frame > kTimeLimit)
      sessionGlobals.screenFrame = static_cast<uint32_t>(frame = kTimeLimit + 1);
  } else if (frame == 922 && !special) {
    RequestVoice(20 + static_cast<int>(Clock() & 3));
  }

  bool reload = false;
  // lastCursor is -1 when no window has been loaded yet, which forces a load even if the cursor
  // happens to lie inside the window.
  if (l->cursor != l->lastCursor) {
    l->previousWindowCursor = l->lastCursor;
    l->settle = 0;
    if (WindowSlotOf(l, l->cursor) < 0 || l->lastCursor == -1) reload = true;
  }

  DrawScreen(l);
  // Returning here leaves framesSinceEntry untouched, so the side list's slide only begins once
  // frame 45 is reached.
  if (frame < 45) {
    DrawLayers();
    return 0;
  }
  quads[kTextLayer] =
      DrawCountdown(kTextLayer, quads[kTextLayer], frame, kTimeLimit, 99, 30, 238, -211);

  if (reload && l->count > 0) {
    // lastCursor stays unchanged during the wait, so the next call finds the same difference and
    // asks for the reload again until the countdown reaches 0.
    if (l->reloadCountdown > 0) {
      --l->reloadCountdown;
      DrawLayers();
      return 1;
    }
    l->framesSinceEntry = 0;
    // PagedWindowTop depends on the old lastCursor, so that is updated only afterwards. With ten
    // songs, moving from 4 to 5 gives top 5, while moving from 5 to 4 gives top 8, which puts the
    // cursor in the last slot.
    l->windowTop = static_cast<int16_t>(PagedWindowTop(l));
    RefreshWheelSlots(l);
    l->lastCursor = l->cursor;
    l->reloadCountdown = 2;
    DrawLayers();
    return 1;
  }

  int result = 1;
  // Runs once; the loop form lets each early break still reach the DrawLayers call below.
  do {
    // The first visit to an entry sets the bonus to 90 rather than adding to it, so passing
    // several new songs doesn't pile up time.
    if (l->count > 0 && l->seen[l->cursor] == 0) {
      l->seen[l->cursor] = 1;
      l->timeBonus = 90;
    }
    l->lastCursor = l->cursor;
    if (l->framesSinceEntry < 30000) ++l->framesSinceEntry;
    // Keeps the counter small enough for 16 bits. Taking off 64 is exactly two periods of the
    // cursor's glow, so the pulse doesn't jump.
    if (l->settle > 500) l->settle = static_cast<int16_t>(l->settle - 64);
    ++l->settle;
    if (frame < 64) {
      result = 0;
      break;
    }
    const int step = Step(l);
    bool moved = false;
    if (l->count > 0 && l->targetAngle != l->angle) {
      const int diff = l->targetAngle - l->angle;
      // Moves a quarter of the remaining distance, rounded away from zero so that the last units
      // are covered: 409 moves 103, and 1 moves 1. It can't overshoot, so the equality test below
      // is reached.
      l->angle += diff > 0 ? (diff + 3) / 4 : (diff - 3) / 4;
      moved = true;
      if (l->angle == l->targetAngle) {
        l->cursor = IndexOfAngle(l, l->angle);
        // A target may lie outside one turn, such as -409 after going left from entry 0 of ten. On
        // arrival both angles become the entry's own angle, here 3687.
        l->angle = l->targetAngle = EntryAngle(l->cursor, l->count);
      }
      l->cursor = IndexOfAngle(l, l->angle);
    }
    // A decision made while the wheel is turning waits for it: the counter goes back to 900, so
    // the next call sees 901 again, until no movement is left.
    if (moved && frame == kTimeLimit + 1) {
      sessionGlobals.screenFrame = kTimeLimit;
      result = 3;
      break;
    }
    if (l->count > 0) {
      sessionGlobals.songIndex = static_cast<int16_t>(l->keys[l->cursor]);
      sessionGlobals.songRecord = FindSongByKey(l->keys[l->cursor]);
    }
    if (frame > kTimeLimit) {
      // Group 8 stays at 3 here, because the branch at the top of the function takes over from
      // frame 945.
      result = special || frame < kLeaveFrame ? 3 : 4;
      break;
    }
    // Stepping the counter back cancels the caller's advance, so a new song holds the clock for up
    // to 90 frames. From frame 600 on, no bonus is spent.
    if (IsSelectTimerOff() == 0 && l->timeBonus > 0 && kTimeLimit - frame > 300) {
      --l->timeBonus;
      sessionGlobals.screenFrame = static_cast<uint32_t>(--frame);
    }
    int diffToTarget = l->targetAngle - l->angle;
    diffToTarget = diffToTarget < 0 ? -diffToTarget : diffToTarget;
    // Within a quarter step, adding a step to the current angle rounds to the next entry, so a
    // held button moves one song at a time.
    const bool nearTarget = diffToTarget <= step / 4;
    bool decide = false, repeat = false;
    int d = 0;
    for (int p = 0; p < kPlayerCount; ++p) d += PlayerDirection(l, p, nearTarget, &decide, &repeat);
    if (d == 0) repeat = false;
    if (l->framesSinceEntry <= 40) {
      decide = false;
      d = 0;
    }
    // An empty list has nothing to choose.
    if (l->count <= 0) {
      decide = false;
      d = 0;
    }
    // Paging would restart the slide-in during the last 20 frames, so a move past either end of
    // the window is refused.
    if (frame >= 880 && d != 0) {
      const int slot = WindowSlotOf(l, l->cursor);
      if ((slot == 0 && d > 0) || (slot == kWindowSlots - 1 && d < 0)) d = 0;
    }
    if (d != 0) {
      PlaySound(kSoundScroll);
      l->previewDelay = 0;
      int target = d > 0 ? l->angle - step : l->angle + step;
      // The shift rounds down where a division would round towards zero, so a small negative angle
      // gives entry -1. With ten songs, -409 + 204 = -205, times 10 is -2050, and the shift gives
      // -1; the formula below then turns that into -409 again.
      const int i = ((target + step / 2) * l->count) >> 12;
      target = i >= 0 ? (i * 4096 + l->count - 1) / l->count
                      : (i * 4096 + 4097 * l->count - 1) / l->count - 4096;
      l->targetAngle = target;
      l->targetIndex = Wrap(target + step / 2) * l->count / 4096;
    }
    ForgetStoppedMusic();
    const SongRecord* song = sessionGlobals.songRecord;
    // No preview starts while a held button is scrolling. A move clears the delay, so a preview
    // starts as soon as the wheel rests; after that, 12 frames pass before another try if the
    // music isn't reported as playing.
    if (!repeat && l->angle == l->targetAngle && song != nullptr && l->count > 0 &&
        !PreviewPlaying(song)) {
      if (l->previewDelay <= 0) {
        StartPreview(song);
        l->previewDelay = 12;
      } else {
        --l->previewDelay;
      }
    }
    if (decide) {
      // The next call then sees 901, so the leaving sequence runs the same way after a decision as
      // after a time-out.
      sessionGlobals.screenFrame = kTimeLimit;
      result = 2;
      break;
    }
    if (frame == kTimeLimit) {
      result = 2;
      break;
    }
    result = 1;
  } while (false);
  (void)ms;
  DrawLayers();
  return result;
}

void ResetMusicSelect() {
  musicSelectScreen = MusicSelectScreen{};
}
