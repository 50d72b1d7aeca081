/*
 * Runs a select screen whose cells are edit charts or official songs, and a scrolling roll of song
 * titles. BuildStageSongGrid fills the parallel entry, kind and song arrays from position 1, edits
 * first, and marks the rest as ends. StepStageSongGrid waits for the edit list, then gives each
 * frame to RunGrid, which draws, reads the buttons, moves the cursor and writes the choice into
 * the player records and session globals. The session's screenFrame times both screens; this code
 * sets it only on a confirm and otherwise relies on its advancing elsewhere.
 */
#include "runtime/songs/stage_grid.h"

#include <cstdio>
#include <cstring>

#include "gameplay/play/play_links.h"
#include "gameplay/play/play_screen.h"
#include "gameplay/play/player_records.h"
#include "pc_psx/geometry.h"
#include "practice/edit_catalogue.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/saves/card_layer.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/option_entry.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/song_queries.h"

namespace {

// Sprite layers of the grid screen, back to front.
constexpr int kBandLayer = 3;
constexpr int kCellLayer = 2;
constexpr int kTextLayer = 6;
constexpr int kCountLayer = 7;

// Reached either by waiting or by a confirm that sets screenFrame to it, so both ways out share
// one path.
constexpr int kConfirmFrame = 1200;
constexpr int kInputFrame = 66;
// A held direction must pass this many frames before it repeats.
constexpr int kHoldRepeat = 20;

// Text styles: the proportional ACXX16 and ACXX12 fonts at their own heights, and the 16x16
// menu font.
constexpr uint32_t kTitleStyle = kStyleProportional | 0 | 16u << 16;
// The low four bits pick the TextStyleTable row, bits 16 to 23 the drawn height and the bits from
// 24 the palette row: here font 5, 12 high, row 2.
constexpr uint32_t kNameStyle = kStyleProportional | 5 | 12u << 16 | 2u << 24;
constexpr uint32_t kLabelStyle = 3 | 16u << 8 | 17u << 16;

// Pieces of the pictures, in texels from the picture's corner.
struct Piece {
  int u, v, w, h;
};
// lslit_25: the three column plates and the edit plate, the cursor frame, the title bar.
constexpr Piece kColumnPlate[3] = {{0, 0, 64, 12}, {64, 0, 64, 12}, {128, 0, 64, 12}};
constexpr Piece kEditPlate = {192, 0, 64, 12};
constexpr Piece kCursorFrame = {0, 12, 64, 12};
constexpr Piece kTitleBar = {0, 24, 256, 40};
// sssit_25: one piece of the bottom band.
constexpr Piece kBandPiece = {0, 0, 64, 35};

// `j` counts cells from 0, one less than the grid position. Cell 0 sits at (-224, -118); steps of
// 152 and 30 leave gaps of 8 and 6 around plates of 144 by 24.
int CellX(int j) {
  return 152 * (j % kGridColumns) - 224;
}
int CellY(int j) {
  return 30 * (j / kGridColumns) - 118;
}

// Marks a position as holding no cell; the kind of -1 is what IsCell tests. Positions past the
// arrays are ignored, but a negative one is not caught.
void SetEnd(StageSongGrid* g, int position) {
  if (position >= kGridPositions) return;
  g->entry[position] = -1;
  g->kind[position] = -1;
  g->song[position] = nullptr;
}

// The range is tested before the array is read, so a position outside the grid is simply no cell.
// Check it before using the song or entry under the cursor.
bool IsCell(const StageSongGrid* g, int position) {
  return position >= 1 && position <= kGridCells && g->kind[position] >= 0;
}

// A quad of a layer showing a piece of a picture stretched over a rectangle.
int PieceQuad(int layer, int quad, const ImageDescriptor* d, const Piece& p, int x, int y, int w,
              int h, int grey, int blend) {
  // Returning the same number for a missing picture lets the next piece take this quad, so the
  // layer has no unfilled gap.
  if (d == nullptr) return quad;
  SpriteQuadSetRect(layer, quad, x, y, w, h);
  SpriteQuadSetUV(layer, quad, d->x + p.u, d->y + p.v, p.w, p.h, d->colourMode, blend);
  SpriteQuadSetClut(layer, quad, d->clutX, d->clutY);
  SpriteQuadSetColour(layer, quad, grey, grey, grey);
  return quad + 1;
}

// Owner-filled layer of `count` quads at a depth, drawn now.
void Show(int layer, int count, int depth) {
  SpriteLayerSetCount(layer, count);
  SpriteLayerSetDepth(layer, depth);
  SpriteLayerDraw(layer);
}

int CentredText(int layer, int quad, int y, const char* text, uint32_t style, int brightness) {
  const TextStyle& s = TextStyleTable[style & 15];
  const int height = static_cast<int>((style >> 16) & 0xFF);
  // TextWidth is in the font's design size and is scaled to the drawn height: 100 wide at design
  // height 16, drawn 12 high, gives 75 and a start at x = -37. A design height of 0 gives width 0
  // and avoids the division.
  const int width = s.designHeight > 0 ? TextWidth(text, style) * height / s.designHeight : 0;
  return DrawTextBright(layer, quad, -width / 2, y, text, style, brightness);
}

void DrawGrid(const StageSongGrid* g, int t) {
  const ImageDescriptor* top = GetImageDescriptor(FindImageIndex("lsltp_16"));
  const ImageDescriptor* items = GetImageDescriptor(FindImageIndex("lslit_25"));
  const ImageDescriptor* band = GetImageDescriptor(FindImageIndex("sssit_25"));
  // Read once, so all blinking and pulsing in this frame uses the same clock; `t` drives the
  // entrance movements.
  const uint32_t clock = sessionGlobals.frameCounter.load(std::memory_order_relaxed);

  // Bands, title bar, button plate and the option panels' boxes.
  for (int layer : {kBandLayer, kCellLayer, kTextLayer, kCountLayer})
    SpriteLayerSetType(layer, kLayoutOwnerFilled);
  // Quads of a layer linked later are drawn first: the front-most pieces come first.
  int q = 0;
  // Bit 5 of the clock shows the plate for 32 frames and hides it for the next 32.
  if (t >= 61 && (clock & 32) != 0) q = DrawButtonPlate(kBandLayer, q, 3, 128, -178, 178);
  if (t >= 61) {
    for (int p = 0; p < kPlayerCount; ++p)
      if (IsPlayerActive(p)) q = DrawOptionLine(kBandLayer, q, p, p * 579 - 315, -80);
  }
  if (t >= 18 && items != nullptr) {
    // Slides in from the right: 640 away at t = 18, 32 nearer each frame, in place at t = 38.
    const int slide = t < 38 ? (38 - t) * 32 : 0;
    q = DrawWideSprite(kBandLayer, q, items->x + kTitleBar.u, items->y + kTitleBar.v, -312 + slide,
                       -206, kTitleBar.w, kTitleBar.h, items->colourMode, items->clutX,
                       items->clutY, 128, 128, 128, -1);
  }
  if (t >= 2) {
    // Ten pieces of 64 span the 640-wide screen. The row starts at x = 320 when t = 2, moves 40 a
    // frame and rests at -320 from t = 18.
    const int slide = t - 2 < 16 ? 40 * (t - 2) : 640;
    for (int k = 0; k < 10; ++k)
      q = PieceQuad(kBandLayer, q, band, kBandPiece, 320 - slide + 64 * k, 205, 64, 35, 128, -1);
  }
  if (t >= 2 && top != nullptr) {
    const int slide = t < 18 ? (18 - t) * 40 : 0;
    q = DrawWideSprite(kBandLayer, q, top->x, top->y, -320 + slide, -240, 640, 96, top->colourMode,
                       top->clutX, top->clutY, 128, 128, 128, -1);
  }
  Show(kBandLayer, q, 14);

  // The cells and the cursor's frame.
  q = 0;
  if (t >= 31) {
    // The cells brighten and settle together: at t = 31 the grey is 1 / 8 = 0 and the offset 961 *
    // 28 / 1024 = 26, at t = 61 they are 120 and 0, and from t = 62 they are fixed at 128 and 0.
    const int grey = t < 62 ? (t - 30) * (t - 30) / 8 : 128;
    const int slide = t < 62 ? (t - 62) * (t - 62) * 28 / 1024 : 0;
    for (int j = 0; j < kGridCells; ++j) {
      const int position = j + 1;
      if (!IsCell(g, position)) continue;
      const Piece& plate = g->kind[position] == 1 ? kEditPlate : kColumnPlate[j % kGridColumns];
      q = PieceQuad(kCellLayer, q, items, plate, CellX(j) + slide, CellY(j), 144, 24, grey, -1);
    }
    // Added after the cells, so the frame is drawn behind the plate and shows as a rim of 2 units.
    // With rsin running from -4096 to 4096, the pulse grows that rim by 0 to 4.
    if (IsCell(g, g->cursor)) {
      const int j = g->cursor - 1;
      // The frame breathes once the cursor has rested a moment.
      const int pulse =
          g->restCounter >= 4 ? (rsin(static_cast<int>(clock * 96)) + 4096) / 2048 : 0;
      q = PieceQuad(kCellLayer, q, items, kCursorFrame, CellX(j) + slide - 2 - pulse,
                    CellY(j) - 2 - pulse, 148 + 2 * pulse, 28 + 2 * pulse, 128, -1);
    }
  }
  Show(kCellLayer, q, 12);

  // The title bar's label and the name line.
  q = 0;
  if (t >= 18) {
    const int slide = t < 38 ? (38 - t) * 32 : 0;
    // As the music wheel's stage text: at most 16 letters of the name, then " STAGE".
    char label[24];
    const char* name = IsFinalStage() != 0 ? "FINAL" : GetStageName(sessionGlobals.stageIndex + 1);
    // 16 letters, the 6 of " STAGE" and the terminator take 23 of the 24 bytes, so the suffix is
    // not cut off by a long name.
    std::snprintf(label, sizeof label, "%.*s STAGE", static_cast<int>(sizeof label - 8), name);
    q = DrawText(kTextLayer, q, -296 + slide, -194, label, kLabelStyle);
  }
  if (t >= 33 && IsCell(g, g->cursor)) {
    const SongRecord* song = g->song[g->cursor];
    // The rest counter is zeroed by a cursor move, so each newly chosen title fades in, reaching
    // 128 after 8 frames of rest.
    const int bright = g->restCounter * 16 < 128 ? g->restCounter * 16 : 128;
    const char* title = song != nullptr ? GetSongDisplayTitle(song->id) : nullptr;
    if (title == nullptr && song != nullptr) title = song->title;
    if (title != nullptr) q = CentredText(kTextLayer, q, -146, title, kTitleStyle, bright);
    if (g->kind[g->cursor] == 1) {
      const int entry = g->entry[g->cursor];
      const char* name = GetEditListName(entry);
      q = CentredText(kTextLayer, q, -131, name != nullptr ? name : "", kNameStyle, bright);
      // One mark per difficulty level of the edit chart, coloured by its chart-type group.
      static constexpr int kGroupColour[4][3] = {
          {230, 210, 60}, {230, 70, 70}, {80, 220, 90}, {90, 150, 240}};
      // The type packs the group above the low four bits, which hold the level: 0x25 is group 2,
      // level 5.
      const int type = GetEditEntryType(entry);
      const int* c = kGroupColour[(type >> 4) & 3];
      const int level = type & 15;
      // Marks are 10 apart and the row is centred near x = 60: level 5 runs from 35 to 83. The
      // capacity test stops the row at the layer's last quad.
      for (int k = 0; k < level && q < kSpriteLayerCapacity[kTextLayer]; ++k) {
        const ImageDescriptor& w = WhitePatch;
        SpriteQuadSetRect(kTextLayer, q, -5 * level + 10 * k + 60, -129, 8, 8);
        SpriteQuadSetUV(kTextLayer, q, w.x, w.y, w.w, w.h, w.colourMode, -1);
        SpriteQuadSetClut(kTextLayer, q, w.clutX, w.clutY);
        SpriteQuadSetColour(kTextLayer, q, c[0] * bright / 128, c[1] * bright / 128,
                            c[2] * bright / 128);
        ++q;
      }
    } else {
      q = CentredText(kTextLayer, q, -131, "OFFICIAL", kNameStyle, bright);
    }
  }
  Show(kTextLayer, q, 8);

  q = DrawCountdown(kCountLayer, 0, t, kConfirmFrame, 99, 60, 238, -211);
  Show(kCountLayer, q, 6);
}

// Moves the cursor by one step of (dx, dy) with wrap-around in its row or column, past the
// positions that hold no cell, so it stays on filled cells.
void MoveCursor(StageSongGrid* g, int dx, int dy) {
  // Works on a zero-based column and row; adding the grid size before the remainder keeps a step
  // of -1 from going negative. If no filled cell is found, cursor, sound and rest counter are left
  // alone, but a lone cell in its column is reached again from itself and counts as a move.
  int column = (g->cursor - 1) % kGridColumns, row = (g->cursor - 1) / kGridColumns;
  for (int tries = 0; tries < kGridRows; ++tries) {
    column = (column + dx + kGridColumns) % kGridColumns;
    row = (row + dy + kGridRows) % kGridRows;
    const int position = row * kGridColumns + column + 1;
    if (IsCell(g, position)) {
      g->cursor = position;
      playLinks.PlaySound(kSoundCursor);
      g->restCounter = 0;
      return;
    }
  }
}

// A direction's hold counter this frame and whether it moves the cursor.
bool Held(int16_t& counter, bool holding, bool pressed) {
  // The counter stops at 30000 so that a long hold cannot overflow its 16 bits. A fresh press
  // moves at once; a hold next moves at count 24, then every fourth frame.
  counter = holding ? static_cast<int16_t>(counter < 30000 ? counter + 1 : counter) : 0;
  return pressed || (counter > kHoldRepeat && counter % 4 == 0);
}

// Answers 0 before input opens, 1 while choosing, 2 on the confirm frame, 3 for the 19 frames
// after it (1201 to 1219) and 4 from 1220 on.
int RunGrid(StageSongGrid* g) {
  SessionGlobals& s = sessionGlobals;
  const int t = static_cast<int>(s.screenFrame);
  if (t > kConfirmFrame) {
    SetScreenBrightness(100);
    DrawGrid(g, t);
    return t < kConfirmFrame + 20 ? 3 : 4;
  }
  if (t == 5 || t == 22) playLinks.PlaySound(kSoundShutter);
  DrawGrid(g, t);
  if (t < kInputFrame) return 0;

  StepPlayerOptionEntry();
  // Drops back from 501 to 437, which keeps the counter bounded yet far above the thresholds for
  // the pulse and full brightness, so nothing flickers.
  if (++g->restCounter > 500) g->restCounter -= 64;

  int horizontal = 0, vertical = 0;
  bool pressed[4] = {false, false, false, false};  // left, right, up, down
  bool confirmed = false;
  for (int p = 0; p < kPlayerCount; ++p) {
    // A player with the option panel open steers that panel, so those buttons must not move or
    // confirm the grid.
    if (!IsPlayerActive(p) || playModeFlags.optionEntryState[p] != kOptionClosed) continue;
    // The players' directions are summed, so one holding right and another holding left cancel out
    // and neither hold counter runs. Fresh presses are gathered apart and still count.
    horizontal +=
        (PlayerButtonDown(p, kButtonRight) ? 1 : 0) - (PlayerButtonDown(p, kButtonLeft) ? 1 : 0);
    vertical +=
        (PlayerButtonDown(p, kButtonDown) ? 1 : 0) - (PlayerButtonDown(p, kButtonUp) ? 1 : 0);
    pressed[0] = pressed[0] || PlayerButtonPressed(p, kButtonLeft);
    pressed[1] = pressed[1] || PlayerButtonPressed(p, kButtonRight);
    pressed[2] = pressed[2] || PlayerButtonPressed(p, kButtonUp);
    pressed[3] = pressed[3] || PlayerButtonPressed(p, kButtonDown);
    confirmed = confirmed || PlayerConfirmPressed(p);
  }
  // All four calls are needed each frame, since Held also advances or clears the counter.
  const bool left = Held(g->holdLeft, horizontal < 0, pressed[0]);
  const bool right = Held(g->holdRight, horizontal > 0, pressed[1]);
  const bool up = Held(g->holdUp, vertical < 0, pressed[2]);
  const bool down = Held(g->holdDown, vertical > 0, pressed[3]);

  // Music: silence while scrolling fast, the cursor's preview while at rest.
  if (g->holdLeft > kHoldRepeat || g->holdRight > kHoldRepeat || g->holdUp > kHoldRepeat ||
      g->holdDown > kHoldRepeat) {
    RequestSongPreview(-1);
  }
  if (g->holdLeft < 10 && g->holdRight < 10 && IsCell(g, g->cursor) &&
      g->song[g->cursor] != nullptr) {
    ForgetStoppedMusic();
    RequestSongPreview(g->song[g->cursor]->previewEntry);
  }

  if (right) MoveCursor(g, 1, 0);
  if (left) MoveCursor(g, -1, 0);
  if (up) MoveCursor(g, 0, -1);
  if (down) MoveCursor(g, 0, 1);

  // The choice is written every frame, not on confirm, so when time runs out the cell under the
  // cursor is already selected. It goes to every player record, active or not.
  if (IsCell(g, g->cursor)) {
    const int position = g->cursor;
    for (PlayerRecord& r : playerRecords) {
      if (g->kind[position] == 1) {
        r.settings.chartChoice = static_cast<int16_t>(g->entry[position]);
      } else {
        // -1 says that no edit chart is chosen. An official cell's entry is its column from 0, so
        // the second column sets difficulty 2.
        r.settings.chartChoice = -1;
        r.settings.difficulty = static_cast<uint8_t>(g->entry[position] + 1);
      }
    }
    s.songRecord = g->song[position];
    if (g->song[position] != nullptr) s.songIndex = static_cast<int16_t>(g->song[position]->key);
  }
  if (confirmed) {
    // Jumps the clock forward; once it advances past this value, the exit branch at the top takes
    // over.
    s.screenFrame = kConfirmFrame;
    return 2;
  }
  return s.screenFrame == kConfirmFrame ? 2 : 1;
}

// The roll's text style: the song's class chooses the palette row.
uint32_t RollStyle(int songClass) {
  // Four bits of the class are kept, so a larger value cannot spill past them into the bits above.
  return kTitleStyle | static_cast<uint32_t>(songClass & 15) << 24;
}

// Used while the edit list is still loading: -1 means keep waiting, but reaching the confirm frame
// still ends the screen.
int WaitResult() {
  return sessionGlobals.screenFrame == kConfirmFrame ? 2 : -1;
}

}  // namespace

