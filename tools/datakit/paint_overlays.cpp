// Pictures of the overlays and the PC menu: the three-choice menu's labels and strips, the
// start-up pictures with the game's name and a notice, the digit strip, and the information
// overlay's frame sheet and message pictures, all set in the kit's type.
#include <algorithm>
#include <cmath>
#include <string>

#include "overlays/overlay_pictures.h"
#include "tools/datakit/frontend_art.h"
#include "tools/datakit/image_painters.h"
#include "workout/pc_menu.h"

namespace {

using art::Colour;
using art::Hex;
using art::Image;

// Sixteen colours for 4-bit pictures: the key (clear), then dark blue to white through the
// game's pinks and golds.
Palette Palette16() {
  static const uint32_t kColours[16] = {
      kKeyColour, 0x080820, 0x101848, 0x182878, 0x2840A8, 0x4060D0, 0x6090F0, 0x90C0FF,
      0xC8E8FF,   0x501050, 0xA02080, 0xFF40A0, 0xFF8A20, 0xFFC040, 0xFFF2A0, 0xFFFFFF};
  return Palette(kColours, kColours + 16);
}

// The nearest of the sixteen colours for every pixel; pure black stays clear.
void ToIndexed4(const Image& image, Picture& p) {
  const Palette pal = Palette16();
  for (int y = 0; y < p.height && y < image.Height(); ++y) {
    for (int x = 0; x < p.width && x < image.Width(); ++x) {
      const Colour c = image.At(x, y);
      int best = 0;
      float bestD = 1e9f;
      for (int k = 1; k < 16; ++k) {
        const Colour q = Hex(pal[static_cast<size_t>(k)]);
        const float d =
            (c.r - q.r) * (c.r - q.r) + (c.g - q.g) * (c.g - q.g) + (c.b - q.b) * (c.b - q.b);
        if (d < bestD) {
          bestD = d;
          best = k;
        }
      }
      if (c.r + c.g + c.b < 0.02f) best = 0;
      p.At(x, y) = static_cast<uint8_t>(best);
    }
  }
  p.palette = pal;
}

void Text(Image& image, int x, int y, int w, int h, const std::string& text, float size, Colour c,
          bool outline = true) {
  const Canvas letters = art::Lettering(w, h, text, size);
  if (outline) image.Ink(art::Grown(letters, 2), Hex(0x101030), x, y);
  image.Ink(letters, c, x, y);
}

// --- The PC three-choice menu.

// Three labels at lines 0, 24 and 72 of a 256-wide 8-bit picture, clear around the letters.
void PaintPcMenuLabels(const PictureSpec&, Picture& p) {
  Image image(p.width, p.height, Hex(0));
  struct Label {
    int v;
    const char* text;
  };
  static constexpr Label kLabels[] = {{0, "PLAY"}, {24, "EDIT NONSTOP ORDERS"}, {72, "BACK"}};
  for (const Label& l : kLabels) {
    image.Rect(2, l.v + 2, 252, 20, Hex(0x283C90));
    image.Rect(2, l.v + 2, 252, 2, Hex(0x90C0FF));
    Text(image, 8, l.v, 240, 24, l.text, 18, Hex(0xFFFFFF));
  }
  art::ToIndexed8(image, p);
}

void PaintPcMenuTopBand(const PictureSpec&, Picture& p) {
  Image image(p.width, p.height);
  image.Vertical(Hex(0x4A1268), Hex(0x0C0A3A));
  image.Rect(0, p.height - 4, p.width, 3, Hex(0xFFC040));
  ToIndexed4(image, p);
}

void PaintPcMenuTitle(const PictureSpec&, Picture& p) {
  Image image(p.width, p.height, Hex(0));
  Text(image, 0, 0, p.width, p.height, "GAME MENU", 20, Hex(0xFFF2A0));
  ToIndexed4(image, p);
}

void PaintPcMenuBottom(const PictureSpec&, Picture& p) {
  Image image(p.width, p.height);
  image.Vertical(Hex(0x182878), Hex(0x080820));
  for (int k = 0; k < 4; ++k)
    image.Polygon(art::Arrow(8 + 16 * k, 40, 12, k), Hex(k % 2 == 0 ? 0xFF40A0 : 0x6090F0));
  art::ToIndexed8(image, p);
}

// --- Start-up pictures.

void Backdrop(Image& image) {
  image.Vertical(Hex(0x080820), Hex(0x501050));
  image.Disc(image.Width() / 2.0f, image.Height() * 0.4f, image.Width() * 0.3f, Hex(0xFF40A0),
             0.2f);
}

void PaintStartupName(const PictureSpec&, Picture& p) {
  Image image(p.width, p.height);
  Backdrop(image);
  Text(image, 0, 140, p.width, 150, "PENDARO", 110, Hex(0xFFC040));
  Text(image, 0, 300, p.width, 40, "DANCE  STEP  RHYTHM", 30, Hex(0xC8E8FF));
  ToIndexed4(image, p);
}

void PaintStartupNotice(const PictureSpec& spec, Picture& p) {
  Image image(p.width, p.height);
  Backdrop(image);
  Text(image, 0, 40, p.width, 90, "PENDARO", 64, Hex(0xFFC040));
  const bool first = spec.entry == kStartupPictureEntry + 1;
  const char* const lines[2][4] = {
      {"A DEMO BUILD", "Every picture, song and step chart", "here was made for this demo.",
       "No original content is included."},
      {"PLAY SAFELY", "Dance on a flat, dry floor.", "Keep the space around you clear.",
       "Rest when you feel tired."}};
  const int set = first ? 0 : 1;
  Text(image, 0, 170, p.width, 60, lines[set][0], 40, Hex(0xFFFFFF));
  for (int i = 1; i < 4; ++i)
    Text(image, 16, 230 + 56 * i, p.width - 32, 44, lines[set][i], 28, Hex(0xC8E8FF));
  ToIndexed4(image, p);
}

// --- The digit strip: ten 12 x 16 digits stacked from 0 down, every 16 lines.
void PaintDigitStrip(const PictureSpec&, Picture& p) {
  Image image(p.width, p.height, Hex(0));
  for (int d = 0; d < 10; ++d)
    Text(image, 0, 16 * d, 12, 16, std::string(1, static_cast<char>('0' + d)), 15, Hex(0xFFFFFF));
  ToIndexed4(image, p);
}

// --- The information overlay's frame sheet: the header plate, four arrows, the new mark, a
// slash and the "EXIT" button, at the cells the overlay cuts.
void PaintInfoFrame(const PictureSpec&, Picture& p) {
  Image image(p.width, p.height, Hex(0));
  image.Rect(0, 0, 256, 32, Hex(0x2840A8));
  image.Rect(0, 28, 256, 3, Hex(0xFFC040));
  Text(image, 0, 0, 256, 30, "INFORMATION", 24, Hex(0xFFFFFF));
  // Up, down, left, right (the arrow helper's directions: 0 left, 1 down, 2 up, 3 right).
  const int dirs[4] = {2, 1, 0, 3};
  for (int k = 0; k < 4; ++k) image.Polygon(art::Arrow(8 + 16 * k, 40, 14, dirs[k]), Hex(0xFFF2A0));
  image.Rect(64, 32, 32, 16, Hex(0xFF40A0));
  Text(image, 64, 32, 32, 16, "NEW", 12, Hex(0xFFF2A0));
  Text(image, 96, 32, 8, 16, "/", 15, Hex(0xFFFFFF), false);
  image.Rect(0, 48, 64, 24, Hex(0xA02080));
  Text(image, 0, 48, 64, 24, "EXIT", 18, Hex(0xFFFFFF));
  ToIndexed4(image, p);
}

// A message's large picture: its number in big type over a figure of four arrows.
void PaintInfoPicture(const PictureSpec& spec, Picture& p) {
  const int number = spec.entry - kInfoPictureEntry + kInfoPictureFirst;
  Image image(p.width, p.height);
  image.Vertical(Hex(0x182878), Hex(0x501050));
  for (int k = 0; k < 4; ++k) image.Polygon(art::Arrow(50 + 52 * k, 130, 40, k), Hex(0xFF8A20));
  Text(image, 0, 10, p.width, 80, "PICTURE " + std::to_string(number), 44, Hex(0xFFF2A0));
  ToIndexed4(image, p);
}

// A message's small pictures: four 64 x 64 cells numbered 1..4.
void PaintInfoSmall(const PictureSpec&, Picture& p) {
  Image image(p.width, p.height);
  for (int j = 0; j < 4; ++j) {
    image.Rect(64 * j, 0, 64, 64, Hex(j % 2 == 0 ? 0x2840A8 : 0xA02080));
    Text(image, 64 * j, 8, 64, 48, std::to_string(j + 1), 40, Hex(0xFFFFFF));
  }
  ToIndexed4(image, p);
}

}  // namespace

void RegisterPainters_overlays(PainterRegistry& registry) {
  registry.ByEntry(kPcMenuLabelsEntry, PaintPcMenuLabels);
  registry.ByEntry(kPcMenuTopBandEntry, PaintPcMenuTopBand);
  registry.ByEntry(kPcMenuTitleEntry, PaintPcMenuTitle);
  registry.ByEntry(kPcMenuBottomEntry, PaintPcMenuBottom);
  registry.ByEntry(kStartupPictureEntry, PaintStartupName);
  registry.ByEntry(kStartupPictureEntry + 1, PaintStartupNotice);
  registry.ByEntry(kStartupPictureEntry + 2, PaintStartupNotice);
  registry.ByEntry(kDigitStripEntry, PaintDigitStrip);
  registry.ByEntry(kInfoFrameEntry, PaintInfoFrame);
  for (int i = 0; i < kInfoPictureCount; ++i)
    registry.ByEntry(kInfoPictureEntry + i, PaintInfoPicture);
  for (int i = 0; i < kInfoSmallMessages; ++i)
    registry.ByEntry(kInfoSmallEntry + i, PaintInfoSmall);
}
