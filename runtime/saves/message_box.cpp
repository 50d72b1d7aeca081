#include "runtime/saves/message_box.h"

#include <cstring>
#include <initializer_list>

#include "pc_psx/gpu_packets.h"
#include "pc_psx/ordering_table.h"
#include "pc_psx/system_stubs.h"
#include "pc_psx/vram.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/card_layer.h"
#include "runtime/saves/saves_links.h"

ResolutionChange resolutionChange;

namespace {

constexpr int kAnswerYesX = -62;
constexpr int kAnswerNoX = 38;
// Answer rows below the caller's y, by the number of message lines (1..4).
constexpr int kAnswerRows[5] = {150, 150, 153, 160, 162};
constexpr int kLineStep = 16;
constexpr int kSchemeSize = -2;

// The console's 640x480 mode in both nibbles: the upload service sees no change pending.
constexpr uint8_t kDisplayMode480 = 0x22;

constexpr int kCornerW = 44;
constexpr int kCornerH = 36;
constexpr int kEdgeLength = 80;
constexpr int kEdgePiece = 20;
constexpr int kRowLength = 372;
constexpr int kRowPiece = 52;

constexpr uint16_t kRaisedGlyph = 0x89E6;
constexpr int kGlyphWords = 4;  // VRAM words across one glyph
constexpr int kGlyphLines = 16;
constexpr int kGlyphRowWords = 64;  // 16 glyphs, then the next 16 lines
constexpr int kGlyphLineGap = 20;
constexpr int kGlyphSourceGap = 32;
constexpr int kGlyphClutX = 976;
constexpr int kGlyphClutY = 240;
constexpr int kTextWindowX = -200;

uint8_t menuGlyph[kGlyphBytes];

void LinkDrawArea(int x, int y, int otIndex) {
  auto* p = reinterpret_cast<DR_AREA*>(PacketCursor);
  PacketCursor += sizeof(DR_AREA);
  const MainState* ms = GetMainState();
  const RECT area = {static_cast<int16_t>(x), static_cast<int16_t>(y), ms->screenWidth,
                     ms->screenHeight};
  SetDrawArea(p, &area);
  addPrim(&CurrentOrderingTable[static_cast<uint32_t>(otIndex) & 0xFFFFFFu], p);
}

// A line of edge pieces of at most `piece` pixels.
template <typename Draw>
void Pieces(int length, int piece, Draw draw) {
  for (int at = 0; at < length; at += piece) draw(at, length - at < piece ? length - at : piece);
}

}  // namespace

CardMessageLayout LayoutMessageLines(const char* const* lines, int count, bool question, int answer,
                                     int y, int brightness) {
  CardMessageLayout layout{};
  const int n = count < 0 ? 0 : count > 4 ? 4 : count;
  layout.lineCount = n;
  for (int i = 0; i < n; ++i) {
    const char* text = lines[i];
    layout.lines[i] = {text, -savesLinks.SchemeTextWidth(text, kSchemeSize) / 2 - 5,
                       102 - 8 * n + kLineStep * i};
  }
  layout.question = question;
  const int pulse = GetMainState()->pulseBrightness;
  const int row = y + kAnswerRows[n];
  const bool yes = answer == 1;
  const int selected = pulse * brightness / 128;
  const int other = brightness / 2;
  layout.answers[0] = {"YES", kAnswerYesX, row, 0xC000u | (yes ? 1u : 0u), yes ? selected : other};
  layout.answers[1] = {"NO", kAnswerNoX, row, 0xC000u | (yes ? 0u : 1u), yes ? other : selected};
  return layout;
}

CardMessageLayout LayoutCardMessage(int y, int brightness) {
  const CardJob& job = *cardJob;
  const int row = job.message < kCardMessageRows ? job.message : 0;
  return LayoutMessageLines(CardMessageTable[row], CardMessageLineCount(row),
                            job.questionActive != 0, job.answer, y, brightness);
}

void DrawCardMessageBox(int, int y, int, int, const void*, int brightness, int otIndex) {
  CardJob& job = *cardJob;
  if (job.messageShown == 1) job.messageShown = 0;
  const CardMessageLayout layout = LayoutCardMessage(y, brightness);
  for (int i = 0; i < layout.lineCount; ++i) {
    const CardMessageLayout::Line& line = layout.lines[i];
    savesLinks.DrawSchemeText(line.text, line.x, line.y, kSchemeSize, 0, 0);
  }
  if (!layout.question) return;
  MainState* ms = GetMainState();
  const uint8_t brightnessBefore = ms->textBrightness;
  GetControlState()->textDepth = static_cast<int16_t>(otIndex - 1);
  for (const CardMessageLayout::Answer& a : layout.answers) {
    ms->textBrightness = static_cast<uint8_t>(a.brightness < 255 ? a.brightness : 255);
    savesLinks.DrawText16(a.x, a.y, a.text, a.flags);
  }
  ms->textBrightness = brightnessBefore;
}

