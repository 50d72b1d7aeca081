/*
 * Runs the list-type screen: entering asks for the edit list, and the song lists are built either
 * at once or when the per-frame routine finds the reading finished. From then on each frame draws
 * first and handles input after, timed by the session's screenFrame. The cursor decides the play
 * mode, and a decision sets screenFrame to the time limit, so deciding and timing out share one
 * way out. The context has to go through EnterListSelect before RunListSelect, since the build
 * sets its cursor and list types.
 */
#include "frontend/list_select.h"

#include <cstring>

#include "frontend/music_select_list.h"
#include "frontend/select_draw.h"
#include "gameplay/play/player_records.h"
#include "gameplay/session/stage_slots.h"
#include "overlays/nonstop_order.h"
#include "pc_psx/geometry.h"
#include "pc_psx/sound_effects.h"
#include "practice/edit_catalogue.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/texture_sets.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/song_queries.h"

namespace {

constexpr int kTimeLimit = 720;
constexpr int kLayer = 0;
constexpr int kLayerDepth = 23;
constexpr int kStripW = 200;
constexpr int kStripH = 50;

// Index into the layer's sprite quads, set to 0 at the start of each screen draw and then taken
// from what the countdown and button helpers return.
int quad = 0;

ListSelectContext* AsContext(void* context) {
  static_assert(sizeof(ListSelectContext) <= 8192, "the round context's work space");
  return static_cast<ListSelectContext*>(context);
}

uint32_t Clock() {
  return sessionGlobals.frameCounter.load(std::memory_order_relaxed);
}

void Pad(ListSongs& l) {
  // A rebuild only resets the counts, so songs from an earlier build would otherwise stay readable
  // past the new end.
  for (int i = l.count; i < kListSongCapacity; ++i) l.songs[i] = {nullptr, -1};
}

void Add(ListSongs& l, const SongRecord* song, int16_t tag) {
  // Songs past the thirtieth are dropped without notice, so the order of adding decides which ones
  // stay.
  if (l.count >= kListSongCapacity) return;
  l.songs[l.count++] = {song, tag};
}

int StripX(int k) {
  return -250 + 150 * k;
}
int StripY(int k) {
  return -42 - 54 * k;
}

// The strips, the one under the cursor bouncing and drawn again in front.
void DrawStrips(ListSelectContext* c, int frame) {
  const ImageDescriptor* ty = SelectPicture("lslty_25");
  const ImageDescriptor* bk = SelectPicture("lslbk_16");
  const int pulse = 112 + rsin(static_cast<int>(Clock() * 128)) * 16 / 4096;
  const uint8_t buffer = GetMainState()->bufferByte & 1;
  for (int k = 2; k >= 0; --k) {
    const int start = 32 + 5 * k;
    if (frame < start) continue;
    if (frame == start + 6) PlaySound(kSoundSlideIn);
    TypeStrip& s = c->strips[k];
    const bool current = c->cursor == k + 1;
    if (current) {
      if (s.bounce < 8) ++s.bounce;
    } else if (s.bounce > 0) {
      --s.bounce;
    }
    // The offset falls by 80 a frame, from 640 at the strip's start to 0 eight frames later. Strip
    // 0 starts at frame 32 but is first drawn at 34, so it appears at 480.
    const int slide = frame - start < 8 ? (8 - (frame - start)) * 80 : 0;
    // A swing that dies out: bounce 2 gives 4096 / 3 / 64 = 21 pixels right, bounce 6 gives 9
    // left, and bounce 8 is a full turn, so the strip rests at 0.
    const int bump = current ? rsin(s.bounce * 512) / (s.bounce + 1) / 64 : 0;
    const int x = StripX(k) + slide + bump, y = StripY(k);
    int grey = current ? pulse : 96;
    if (frame > kTimeLimit && !current) {
      grey = 128 - (frame - kTimeLimit) * 128 / 15;
      if (grey < 64) grey = 64;
    }
    // The strip under the cursor is drawn again in front of the others.
    DrawPicturePiece(ty, 0, kStripH * k, kStripW, kStripH, x, y, kStripW, kStripH, grey,
                     current ? 8 : 10);
    if (current)
      DrawPicturePiece(ty, 0, kStripH * k, kStripW, kStripH, x, y, kStripW, kStripH, grey, 7);
    if (s.drawnX[buffer] != x - StripX(k) && bk != nullptr) {
      // The place the strip left is drawn over from the backdrop for a frame.
      const int px = StripX(k) + s.drawnX[buffer];
      SpriteQuadSetRect(kLayer, quad, px, y, kStripW, kStripH);
      // Turns centred screen coordinates into backdrop pixels: strip 0 at rest, (-250, -42), reads
      // from 70 across and 198 down. The backdrop stops sliding at frame 17, before the strips are
      // drawn, so its slide needs no part here.
      SpriteQuadSetUV(kLayer, quad, bk->x + px + 320, bk->y + y + 240, kStripW, kStripH,
                      bk->colourMode, -1);
      SpriteQuadSetClut(kLayer, quad, bk->clutX, bk->clutY);
      SpriteQuadSetColour(kLayer, quad, 128, 128, 128);
      QueueDeferredSpriteQuad(kLayer, quad);
    }
    s.drawnX[buffer] = static_cast<int16_t>(x - StripX(k));
  }
}

void DrawListTypeScreen(ListSelectContext* c, int frame) {
  SpriteLayerSetType(kLayer, kLayoutOwnerFilled);
  quad = 0;
  if (frame == 5 || frame == 22) PlaySound(kSoundShutter);
  const ImageDescriptor* bk = SelectPicture("lslbk_16");
  const ImageDescriptor* it = SelectPicture("lslit_25");
  const ImageDescriptor* md = SelectPicture("lslmd_16");
  const int slide = frame < 17 ? (17 - frame) * 40 : 0;
  for (int k = 0; k < 10; ++k)
    DrawPicturePiece(it, 192, 24, 64, 35, -320 + 64 * k, 205, 64, 35, 128, 20);
  quad = DrawCountdown(kLayer, quad, frame, kTimeLimit, 99, 30, 238, -211);
  if (frame >= 16) {
    const int from = frame < 32 ? (32 - frame) * 30 : 0;
    DrawPicturePiece(md, 0, 0, 256, 32, -300 - from, -210, 256, 32, 128, 12);
  }
  if (frame < kTimeLimit) {
    quad = DrawButtonPlate(kLayer, quad, 3, (Clock() & 32) != 0 ? 128 : 64, -178, 178);
  }
  if (frame >= 34) DrawStrips(c, frame);
  DrawPicturePiece(bk, 0, 0, 640, 480, -320 + slide, -240, 640, 480, 128, 30);
  SpriteLayerSetCount(kLayer, quad);
  SpriteLayerSetDepth(kLayer, kLayerDepth);
  SpriteLayerDraw(kLayer);
}

int RunScreen(ListSelectContext* c) {
  const int frame = static_cast<int>(sessionGlobals.screenFrame);
  DrawListTypeScreen(c, frame);
  if (frame < 64) return 0;
  // Keeps the counter from overflowing while it stays well above the 14 that a move has to pass:
  // 501 becomes 437.
  if (c->settle > 500) c->settle = static_cast<int16_t>(c->settle - 64);
  ++c->settle;
  // Frames 721 to 734 play the exit and 735 on reports the end. Input is no longer read, so the
  // play mode stays as chosen.
  if (frame > kTimeLimit) return frame < kTimeLimit + 15 ? 3 : 4;
  // The presses of both players are added up: left and right cancel out, and two in the same
  // direction still move one place.
  int d = 0;
  bool decide = false;
  for (int p = 0; p < kPlayerCount; ++p) {
    if (PlayerButtonPressed(p, kButtonLeft) != 0) d -= 1;
    if (PlayerButtonPressed(p, kButtonRight) != 0) d += 1;
    if (PlayerConfirmPressed(p) != 0) decide = true;
  }
  if (d != 0 && c->settle > 14) {
    const int next = c->cursor + (d > 0 ? 1 : -1);
    // The -1 at each end of the list types holds the cursor within 1..3; a refused move leaves
    // settle running.
    if (next >= 0 && next < kListTypeCount && c->listTypes[next] != -1) {
      c->cursor = next;
      PlaySound(kSoundCursor);
      c->settle = 0;
    }
  }
  sessionGlobals.playMode = static_cast<uint8_t>(c->listTypes[c->cursor]);
  if (decide) {
    sessionGlobals.screenFrame = kTimeLimit;
    return 2;
  }
  return frame == kTimeLimit ? 2 : 1;
}

}  // namespace

