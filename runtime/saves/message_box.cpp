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
  auto* p = NewPacket<DR_AREA>(otIndex);
  if (p == nullptr) return;
  const MainState* ms = GetMainState();
  const RECT area = {static_cast<int16_t>(x), static_cast<int16_t>(y), ms->screenWidth,
                     ms->screenHeight};
  SetDrawArea(p, &area);
  LinkPacket(p, PacketEntry(otIndex));
}

// A line of edge pieces of at most `piece` pixels.
template <typename Draw>
void Pieces(int length, int piece, Draw draw) {
  for (int at = 0; at < length; at += piece) draw(at, length - at < piece ? length - at : piece);
}

// Card messages are table lines of up to 115 characters, most of them wider than the screen in
// the scaled font. They are broken at word gaps into lines that fit: sentence by sentence where
// that fits in the box's four lines, else each table line evenly over the lines it can have.
constexpr int kMaxLines = 4;
constexpr int kMessageMargin = 10;  // each side of the screen
constexpr int kMaxWords = kCardLineChars / 2;

struct Word {
  int begin, end;  // [begin, end) of the table line
};

bool IsSentenceEnd(char c) {
  return c == '.' || c == '?' || c == '!';
}

struct SourceLine {
  const char* text = nullptr;
  int length = 0;
  int wordCount = 0;
  Word words[kMaxWords];
  // The reach of the first i characters. A centred line's right end lies at (measured width +
  // twice the characters) / 2 - 5, as the centring measures a pixel a character less than the
  // text draws; the font's measure is a sum over the characters.
  int edge[kCardLineChars];

  void Take(const char* line) {
    text = line != nullptr ? line : "";
    length = static_cast<int>(std::strlen(text));
    if (length > kCardLineChars - 1) length = kCardLineChars - 1;
    edge[0] = 0;
    for (int i = 0; i < length; ++i) {
      const char one[2] = {text[i], '\0'};
      edge[i + 1] = edge[i] + savesLinks.SchemeTextWidth(one, kSchemeSize) + 2;
    }
    SplitWords();
  }
  // Words end at a run of spaces (unless a '.' follows it, so ". . ." holds together) and
  // between a sentence's end and a capital that follows it unspaced ("data.Do").
  void SplitWords() {
    wordCount = 0;
    int i = 0;
    while (i < length && wordCount < kMaxWords) {
      while (i < length && text[i] == ' ') ++i;
      if (i >= length) break;
      const int begin = i;
      while (i < length) {
        if (text[i] == ' ') {
          int j = i;
          while (j < length && text[j] == ' ') ++j;
          if (j < length && text[j] == '.') {
            i = j;
            continue;
          }
          break;
        }
        if (i > begin && IsSentenceEnd(text[i - 1]) && text[i] >= 'A' && text[i] <= 'Z') break;
        ++i;
      }
      words[wordCount++] = {begin, i};
    }
  }
  void Copy(int first, int last, char* out) const {
    const int begin = words[first].begin;
    const int size = words[last].end - begin;
    std::memcpy(out, text + begin, static_cast<size_t>(size));
    out[size] = '\0';
  }
  bool EndsSentence(int word) const { return IsSentenceEnd(text[words[word].end - 1]); }
  int Width(int first, int last) const { return edge[words[last].end] - edge[words[first].begin]; }
  // Words first..last over k lines with the widest as narrow as it can be: fills starts[] with
  // each line's first word and answers the widest line's width.
  int Balance(int first, int last, int k, int* starts) const {
    const int n = last - first + 1;
    if (k > n) k = n;
    // widest[j][i]: the widest line when words first + i .. last take j + 1 lines.
    int widest[kMaxLines][kMaxWords] = {};
    int next[kMaxLines][kMaxWords] = {};
    for (int i = 0; i < n; ++i) widest[0][i] = Width(first + i, last);
    for (int j = 1; j < k; ++j) {
      for (int i = 0; i + j < n; ++i) {
        widest[j][i] = -1;
        for (int c = i + 1; c <= n - j; ++c) {
          const int here = Width(first + i, first + c - 1);
          const int w = here > widest[j - 1][c] ? here : widest[j - 1][c];
          if (widest[j][i] < 0 || w < widest[j][i]) {
            widest[j][i] = w;
            next[j][i] = c;
          }
        }
      }
    }
    int at = 0;
    starts[0] = first;
    for (int j = k - 1, line = 1; j > 0; --j, ++line) {
      at = next[j][at];
      starts[line] = first + at;
    }
    return widest[k - 1][0];
  }
  // The fewest lines, up to `limit`, in which words first..last reach no further than
  // `maxReach`.
  int LinesNeeded(int first, int last, int limit, int maxReach) const {
    int starts[kMaxLines];
    const int most = limit < last - first + 1 ? limit : last - first + 1;
    for (int k = 1; k < most; ++k) {
      if (Balance(first, last, k, starts) <= maxReach) return k;
    }
    return most;
  }
};

