// The demo's background-animation scripts: per song (and for the 100 generic scripts) a light
// show of eight two-bar steps over one image set. The back layer (1) shows whole pictures in a
// wall, spiral, wave or kaleidoscope; the front layer (0) lays glowing sprites over it, added to
// it and flashing on every beat. Every layer type the player knows is used across the scripts.
#include "tools/datakit/bg_scripts.h"

#include <algorithm>

#include "gameplay/stage/bg_script.h"
#include "tools/datakit/chart_gen.h"
#include "tools/datakit/paint_backgrounds.h"
#include "tools/datakit/song_plan.h"

namespace {

constexpr int32_t kBar = 4 * kChartUnitsPerBeat;
constexpr int32_t kStepLength = 2 * kBar;
constexpr int kShownSteps = 8;

struct Layer {
  uint8_t type = 0, slots = 0, curve1Flags = 0;
  int8_t curve1Rate = 16;
  uint8_t look = 0, envelopeFlags = 0, curve2Flags = 0;
  int8_t curve2Rate = 16;
};

// A set's pictures sorted by use: sprite sheets for the front, whole pictures for the back.
struct SetPictures {
  std::vector<int> sprites;  // slots
  std::vector<int> wholes;
  std::vector<int> frames;  // per slot
};

SetPictures PicturesOf(int set) {
  SetPictures p;
  for (int s = 0; s < BgSetPictureCount(set); ++s) {
    const int index = BgSetPictureIndex(set, s);
    p.frames.push_back(BackgroundFrameCount(index));
    switch (BackgroundPictureKind(index)) {
      case BgPictureKind::Scene:
        p.wholes.insert(p.wholes.begin(), s);
        break;
      case BgPictureKind::Sprites:
        p.sprites.push_back(s);
        // A sheet of a few big cells reads well as a whole picture too.
        if (p.frames.back() <= 4) p.wholes.push_back(s);
        break;
      default:
        p.sprites.push_back(s);
        p.wholes.push_back(s);
        break;
    }
  }
  if (p.wholes.empty()) p.wholes = p.sprites;
  if (p.sprites.empty()) p.sprites = p.wholes;
  return p;
}

}  // namespace

const std::vector<uint8_t>& BgFrontTypes() {
  // Sprites of every kind, an empty front and one that keeps its quads of the step before.
  static const std::vector<uint8_t> types = {1,  2,  3,  4,  5,  6,  7,  8, 9, 10,
                                             11, 12, 13, 14, 15, 16, 41, 0, 4, 100};
  return types;
}

const std::vector<uint8_t>& BgBackTypes() {
  static const std::vector<uint8_t> types = {17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                                             30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 255};
  return types;
}

Bytes MakeBgScript(const SongPlan& plan) {
  const int set = 1 + plan.index % (kBgSetCount - 1);
  const SetPictures pictures = PicturesOf(set);
  const std::vector<uint8_t>& front = BgFrontTypes();
  const std::vector<uint8_t>& back = BgBackTypes();
  KitRandom rng(plan.seed ^ 0xB6A5u);
  const int32_t steps = kShownSteps + 1;  // the last entry is the loop length
  Bytes out;
  PutFixedText(out, "BGANIM", 6);
  PutU16(out, static_cast<uint32_t>(set));
  PutI32(out, steps);
  // Steps 0..7 begin every two bars; the last entry is the loop length.
  for (int32_t i = 0; i < steps; ++i) PutI32(out, (i == steps - 1 ? kShownSteps : i) * kStepLength);
  const int rotation = plan.index * 5;
  for (int32_t s = 0; s < steps; ++s) {
    const int n = rotation + s;
    uint8_t f = front[static_cast<size_t>(n) % front.size()];
    const uint8_t b = back[static_cast<size_t>(n) % back.size()];
    if (f == 100 && s == 0) f = 4;  // nothing to keep at the start
    Layer lf, lb;
    // Front: sprites added to the back, flashing on each beat and fading within half a beat.
    lf.type = f;
    lf.slots = 0x44;  // slots 0..3 on references 0, 1, 0, 1
    lf.curve1Rate = static_cast<int8_t>(f >= 10 && f <= 16 ? 24 : 16);
    lf.curve1Flags = 0;
    int frontMode = n % 15;                                // colour modes 0..14
    if (f >= 10 && f <= 16 && n % 3 == 0) frontMode = 15;  // darker with depth
    lf.look = static_cast<uint8_t>(2 | frontMode << 4);
    lf.envelopeFlags = s % 2 == 0 ? 0x22 : 0x04;
    lf.curve2Rate = static_cast<int8_t>(s % 2 == 0 ? 16 : 64);
    // Back: whole pictures, breathing over two bars.
    lb.type = b;
    lb.slots = 0xEE;  // references 2, 3
    lb.curve1Rate = 8;
    lb.envelopeFlags = 0x03;
    lb.curve2Rate = 8;
    lb.look = static_cast<uint8_t>((n % 4 == 0 ? 0 : 2 + n % 4) << 4);
    if (b == 18 || b == 19) {
      // The wall gathers from the centre, stands whole after a bar and opens out.
      lb.curve1Rate = 4;
    } else if (b >= 20 && b <= 22) {
      lb.curve1Rate = 64;  // the gaps open and close once a beat
    } else if (b == 23) {
      lb.curve1Rate = 16;  // one sweep a bar
    } else if (b == 17 || b == 32 || b == 33 || b == 34 || b == 40) {
      lb.slots = 0x44;  // a spiral, wallpaper or mirrored wall of the front's cells
      lb.curve1Rate = 16;
    }
    if (b == 37 || b == 38) lb.look &= 0x0F;  // the player picks the colours
    if (b == 39 || b == 20) lb.look = static_cast<uint8_t>(15 << 4);
    for (const Layer& l : {lf, lb}) {
      PutU8(out, l.type);
      PutU8(out, l.slots);
      PutU8(out, l.curve1Flags);
      PutU8(out, static_cast<uint8_t>(l.curve1Rate));
      PutU8(out, l.look);
      PutU8(out, l.envelopeFlags);
      PutU8(out, l.curve2Flags);
      PutU8(out, static_cast<uint8_t>(l.curve2Rate));
    }
    // References 0 and 1: sprite sheets animated over each beat (or every frame), scattered
    // per sprite; 2 and 3: whole pictures.
    for (int r = 0; r < 2; ++r) {
      const int slot = pictures.sprites[rng.Below(static_cast<uint32_t>(pictures.sprites.size()))];
      const int frames = std::clamp(pictures.frames[static_cast<size_t>(slot)], 1, 127);
      const int timeMode = (s + r) % 3 == 2 ? 2 : 3;
      const int offsetMode = f >= 4 && f <= 16 ? 1 : 0;
      PutU8(out, static_cast<uint32_t>(slot | offsetMode << 4 | timeMode << 6));
      PutU8(out, 0);
      PutU8(out, static_cast<uint32_t>(frames - 1));
      PutU8(out, 0);
    }
    for (int r = 0; r < 2; ++r) {
      const int slot = pictures.wholes[(static_cast<size_t>(n) + r) % pictures.wholes.size()];
      PutU8(out, static_cast<uint32_t>(slot));
      PutU8(out, 255);
      PutU8(out, 255);
      PutU8(out, 0);
    }
  }
  return out;
}
