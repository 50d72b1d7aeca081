// Pictures of the front end's choosing screens: the select sheet of the group wheel and the
// difficulty select (large font, panels, cursor bars, arrows, foot icon, medals), the group
// wheel's backdrop, the music select's backdrop and labels, the song badges, the two banners of
// every built-in song, and the dancer select's backdrop, cursor frames and portraits.
#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/dancer_select.h"
#include "frontend/music_select_list.h"
#include "frontend/select_sheet.h"
#include "gameplay/stage/dancer_catalog.h"
#include "runtime/draw/texture_lists.h"
#include "tools/datakit/banners.h"
#include "tools/datakit/demo_catalog.h"
#include "tools/datakit/glyph_font.h"
#include "tools/datakit/image_painters.h"

namespace {

uint32_t Mix(uint32_t a, uint32_t b, float t) {
  auto ch = [&](int s) {
    const float x =
        static_cast<float>((a >> s) & 255) * (1 - t) + static_cast<float>((b >> s) & 255) * t;
    return static_cast<uint32_t>(std::clamp(x, 0.0f, 255.0f) + 0.5f) << s;
  };
  return ch(16) | ch(8) | ch(0);
}

// Pure black reads as the colour key in the game's transfers: keep the darkest shade above it.
uint32_t NotBlack(uint32_t c) {
  return (c & 0xFFFFFF) == 0 ? 0x080808u : c;
}

// Colours of the sheet's sixteen rows; each row is a ramp 1..15 from dark to bright.
constexpr uint32_t kSheetRows[16] = {0x5878C0, 0x203058, 0xF09030, 0xFFF0A0, 0xF0D040, 0x40D0F0,
                                     0x48E060, 0xB070F0, 0xF04848, 0x909090, 0xF8F0C0, 0xE8B830,
                                     0xC8D0E0, 0xC07840, 0x4878E8, 0xA0A0A0};

void SheetPalette(Picture& p) {
  p.palette.assign(256, kKeyColour);
  for (int row = 0; row < 16; ++row) {
    for (int k = 1; k < 16; ++k) {
      const float t = static_cast<float>(k) / 15.0f;
      uint32_t c = Mix(0x000000, kSheetRows[row], 0.22f + 0.78f * t);
      if (k >= 13) c = Mix(c, 0xFFFFFF, 0.12f * static_cast<float>(k - 12));
      p.palette[static_cast<size_t>(16 * row + k)] = NotBlack(c);
    }
    // The cursor bar's row blends additively: its first colour must carry the blend flag, so
    // it is a dark grey that adds next to nothing instead of the colour key.
    p.palette[static_cast<size_t>(16 * row)] = row == kRowCursor ? 0x080808u : kKeyColour;
  }
}

void Put(Picture& p, int x, int y, int index) {
  if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.At(x, y) = static_cast<uint8_t>(index);
}

// Coverage of a canvas onto the ramp 1..15 at (x, y).
void Ink(Picture& p, const Canvas& c, int x, int y, int low = 1) {
  for (int j = 0; j < c.height; ++j) {
    for (int i = 0; i < c.width; ++i) {
      const int v = c.pixels[static_cast<size_t>(j) * c.width + i];
      if (v > 24) Put(p, x + i, y + j, std::clamp(low + v * (15 - low) / 255, 1, 15));
    }
  }
}

// A bevelled plate: light top edge, dark bottom edge, a vertical ramp between.
void Plate(Picture& p, const PicturePiece& r, int from, int to) {
  for (int j = 0; j < r.h; ++j) {
    for (int i = 0; i < r.w; ++i) {
      int level = to - (to - from) * j / std::max(1, r.h - 1);
      if (j == 0 || i == 0) level = 15;
      if (j == r.h - 1 || i == r.w - 1) level = 2;
      if (j == 1 || i == 1) level = std::max(level, 13);
      Put(p, r.u + i, r.v + j, level);
    }
  }
}

// A soft bar: bright along the middle line, fading to the edges.
void Glow(Picture& p, const PicturePiece& r, bool roundRight) {
  for (int j = 0; j < r.h; ++j) {
    const float dy = std::abs((j + 0.5f) / r.h - 0.5f) * 2.0f;
    for (int i = 0; i < r.w; ++i) {
      float d = dy;
      if (roundRight) d = std::max(dy, (i + 0.5f) / r.w);
      const int level = static_cast<int>((1.0f - d * d) * 15.0f);
      if (level > 0) Put(p, r.u + i, r.v + j, level);
    }
  }
}

// The row cursor of the difficulty panels: light along its top and bottom edges and clear in
// the middle, where the row's label and ratings stand in their own colours.
void RimGlow(Picture& p, const PicturePiece& r, bool roundRight) {
  for (int j = 0; j < r.h; ++j) {
    const float dy = std::abs((j + 0.5f) / r.h - 0.5f) * 2.0f;
    for (int i = 0; i < r.w; ++i) {
      const float fade = roundRight ? 1.0f - (i + 0.5f) / r.w : 1.0f;
      const float rim = std::clamp((dy - 0.55f) / 0.45f, 0.0f, 1.0f);
      const int level = static_cast<int>(rim * fade * 15.0f + 2.0f * fade);
      if (level > 0) Put(p, r.u + i, r.v + j, std::min(level, 15));
    }
  }
}

void Triangle(Picture& p, const PicturePiece& r, int dir) {  // 0 up, 1 down, 2 left
  for (int j = 0; j < r.h; ++j) {
    for (int i = 0; i < r.w; ++i) {
      float fx = (i + 0.5f) / r.w, fy = (j + 0.5f) / r.h;
      if (dir == 1) fy = 1 - fy;
      bool in;
      float edge;
      if (dir == 2) {
        in = fx > 0.1f && std::abs(fy - 0.5f) < (fx - 0.1f) * 0.5f && fx < 0.92f;
        edge = std::min(fx - 0.1f, 0.92f - fx);
      } else {
        in = fy > 0.1f && std::abs(fx - 0.5f) < (fy - 0.1f) * 0.55f && fy < 0.9f;
        edge = std::min(fy - 0.1f, 0.9f - fy);
      }
      if (in) Put(p, r.u + i, r.v + j, edge < 0.06f ? 4 : 15 - static_cast<int>(fy * 6));
    }
  }
}

void Foot(Picture& p, int u, int v, int w, int h) {
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const float x = (i + 0.5f) / w - 0.5f, y = (j + 0.5f) / h;
      const bool sole = (x * x) / 0.16f + ((y - 0.62f) * (y - 0.62f)) / 0.11f < 1.0f;
      const bool toes =
          y < 0.3f && std::abs(x) < 0.38f && std::fmod((x + 0.5f) * 4.0f, 1.0f) < 0.7f && y > 0.08f;
      if (sole || toes) Put(p, u + i, v + j, toes ? 13 : 15 - static_cast<int>(y * 6));
    }
  }
}