// Breaks the table lines into at most four that reach no further than `maxReach`; answers how
// many.
int BreakMessageLines(const char* const* lines, int count, int maxReach,
                      CardMessageLayout::Line* out) {
  SourceLine source[kMaxLines];
  for (int g = 0; g < count; ++g) source[g].Take(lines[g]);
  int n = 0;
  auto emit = [&](const SourceLine& s, int first, int last, int k) {
    if (s.wordCount == 0) {
      out[n++].text[0] = '\0';
      return;
    }
    int starts[kMaxLines];
    const int used = k < last - first + 1 ? k : last - first + 1;
    s.Balance(first, last, used, starts);
    for (int l = 0; l < used && n < kMaxLines; ++l) {
      const int a = starts[l];
      const int b = l + 1 < used ? starts[l + 1] - 1 : last;
      s.Copy(a, b, out[n++].text);
    }
  };
  auto whole = [&](const SourceLine& s) {
    return s.wordCount == 0 || s.Width(0, s.wordCount - 1) <= maxReach;
  };

  // A table line that does not fit is broken sentence by sentence, each starting a line.
  int runNeed[kMaxLines][kMaxWords];
  int total = 0;
  for (int g = 0; g < count; ++g) {
    const SourceLine& s = source[g];
    if (whole(s)) {
      ++total;
      continue;
    }
    for (int first = 0, w = 0; w < s.wordCount; ++w) {
      if (!s.EndsSentence(w) && w + 1 < s.wordCount) continue;
      runNeed[g][first] = s.LinesNeeded(first, w, kMaxLines, maxReach);
      total += runNeed[g][first];
      first = w + 1;
    }
  }
  if (total <= kMaxLines) {
    for (int g = 0; g < count; ++g) {
      const SourceLine& s = source[g];
      if (whole(s)) {
        emit(s, 0, s.wordCount - 1, 1);
        continue;
      }
      for (int first = 0, w = 0; w < s.wordCount; ++w) {
        if (!s.EndsSentence(w) && w + 1 < s.wordCount) continue;
        emit(s, first, w, runNeed[g][first]);
        first = w + 1;
      }
    }
    return n;
  }

  // Too many sentences for the box: each table line evenly over the lines it can have, the
  // longest giving way first.
  int need[kMaxLines];
  total = 0;
  for (int g = 0; g < count; ++g) {
    const SourceLine& s = source[g];
    need[g] = s.wordCount == 0 ? 1 : s.LinesNeeded(0, s.wordCount - 1, kMaxLines, maxReach);
    total += need[g];
  }
  while (total > kMaxLines) {
    int longest = 0;
    for (int g = 1; g < count; ++g) {
      if (need[g] > need[longest]) longest = g;
    }
    if (need[longest] <= 1) break;
    --need[longest];
    --total;
  }
  for (int g = 0; g < count; ++g) emit(source[g], 0, source[g].wordCount - 1, need[g]);
  return n;
}

}  // namespace

CardMessageLayout LayoutMessageLines(const char* const* lines, int count, bool question, int answer,
                                     int y, int brightness) {
  CardMessageLayout layout{};
  const int given = count < 0 ? 0 : count > kMaxLines ? kMaxLines : count;
  const int screenWidth = GetMainState()->screenWidth;
  // The right end, where a line reaches furthest, stays kMessageMargin inside the screen.
  const int maxReach = screenWidth - 2 * kMessageMargin + 10;
  const int n = BreakMessageLines(lines, given, maxReach, layout.lines);
  layout.lineCount = n;
  for (int i = 0; i < n; ++i) {
    CardMessageLayout::Line& line = layout.lines[i];
    line.x = -savesLinks.SchemeTextWidth(line.text, kSchemeSize) / 2 - 5;
    line.y = 102 - 8 * n + kLineStep * i;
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
  using S = ResolutionStep;
  switch (c.step) {
    case S::HoldRun:
      c.savedRunFlag = cs->runFlag;
      cs->runFlag = 0;
      c.step = S::Pause;
      return 0;
    case S::Pause:
      c.step = S::Change;
      return 0;
    case S::Change:
      SetDisplayResolution(c.width, c.height);
      c.step = S::Settle;
      return 0;
    case S::Settle:
      if (c.waitCounter++ > 2) c.step = S::Pause2;
      return 0;
    case S::Pause2:
      c.step = S::RestoreRun;
      return 0;
    case S::RestoreRun:
      cs->runFlag = c.savedRunFlag;
      c.step = S::Done;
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
