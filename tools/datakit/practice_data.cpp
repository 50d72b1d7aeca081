#include "tools/datakit/practice_data.h"

#include <algorithm>

#include "runtime/songs/mode_work_area.h"
#include "tools/datakit/chart_gen.h"
#include "tools/datakit/song_plan.h"

namespace {

constexpr int32_t kMeasure = 4 * kChartUnitsPerBeat;
constexpr int kLessonSteps = 16;  // one a beat over four measures after one measure of lead-in
constexpr uint8_t kStepMasks[4] = {1, 2, 4, 8};

// 120 beats a minute: a measure is 2 s, 150 ticks.
constexpr int32_t kTicksPerMeasure = 2 * kTicksPerSecond;
constexpr int32_t kTempoMeasures = 64;

}  // namespace

Bytes LzStoreLiterals(const Bytes& raw) {
  Bytes out;
  size_t flagsAt = 0;
  int items = 8;
  auto item = [&](bool coded) {
    if (items == 8) {
      flagsAt = out.size();
      out.push_back(0);
      items = 0;
    }
    if (coded) out[flagsAt] = static_cast<uint8_t>(out[flagsAt] | 1u << items);
    ++items;
  };
  size_t at = 0;
  while (raw.size() - at >= 8) {
    const size_t n = std::min<size_t>(raw.size() - at, 70);  // 0xFF is the end code
    item(true);
    out.push_back(static_cast<uint8_t>(0xC0 + (n - 8)));
    out.insert(out.end(), raw.begin() + static_cast<long>(at),
               raw.begin() + static_cast<long>(at + n));
    at += n;
  }
  for (; at < raw.size(); ++at) {
    item(false);
    out.push_back(raw[at]);
  }
  item(true);
  out.push_back(0xFF);
  return out;
}

Bytes MakeLessonScript(int index) {
  Bytes s(8, 0);
  PutU8(s, 0);  // tempo chunk
  PutU8(s, 1);  // music loop from measure 1
  PutU8(s, 6);  // to measure 6
  PutU8(s, 0);  // one pass, no demonstration
  PutU8(s, 0);  // assist lead
  PutU8(s, 0);
  PutU16(s, 0);
  for (int k = 0; k < kLessonSteps; ++k) {
    PutI32(s, kMeasure + k * kChartUnitsPerBeat);
    PutI16(s, 1);
    PutU8(s, kStepMasks[(k + index) % 4]);
    PutU8(s, 1);  // judged with a feedback message
  }
  PutI32(s, -1);
  PutI16(s, 0);
  PutU16(s, 0);
  return s;
}

Bytes MakeLessonScriptArchive() {
  Bytes out(4 * kLessonScripts, 0);
  for (int i = 0; i < kLessonScripts; ++i) {
    PatchU32(out, 4 * static_cast<size_t>(i), static_cast<uint32_t>(out.size()));
    PutBytes(out, LzStoreLiterals(MakeLessonScript(i)));
    while (out.size() % 4 != 0) out.push_back(0);
  }
  return out;
}

Bytes MakeLessonTempoArchive() {
  Bytes out;
  PutU32(out, 4 + 2 * 8);
  for (int32_t measure : {0, kTempoMeasures}) {
    PutI32(out, measure * kMeasure);
    PutI16(out, measure * kTicksPerMeasure);
    PutU16(out, 0);
  }
  return out;
}

Bytes MakePracticeData() {
  // Every row of the challenge's song list expands the same chart: the first demo song's basic
  // single steps.
  Bytes out(4 * kChallengeCharts, 0);
  const uint32_t chartAt = static_cast<uint32_t>(out.size());
  for (int i = 0; i < kChallengeCharts; ++i) PatchU32(out, 4 * static_cast<size_t>(i), chartAt);
  PutBytes(out, LzStoreLiterals(MakeStepChart(MakeSongPlan(0), 0)));
  while (out.size() % 4 != 0) out.push_back(0);
  return out;
}

void AddPracticeData(ArchiveBuilder& data) {
  data.Set(kLessonScriptEntry, MakeLessonScriptArchive());
  data.Set(kLessonTempoEntry, MakeLessonTempoArchive());
  data.Set(kPracticeDataEntry, MakePracticeData());
}
