/*
 * Runs the information screen as tasks that share infoOverlay: a scrolling list of earned messages
 * and a window showing one of them. Entering unpacks the message texts, builds the entries from
 * the unlock words and takes a snapshot of the system data; the list and window tasks then read
 * the pads, move the shared cursor and ask for the next task through SetInfoState. Closing the
 * window marks a message read, and leaving the overlay clears the new-line bits of read messages.
 * The end steps compare the system data with the snapshot to decide whether a save is pending,
 * then fade the music out before the overlay may finish.
 */
#include "overlays/info_overlay.h"

#include <cstring>
#include <initializer_list>

#include "overlays/menu_sprite_slots.h"
#include "overlays/overlay_links.h"
#include "overlays/overlay_pictures.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"
#include "runtime/draw/overlay_fonts.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/texture_transfer.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/saves/message_box.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/fades.h"
#include "runtime/screens/overlay_executive.h"
#include "runtime/songs/data_archive.h"

InfoOverlayState infoOverlay;

namespace {

// The values are row numbers of InfoTaskTable, so the two must keep the same order.
enum InfoTask : uint8_t { kTaskEmpty = 0, kTaskList = 1, kTaskWindow = 2, kTaskLeave = 3 };
constexpr int kTaskExit = static_cast<int>(TaskOverlayState::TaskExit);

constexpr int kMusicTrack = 3;
constexpr int kMusicFade = 6;

constexpr int kMarkBlockEntry = 1174;
constexpr int kMarkBlockBytes = 512;

// Sixteen rows 20 lines apart, from -150 down to 150.
constexpr int kRowTop = -150;
constexpr int kRowStep = 20;
constexpr int kScrollStep = 7;
constexpr uint32_t kInputFrames = 8;
// Stepping to another message waits 16 frames, while backing out of the window waits 8.
constexpr uint32_t kWindowInputFrames = 16;
constexpr uint16_t kHoldRepeat = 17;
constexpr uint8_t kSoundGap = 3;

// VRAM places: the glyph cache, the text window's line slots, the frame sheet, the mark block.
constexpr int kGlyphX = 640;
constexpr int kLineX = 704;
constexpr int kLineY = 192;
constexpr int kSheetX = 896;
constexpr int kSheetY = 256;
constexpr int kSheetClutX = 896;
constexpr int kSheetClutY = 497;
constexpr int kMarkX = 960;
constexpr int kMarkY = 240;
constexpr int kPictureClutX = 384;
constexpr int kPictureClutY = 511;
constexpr int kSmallX = 832;
constexpr int kSmallY = 256;
constexpr int kSmallClutX = 400;
constexpr int kSmallClutY = 511;

// Ordering-table slots, nearest first. The titles and lines are rendered into VRAM by the
// Kanji drawer, which leaves them blank on this platform, and this platform's GPU draws only
// placed pictures: their sprites would show whatever picture lay there before, so numbers,
// marks and pictures carry the screen and the text sprites are not drawn.
constexpr int kSlotFront = 1;
constexpr int kSlotBar = 3;
constexpr int kSlotPicture = 4;
constexpr int kSlotWindow = 5;
constexpr int kSlotBack = 30;

// The frame sheet's cells (texels).
struct Cell {
  int u, v, w, h;
};
constexpr Cell kHeader = {0, 0, 256, 32};
constexpr Cell kArrowUp = {0, 32, 16, 16};
constexpr Cell kArrowDown = {16, 32, 16, 16};
constexpr Cell kArrowLeft = {32, 32, 16, 16};
constexpr Cell kArrowRight = {48, 32, 16, 16};
constexpr Cell kSlash = {96, 32, 8, 16};
constexpr Cell kNewMark = {64, 32, 32, 16};
constexpr Cell kExit = {0, 48, 64, 24};

// Keeps the texts as stored, with the halves of each byte exchanged: 32 messages of 17 texts of 50
// bytes, 27200 bytes. CopyText undoes the exchange.
uint8_t messageBlock[kInfoBlockBytes];
uint8_t glyphBuffer[kGlyphBytes];
alignas(4) uint8_t markBlock[kMarkBlockBytes];

InfoOverlayState& S() {
  return infoOverlay;
}

// The picture number of each of the first sixteen messages; 0 for none.
constexpr uint8_t kPictureNumbers[kInfoPictureMessages] = {19, 20, 21, 22, 23, 24, 25, 26,
                                                           0,  0,  0,  27, 28, 29, 30, 31};
// Where the large picture of a message is shown (its top-left corner).
constexpr int kPictureX = -128;
constexpr int kPictureY = -40;

// Its own inverse, so the same call stores and restores: 0x81 becomes 0x18 and 0x18 becomes 0x81.
uint8_t SwapHalves(uint8_t b) {
  return static_cast<uint8_t>((b << 4) | (b >> 4));
}

// Copies one stored text, exchanging the halves of each byte back.
void CopyText(char* out, const uint8_t* stored) {
  // The output needs kInfoTextBytes + 1 bytes, since the stored text has no terminator and one is
  // added here.
  for (int i = 0; i < kInfoTextBytes; ++i) out[i] = static_cast<char>(SwapHalves(stored[i]));
  out[kInfoTextBytes] = '\0';
}

// 25 full-width blanks.
void BlankLine(char* out) {
  for (int i = 0; i < kInfoTextBytes; i += 2) {
    // 0x81 0x40 is the full-width space in Shift-JIS.
    out[i] = static_cast<char>(0x81);
    out[i + 1] = static_cast<char>(0x40);
  }
  out[kInfoTextBytes] = '\0';
}

PadWords Pad(int p) {
  return overlayLinks.ReadPadWords(p);
}

void Sound(int n) {
  overlayLinks.PlaySound(n);
}

// A flash starts at 128 and loses 16 a tick: 112, 96, 80, 64, and at 48 it falls below 64 and goes
// off on the fifth tick.
void Flash(InfoFlash& f) {
  f.on = 1;
  f.level = 128;
}
void FadeFlash(InfoFlash& f) {
  if (f.on == 0) return;
  f.level = f.level > 16 ? static_cast<uint8_t>(f.level - 16) : 0;
  if (f.level < 64) f.on = 0;
}

// Scales a brightness by the screen fade, where 128 is full: level 128 at fade 64 gives 64.
int Grey(int level) {
  return level * Fade->level / 128;
}

void SheetSprite(const Cell& c, int x, int y, int grey, int slot) {
  AddSprt(x, y, c.w, c.h, c.u, (kSheetY + c.v) & 0xFF, kSheetClutX, kSheetClutY, Grey(grey), slot);
}
// Sprite packets carry no texture page, so one must be set in the same slot. Packets added later
// to a slot are drawn earlier, which is why callers queue the page after the sprites that need it.
void SheetPage(int slot) {
  AddDrawTPage(TextPageWord(kSheetX, kSheetY), slot);
}

void DrawNumberInfo(int x, int y, uint32_t value, int digits, uint32_t flags, int options) {
  DrawSpriteNumber(x, y, value, digits, flags, options, kDigitStripX, kDigitStripY, kDigitClutX,
                   kDigitClutY);
}

// The new mark, from the frame sheet: the block of direct colours placed at (960, 240) has no
// picture on this platform's GPU, which draws only placed pictures.
void DrawMark(int x, int y, int grey) {
  SheetSprite(kNewMark, x, y, grey, kSlotFront);
  SheetPage(kSlotFront);
}

// "position / count" at the top right, leading zeros dimmed.
void DrawPosition(int position) {
  // Limited to 128 because the fade level can be higher than full text brightness.
  GetMainState()->textBrightness = static_cast<uint8_t>(Fade->level > 128 ? 128 : Fade->level);
  DrawNumberInfo(150, -212, static_cast<uint32_t>(position), 2, kTextStateGrey, 1);
  SheetSprite(kSlash, 176, -212, 128, kSlotFront);
  SheetPage(kSlotFront);
  DrawNumberInfo(186, -212, static_cast<uint32_t>(S().entryCount), 2, kTextStateGrey, 1);
}

void DrawBackground() {
  AddTile(-256, -240, 512, 480, 8, 16, 48, Fade->level, kSlotBack);
}

// The flash level plus 64 runs 192, 176, 160, 144, 128 and so meets the resting brightness when
// the flash goes off.
void DrawExit(const InfoFlash& flash) {
  SheetSprite(kExit, 176, 196, flash.on != 0 ? flash.level + 64 : 128, kSlotFront);
  SheetPage(kSlotFront);
}

// --- Entries and the glyph cache.

int EntryUnderCursor() {
  return S().topRow + S().cursorRow;
}

// Must run after a change of topRow or scrollOffset that the list is to show. Rows past the last
// entry get -1, which ListDraw skips.
void PlaceRows() {
  for (int k = 0; k < kInfoVisibleRows; ++k) {
    const int e = S().topRow + k;
    S().rows[k].entry = static_cast<int8_t>(e < S().entryCount ? e : -1);
    S().rows[k].y = static_cast<int16_t>(kRowTop + kRowStep * k + S().scrollOffset);
  }
}

int FindGlyph(uint16_t character) {
  for (int i = 0; i < S().glyphCount; ++i) {
    if (S().glyphs[i].character == character) return i;
  }
  return -1;
}

// The character's cache slot, rendering it when new; -1 when the cache is full.
int CacheGlyph(uint16_t character, uint8_t page) {
  // The lookup goes by character alone, so a character that returns with another colour page keeps
  // the page it was first cached with.
  const int found = FindGlyph(character);
  if (found >= 0) return found;
  if (S().glyphCount >= kGlyphCacheCapacity) return -1;
  const int i = S().glyphCount++;
  S().glyphs[i] = InfoGlyph{character, page};
  std::memset(glyphBuffer, 0, sizeof glyphBuffer);
  RenderKanjiGlyph(character, glyphBuffer, 0);
  // Sixteen slots to a row, 4 VRAM words wide and 16 lines high: slot 17 lands at x 644, y 16.
  RECT r = {static_cast<int16_t>(kGlyphX + 4 * (i % 16)), static_cast<int16_t>(16 * (i / 16)), 4,
            16};
  LoadImage(&r, glyphBuffer, 0);
  return i;
}

// The character of a two-byte text position with bits 5 and 6 of its first byte cleared, and
// those bits as its colour page.
uint16_t CharacterAt(const char* text, int k, uint8_t* page) {
  // For a first byte of 0xE1 the page is 3 and the byte becomes 0x81; a first byte of 0x81 gives
  // page 0 and stays as it is.
  const uint8_t first = static_cast<uint8_t>(text[2 * k]);
  const uint8_t second = static_cast<uint8_t>(text[2 * k + 1]);
  *page = static_cast<uint8_t>((first >> 5) & 3);
  return static_cast<uint16_t>(((first & 0x9F) << 8) | second);
}

// --- The list task.

void ListInit(int) {
  // Starts the input guard again. The cursor and top row are deliberately left alone here, so
  // coming back from the text window shows the list at the message last viewed.
  S().frameCounter = 0;
  S().animationFrames = 0;
  S().holdCounters[0] = S().holdCounters[1] = 0;
  S().soundTimers[0] = S().soundTimers[1] = 0;
  S().scrollDirection = 0;
  S().scrollOffset = 0;
  S().upFlash = S().downFlash = S().exitFlash = InfoFlash{};
  S().screenTitle = "INFORMATION";
  // Needs the cleared scrollOffset, and picks up a topRow that the text window may have moved.
  PlaceRows();
  // Runs on each entry to the list; titles cached earlier are found again and not rendered twice.
  BuildGlyphCache();
  ShutterInit(60, 60);
}

// A new press counts once 8 ticks have passed since the last accepted move. A hold counts from 17
// ticks on, and as moving does not restart the hold count, the cursor then steps at every update
// until release or until a scroll holds it back.
bool Repeat(int p, const PadWords& w, uint16_t bit) {
  return (w.Pressed(bit) && S().frameCounter >= kInputFrames) ||
         (w.Held(bit) && S().holdCounters[p] >= kHoldRepeat);
}

void Moved(int side) {
  // The gap restarts on silent moves too, so cursor steps in quick succession sound once. A
  // scrolled row takes three ticks, just enough for the timer to run out, so scrolling sounds at
  // each row.
  if (S().soundTimers[side] == 0) Sound(kSoundMenuMove);
  S().soundTimers[side] = kSoundGap;
  Flash(side == 0 ? S().upFlash : S().downFlash);
}

void ListUpdate(int) {
  // Input waits until the rows are at rest, so a second scroll cannot start from a half-moved
  // position.
  if (S().scrollDirection != 0) return;
  // The first pad with something to do wins the frame, and the other is not read.
  for (int p = 0; p < 2; ++p) {
    const PadWords w = Pad(p);
    if (w.Back() && S().frameCounter >= kInputFrames) {
      Flash(S().exitFlash);
      Sound(kSoundLeave);
      ShutterSoundOff();
      SetInfoState(kTaskExit, kTaskLeave);
      return;
    }
    // With no entries there is nothing for the window to show, so confirming does nothing.
    if (w.Confirm() && S().frameCounter >= kInputFrames && S().entryCount > 0) {
      Sound(kSoundDecide);
      ShutterSoundOn();
      SetInfoState(kTaskExit, kTaskWindow);
      return;
    }
    if (Repeat(p, w, kPadWordUp)) {
      S().frameCounter = 0;
      if (S().cursorRow > 0) {
        S().cursorRow -= 1;
        Moved(0);
      } else if (S().topRow > 0) {
        S().topRow -= 1;
        S().scrollDirection = 1;
        // The rows are renumbered at once and the offset puts them where they were: the entry that
        // stood in row 0 at -150 is now row 1, at -130 - 20 = -150. They then slide down into
        // place.
        S().scrollOffset = -kRowStep;
        PlaceRows();
        Moved(0);
      }
      return;
    }
    if (Repeat(p, w, kPadWordDown)) {
      S().frameCounter = 0;
      // Stops at the last entry, and also covers an empty list, where 0 + 1 >= 0.
      if (EntryUnderCursor() + 1 >= S().entryCount) return;
      if (S().cursorRow < kInfoVisibleRows - 1) {
        S().cursorRow += 1;
      } else {
        S().topRow += 1;
        S().scrollDirection = 2;
        S().scrollOffset = kRowStep;
        PlaceRows();
      }
      Moved(1);
      return;
    }
  }
}

void TickCounters() {
  // Stays at its maximum, since wrapping to 0 would block input again.
  if (S().frameCounter < 0xFFFFFFFFu) S().frameCounter += 1;
  S().animationFrames += 1;
  for (int p = 0; p < 2; ++p) {
    const PadWords w = Pad(p);
    uint16_t& h = S().holdCounters[p];
    // Up and down share one hold count per pad; letting go clears it.
    h = w.Held(kPadWordUp | kPadWordDown) ? static_cast<uint16_t>(h < 0xFFFF ? h + 1 : h) : 0;
  }
  for (uint8_t& t : S().soundTimers) t = t > 0 ? static_cast<uint8_t>(t - 1) : 0;
  for (InfoFlash* f :
       {&S().upFlash, &S().downFlash, &S().exitFlash, &S().prevFlash, &S().nextFlash})
    FadeFlash(*f);
}

void ListTick(int) {
  TickCounters();
  if (S().scrollDirection != 0) {
    int16_t& o = S().scrollOffset;
    // Moves the offset 7 lines a tick towards zero without crossing it: 20, 13, 6, 0. Reaching
    // zero ends the scroll and frees the input.
    o = static_cast<int16_t>(o > 0 ? (o > kScrollStep ? o - kScrollStep : 0)
                                   : (o < -kScrollStep ? o + kScrollStep : 0));
    if (o == 0) S().scrollDirection = 0;
    PlaceRows();
  }
}

// A value sliding from `from` to `to` over frames first..last of the animation.
int Slide(int from, int to, uint32_t first, uint32_t last) {
  const uint32_t f = S().animationFrames;
  // The two early returns keep the unsigned difference from wrapping and the divisor above zero.
  // The header sliding from -512 to -240 over frames 30 to 54 is at -512 + 272 * 12 / 24 = -376 in
  // frame 42.
  if (f <= first) return from;
  if (f >= last) return to;
  return from + (to - from) * static_cast<int>(f - first) / static_cast<int>(last - first);
}

// Looks from an entry towards one end of the list for an unread message; a start outside the list
// gives false.
bool NewBeyond(int from, int step) {
  for (int e = from; e >= 0 && e < S().entryCount; e += step) {
    if (S().entries[e].newState == InfoNewState::New) return true;
  }
  return false;
}

void ListDraw(int) {
  DrawBackground();
  SheetSprite(kHeader, Slide(-512, -240, 30, 54), -226, 128, kSlotFront);
  SheetPage(kSlotFront);
  // An empty list shows position 0 of 0.
  DrawPosition(S().entryCount > 0 ? EntryUnderCursor() + 1 : 0);
  for (int k = 0; k < kInfoVisibleRows; ++k) {
    const InfoVisibleRow& row = S().rows[k];
    // The limits are -170 and 170, exactly where the first and last rows start a scroll, so both
    // are still drawn while they slide in.
    if (row.entry < 0 || row.y < kRowTop - kRowStep || row.y > kRowTop + kRowStep * 16) continue;
    const InfoEntry& e = S().entries[row.entry];
    // DrawPosition left the faded brightness here, so it is set back for the row numbers.
    GetMainState()->textBrightness = 128;
    DrawNumberInfo(-200, row.y, e.displayNumber, 2, 0, 1);
    if (e.newState != InfoNewState::None)
      DrawMark(190, row.y, e.newState == InfoNewState::New ? 128 : 64);
  }
  // The pulsing cursor bar behind the row under the cursor.
  if (S().entryCount > 0) {
    // Uses cursorRow without scrollOffset, so the bar stands still while the rows move under it.
    const int y = kRowTop + kRowStep * S().cursorRow - 4;
    const int level = GetMainState()->pulseBrightness;
    AddTile(-204, y, 408, 24, 40, 120, 255, Grey(level),
            static_cast<int32_t>(0x80000000u | kSlotBar));
  }
  if (S().topRow > 0) {
    SheetSprite(kArrowUp, -8, -180, S().upFlash.on != 0 ? 200 : 128, kSlotFront);
    // A mark beside an arrow tells that an unread message lies out of view in that direction.
    if (NewBeyond(S().topRow - 1, -1)) DrawMark(12, -180, 128);
  }
  if (S().topRow + kInfoVisibleRows < S().entryCount) {
    SheetSprite(kArrowDown, -8, 172, S().downFlash.on != 0 ? 200 : 128, kSlotFront);
    if (NewBeyond(S().topRow + kInfoVisibleRows, 1)) DrawMark(12, 172, 128);
  }
  SheetPage(kSlotFront);
  DrawExit(S().exitFlash);
}

// --- The text window.

void UploadPictures(int message) {
  const int number = InfoPictureNumber(message);
  // Must return before the subtraction below, which would turn number 0 into an index outside the
  // picture list.
  if (number == 0) return;
  if (message >= kInfoSmallMessageFirst && message < kInfoSmallMessageFirst + kInfoSmallMessages)
    TexTransSub2(&InfoSmallPictureLists[message - kInfoSmallMessageFirst]);
  TexTransSub2(&InfoPictureLists[number - kInfoPictureFirst]);
}

void WindowInit(int) {
  S().frameCounter = 0;
  S().prevFlash = S().nextFlash = InfoFlash{};
  // Keeps its own copy of the entry, because WindowStep moves the cursor while the old message is
  // still being drawn on its way out.
  S().shownEntry = EntryUnderCursor();
  const InfoEntry& e = S().entries[S().shownEntry];
  DrawKanjiString(e.title, kLineX, kLineY, glyphBuffer);
  for (int k = 0; k < kInfoLineCount; ++k)
    DrawKanjiString(e.lines[k], kLineX, kLineY + 16 * (k + 1), glyphBuffer);
  if (S().linkMode == 0) UploadPictures(e.message);
  ShutterInit(60, 60);
}

// Moves the list cursor itself, scrolling topRow at the edge, then asks for the window task again
// so that WindowInit loads the new message. At either end of the list it returns without sound or
// change.
void WindowStep(int direction, InfoFlash& flash) {
  if (direction < 0) {
    if (S().cursorRow > 0) {
      S().cursorRow -= 1;
    } else if (S().topRow > 0) {
      S().topRow -= 1;
    } else {
      return;
    }
  } else {
    if (EntryUnderCursor() + 1 >= S().entryCount) return;
    if (S().cursorRow < kInfoVisibleRows - 1) {
      S().cursorRow += 1;
    } else {
      S().topRow += 1;
    }
  }
  Sound(kSoundMenuMove);
  ShutterSoundOff();
  SetInfoState(kTaskExit, kTaskWindow);
  Flash(flash);
}

void WindowUpdate(int) {
  if (S().frameCounter <= kInputFrames - 1) return;
  for (int p = 0; p < 2; ++p) {
    const PadWords w = Pad(p);
    if (w.Back()) {
      Sound(kSoundLeave);
      ShutterSoundOff();
      SetInfoState(kTaskExit, kTaskList);
      return;
    }
    // Between 8 and 15 frames a pad can close the window but not step to another message.
    if (S().frameCounter < kWindowInputFrames) continue;
    if (w.Pressed(kPadWordUp | kPadWordLeft)) {
      WindowStep(-1, S().prevFlash);
      return;
    }
    if (w.Pressed(kPadWordDown | kPadWordRight)) {
      WindowStep(1, S().nextFlash);
      return;
    }
  }
}

void WindowTick(int) {
  TickCounters();
}

void WindowDraw(int) {
  DrawBackground();
  const InfoEntry& e = S().entries[S().shownEntry];
  DrawPosition(S().shownEntry + 1);
  // The message's number in large digits stands in for its title here.
  GetMainState()->textBrightness = 128;
  DrawNumberInfo(-200, -212, e.displayNumber, 2, 0, 1);
  for (int k = 0; k < kInfoLineCount; ++k) {
    const int y = -176 + 18 * k;
    // Bit k of newLines marks text line k; the mark is dimmed once the message counts as read.
    if ((e.newLines >> k & 1) != 0) DrawMark(-230, y, e.newState == InfoNewState::New ? 128 : 64);
  }
  if (S().shownEntry > 0)
    SheetSprite(kArrowLeft, -250, 0, S().prevFlash.on ? 200 : 128, kSlotFront);
  if (S().shownEntry + 1 < S().entryCount)
    SheetSprite(kArrowRight, 234, 0, S().nextFlash.on ? 200 : 128, kSlotFront);
  SheetPage(kSlotFront);
  DrawExit(S().exitFlash);
  AddTile(-240, -190, 480, 380, 24, 32, 80, Fade->level,
          static_cast<int32_t>(0x80000000u | kSlotWindow));
  // WindowInit uploads no pictures in link mode, so none may be drawn.
  if (S().linkMode != 0) return;
  const int number = InfoPictureNumber(e.message);
  if (number != 0) {
    AddSprt(kPictureX, kPictureY, 256, 192, 0, 0, kPictureClutX, kPictureClutY, Grey(128),
            kSlotPicture);
    AddDrawTPage(TextPageWord(768, 0), kSlotPicture);
  }
  uint32_t earned = 0;
  GetUnlockFlags(e.message, &earned);
  for (int j = 0; j < 4; ++j) {
    if (!InfoSmallPictureShown(e.message, j, earned)) continue;
    // Four places 100 apart from x -200, each taking its own 64-texel column of the small sheet. A
    // picture not yet earned leaves its place empty.
    AddSprt(-200 + 100 * j, 160, 64, 64, 64 * j, kSmallY & 0xFF, kSmallClutX, kSmallClutY,
            Grey(128), kSlotPicture);
  }
  AddDrawTPage(TextPageWord(kSmallX, kSmallY), kSlotPicture);
}

// --- The runner's description.

void Enter() {
  S() = InfoOverlayState{};
  uint8_t* image = OverlayArea;
  // The result can be ignored: without a usable block in the image table the buffer holds blanks,
  // and the entries are still built.
  UnpackInfoMessages(image, DataBinEntrySize(kOverlayImageFirst + 4), messageBlock);
  // The glyphs and text lines are uploaded raw: no picture of an earlier screen may stay
  // placed under them.
  ReleaseVramArea(kGlyphX, 0, kLineX + 128 - kGlyphX, 512);
  TexTransSub2(&InfoFrameListHolder);
  // The upload covers 16 by 16 pixels of 2 bytes, 512 bytes; an entry of another size is skipped.
  if (DataBinEntrySize(kMarkBlockEntry) == kMarkBlockBytes &&
      DataBinRead(kMarkBlockEntry, markBlock, sizeof markBlock) != 0) {
    RECT r = {kMarkX, kMarkY, 16, 16};
    LoadImage(&r, markBlock, 0);
  }
  LoadMenuSpriteSlot(1);
  BuildInfoEntries(messageBlock);
  GetControlState()->savePending = 0;
  // Taken before anything can change the unlock words, as End compares against it to see whether a
  // save is needed.
  SnapshotSystemData();
  SetInfoState(static_cast<int>(TaskOverlayState::TaskInit), kTaskList);
  CdAudioSetSpeed(0, 4096);
  S().musicFlag = 1;
  ShutterSoundOn();
}

// Leaving the text window for the list marks its message read; leaving the overlay counts the
// messages read as announced.
void ExitBookkeeping() {
  // Stepping from one message to the next requests the window again, not the list, so it leaves
  // the message being left marked new.
  InfoOverlayState& s = S();
  if (s.runner.currentTask == kTaskWindow && s.runner.requestedTask == kTaskList &&
      s.entries[s.shownEntry].newState == InfoNewState::New)
    s.entries[s.shownEntry].newState = InfoNewState::Read;
  // Messages still new keep their upper bits and carry the mark again next time. In link mode the
  // system data is left untouched.
  if (s.runner.requestedTask != kTaskLeave || s.linkMode != 0) return;
  for (int i = 0; i < s.entryCount; ++i) {
    if (s.entries[i].newState == InfoNewState::Read)
      LiveSystemData->unlockWords[s.entries[i].message] &= 0xFFFFu;
  }
}

// Does one step a call and returns 1 when finished. Step 2 repeats until the music has stopped, so
// the overlay is not left while the fade is running.
int End() {
  switch (S().runner.endStep) {
    case 0:
      if (SystemDataChanged() == 1) GetControlState()->savePending = 1;
      break;
    case 1:
      overlayLinks.CdAudioFadeOut(kMusicFade);
      // Without this KeepMusic would start the track again as soon as the fade had stopped it.
      S().musicFlag = 0;
      break;
    case 2:
      if (overlayLinks.IsBgmPlaying() == 1) return 0;
      break;
    default:
      return 1;
  }
  S().runner.endStep += 1;
  return 0;
}

// Starts the track when nothing is playing, which also repeats it when it ends.
void KeepMusic() {
  if (S().musicFlag == 1 && overlayLinks.IsBgmPlaying() == 0)
    overlayLinks.CdAudioPlayTrack(kMusicTrack, 0);
}

const TaskOverlayDescription& Description() {
  static const TaskOverlayDescription d = [] {
    TaskOverlayDescription o{};
    o.table = InfoTaskTable;
    o.rowCount = 4;
    o.stateByte = kInfoSubState;
    o.leaveTask = kTaskLeave;
    // Points into the global state, which resets overwrite in place, so the address stays good for
    // this description that is built once.
    o.bytes = &infoOverlay.runner;
    o.Enter = Enter;
    o.End = End;
    o.ExitBookkeeping = ExitBookkeeping;
    o.AfterShutter = KeepMusic;
    o.shutterSoundHook = true;
    return o;
  }();
  return d;
}

}  // namespace