// One glyph of the large font, drawn wide and short as the screen stretches it four times up.
// A glyph's quad runs from the first texel of its cell to the last, so it shows the cell's first
// 17 columns and 7 rows: capitals fill those 7 rows, standing on the last of them, and a glyph
// that reaches below the line (the descenders, "_") is lifted until it ends there. Drawn at
// twice the height and folded two rows into one by their darker coverage, so thin strokes (the
// bar of an E) keep a row of their own.
void PaintLargeGlyph(Picture& p, int g) {
  constexpr int kShownW = kLargeGlyphW - 1, kShownH = kLargeGlyphH - 1;
  constexpr int kLine = 2 * kShownH, kBelow = 8;
  constexpr float kHeight = 21.5f, kWiden = 0.85f;
  const uint32_t c = static_cast<uint32_t>(32 + g);
  Canvas tall(kShownW, kLine + kBelow);
  const int width = static_cast<int>(static_cast<float>(KitFont().Advance(c, kHeight)) * kWiden);
  KitFont().DrawText(tall, (kShownW - width) / 2, kLine, std::string(1, static_cast<char>(c)),
                     kHeight, kWiden);
  int lowest = 0;
  for (int j = 0; j < tall.height; ++j) {
    for (int i = 0; i < kShownW; ++i) {
      if (tall.At(i, j) > 24) lowest = j;
    }
  }
  const int lift = std::max(0, lowest - (kLine - 1));
  Canvas cell(kLargeGlyphW, kLargeGlyphH);
  for (int j = 0; j < kShownH; ++j) {
    for (int i = 0; i < kShownW; ++i)
      cell.At(i, j) = std::max(tall.At(i, 2 * j + lift), tall.At(i, 2 * j + 1 + lift));
  }
  Ink(p, cell, kLargeGlyphW * (g / 16), kLargeGlyphTop + kLargeGlyphH * (g % 16), 4);
}

