// Pictures of the title pack and the attract sequence: the title (also the main menu's
// background), the caution picture, the menu's label strips, bottom band and particle frames,
// and the four logos, all set in the kit's type; and the style select's pictures.
#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/attract_logos.h"
#include "tools/datakit/frontend_art.h"
#include "tools/datakit/image_painters.h"

namespace {

using art::Colour;
using art::Hex;
using art::Image;

// Used by Rays to map angles to wedges, and by PaintStylePad for the 45 degree turns.
constexpr float kPi = 3.14159265f;

// Letters with a dark outline and a soft glow, drawn over `image`.
void Headline(Image& image, int x, int y, int w, int h, const std::string& text, float size,
              Colour top, Colour bottom, Colour outline, Colour glow, float scaleX = 1.0f) {
  // The letters' coverage, 0..255 for each pixel of the w x h box, feeds all three layers. They go
  // down from back to front: the glow, grown by 6 so that it reaches past the outline grown by 3,
  // then the outline, then the fill. In another order the wide layers would cover the letters.
  const Canvas letters = art::Lettering(w, h, text, size, scaleX);
  image.Ink(art::Blurred(art::Grown(letters, 6), 4), glow, x, y, 0.8f);
  image.Ink(art::Grown(letters, 3), outline, x, y);
  // The fill runs from `top` to `bottom` over the box.
  Image fill(w, h);
  fill.Vertical(top, bottom);
  // Ink takes a single colour, so the gradient is blended here pixel by pixel, with the letters'
  // coverage as the weight: 255 replaces the picture, 128 mixes about half and half.
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const float a = letters.pixels[static_cast<size_t>(j) * w + i] / 255.0f;
      // The box may hang over the image's edge; pixels outside it are dropped before At is called
      // on them.
      if (a <= 0 || x + i < 0 || y + j < 0 || x + i >= image.Width() || y + j >= image.Height())
        continue;
      image.At(x + i, y + j) = art::Mix(image.At(x + i, y + j), fill.At(i, j), a);
    }
  }
}

void Line(Image& image, int x, int y, int w, int h, const std::string& text, float size, Colour c,
          float scaleX = 1.0f) {
  image.Ink(art::Lettering(w, h, text, size, scaleX), c, x, y);
}

// Light rays from a point, alternating wedges lightened by `amount`.
void Rays(Image& image, float cx, float cy, int count, float amount) {
  // The angle of each pixel around (cx, cy), from -pi to pi, is mapped to 0..count, and the
  // fraction tells where in its wedge the pixel lies. With count 28 a wedge spans about 12.9
  // degrees and its first half is lit. A whole count makes the rays meet at the left, where -pi
  // gives 0 and pi gives 28, both with fraction 0.
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const float a = std::atan2(y - cy, x - cx);
      const float wedge = std::fmod((a + kPi) / (2 * kPi) * count, 1.0f);
      const float t = wedge < 0.5f ? amount : 0.0f;
      art::Colour& c = image.At(x, y);
      // Half of the amount reaches the mix, so the title's 0.10 lightens a ray by 5 percent.
      c = art::Mix(c, Hex(0xFFFFFF), t * 0.5f);
    }
  }
}

// --- The title: the name over rays, the kind of game below, the four arrows.
void PaintTitle(const PictureSpec&, Picture& p) {
  // The picture is composed in full colour, so glows and blends can use any shade; the palette is
  // derived once at the end by ToIndexed8.
  Image image(640, 480);
  image.Vertical(Hex(0x0C0A3A), Hex(0x4A1268));
  Rays(image, 320, 190, 28, 0.10f);
  image.Disc(320, 190, 150, Hex(0xFF60C0), 0.18f);
  Headline(image, 0, 110, 640, 150, "PENDARO", 118, Hex(0xFFF2A0), Hex(0xFF8A20), Hex(0x20082A),
           Hex(0xFF40A0), 1.05f);
  Line(image, 0, 262, 640, 40, "DANCE  STEP  RHYTHM", 30, Hex(0xB8E8FF));
  const Colour arrows[4] = {Hex(0xFF5070), Hex(0x50A0FF), Hex(0x60E070), Hex(0xFFD040)};
  // The x positions 236, 292, 348 and 404 lie evenly about the middle, 320. The larger dark arrow
  // goes first and two rows lower, so it shows as a rim and shadow around the coloured one.
  for (int k = 0; k < 4; ++k) {
    image.Polygon(art::Arrow(236 + 56 * k, 348, 44, k), Hex(0x101020));
    image.Polygon(art::Arrow(236 + 56 * k, 346, 38, k), arrows[k]);
  }
  Line(image, 0, 420, 640, 30, "PRESS START", 22, Hex(0xE0E0FF));
  art::ToIndexed8(image, p);
}