// The first and last rows do no work of their own; the list and window rows name their functions
// in the order init, update, draw, tick.
const TaskRecord InfoTaskTable[4] = {
    {NoOp, NoOp, NoOp, NoOp, 0},
    {ListInit, ListUpdate, ListDraw, ListTick, 1},
    {WindowInit, WindowUpdate, WindowDraw, WindowTick, 2},
    {NoOp, NoOp, NoOp, NoOp, 0},
};

int RunInfoOverlay() {
  return RunTaskOverlay(Description());
}

void SetInfoState(int state, int task) {
  SetTaskOverlayState(Description(), state, task);
}

int GetInfoState() {
  return GetTaskOverlayState(Description());
}

bool UnpackInfoMessages(const uint8_t* image, uint32_t imageSize, uint8_t* out) {
  // Blanks stored as the block stores them, so a missing block shows empty lines.
  for (int i = 0; i < kInfoBlockBytes; i += 2) {
    out[i] = SwapHalves(0x81);
    out[i + 1] = SwapHalves(0x40);
  }
  // The table needs two whole words, so an image under 40 bytes is refused before anything is read
  // from it.
  if (image == nullptr || imageSize < kInfoImageTableOffset + 8 || imageSize > kOverlayAreaSize)
    return false;
  auto word = [&](uint32_t at) {
    return static_cast<uint32_t>(image[at] | image[at + 1] << 8 | image[at + 2] << 16 |
                                 static_cast<uint32_t>(image[at + 3]) << 24);
  };
  const uint32_t offset = word(kInfoImageTableOffset);
  const uint32_t size = word(kInfoImageTableOffset + 4);
  // The offset is checked first so that imageSize - offset cannot wrap. With 100 bytes and offset
  // 60, a size of 40 passes and 41 is refused.
  if (offset > imageSize || size > imageSize - offset) return false;
  // Counts as success only when the decoded length is the full block.
  return disk_decode(image + offset, size, out, kInfoBlockBytes) == kInfoBlockBytes;
}