void PaintSelectSheet(const PictureSpec&, Picture& p) {
  std::fill(p.indices.begin(), p.indices.end(), 0);
  SheetPalette(p);
  p.semiTransparent = true;
  for (int g = 0; g < kLargeGlyphCount; ++g) PaintLargeGlyph(p, g);
  Plate(p, kPanelTop, 4, 11);
  Plate(p, kPanelRow, 5, 9);
  Plate(p, kPanelBottom, 4, 10);
  Glow(p, kCursorBody, false);
  Glow(p, kCursorEndA, true);
  Glow(p, kCursorEndB, true);
  RimGlow(p, kRowCursorBody, false);
  RimGlow(p, kRowCursorEnd, true);
  Triangle(p, kArrowUp, 0);
  Triangle(p, kArrowDown, 1);
  Triangle(p, kArrowLeft, 2);
  Foot(p, kFootIcon.u, kFootIcon.v, kFootIcon.w, kFootIcon.h);
  // The option line's labels (colour row 0) and row plates (colour row 12).
  static const char* const kOptionText[kOptionLabelCount] = {
      "OFF",     "LITTLE",  "FLAT",    "LEFT",   "MIRROR", "RIGHT",   "SHUFFLE", "L-SHIFT",
      "LR-FLIP", "R-SHIFT", "UD-FLIP", "HIDDEN", "SUDDEN", "STEALTH", ""};
  for (int k = 0; k < kOptionLabelCount; ++k) {
    Canvas label(kOptionLabels.w, 8);
    KitFont().DrawCentred(label, 0, 0, kOptionLabels.w, 8, kOptionText[k], 9.0f, 0.9f);
    Ink(p, label, kOptionLabels.u, kOptionLabels.v + 8 * k, 6);
  }
  auto optionPlate = [&](const PicturePiece& r) {
    for (int j = 0; j < r.h; ++j) {
      for (int i = 0; i < r.w; ++i)
        Put(p, r.u + i, r.v + j, j == 0 ? 12 : j == r.h - 1 ? 3 : 7 - j / 2);
    }
  };
  optionPlate(kOptionPlateCap);
  // Each row plate names its row, so the value under it reads as what it sets.
  static const char* const kOptionRowName[3] = {"NOTE", "ARROW", "APPEAR"};
  for (int k = 0; k < 3; ++k) {
    const PicturePiece& r = kOptionPlates[k];
    optionPlate(r);
    Canvas name(r.w, r.h);
    KitFont().DrawCentred(name, 0, 0, r.w, r.h, kOptionRowName[k], 9.0f, 0.9f);
    for (int j = 0; j < r.h; ++j) {
      for (int i = 0; i < r.w; ++i) {
        if (name.At(i, j) > 96) Put(p, r.u + i, r.v + j, 1);
      }
    }
  }
  static const char* const kMedalText[kMedalCount] = {"AAA", "AA", "A", "B", "C"};
  for (int m = 0; m < kMedalCount; ++m) {
    const int u = kMedal0.u + 24 * m, v = kMedal0.v;
    for (int j = 0; j < 24; ++j) {
      for (int i = 0; i < 24; ++i) {
        const float dx = i - 11.5f, dy = j - 11.5f, r = std::sqrt(dx * dx + dy * dy);
        if (r < 11.5f) Put(p, u + i, v + j, r > 10.0f ? 3 : 14 - static_cast<int>((dy + 12) / 3));
      }
    }
    Canvas text(24, 24);
    KitFont().DrawCentred(text, 0, 0, 24, 24, kMedalText[m], m == 0 ? 9.0f : 11.0f);
    for (int j = 0; j < 24; ++j) {
      for (int i = 0; i < 24; ++i) {
        if (text.At(i, j) > 96) Put(p, u + i, v + j, 1);
      }
    }
  }
  for (int j = 0; j < kStar.h; ++j) {
    for (int i = 0; i < kStar.w; ++i) {
      const float dx = std::abs(i - 5.5f), dy = std::abs(j - 5.5f);
      if (dx * dy < 2.0f && dx + dy < 6.0f)
        Put(p, kStar.u + i, kStar.v + j, 15 - static_cast<int>(dx + dy));
    }
  }
}