void BuildStageSongGrid(StageSongGrid* g) {
  g->cursor = 1;
  SetEnd(g, 0);
  g->restCounter = 0;
  g->holdLeft = g->holdRight = g->holdUp = g->holdDown = 0;
  int position = 1;
  // Each call continues from the entry found last, until a negative answer ends the list or the
  // grid is full.
  for (int e = playLinks.FindNextEditEntry(-1, -1); e >= 0 && position <= kGridCells;
       e = playLinks.FindNextEditEntry(-1, e)) {
    g->entry[position] = e;
    g->kind[position] = 1;
    g->song[position] = playLinks.GetEditEntrySong(e);
    ++position;
  }
  for (int slot = position; slot < kSongSlotCount && position <= kGridCells; ++slot) {
    const SongRecord* song = GetSongByIndex(slot);
    // An empty slot uses up no position, so the filled cells stay contiguous.
    if (song == nullptr) continue;
    g->entry[position] = (position - 1) % kGridColumns;
    g->kind[position] = 0;
    g->song[position] = song;
    ++position;
  }
  for (int p = position; p < kGridPositions; ++p) SetEnd(g, p);
  // Must follow the end marks: with no cells at all, song[1] is then null and not a leftover from
  // an earlier build.
  sessionGlobals.songRecord = g->song[1];
  ResetStageFlags();
  playModeFlags.courseEditBytes[0] = 0;  // the edit flow's list-select byte
}