// --- The caution picture shown before a game.
void PaintCaution(const PictureSpec&, Picture& p) {
  Image image(640, 480);
  image.Vertical(Hex(0x301008), Hex(0x100404));
  for (int band : {0, 440}) {
    // Each stripe is 20 wide, with a gap of 20, and leans 40 to the right over the band's 40 rows.
    // Starting at -40 puts the first stripe's foot at 0..20; a start at 0 would leave the lower
    // left corner bare. Some corners therefore lie outside the image.
    for (int x = -40; x < 680; x += 40) {
      image.Polygon({{static_cast<float>(x), static_cast<float>(band)},
                     {static_cast<float>(x + 20), static_cast<float>(band)},
                     {static_cast<float>(x + 60), static_cast<float>(band + 40)},
                     {static_cast<float>(x + 40), static_cast<float>(band + 40)}},
                    Hex(0xF8C800));
    }
  }
  Headline(image, 0, 60, 640, 110, "CAUTION", 84, Hex(0xFFE040), Hex(0xFFA000), Hex(0x200800),
           Hex(0xFF4000));
  const char* lines[] = {"Dance only on a flat, dry floor.", "Keep the space around you clear.",
                         "Rest when you feel tired.", "Stop at once if you feel unwell."};
  // The lines start at 190, 244, 298 and 352, and the last box ends at 396, clear of the lower
  // band at 440.
  for (int i = 0; i < 4; ++i) Line(image, 40, 190 + 54 * i, 560, 44, lines[i], 30, Hex(0xFFFFFF));
  art::ToIndexed8(image, p);
}

// --- Main menu label strips: 208 x 22 at the rows the menu cuts them from; index 0 clear,
// 1..7 the outline, 8..15 the letters. Entries 16..31 are the highlight colours.
struct LabelRow {
  // First texel row of the strip in the picture.
  int v;
  const char* text;
};
// Keep the rows in ascending order. The strips are 22 high but start 19 to 21 rows apart, so each
// runs one to three rows into the next, and the later one overwrites them, clear pixels included:
// rows 20 and 21 belong to "6 PANELS MODE".
constexpr LabelRow kLabelRows[] = {
    {0, "GAME START"},     {20, "6 PANELS MODE"}, {40, "WORKOUT MODE"}, {60, "LESSON MODE"},
    {80, "TRAINING MODE"}, {101, "ENDLESS MODE"}, {120, "EDIT MODE"},   {140, "NONSTOP MODE"},
    {160, "RECORDS"},      {180, "OPTIONS"},      {200, "QUIT GAME"},
};

// A plate with rounded ends, 208 x 22, behind each label.
bool OnLabelPlate(int x, int y) {
  constexpr float kRadius = 10.5f;
  // The nearest point on the plate's middle line, which runs from 10.5 to 197.5 at height 11; a
  // pixel is on the plate when its centre is within 10.5 of it. Pixel (0, 0) is about 14.5 away
  // and stays clear, while in the middle columns all 22 rows are covered.
  const float cx = std::clamp(x + 0.5f, kRadius, 208 - kRadius);
  return std::hypot(x + 0.5f - cx, y + 0.5f - 11.0f) <= kRadius;
}