// A 4-bit backdrop of one palette row: a diagonal ramp with soft rings, and a title.
void Backdrop(Picture& p, uint32_t from, uint32_t to, const std::string& title, float size) {
  p.palette.assign(16 * std::max(1, static_cast<int>(p.palette.size() / 16)), kKeyColour);
  for (int k = 1; k < 16; ++k)
    p.palette[static_cast<size_t>(k)] = NotBlack(Mix(from, to, (k - 1) / 14.0f));
  p.semiTransparent = false;
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const float fx = static_cast<float>(x) / p.width, fy = static_cast<float>(y) / p.height;
      const float ring = 0.5f + 0.5f * std::sin(std::hypot(fx - 0.7f, fy - 0.3f) * 40.0f);
      const float level = 2.0f + 7.0f * (1.0f - fy) * 0.6f + 2.0f * fx + 1.5f * ring;
      const int d = static_cast<int>(level + kBayer[y & 3][x & 3] / 16.0f);
      p.At(x, y) = static_cast<uint8_t>(std::clamp(d, 1, 12));
    }
  }
  if (!title.empty()) {
    // The screens show the top 240 lines of the picture: the title sits in a band above them.
    const int shown = std::min(p.height, 240), band = 40, top = shown - band - 8;
    Canvas text(p.width, band);
    KitFont().DrawCentred(text, 0, 0, p.width, band, title, size);
    for (int j = 0; j < text.height && top + j < p.height; ++j) {
      for (int i = 0; i < text.width; ++i) {
        if (text.At(i, j) > 64) p.At(i, top + j) = 14;
      }
    }
  }
}

void PaintWheelBackdrop(const PictureSpec&, Picture& p) {
  Backdrop(p, 0x081430, 0x3860C0, "", 0);
}

void PaintDancerBackdrop(const PictureSpec&, Picture& p) {
  Backdrop(p, 0x200818, 0xC04878, "SELECT YOUR DANCER", 17.0f);
}

// The music select's band: dark stripes with a light rule, and two strips below.
void PaintMusicBackdrop(const PictureSpec&, Picture& p) {
  p.palette.assign(16, kKeyColour);
  for (int k = 1; k < 16; ++k)
    p.palette[static_cast<size_t>(k)] = NotBlack(Mix(0x100828, 0x8870E0, (k - 1) / 14.0f));
  p.semiTransparent = false;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      int level;
      if (y < 96) {
        level = 2 + 6 * (95 - y) / 95 + (((x + 2 * y) / 16) % 2);
        if (y >= 92) level = 14;
      } else {
        level = 9 + ((x / 8 + y) % 4 == 0 ? 3 : 0);
        if (y == 96 || y == 127) level = 15;
      }
      p.At(x, y) = static_cast<uint8_t>(std::clamp(level, 1, 15));
    }
  }
}

// 8-bit labels: the big title in five pieces, then two rows of 64 x 16 label pieces.
void PaintMusicLabels(const PictureSpec& spec, Picture& p) {
  PaintPlate(spec, p);
  p.palette.assign(256, kKeyColour);
  for (int k = 0; k < 64; ++k) {
    p.palette[static_cast<size_t>(64 + k)] = NotBlack(Mix(0x301060, 0xF0E0FF, k / 63.0f));
    p.palette[static_cast<size_t>(128 + k)] = NotBlack(Mix(0x402000, 0xFFE060, k / 63.0f));
  }
  std::fill(p.indices.begin(), p.indices.end(), 0);
  auto text = [&](int x, int y, int w, int h, const std::string& s, float size, int ramp) {
    Canvas c(w, h);
    KitFont().DrawCentred(c, 0, 0, w, h, s, size);
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        const int v = c.At(i, j);
        if (v > 32) p.At(x + i, y + j) = static_cast<uint8_t>(ramp + 16 + v * 47 / 255);
      }
    }
  };
  text(0, 0, 640, 55, "MUSIC SELECT", 46.0f, 64);
  text(0, 56, 640, 16, "SELECT YOUR MUSIC  -  SELECT YOUR MUSIC  -  SELECT YOUR MUSIC", 12.0f, 128);
  text(0, 72, 128, 16, "< PREVIOUS", 12.0f, 128);
  text(512, 72, 128, 16, "NEXT >", 12.0f, 128);
}