void EnterStageSongGrid(void* context) {
  auto* g = static_cast<StageSongGrid*>(context);
  // Blanked first, so until the list is ready the cursor is on no cell and no old song can be
  // picked.
  for (int p = 0; p < kGridPositions; ++p) SetEnd(g, p);
  g->cursor = 1;
  g->restCounter = 0;
  g->holdLeft = g->holdRight = g->holdUp = g->holdDown = 0;
  // A nonzero answer lets the grid be built at once; otherwise StepStageSongGrid builds it when
  // the load ends.
  if (RequestEditListLoad(1) != 0) BuildStageSongGrid(g);
}

int StepStageSongGrid(void* context) {
  auto* g = static_cast<StageSongGrid*>(context);
  switch (playModeFlags.editListLoadState) {
    case 1:
      // 0 means the list is not built yet, so the state stays 1 and the next frame tries again.
      // Success moves it to 2, which the default case runs as the live grid.
      if (playLinks.BuildEditList() == 0) return WaitResult();
      BuildStageSongGrid(g);
      playModeFlags.editListLoadState = 2;
      SetRunFlag(1);
      return WaitResult();
    case 3:
      if (SetEditListState(StepCardInfo()) != 0) {
        BuildStageSongGrid(g);
        SetRunFlag(1);
      }
      return WaitResult();
    default:
      return RunGrid(g);
  }
}