void PaintMenuLabels(const PictureSpec&, Picture& p) {
  std::fill(p.indices.begin(), p.indices.end(), 0);
  for (const LabelRow& row : kLabelRows) {
    const Canvas letters = art::Lettering(208, 22, row.text, 19);
    const Canvas outline = art::Grown(letters, 2);
    // Rows past the picture's end are cut off. The width is not tested, so the picture must be at
    // least 208 texels wide.
    for (int y = 0; y < 22 && row.v + y < p.height; ++y) {
      for (int x = 0; x < 208; ++x) {
        const int ink = letters.pixels[static_cast<size_t>(y) * 208 + x];
        const int edge = outline.pixels[static_cast<size_t>(y) * 208 + x];
        uint8_t index = 0;
        // The grown outline also covers the letters' own pixels, so the letters must be tested
        // first, then the outline, then the plate.
        if (ink > 24) {
          // Brightest at the top: row 0 gives 15, row 11 gives 11 and row 21 gives 8.
          index = static_cast<uint8_t>(8 + std::clamp((22 - y) * 7 / 22, 0, 7));
        } else if (edge > 24) {
          // Coverage 25 gives 1, 128 gives 4 and 255 gives 7, so the outline's faint rim fades
          // into the plate, which is index 1.
          index = static_cast<uint8_t>(1 + std::min(6, edge * 6 / 255));
        } else if (OnLabelPlate(x, y)) {
          index = 1;  // the dark plate the item reads on over the title picture
        }
        p.At(x, row.v + y) = index;
      }
    }
  }
  p.palette.assign(32, 0);
  // The pixels use indices 0..15 alone, so the second set of 16 colours shows the same strip
  // highlighted without other pixels. Both sets must keep the same layout, with the clear colour
  // at their start.
  for (int set = 0; set < 2; ++set) {
    const Colour letter = set == 0 ? Hex(0xD8E8FF) : Hex(0xFFF080);
    const Colour letterDark = set == 0 ? Hex(0x6080C0) : Hex(0xF07010);
    const Colour edge = set == 0 ? Hex(0x081028) : Hex(0x301000);
    const size_t base = static_cast<size_t>(16 * set);
    p.palette[base] = kKeyColour;
    // Dividing by 12 stops the outline halfway to the dark letter colour at k = 7, so it stays
    // apart from the letters, which begin at the full dark colour at k = 8.
    for (int k = 1; k < 8; ++k)
      p.palette[base + k] = art::ToHex(art::Mix(edge, letterDark, static_cast<float>(k - 1) / 12));
    for (int k = 8; k < 16; ++k)
      p.palette[base + k] = art::ToHex(art::Mix(letterDark, letter, static_cast<float>(k - 8) / 7));
  }
}

// --- The menu's bottom band, 256 wide so that its two copies side by side join.
void PaintMenuBand(const PictureSpec&, Picture& p) {
  // The loop below indexes this canvas by the picture's x with a row length of 256, so the picture
  // must not be wider than that.
  const Canvas letters = art::Lettering(256, 30, "SELECT A MODE", 17);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      // The tests run from background to foreground and later ones win. The base rises from 1 at
      // the top to 5 at the bottom.
      uint8_t index = static_cast<uint8_t>(1 + 5 * y / p.height);
      if (y == 6 || y == p.height - 7) index = 14;
      if (y == 5 || y == 7 || y == p.height - 6 || y == p.height - 8) index = 10;
      // Diagonal stripes, 16 wide, repeat every 64 texels. As 256 holds exactly four repeats, the
      // pattern runs on across the join; another period could break it there.
      if (y > 14 && y < 52 && ((x + 2 * y) / 16) % 4 == 0) index = static_cast<uint8_t>(index + 2);
      if (y >= 18 && y < 48 && letters.pixels[static_cast<size_t>(y - 18) * 256 + x] > 90)
        index = 15;
      p.At(x, y) = index;
    }
  }
  p.palette.assign(16, 0);
  p.palette[0] = kKeyColour;
  for (int k = 1; k < 10; ++k)
    p.palette[static_cast<size_t>(k)] =
        art::ToHex(art::Mix(Hex(0x102048), Hex(0x203878), static_cast<float>(k - 1) / 8));
  p.palette[10] = 0x3060C0;
  p.palette[14] = 0x80E0FF;
  p.palette[15] = 0xF0F8FF;
}