// The three song badges: a rounded tag with its word.
void PaintBadge(const PictureSpec& spec, Picture& p) {
  static const struct {
    const char* word;
    uint32_t colour;
  } kBadges[3] = {{"NEW!", 0xF04040}, {"SPECIAL", 0x40A0F0}, {"DANCE", 0x40C060}};
  int which = 2;
  for (int k = 0; k < 3; ++k) {
    const TexTransList* l = PictureTable[55 + k];
    if (l != nullptr && l->images != nullptr && l->images[0].entry == spec.entry) which = k;
  }
  p.palette.assign(256, kKeyColour);
  for (int k = 0; k < 64; ++k)
    p.palette[static_cast<size_t>(1 + k)] =
        NotBlack(Mix(0x000000, kBadges[which].colour, 0.3f + 0.7f * k / 63.0f));
  for (int k = 0; k < 64; ++k)
    p.palette[static_cast<size_t>(65 + k)] = NotBlack(Mix(0x808080, 0xFFFFFF, k / 63.0f));
  p.semiTransparent = false;
  Canvas text(p.width, p.height);
  KitFont().DrawCentred(text, 2, 2, p.width - 4, p.height - 4, kBadges[which].word, 15.0f);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const float dx = std::max(0.0f, std::abs(x - 31.5f) - 24.0f),
                  dy = std::max(0.0f, std::abs(y - 19.5f) - 12.0f);
      if (dx * dx + dy * dy > 56.0f) {
        p.At(x, y) = 0;
      } else if (text.At(x, y) > 64) {
        p.At(x, y) = static_cast<uint8_t>(65 + text.At(x, y) * 63 / 255);
      } else {
        p.At(x, y) = static_cast<uint8_t>(1 + 63 - y * 40 / p.height);
      }
    }
  }
}

// The title is set in the texels from `textLeft` on, so that a piece drawn over the banner's left
// end leaves it readable.
void PaintSongBannerPicture(Picture& p, const std::string& title, int colourSlot, int w, int h,
                            int textLeft = 0) {
  // 4-bit: a dark-to-light ramp of the song's own colour, the title in light type with a rim.
  const uint32_t colour = BannerSlotColour(colourSlot);
  p.palette.assign(16, kKeyColour);
  for (int k = 1; k < 12; ++k)
    p.palette[static_cast<size_t>(k)] =
        NotBlack(Mix(0x000000, colour, 0.25f + 0.75f * (k - 1) / 10.0f));
  p.palette[12] = 0x181818;
  p.palette[13] = 0xA0A0A0;
  p.palette[14] = 0xE0E0E0;
  p.palette[15] = 0xFFFFFF;
  p.semiTransparent = false;
  Canvas ink(w, h);
  const GlyphFont& font = KitFont();
  const int room = w - textLeft;
  float size = h * 0.42f;
  if (font.TextWidth(title, size) > room - 12)
    size = size * (room - 12) / font.TextWidth(title, size);
  font.DrawCentred(ink, textLeft, 0, room, h, title, std::max(size, 8.0f));
  static constexpr int kBayer[4][4] = {
      {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int rim = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx >= 0 && yy >= 0 && xx < w && yy < h) rim = std::max<int>(rim, ink.At(xx, yy));
        }
      }
      int v;
      const int c = ink.At(x, y);
      if (c > 96) {
        v = c > 200 ? 15 : 14;
      } else if (rim > 64) {
        v = 12;
      } else {
        v = 1 + (10 * (h - 1 - y)) / (h - 1) + (kBayer[y & 3][x & 3] > 7 ? 1 : 0);
        if (y < 2 || x < 2) v = 11;
        if (y >= h - 2 || x >= w - 2) v = 1;
      }
      p.At(x, y) = static_cast<uint8_t>(std::clamp(v, 1, 15));
    }
  }
}

const DemoSong* SongAt(int position) {
  static const std::vector<DemoSong> songs = DemoSongs();
  return position >= 0 && position < static_cast<int>(songs.size())
             ? &songs[static_cast<size_t>(position)]
             : nullptr;
}

void PaintListBanner(const PictureSpec& spec, Picture& p) {
  const DemoSong* song = SongAt(spec.entry - kListBannerFirstEntry);
  PaintSongBannerPicture(p, song != nullptr ? song->title : "SONG",
                         spec.entry - kListBannerFirstEntry, 192, 54);
}