void LeaveStageSongGrid(void* context) {
  const auto* g = static_cast<const StageSongGrid*>(context);
  // The cursor may be on no cell if the screen ends before the grid is built; that counts as no
  // edit.
  const bool edit = IsCell(g, g->cursor) && g->kind[g->cursor] == 1;
  for (PlayerRecord& r : playerRecords) {
    r.settings.showUserChartName = edit ? 1 : 0;
    r.settings.showChartName = 0;
  }
}

void BuildRollSongList(SongRollList* list) {
  list->count = 0;
  for (int slot = 0; slot < kSongSlotCount; ++slot) {
    const SongRecord* song = GetSongByIndex(slot);
    if (song != nullptr && IsSongAvailable(song, 9) != 0) list->songs[list->count++] = song;
  }
  // The null end mark takes one place more than the songs, so the array needs kSongSlotCount + 1
  // places if every slot qualifies.
  list->songs[list->count] = nullptr;
}

int DrawSongTitleRoll(const SongRollList* list) {
  const int f = static_cast<int>(sessionGlobals.screenFrame);
  // Fades in from 0 at frame 1 to 128 at frame 16. After frame 2400 it falls by 8 a frame to 0 at
  // 2416, and the clamp holds it there.
  int b = f <= 15 ? 8 * f - 8 : 128;
  if (f > 2400) b = (2416 - f) * 8;
  b = b < 0 ? 0 : b > 128 ? 128 : b;
  // Two layers of 256 quads take the titles alternately.
  const int layers[2] = {kCellLayer, kBandLayer};
  int quads[2] = {0, 0};
  for (int layer : layers) SpriteLayerSetType(layer, kLayoutOwnerFilled);
  bool visible = false;
  for (int i = 0; list != nullptr && i < list->count && list->songs[i] != nullptr; ++i) {
    // Titles are 40 apart and rise 3 a frame. The first enters the drawn range at frame 54 (400 -
    // 162 = 238) and has left it at frame 221 (400 - 663 = -263).
    const int y = 400 + 40 * i - 3 * f;
    if (y < -260 || y > 240) continue;
    // Set before the brightness test, so a title too dark to draw still keeps the roll from
    // reporting its end.
    visible = true;
    if (b < 1) continue;
    const SongRecord* song = list->songs[i];
    const uint32_t style = RollStyle(ClassifySong(song));
    const char* title = GetSongDisplayTitle(song->id);
    if (title == nullptr) title = song->title;
    if (title == nullptr) continue;
    // Each layer has its own quad count, as odd and even titles fill them separately.
    const int k = i & 1;
    quads[k] = CentredText(layers[k], quads[k], y, title, style, b);
  }
  for (int k = 0; k < 2; ++k) {
    SpriteLayerSetBlend(layers[k], -1);
    Show(layers[k], quads[k], 26);
  }
  // Behind the titles, a black screen.
  AddTile(-320, -240, 640, 480, 0, 0, 0, 128, 27);
  // The frame limit is needed because nothing is visible before frame 54 either, which would
  // otherwise end the roll at once. A null or empty list ends at frame 201.
  return !visible && f >= 201 ? 1 : 0;
}
