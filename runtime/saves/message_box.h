// Small drawing and screen services shared by the card pages, the overlays and the menus:
// the card message box with its Yes/No answers, the framed message window, a black backdrop,
// the menu-cursor mover that skips disabled rows, the Shift-JIS glyph path (no glyphs here:
// the console font lookup finds none), the draw-offset packets, and the display-size change
// spread over several frames.
#pragma once

#include <cstdint>

// Room for one line of a card message, the longest table line included.
constexpr int kCardLineChars = 128;

// Where the card message box puts its texts, worked out before anything is drawn.
struct CardMessageLayout {
  struct Line {
    char text[kCardLineChars];
    int x, y;
  };
  struct Answer {
    const char* text;
    int x, y;
    uint32_t flags;  // 0xC000, plus palette row 1 for the selected answer
    int brightness;
  };
  int lineCount;
  Line lines[4];
  bool question;
  Answer answers[2];  // "YES", "NO"
};

// The layout of up to four lines and, for a question, the answers (`answer` 1 Yes selected)
// at y + their row for that many lines. Lines wider than the screen are broken at word gaps
// into lines that fit, four in all at most.
CardMessageLayout LayoutMessageLines(const char* const* lines, int count, bool question, int answer,
                                     int y, int brightness);
// The same for the current CardJob message.
CardMessageLayout LayoutCardMessage(int y, int brightness);
// Draws the current CardJob message (and its answers while a question is open). The frame
// arguments are kept for the callers; the box's frame is drawn by DrawMessageWindowFrame.
void DrawCardMessageBox(int x, int y, int frameX, int frameY, const void* frameRecord,
                        int brightness, int otIndex);

// The frame texture of a message window: its pieces lie in one texture page, from (u, v): the
// 44 x 36 corner, then the 20-line side edge below it and the 52-wide top row beside it.
struct MessageWindowFrame {
  int16_t y;
  uint8_t u, v;
  int16_t clutX, clutY;
  int16_t tpageX, tpageY;
};
void DrawMessageWindowFrame(const MessageWindowFrame* frame, int x, int grey, int otIndex);
void DrawFullScreenFade();

void SetDrawOffset(int x, int y, int unused1, int unused2, int otIndex);
void ResetDrawOffset(int otIndex);

int SetDisplayResolution(int width, int height);
// A display change: the run flag held, a frame, the change, three frames, a frame, the run flag
// back.
enum class ResolutionStep : uint8_t {
  HoldRun = 0,
  Pause = 1,
  Change = 2,
  Settle = 3,
  Pause2 = 4,
  RestoreRun = 5,
  Done = 6,
};
struct ResolutionChange {
  ResolutionStep step;
  uint8_t waitCounter;
  uint8_t savedRunFlag;
  int16_t width;
  int16_t height;
};
extern ResolutionChange resolutionChange;
void StartResolutionChange(int width, int height);
int StepResolutionChange();

// A menu row: its enable predicate (called with the row table) and two words of the caller's.
struct MenuRow {
  int (*enabled)(const MenuRow* table);
  int32_t words[2] = {};
};
int MoveMenuCursor(uint8_t* cursor, int count, const MenuRow* table, int direction);

// 128 bytes per character: 16 lines of 16 4-bit pixels.
constexpr int kGlyphBytes = 128;
void RenderKanjiGlyph(uint16_t character, uint8_t* glyph, int flags);
int DrawKanjiString(const char* text, int vramX, int vramY, uint8_t* glyph);
void DrawGlyphRow(const char* text, int x, int y, int xStep, int vramX, int vramY, int clutX,
                  int clutY, int grey, int otIndex);
int DrawMenuItemTexts(const char* const texts[4], int vramX, int vramY);
void DrawGlyphLines(const char* const texts[4], int x, int y, int vramX, int v, int count, int grey,
                    int otIndex);
void DrawTextWindow(const char* const lines[4], int y, int vramX, int vramY, int timer,
                    int brightness, int otIndex);

// The change record cleared (tests).
void ResetMessageBoxes();