// The wheel banner is painted whole (320 x 90) and cut: pieces 0..4 (the top row) stacked in
// the first 64-texel column, pieces 5..9 (the bottom row) in the second.
void PaintWheelBanner(const PictureSpec& spec, Picture& p) {
  const int position = spec.entry - kWheelBannerFirstEntry;
  const DemoSong* song = SongAt(position);
  Picture whole;
  whole.width = 320;
  whole.height = 90;
  whole.bits = 4;
  whole.indices.assign(320 * 90, 0);
  // The song's badge is drawn over texels 10..74 of the banner's left end.
  PaintSongBannerPicture(whole, song != nullptr ? song->title : "SONG", position, 320, 90, 80);
  p.palette = whole.palette;
  p.semiTransparent = false;
  for (int n = 0; n < 10; ++n) {
    const int c = n / 5, r = n % 5;
    for (int y = 0; y < 45; ++y) {
      for (int x = 0; x < 64; ++x) p.At(64 * c + x, 45 * r + y) = whole.At(64 * r + x, 45 * c + y);
    }
  }
}

// The two cursor frames, 49 x 48 each, frame p from texel 56 p: a bright border, a player tag.
void PaintDancerFrames(const PictureSpec&, Picture& p) {
  p.palette.assign(256, kKeyColour);
  const uint32_t colours[2] = {0xF08030, 0x3080F0};
  for (int q = 0; q < 2; ++q) {
    for (int k = 0; k < 32; ++k)
      p.palette[static_cast<size_t>(1 + 32 * q + k)] =
          NotBlack(Mix(0x000000, colours[q], 0.4f + 0.6f * k / 31.0f));
    p.palette[static_cast<size_t>(100 + q)] = 0xFFFFFF;
  }
  std::fill(p.indices.begin(), p.indices.end(), 0);
  for (int q = 0; q < 2; ++q) {
    const int u = 56 * q;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 49; ++x) {
        const int edge = std::min(std::min(x, 48 - x), std::min(y, 47 - y));
        if (edge < 4) p.At(u + x, y) = static_cast<uint8_t>(1 + 32 * q + 31 - edge * 6);
      }
    }
    Canvas tag(20, 11);
    KitFont().DrawCentred(tag, 0, 0, 20, 11, q == 0 ? "1P" : "2P", 10.0f);
    for (int y = 0; y < 11; ++y) {
      for (int x = 0; x < 20; ++x) {
        p.At(u + x, y) = static_cast<uint8_t>(tag.At(x, y) > 96 ? 100 + q : 1 + 32 * q + 28);
      }
    }
  }
}

// A row of six built-in dancers' portraits, 20 x 40 each (drawn twice as wide on the screen).
void PaintPortraitRow(const PictureSpec& spec, Picture& p) {
  const int row = spec.entry - kDancerPortraitRowsEntry;
  p.rgb.assign(static_cast<size_t>(p.width) * p.height, 0x101018u);
  for (int c = 0; c < 6; ++c) {
    const int slot = 6 * row + c;
    const DancerLook* look = nullptr;
    for (const BuiltInCharacter& b : BuiltInCharacters) {
      if (b.slot == slot) look = &b.look;
    }
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 20; ++x) {
        uint32_t colour =
            Mix(0x101018, look != nullptr ? look->top : 0x404040, 0.25f + 0.3f * y / 40.0f);
        if (look != nullptr) {
          const float hx = (x - 9.5f) / 5.0f, hy = (y - 16.0f) / 10.0f;
          const bool head = hx * hx + hy * hy < 1.0f;
          const bool hair = hx * hx + (hy + 0.25f) * (hy + 0.25f) < 1.15f && y < 13;
          const bool body = y >= 27 && std::abs(x - 9.5f) < 4.0f + (y - 27) * 0.5f;
          const bool eye = (x == 7 || x == 12) && y == 17;
          if (body) colour = look->top;
          if (head) colour = look->skin;
          if (hair) colour = look->hair;
          if (eye) colour = 0x202020;
        }
        if (x == 0 || y == 0 || x == 19 || y == 39) colour = 0xE0E0E0;
        p.rgb[static_cast<size_t>(y) * p.width + 20 * c + x] = NotBlack(colour);
      }
    }
  }
}