// Packs the earned messages together in message order, so list place and message number differ:
// with only messages 2 and 5 earned, they become entries 0 and 1, shown as 1 and 2.
// SnapshotSystemData is not involved; the unlock words are just read.
void BuildInfoEntries(const uint8_t* block) {
  InfoOverlayState& s = S();
  s.entryCount = 0;
  for (int i = 0; i < kInfoMessageCount; ++i) {
    const uint32_t word = LiveSystemData->unlockWords[i];
    if ((word & 0xFFFFu) == 0) continue;
    InfoEntry& e = s.entries[s.entryCount];
    const uint8_t* stored = block + static_cast<size_t>(i) * kInfoMessageBytes;
    CopyText(e.title, stored);
    for (int k = 0; k < kInfoLineCount; ++k) {
      if ((word >> k & 1) != 0) {
        CopyText(e.lines[k], stored + kInfoTextBytes * (k + 1));
      } else {
        // Lines not yet earned keep their place as blanks, so the others stay at their own height
        // in the window.
        BlankLine(e.lines[k]);
      }
    }
    s.entryCount += 1;
    e.displayNumber = static_cast<uint8_t>(s.entryCount);
    e.message = static_cast<uint8_t>(i);
    e.newLines = static_cast<uint16_t>(word >> 16);
    e.newState = e.newLines != 0 ? InfoNewState::New : InfoNewState::None;
  }
}

void BuildGlyphCache() {
  InfoOverlayState& s = S();
  for (int i = 0; i < s.entryCount; ++i) {
    for (int k = 0; k < kInfoTextBytes / 2; ++k) {
      uint8_t page = 0;
      const uint16_t c = CharacterAt(s.entries[i].title, k, &page);
      // A full cache ends the work; characters met after that have no slot.
      if (CacheGlyph(c, page) < 0) return;
    }
  }
}

int InfoPictureNumber(int message) {
  if (message < 0 || message >= kInfoPictureMessages) return 0;
  return kPictureNumbers[message];
}

bool InfoSmallPictureShown(int message, int j, uint32_t earned) {
  uint32_t group = 0;
  if (message == 15) {
    group = j == 0 ? 0x0FFFu : j == 1 ? 0xF000u : 0;
  } else if (message >= 11 && message <= 14 && j >= 0 && j < 4) {
    group = 0xFu << (4 * j);
  }
  // The test for an empty group is needed because (earned & 0) == 0 would otherwise show a picture
  // for messages that have none.
  return group != 0 && (earned & group) == group;
}

void ResetInfoOverlay() {
  infoOverlay = InfoOverlayState{};
}