// --- Particle frames: six soft discs of 16 x 16, largest first, white at the centre.
void PaintParticles(const PictureSpec&, Picture& p) {
  Image image(p.width, p.height, Hex(0));
  // The radii are 8.0, 7.3, 6.6, 5.9, 5.2 and 4.5. Frame f takes rows 16 f to 16 f + 15, so the
  // picture needs at least 16 x 96 texels.
  for (int f = 0; f < 6; ++f) {
    const float r = 8.0f - 0.7f * f;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const float d = std::hypot(x + 0.5f - 8, y + 0.5f - 8) / r;
        if (d >= 1) continue;
        // Squaring makes the light fall off quickly: halfway out, at d = 0.5, a quarter of the
        // white is left. The rim ends in blue, and pixels beyond it keep the black background.
        const float glow = (1 - d) * (1 - d);
        image.At(x, 16 * f + y) = art::Mix(Hex(0x2030A0), Hex(0xFFFFFF), glow);
      }
    }
  }
  art::ToRgb(image, p);
}

// --- Logos: four plates of our own name, drawn at screen size and kept at the texel size the
// logo quad stretches over the screen.
void FinishLogo(const Image& screen, Picture& p) {
  // Scaling works on colours, so it has to come before the conversion to palette indices.
  art::ToIndexed8(screen.Scaled(kAttractLogoWidth, kAttractLogoHeight), p);
}

// Type for a 128 x 256 picture stretched to 640 x 480 is drawn at screen size; nothing to
// compensate, since the painting is made at 640 x 480 and scaled down.
void PaintLogo0(const PictureSpec&, Picture& p) {
  Image image(640, 480, Hex(0x040404));
  Headline(image, 0, 150, 640, 130, "PENDARO", 100, Hex(0xFFFFFF), Hex(0xC8C8D0), Hex(0x000000),
           Hex(0x404048), 1.1f);
  image.Rect(170, 290, 300, 6, Hex(0xE02030));
  Line(image, 0, 310, 640, 50, "PRESENTS", 34, Hex(0xD0D0D8));
  FinishLogo(image, p);
}

void PaintLogo1(const PictureSpec&, Picture& p) {
  Image image(640, 480);
  image.Vertical(Hex(0x041848), Hex(0x0A3070));
  for (int x = 0; x < 640; x += 40) image.Rect(x, 0, 2, 480, Hex(0x2080D0), 0.35f);
  for (int y = 0; y < 480; y += 40) image.Rect(0, y, 640, 2, Hex(0x2080D0), 0.35f);
  Headline(image, 0, 120, 640, 120, "PENDARO", 96, Hex(0xC0FFFF), Hex(0x40C0FF), Hex(0x001830),
           Hex(0x2090FF));
  Line(image, 0, 260, 640, 70, "PROJECT", 56, Hex(0x90E8FF));
  FinishLogo(image, p);
}

void PaintLogo2(const PictureSpec&, Picture& p) {
  Image image(640, 480);
  image.Vertical(Hex(0xF4F4EC), Hex(0xD8D8D0));
  image.Disc(320, 150, 70, Hex(0xE84040));
  // The smaller disc in the backdrop's top colour turns the red disc into a ring, so it must
  // follow the red one and precede the arrow.
  image.Disc(320, 150, 46, Hex(0xF4F4EC));
  image.Polygon(art::Arrow(320, 150, 60, 2), Hex(0x303040));
  Line(image, 0, 250, 640, 40, "made with the", 30, Hex(0x404048));
  Headline(image, 0, 290, 640, 90, "PENDARO DATA KIT", 58, Hex(0x303040), Hex(0x101018),
           Hex(0xF4F4EC), Hex(0xB0B0A8));
  FinishLogo(image, p);
}