// The mode plates: "MODE SELECT" for the list-type select, "COURSE SELECT" below it.
void PaintModePlates(const PictureSpec&, Picture& p) {
  p.palette.assign(16, kKeyColour);
  for (int k = 1; k < 12; ++k)
    p.palette[static_cast<size_t>(k)] = NotBlack(Mix(0x301000, 0xF0A030, (k - 1) / 10.0f));
  p.palette[14] = 0x281008;
  p.palette[15] = 0xFFF8E0;
  p.semiTransparent = false;
  for (int plate = 0; plate < 2; ++plate) {
    Canvas text(256, 32);
    KitFont().DrawCentred(text, 0, 0, 256, 32, plate == 0 ? "MODE SELECT" : "COURSE SELECT", 22.0f);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 256; ++x) {
        int v = 2 + 9 * (31 - y) / 31;
        if (y == 0 || x == 0) v = 11;
        if (y == 31 || x == 255) v = 1;
        if (text.At(x, y) > 80) v = 15;
        p.At(x, 32 * plate + y) = static_cast<uint8_t>(v);
      }
    }
  }
}

// The three list types as strips of 200 x 50: course, internet ranking, official stage list.
void PaintTypeStrips(const PictureSpec&, Picture& p) {
  static const struct {
    const char* top;
    const char* bottom;
    uint32_t colour;
  } kTypes[3] = {{"NONSTOP", "COURSE", 0xE05030},
                 {"INTERNET", "RANKING", 0x3090E0},
                 {"OFFICIAL", "STAGE LIST", 0x40B050}};
  p.palette.assign(256, kKeyColour);
  for (int t = 0; t < 3; ++t) {
    for (int k = 0; k < 48; ++k)
      p.palette[static_cast<size_t>(1 + 64 * t + k)] =
          NotBlack(Mix(0x000000, kTypes[t].colour, 0.3f + 0.7f * k / 47.0f));
    for (int k = 48; k < 64; ++k)
      p.palette[static_cast<size_t>(1 + 64 * t + k)] =
          NotBlack(Mix(0xB0B0B0, 0xFFFFFF, (k - 48) / 15.0f));
  }
  p.semiTransparent = false;
  std::fill(p.indices.begin(), p.indices.end(), 0);
  for (int t = 0; t < 3; ++t) {
    Canvas text(200, 50);
    KitFont().DrawCentred(text, 0, 2, 200, 24, kTypes[t].top, 19.0f);
    KitFont().DrawCentred(text, 0, 24, 200, 24, kTypes[t].bottom, 19.0f);
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < 200; ++x) {
        int v = 1 + 64 * t + 8 + 30 * (49 - y) / 49;
        if (y < 2 || x < 2) v = 1 + 64 * t + 47;
        if (y > 47 || x > 197) v = 1 + 64 * t;
        if (text.At(x, y) > 64) v = 1 + 64 * t + 48 + text.At(x, y) * 15 / 255;
        p.At(x, 50 * t + y) = static_cast<uint8_t>(v);
      }
    }
  }
}

// The select screens' shared backdrop.
void PaintSelectBackdrop(const PictureSpec&, Picture& p) {
  Backdrop(p, 0x081020, 0x305890, "", 0);
}
}  // namespace

void RegisterPainters_frontend_select(PainterRegistry& registry) {
  const TexTransList* wheel = WheelVariantListHolder;
  if (wheel != nullptr && wheel->images != nullptr) {
    registry.ByEntry(wheel->images[0].entry, PaintWheelBackdrop);
    registry.ByEntry(wheel->images[1].entry, PaintSelectSheet);
  }
  registry.ByName("MSLBK_16", PaintMusicBackdrop);
  registry.ByName("MSLIT_25", PaintMusicLabels);
  registry.ByName("LSLMD_16", PaintModePlates);
  registry.ByName("LSLTY_25", PaintTypeStrips);
  registry.ByName("GSLBK_16", PaintSelectBackdrop);
  for (int k = 55; k <= 57; ++k) {
    const TexTransList* l = PictureTable[k];
    if (l != nullptr && l->images != nullptr) registry.ByEntry(l->images[0].entry, PaintBadge);
  }
  for (int i = 0; i < kSelectBannerCount; ++i) {
    registry.ByEntry(kListBannerFirstEntry + i, PaintListBanner);
    registry.ByEntry(kWheelBannerFirstEntry + i, PaintWheelBanner);
  }
  registry.ByEntry(kDancerSelectBackdropEntry, PaintDancerBackdrop);
  registry.ByEntry(kDancerSelectFramesEntry, PaintDancerFrames);
  for (int r = 0; r < 4; ++r) registry.ByEntry(kDancerPortraitRowsEntry + r, PaintPortraitRow);
}
