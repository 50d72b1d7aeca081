// The background-animation script format: a little-endian file of at most 5120 bytes (a
// song's "per.ssq", a pack asset of that kind or a data.bin entry) holding the image set, the
// chart positions at which the steps begin, and one 32-byte step record per time entry. Scripts
// come from outside, so the step count is checked before any step is read.
#pragma once

#include <cstdint>

#include "gameplay/stage/bg_sets.h"

constexpr int kBgScriptBytes = 5120;
constexpr int kBgScriptSetOffset = 6;     // unsigned 16-bit set number
constexpr int kBgScriptCountOffset = 8;   // signed 32-bit step count d
constexpr int kBgScriptTimesOffset = 12;  // d signed 32-bit chart positions
constexpr int kBgStepBytes = 32;
// 12 + 36 d bytes must fit the buffer.
constexpr int kBgMaxSteps = (kBgScriptBytes - kBgScriptTimesOffset) / (4 + kBgStepBytes);
static_assert(kBgMaxSteps == 141);

constexpr int kBgRefCount = 4;
constexpr int kBgImageSlots = 16;

// One layer's settings in a step (8 bytes in the file).
struct BgLayerParams {
  uint8_t type;           // 0..41 or 255; 42..254 keep the layer's quads
  uint8_t slots;          // 2 bits per image slot 0..3: the reference it uses
  uint8_t curve1Flags;    // 0x01 by frames, 0x02 eased, 0x0C steps, 0x30 bar origin, 0xC0 offset
  int8_t curve1Rate;      //
  uint8_t look;           // bits 0-1 blend, 2-3 dimming, 4-7 colour mode
  uint8_t envelopeFlags;  // bits 0-3 shape, 4-5 modulation, bit 6 inverted
  uint8_t curve2Flags;    //
  int8_t curve2Rate;      //
};

// One image reference of a step (4 bytes in the file).
struct BgImageRef {
  uint8_t image;          // bits 0-3 image 0..15, 4-5 frame offset mode, 6-7 frame time mode
  uint8_t first;          // first frame; 255 with last 255: the whole picture
  uint8_t last;           // last frame, or with bit 7 a run of |k| + 1 frames around first
  uint8_t paletteEffect;  // no effect here: every picture keeps its own palette
};

struct BgAnimStep {
  BgLayerParams layers[2];
  BgImageRef refs[kBgRefCount];
};

// Offsets inside a step record.
constexpr int kBgStepLayerBytes = 8;
constexpr int kBgStepRefsOffset = 16;
constexpr int kBgLayerLookOffset = 4;

// A checked view of a script buffer of kBgScriptBytes bytes.
class BgScriptView {
 public:
  explicit BgScriptView(const uint8_t* bytes) : bytes_(bytes) {}

  uint16_t Set() const;
  int32_t RawCount() const;
  // The step count when 1..141, else 0: such a script is never stepped.
  int32_t StepCount() const;
  // Time entry i; i must be below StepCount().
  int32_t Time(int i) const;
  // Byte offset of step i's record; i must be below StepCount().
  int StepOffset(int i) const;
  BgAnimStep Step(int i) const;

 private:
  const uint8_t* bytes_;
};

// The step to show at `position`, and the position after looping. False when the script cannot
// be stepped: no valid count, or a negative loop length (which would never bring the position
// back into range).
struct BgStepChoice {
  int index;
  int32_t position;
};
bool BgFindStep(const BgScriptView& script, int32_t position, BgStepChoice* choice);