void PaintLogo3(const PictureSpec&, Picture& p) {
  Image image(640, 480);
  image.Vertical(Hex(0xFF9040), Hex(0x7A1A60));
  // The centre lies just above the lower edge, so the disc rises to row 250 and its lower part
  // falls outside the image.
  image.Disc(320, 470, 220, Hex(0xFFE070), 0.5f);
  Line(image, 0, 120, 640, 80, "STEP - BEAT - DANCE", 54, Hex(0xFFFFFF));
  Headline(image, 0, 230, 640, 110, "PENDARO", 90, Hex(0xFFFFFF), Hex(0xFFE0F0), Hex(0x501040),
           Hex(0xFF60A0));
  FinishLogo(image, p);
}

// --- Style select (16-bit pictures; black is clear).
void PaintStyleBackground(const PictureSpec&, Picture& p) {
  Image image(640, 480);
  image.Vertical(Hex(0x10204A), Hex(0x301050));
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      // Diagonal stripes: pixels with x + y in 0..47 are tinted, those in 48..95 are not, and so
      // on.
      if (((x + y) / 48) % 2 == 0) image.At(x, y) = art::Mix(image.At(x, y), Hex(0x5060C0), 0.18f);
    }
  }
  image.Disc(320, 240, 230, Hex(0x6040C0), 0.25f);
  art::ToRgb(image.Scaled(p.width, p.height), p);
}

// The banner (164 x 94 from the top), the four labels (85 x 26) and the bar (116 x 26), each
// painted at its drawn size and scaled to its texels.
void PaintStylePage(const PictureSpec&, Picture& p) {
  Image page(p.width, p.height, Hex(0));
  // Shrinks a piece from drawn size to texels and copies it to row v, clipped to the page. A 170 x
  // 32 label becomes 85 x 26, and the 231 x 32 bar becomes 115 x 26.
  auto put = [&](const Image& art, int v) {
    const Image fit = art.Scaled(art.Width() / 2, static_cast<int>(art.Height() * 26 / 32.0f));
    for (int y = 0; y < fit.Height() && v + y < page.Height(); ++y)
      for (int x = 0; x < fit.Width() && x < page.Width(); ++x) page.At(x, v + y) = fit.At(x, y);
  };
  Image banner(328, 112);
  banner.Vertical(Hex(0x3050C0), Hex(0x102060));
  banner.Rect(0, 0, 328, 4, Hex(0xA0D0FF));
  banner.Rect(0, 108, 328, 4, Hex(0xA0D0FF));
  Headline(banner, 0, 10, 328, 60, "SELECT", 46, Hex(0xFFFFFF), Hex(0xB0D8FF), Hex(0x081030),
           Hex(0x4080FF));
  Line(banner, 0, 66, 328, 40, "YOUR STYLE", 28, Hex(0xFFE070));
  {
    // The banner has its own vertical scale, 112 rows to 94, where `put` would give 91, so it is
    // copied here. This copy is not clipped: the page must hold 164 x 94 texels.
    const Image fit = banner.Scaled(164, 94);
    for (int y = 0; y < 94; ++y)
      for (int x = 0; x < 164; ++x) page.At(x, y) = fit.At(x, y);
  }
  struct Label {
    int v;
    const char* text;
    uint32_t colour;
  };
  // The first label starts right below the banner's 94 rows. Each is 26 rows high, which leaves 7
  // or 8 clear rows before the next piece; the bar follows at 229.
  const Label labels[] = {{94, "SINGLE", 0x40A0FF},
                          {128, "VERSUS", 0xFF5050},
                          {161, "DOUBLE", 0x50D060},
                          {195, "6 PANELS", 0xFFB030}};
  for (const Label& l : labels) {
    Image plate(170, 32);
    plate.Vertical(art::Mix(Hex(l.colour), Hex(0xFFFFFF), 0.3f),
                   art::Mix(Hex(l.colour), Hex(0), 0.5f));
    plate.Rect(0, 0, 170, 2, Hex(0xFFFFFF));
    plate.Rect(0, 30, 170, 2, Hex(0x101010));
    Headline(plate, 0, 0, 170, 32, l.text, 24, Hex(0xFFFFFF), Hex(0xE0E0E0), Hex(0x101018),
             Hex(0x000000));
    put(plate, l.v);
  }
  Image bar(231, 32, Hex(0));
  // Drawn column by column as a 16-row bar with a 4-row bright core in its middle. Squaring t
  // keeps the left dark for longer: at x = 115 the mix is a quarter. The left end is dark blue
  // rather than black, since black would be clear.
  for (int x = 0; x < 231; ++x) {
    const float t = static_cast<float>(x) / 230;
    bar.Rect(x, 8, 1, 16, art::Mix(Hex(0x101830), Hex(0x80C0FF), t * t));
    bar.Rect(x, 14, 1, 4, art::Mix(Hex(0x203050), Hex(0xFFFFFF), t * t));
  }
  put(bar, 229);
  art::ToRgb(page, p);
}

