#include "gameplay/stage/bg_script.h"

namespace {

uint32_t U16At(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

int32_t I32At(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

BgLayerParams LayerAt(const uint8_t* p) {
  BgLayerParams l;
  l.type = p[0];
  l.slots = p[1];
  l.curve1Flags = p[2];
  l.curve1Rate = static_cast<int8_t>(p[3]);
  l.look = p[4];
  l.envelopeFlags = p[5];
  l.curve2Flags = p[6];
  l.curve2Rate = static_cast<int8_t>(p[7]);
  return l;
}

}  // namespace

uint16_t BgScriptView::Set() const {
  return static_cast<uint16_t>(U16At(bytes_ + kBgScriptSetOffset));
}

int32_t BgScriptView::RawCount() const {
  return I32At(bytes_ + kBgScriptCountOffset);
}

int32_t BgScriptView::StepCount() const {
  // A count of 0 has no loop length to read, and one above 141 would read past the buffer.
  int32_t d = RawCount();
  return d >= 1 && d <= kBgMaxSteps ? d : 0;
}

int32_t BgScriptView::Time(int i) const {
  return I32At(bytes_ + kBgScriptTimesOffset + 4 * i);
}

int BgScriptView::StepOffset(int i) const {
  return kBgScriptTimesOffset + 4 * StepCount() + kBgStepBytes * i;
}

BgAnimStep BgScriptView::Step(int i) const {
  const uint8_t* p = bytes_ + StepOffset(i);
  BgAnimStep s;
  s.layers[0] = LayerAt(p);
  s.layers[1] = LayerAt(p + kBgStepLayerBytes);
  for (int k = 0; k < kBgRefCount; ++k) {
    const uint8_t* r = p + kBgStepRefsOffset + 4 * k;
    s.refs[k] = BgImageRef{r[0], r[1], r[2], r[3]};
  }
  return s;
}

bool BgFindStep(const BgScriptView& script, int32_t position, BgStepChoice* choice) {
  const int32_t d = script.StepCount();
  if (d == 0) return false;
  for (int i = 0; i + 1 < d; ++i) {
    if (position < script.Time(i + 1)) {
      *choice = {i, position};
      return true;
    }
  }
  // Past every step's end. A last entry of 0 holds the last step; a positive one is the loop
  // length. Only a positive length brings the position back below the last entry, which the
  // lookup then always finds.
  const int32_t loop = script.Time(d - 1);
  if (loop == 0) {
    *choice = {d - 1, position};
    return true;
  }
  if (loop < 0) return false;
  if (position >= loop) position %= loop;
  for (int i = 0; i + 1 < d; ++i) {
    if (position < script.Time(i + 1)) {
      *choice = {i, position};
      return true;
    }
  }
  // A single step is its own loop.
  *choice = {0, position};
  return true;
}