void BuildListTypeLists(ListSelectContext* c) {
  std::memset(c->strips, 0, sizeof c->strips);
  // The cursor starts on strip 1, so that strip's bounce starts finished and it does not swing on
  // entry.
  c->strips[1].bounce = 8;
  c->cursor = 2;
  std::memcpy(c->listTypes, kListTypes, sizeof c->listTypes);
  sessionGlobals.playMode = static_cast<uint8_t>(c->listTypes[c->cursor]);
  c->settle = 0;
  c->courseSongs.count = c->rankingSongs.count = c->editSongs.count = 0;
  for (int slot = 1; slot <= 19; ++slot) {
    if (songSessionStatus[slot] != 1) continue;
    for (int s = 0; s < GetCourseStageCount(); ++s)
      Add(c->courseSongs, GetOrderEntrySong(s, slot), static_cast<int16_t>(slot));
  }
  for (int key = 1; key < 160; ++key) {
    const SongRecord* song = FindSongByKey(key);
    if (song != nullptr && IsSongAvailable(song, 8) != 0) Add(c->rankingSongs, song, 0);
  }
  // Edit entries go in first, so they take the room before the group-7 songs when both do not fit.
  for (int e = FindNextEditEntry(-1, -1); e >= 0; e = FindNextEditEntry(-1, e))
    Add(c->editSongs, GetEditEntrySong(e), 0);
  for (int key = 1; key < 160; ++key) {
    const SongRecord* song = FindSongByKey(key);
    if (song != nullptr && IsSongAvailable(song, 7) != 0) Add(c->editSongs, song, 1);
  }
  Pad(c->courseSongs);
  Pad(c->rankingSongs);
  Pad(c->editSongs);
}