void DrawMessageWindowFrame(const MessageWindowFrame* frame, int x, int grey, int otIndex) {
  if (frame == nullptr) return;
  const int y = frame->y;
  const int u = frame->u;
  const int v = frame->v;
  auto sprite = [&](int px, int py, int w, int h, int su, int sv) {
    AddSprt(px, py, w, h, su, sv, frame->clutX, frame->clutY, grey, otIndex);
  };
  const int right = x + kCornerW + kRowLength;
  for (int side : {x, right}) {
    sprite(side, y, kCornerW, kCornerH, u, v);
    Pieces(kEdgeLength, kEdgePiece, [&](int at, int len) {
      sprite(side, y + kCornerH + at, kCornerW, len, u, v + kCornerH);
    });
    sprite(side, y + kCornerH + kEdgeLength, kCornerW, kCornerH, u, v);
  }
  for (int row : {y, y + kCornerH + kEdgeLength}) {
    Pieces(kRowLength, kRowPiece, [&](int at, int len) {
      sprite(x + kCornerW + at, row, len, kCornerH, u + kCornerW, v);
    });
  }
  AddDrawTPage(GetTPage(0, 0, frame->tpageX, frame->tpageY), otIndex);
  AddTile(x + 8, y + 8, 424, 136, 0, 0, 0, 128, otIndex);
}

void DrawFullScreenFade() {
  const MainState* ms = GetMainState();
  AddTile(-ms->screenWidth / 2, -ms->screenHeight / 2, ms->screenWidth, ms->screenHeight, 0, 0, 0,
          128, 31);
}

void SetDrawOffset(int x, int y, int, int, int otIndex) {
  LinkDrawArea(x, y, otIndex);
}

void ResetDrawOffset(int otIndex) {
  LinkDrawArea(0, 0, otIndex);
}

int SetDisplayResolution(int width, int height) {
  MainState* ms = GetMainState();
  ms->screenWidth = static_cast<int16_t>(width);
  if (height == 480) {
    savesLinks.SetDisplayModeByte(kDisplayMode480);
    ms->screenHeight = 480;
    for (int b = 0; b < 2; ++b) {
      DRAWENV& draw = DrawEnvironments[b];
      SetDefDrawEnv(&draw, 0, 0, width, 480);
      SetDefDispEnv(&DisplayEnvironments[b], 0, 0, width, 480);
      draw.isbg = 1;
      draw.r0 = draw.g0 = draw.b0 = 0;
      draw.ofs[0] = static_cast<int16_t>(width / 2);
      draw.ofs[1] = 240;
      draw.dtd = 0;
    }
  } else {
    savesLinks.SetDisplayModeByte(0);
    ms->screenHeight = 240;
    SetupScreenEnvironments();
  }
  for (int b = 0; b < 2; ++b) PutDrawEnv(&DrawEnvironments[b]);
  for (int b = 0; b < 2; ++b) PutDispEnv(&DisplayEnvironments[b]);
  return 1;
}

void StartResolutionChange(int width, int height) {
  resolutionChange = ResolutionChange{};
  resolutionChange.width = static_cast<int16_t>(width);
  resolutionChange.height = static_cast<int16_t>(height);
}

int StepResolutionChange() {
  ResolutionChange& c = resolutionChange;
  ControlState* cs = GetControlState();
  switch (c.step) {
    case 0:
      c.savedRunFlag = cs->runFlag;
      cs->runFlag = 0;
      c.step = 1;
      return 0;
    case 1:
      c.step = 2;
      return 0;
    case 2:
      SetDisplayResolution(c.width, c.height);
      c.step = 3;
      return 0;
    case 3:
      if (c.waitCounter++ > 2) c.step = 4;
      return 0;
    case 4:
      c.step = 5;
      return 0;
    case 5:
      cs->runFlag = c.savedRunFlag;
      c.step = 6;
      return 1;
    default:
      return 1;
  }
}

