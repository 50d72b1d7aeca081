#include "gameplay/stage/bg_script.h"

#include "platform/le_bytes.h"

namespace {

// The script buffer's bytes: a field outside its kBgScriptBytes reads as 0.
LeReader Script(const uint8_t* bytes) {
  return LeReader(bytes, kBgScriptBytes);
}

BgLayerParams LayerAt(LeReader& r) {
  BgLayerParams l;
  l.type = r.U8();
  l.slots = r.U8();
  l.curve1Flags = r.U8();
  l.curve1Rate = static_cast<int8_t>(r.U8());
  l.look = r.U8();
  l.envelopeFlags = r.U8();
  l.curve2Flags = r.U8();
  l.curve2Rate = static_cast<int8_t>(r.U8());
  return l;
}

}  // namespace

uint16_t BgScriptView::Set() const {
  return Script(bytes_).U16At(kBgScriptSetOffset);
}

int32_t BgScriptView::RawCount() const {
  return Script(bytes_).I32At(kBgScriptCountOffset);
}

int32_t BgScriptView::StepCount() const {
  // A count of 0 has no loop length to read, and one above 141 would read past the buffer.
  int32_t d = RawCount();
  return d >= 1 && d <= kBgMaxSteps ? d : 0;
}

int32_t BgScriptView::Time(int i) const {
  return i < 0 ? 0 : Script(bytes_).I32At(kBgScriptTimesOffset + 4 * static_cast<size_t>(i));
}

int BgScriptView::StepOffset(int i) const {
  return kBgScriptTimesOffset + 4 * StepCount() + kBgStepBytes * i;
}

BgAnimStep BgScriptView::Step(int i) const {
  LeReader r = Script(bytes_);
  r.Seek(static_cast<size_t>(StepOffset(i < 0 ? 0 : i)));
  BgAnimStep s;
  s.layers[0] = LayerAt(r);
  s.layers[1] = LayerAt(r);
  static_assert(kBgStepRefsOffset == 2 * kBgStepLayerBytes);
  for (BgImageRef& ref : s.refs) ref = BgImageRef{r.U8(), r.U8(), r.U8(), r.U8()};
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