void EnterListSelect(void* context) {
  ListSelectContext* c = AsContext(context);
  // The countdown's digits (the proportional font of its style), where the session's pictures
  // put them: the style select leaves that part of VRAM released.
  PlaceTexture(kFontNMXX32, 992, 256, 1008, 480);
  playModeFlags.editListLoadState = kEditListIdle;
  WheelVariantFlag() = 0;
  if (RequestEditListLoad(0) != 0) BuildListTypeLists(c);
}

int RunListSelect(void* context) {
  ListSelectContext* c = AsContext(context);
  switch (playModeFlags.editListLoadState) {
    case kEditListReading:
      // Called each frame until it returns non-zero. The lists are built before the state turns
      // valid, so the first RunScreen after a reading finds them complete.
      if (BuildEditList() != 0) {
        BuildListTypeLists(c);
        playModeFlags.editListLoadState = kEditListValid;
        SetRunFlag(1);
      }
      return 1;
    case kEditListIdle:
    case kEditListValid:
      return RunScreen(c);
    default:
      return 1;
  }
}

void LeaveListSelect() {
  sessionGlobals.dancerStyleSlot = static_cast<uint8_t>(Clock() & 7);
  for (PlayerRecord& r : playerRecords)
    r.dancer = static_cast<uint8_t>(PickCharacter(sessionGlobals.dancerStyleSlot, r.dancerVariant));
  if (sessionGlobals.playMode == 4) sessionGlobals.musicSelectByte = 8;
}