int MoveMenuCursor(uint8_t* cursor, int count, const MenuRow* table, int direction) {
  if (cursor == nullptr || table == nullptr || count <= 0 || direction == 0) return 0;
  const int step = direction < -1 ? -1 : direction > 1 ? 1 : direction;
  int c = *cursor % count;
  for (int tries = 0; tries < count - 1; ++tries) {
    c = (c + step + count) % count;
    // A row without a predicate is always enabled.
    if (table[c].enabled == nullptr || table[c].enabled(table) != 0) {
      *cursor = static_cast<uint8_t>(c);
      return 1;
    }
  }
  return 0;
}

void RenderKanjiGlyph(uint16_t character, uint8_t* glyph, int flags) {
  // Any answer but -1 would be an address in the console's font ROM, which this platform does
  // not have; either way nothing is written.
  (void)Krom2RawAdd(character);
  (void)glyph;
  (void)flags;
}

int DrawKanjiString(const char* text, int vramX, int vramY, uint8_t* glyph) {
  if (text == nullptr || glyph == nullptr) return 0;
  int x = vramX;
  int y = vramY;
  int words = 0;
  for (const char* p = text; p[0] != '\0' && p[1] != '\0'; p += 2) {
    const uint16_t code =
        static_cast<uint16_t>(static_cast<uint8_t>(p[0]) << 8 | static_cast<uint8_t>(p[1]));
    // A glyph the lookup does not find must upload as blank, not as the last one drawn.
    std::memset(glyph, 0, kGlyphBytes);
    RenderKanjiGlyph(code, glyph, 0);
    if (code == kRaisedGlyph) {
      std::memmove(glyph + kGlyphBytes / kGlyphLines, glyph,
                   kGlyphBytes - kGlyphBytes / kGlyphLines);
      std::memset(glyph, 0, kGlyphBytes / kGlyphLines);
    }
    const RECT r = {static_cast<int16_t>(x), static_cast<int16_t>(y), kGlyphWords, kGlyphLines};
    LoadImage(&r, glyph, 0);
    x += kGlyphWords;
    words += kGlyphWords;
    if (words >= kGlyphRowWords) {
      words = 0;
      x = vramX;
      y += kGlyphLines;
    }
  }
  return 0;
}

void DrawGlyphRow(const char* text, int x, int y, int xStep, int vramX, int vramY, int clutX,
                  int clutY, int grey, int otIndex) {
  if (text == nullptr) return;
  int u = (vramX % 64) * 4;
  int v = vramY % 256;
  int pageY = vramY - v;
  bool pageUsed = false;
  for (const char* p = text; p[0] != '\0' && p[1] != '\0'; p += 2) {
    AddSprt(x, y, 16, 16, u, v, clutX, clutY, grey, otIndex);
    pageUsed = true;
    x += xStep;
    u += 16;
    if (u >= 256) {
      u = 0;
      v += 16;
      if (v >= 256) {
        AddDrawTPage(GetTPage(0, 0, vramX, pageY), otIndex);
        pageUsed = false;
        v -= 256;
        pageY += 256;
      }
    }
  }
  if (pageUsed) AddDrawTPage(GetTPage(0, 0, vramX, pageY), otIndex);
}

int DrawMenuItemTexts(const char* const texts[4], int vramX, int vramY) {
  int result = 0;
  for (int k = 0; k < 4; ++k) {
    if (texts[k] != nullptr) result = DrawKanjiString(texts[k], vramX, vramY + 32 * k, menuGlyph);
  }
  return result;
}

void DrawGlyphLines(const char* const texts[4], int x, int y, int vramX, int v, int count, int grey,
                    int otIndex) {
  int left = count;
  for (int j = 0; j < 4 && left > 0; ++j) {
    const char* text = texts[j];
    if (text == nullptr) continue;
    // At most `left` glyphs of this line.
    char part[130];
    size_t n = 0;
    while (n + 1 < sizeof part - 1 && text[n] != '\0' && text[n + 1] != '\0' &&
           static_cast<int>(n / 2) < left) {
      part[n] = text[n];
      part[n + 1] = text[n + 1];
      n += 2;
    }
    part[n] = '\0';
    DrawGlyphRow(part, x, y + kGlyphLineGap * j, 16, vramX, v + kGlyphSourceGap * j, kGlyphClutX,
                 kGlyphClutY, grey, otIndex);
    left -= static_cast<int>(n / 2);
  }
}

void DrawTextWindow(const char* const lines[4], int y, int vramX, int vramY, int timer,
                    int brightness, int otIndex) {
  DrawGlyphLines(lines, kTextWindowX, y, vramX, vramY, timer, brightness, otIndex);
}

void ResetMessageBoxes() {
  resolutionChange = ResolutionChange{};
  std::memset(menuGlyph, 0, sizeof menuGlyph);
}