// A dancer's figure in one colour: head, body, arms up, legs apart.
void Figure(Image& image, float cx, float top, float scale, Colour c) {
  // At scale 1 the figure reaches from 8 to 320 below `top` and 90 to each side of `cx`; the
  // caller's image must leave that room. The limbs overlap the body, so no gaps show at the
  // joints.
  image.Disc(cx, top + 40 * scale, 30 * scale, c);
  image.Polygon({{cx - 34 * scale, top + 80 * scale},
                 {cx + 34 * scale, top + 80 * scale},
                 {cx + 26 * scale, top + 190 * scale},
                 {cx - 26 * scale, top + 190 * scale}},
                c);
  image.Polygon({{cx - 30 * scale, top + 90 * scale},
                 {cx - 90 * scale, top + 20 * scale},
                 {cx - 78 * scale, top + 8 * scale},
                 {cx - 22 * scale, top + 80 * scale}},
                c);
  // Y grows downward, so this arm points down to the right, while the one before it points up to
  // the left.
  image.Polygon({{cx + 30 * scale, top + 90 * scale},
                 {cx + 90 * scale, top + 150 * scale},
                 {cx + 80 * scale, top + 162 * scale},
                 {cx + 22 * scale, top + 100 * scale}},
                c);
  image.Polygon({{cx - 26 * scale, top + 185 * scale},
                 {cx - 4 * scale, top + 185 * scale},
                 {cx - 50 * scale, top + 320 * scale},
                 {cx - 72 * scale, top + 312 * scale}},
                c);
  image.Polygon({{cx + 4 * scale, top + 185 * scale},
                 {cx + 26 * scale, top + 185 * scale},
                 {cx + 72 * scale, top + 312 * scale},
                 {cx + 50 * scale, top + 320 * scale}},
                c);
}

// The left figure (rows 0..127, drawn 208 x 324) and the right one (rows 128..253, drawn
// 186 x 316 as two quads).
void PaintStyleFigures(const PictureSpec&, Picture& p) {
  Image sheet(p.width, p.height, Hex(0));
  Image left(208, 324, Hex(0));
  Figure(left, 104, 2, 1.0f, Hex(0x3070E0));
  // Inked after the figure, so the player's mark stands over the legs.
  left.Ink(art::Lettering(208, 60, "1P", 44), Hex(0xC0E0FF), 0, 250);
  // Width is halved but height shrinks from 324 to 128; stretching back to 208 x 324 on the screen
  // restores the proportions.
  const Image l = left.Scaled(104, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 104; ++x) sheet.At(x, y) = l.At(x, y);
  Image right(186, 316, Hex(0));
  Figure(right, 93, 0, 0.95f, Hex(0xE04030));
  right.Ink(art::Lettering(186, 60, "2P", 44), Hex(0xFFD0C0), 0, 246);
  const Image r = right.Scaled(93, 126);
  // These rows follow directly on the left figure's 128. Neither copy is clipped, so the sheet
  // must be at least 104 x 254 texels.
  for (int y = 0; y < 126; ++y)
    for (int x = 0; x < 93; ++x) sheet.At(x, 128 + y) = r.At(x, y);
  art::ToRgb(sheet, p);
}

void PaintStyleFloater(const PictureSpec&, Picture& p) {
  Image image(104, 96, Hex(0));
  // The larger, darker arrow goes first and remains visible as a rim around the lighter one.
  image.Polygon(art::Arrow(52, 48, 84, 2), Hex(0x8090FF));
  image.Polygon(art::Arrow(52, 48, 60, 2), Hex(0xE0E8FF));
  art::ToRgb(image.Scaled(p.width, p.height), p);
}

// A dance pad seen from above: nine panels, arrows on the four sides, the upper corners (the
// six-panel style's extra panels) marked with diagonal arrows.
void PaintStylePad(const PictureSpec&, Picture& p) {
  Image image(192, 192, Hex(0x202028));
  const float cell = 64;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // An odd sum picks the four side panels (1,0), (0,1), (2,1) and (1,2); the corners and the
      // centre have even sums.
      const bool arrow = (i + j) % 2 == 1;
      const bool corner = j == 0 && i != 1;
      const Colour face = arrow ? Hex(0x4070D0) : corner ? Hex(0x9060C0) : Hex(0x505060);
      // A face of 58 set in by 3 leaves 6 pixels of dark ground between neighbours in their cells
      // of 64.
      image.Rect(static_cast<int>(i * cell) + 3, static_cast<int>(j * cell) + 3, 58, 58, face);
      image.Rect(static_cast<int>(i * cell) + 3, static_cast<int>(j * cell) + 3, 58, 4,
                 Hex(0xC0C8E0), 0.6f);
    }
  }
  // Half a cell, so the panel centres lie at 32, 96 and 160.
  const float c = cell / 2;
  image.Polygon(art::Arrow(c, cell + c, 40, 0), Hex(0xFFFFFF));
  image.Polygon(art::Arrow(cell + c, 2 * cell + c, 40, 1), Hex(0xFFFFFF));
  image.Polygon(art::Arrow(cell + c, c, 40, 2), Hex(0xFFFFFF));
  image.Polygon(art::Arrow(2 * cell + c, cell + c, 40, 3), Hex(0xFFFFFF));
  for (int side = 0; side < 2; ++side) {
    const float cx = side == 0 ? c : 2 * cell + c;
    // Built around (0, 0) so that the turn keeps it in place; the move to the panel's centre comes
    // after.
    std::vector<std::pair<float, float>> d = art::Arrow(0, 0, 36, 2);
    // With y downward a negative angle turns the arrow to the left: the point (0, -10) goes to
    // about (-7, -7), up and left, for the left corner.
    const float a = side == 0 ? -kPi / 4 : kPi / 4;
    for (auto& [x, y] : d) {
      // x and y refer to the stored point, so both results are computed before either is
      // overwritten.
      const float rx = x * std::cos(a) - y * std::sin(a), ry = x * std::sin(a) + y * std::cos(a);
      x = cx + rx;
      y = c + ry;
    }
    image.Polygon(d, Hex(0xFFF0C0));
  }
  art::ToRgb(image.Scaled(p.width, p.height), p);
}

}  // namespace

// Ties each painter to the picture it fills, by name or by entry number; a painter added above is
// not used until it has a line here.
void RegisterPainters_frontend(PainterRegistry& registry) {
  registry.ByName("TITLE_25", PaintTitle);
  registry.ByName("CAUT_25", PaintCaution);
  registry.ByEntry(306, PaintMenuLabels);
  registry.ByEntry(307, PaintMenuBand);
  registry.ByEntry(308, PaintParticles);
  registry.ByEntry(kAttractLogoFirstEntry, PaintLogo0);
  // The logos' pictures lie two entries apart, so the offsets are 0, 2, 4 and 6.
  registry.ByEntry(kAttractLogoFirstEntry + 2, PaintLogo1);
  registry.ByEntry(kAttractLogoFirstEntry + 4, PaintLogo2);
  registry.ByEntry(kAttractLogoFirstEntry + 6, PaintLogo3);
  registry.ByEntry(1772, PaintStyleBackground);
  registry.ByEntry(1773, PaintStylePage);
  registry.ByEntry(1775, PaintStyleFigures);
  registry.ByEntry(1776, PaintStyleFloater);
  registry.ByEntry(1777, PaintStylePad);
}
