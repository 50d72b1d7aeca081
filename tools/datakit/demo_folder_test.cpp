/*
 * Checks the generated demo folder against the code that generated it. The tests read the files
 * under DATAKIT_DEMO_DIR, cut entries out of them with the offset tables linked into the test, and
 * either inspect their format or compare them with a fresh build. Folder and tables must therefore
 * come from the same kit run. The two archives are loaded once and shared by the tests, which only
 * read them.
 */
#include "tools/datakit/demo_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/acm/ima_adpcm.h"
#include "tools/datakit/chart_gen.h"
#include "tools/datakit/music_synth.h"
#include "tools/datakit/voice_clips.h"
#include "vrgl/wave_data.h"

// The tables the build compiles into the program from the kit's output.
extern const uint32_t DataArchiveOffsets[2596];
// The last element holds the size of the archive, so entry n ends at element n + 1 even when n is
// the last entry.
extern const uint32_t EditionArchiveOffsets[82];

namespace {

// Opening at the end makes tellg give the file size. A file that cannot be opened comes back as
// empty bytes, so callers have to check the size or contents themselves.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  Bytes data(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return data;
}

// Read on first use and kept for the rest of the process, so the tests do not load the large file
// again and again.
const Bytes& DemoData() {
  static const Bytes data = ReadFile(std::string(DATAKIT_DEMO_DIR) + "/data.bin");
  return data;
}
const Bytes& DemoMusic() {
  static const Bytes music = ReadFile(std::string(DATAKIT_DEMO_DIR) + "/music/original_data.bin");
  return music;
}

// Copies the bytes from offsets[n] up to, but not including, offsets[n + 1]. n must be below the
// entry count and the archive must be loaded.
Bytes Entry(const Bytes& archive, const uint32_t* offsets, uint32_t n) {
  return Bytes(archive.begin() + offsets[n], archive.begin() + offsets[n + 1]);
}

// Offsets that start at 0, rise strictly and end at the file size mean that the entries cover the
// whole archive without gaps and that none is empty.
TEST(DemoFolder, CompiledOffsetTablesMatchTheArchives) {
  ASSERT_FALSE(DemoData().empty());
  EXPECT_EQ(0u, DataArchiveOffsets[0]);
  EXPECT_EQ(DemoData().size(), DataArchiveOffsets[kDataArchiveEntries]);
  for (uint32_t n = 0; n < kDataArchiveEntries; ++n) {
    ASSERT_LT(DataArchiveOffsets[n], DataArchiveOffsets[n + 1]) << "entry " << n << " is empty";
  }
  EXPECT_EQ(0u, EditionArchiveOffsets[0]);
  EXPECT_EQ(DemoMusic().size(), EditionArchiveOffsets[kEditionArchiveEntries]);
  for (uint32_t n = 0; n < kEditionArchiveEntries; ++n) {
    ASSERT_LT(EditionArchiveOffsets[n], EditionArchiveOffsets[n + 1]) << "entry " << n;
  }
  // Together the two archives must stay below 152,000,000 bytes.
  EXPECT_LT(DemoData().size() + DemoMusic().size(), 152u * 1000 * 1000);
}

// Builds data.bin again from nothing, sound threads included, so a result that depended on thread
// timing or leftover state would show up as a difference.
TEST(DemoFolder, DataArchiveIsDeterministicAndMatchesTheFile) {
  ArchiveBuilder again = BuildDataArchive(DemoSongs());
  EXPECT_TRUE(again.Conflicts().empty()) << "no entry is claimed twice";
  std::vector<uint32_t> offsets = again.Offsets();
  ASSERT_EQ(kDataArchiveEntries + 1, offsets.size());
  // Runs through the closing offset as well. Equal offsets come first because the entry comparison
  // below cuts the file at them.
  for (uint32_t n = 0; n <= kDataArchiveEntries; ++n) ASSERT_EQ(DataArchiveOffsets[n], offsets[n]);
  for (uint32_t n = 0; n < kDataArchiveEntries; ++n) {
    ASSERT_EQ(again.Get(n), Entry(DemoData(), DataArchiveOffsets, n)) << "entry " << n;
  }
}

TEST(DemoFolder, GenericBackgroundScriptsAreInTheirEntries) {
  for (int k = 0; k < kGenericBgScripts; ++k) {
    Bytes script =
        Entry(DemoData(), DataArchiveOffsets, static_cast<uint32_t>(kFirstGenericBgScript + k));
    ASSERT_GE(script.size(), 12u);
    // A script is a 12-byte head followed by 36 bytes per record, with the record count at byte 8:
    // two records make 84 bytes.
    EXPECT_EQ(static_cast<size_t>(12 + 36 * GetI32(script, 8)), script.size()) << k;
  }
}

TEST(DemoFolder, SongChartsAreInTheirEntries) {
  for (const DemoSong& song : DemoSongs()) {
    Bytes timing = Entry(DemoData(), DataArchiveOffsets, song.chartEntries[kTimingSlot]);
    // The length at byte 8 counts 4 bytes plus 8 per row, so 12 is a chart with one row.
    EXPECT_GE(GetI16(timing, 8), 12);
    for (int kind = 0; kind < kChartKindCount; ++kind) {
      Bytes chart =
          Entry(DemoData(), DataArchiveOffsets, song.chartEntries[kChartKinds[kind].builtinSlot]);
      ASSERT_GE(chart.size(), 24u);
      // Bytes 12 and 13 identify the chart, so a chart stored in the wrong slot fails here even if
      // it is otherwise well formed.
      EXPECT_EQ(kChartKinds[kind].group, chart[12]);
      EXPECT_EQ(kChartKinds[kind].difficulty, chart[13]);
    }
  }
}

struct DecodedWave {
  WaveData wave{};
  std::vector<int16_t> pcm;  // interleaved
};

// Decodes an ADPCM wave image into samples that the result owns. Any other format, or a block size
// of zero, which could not be divided by, leaves pcm empty, and the caller asserts on that. A
// parse failure is reported with EXPECT because gtest's ASSERT macros only work in functions that
// return void.
DecodedWave Decode(const Bytes& image) {
  DecodedWave d;
  EXPECT_TRUE(ParseWave(image.data(), static_cast<uint32_t>(image.size()), &d.wave));
  const IMAADPCMWAVEFORMAT& f = d.wave.sourceFormat;
  if (f.wfx.wFormatTag != WAVE_FORMAT_IMA_ADPCM || f.wfx.nBlockAlign == 0) return d;
  uint32_t channels = f.wfx.nChannels;
  uint32_t perBlock = ImaSamplesPerBlock(f.wfx.nBlockAlign, channels);
  // The division drops an incomplete block at the end.
  size_t blocks = d.wave.dataSize / f.wfx.nBlockAlign;
  d.pcm.resize(blocks * perBlock * channels);
  for (size_t b = 0; b < blocks; ++b) {
    // The target offset is counted in 16-bit samples before the cast to bytes: block b starts at b
    // * perBlock * channels.
    ImaDecodeBlock(d.wave.data + b * f.wfx.nBlockAlign, f.wfx.nBlockAlign, channels,
                   reinterpret_cast<uint8_t*>(d.pcm.data() + b * perBlock * channels), perBlock);
  }
  return d;
}

TEST(DemoFolder, MusicEntriesAreWholeBlockAdpcmStereo) {
  // Starts at entry 1, so nothing is required of entry 0 here.
  for (uint32_t n = 1; n < kEditionArchiveEntries; ++n) {
    Bytes image = Entry(DemoMusic(), EditionArchiveOffsets, n);
    WaveData w{};
    ASSERT_TRUE(ParseWave(image.data(), static_cast<uint32_t>(image.size()), &w)) << n;
    EXPECT_EQ(WAVE_FORMAT_IMA_ADPCM, w.sourceFormat.wfx.wFormatTag);
    EXPECT_EQ(2, w.sourceFormat.wfx.nChannels);
    EXPECT_EQ(44100u, w.sourceFormat.wfx.nSamplesPerSec);
    // Has to stop the test, because the next line divides by this value.
    ASSERT_NE(0, w.sourceFormat.wfx.nBlockAlign);
    EXPECT_EQ(0u, w.dataSize % w.sourceFormat.wfx.nBlockAlign) << "whole blocks, entry " << n;
    EXPECT_EQ(0u, w.factCount % w.sourceFormat.wSamplesPerBlock);
  }
}

TEST(DemoFolder, MusicTracksAndSoundsAreWaveImages) {
  for (int32_t e : DemoMusicTracks()) {
    Bytes image = Entry(DemoData(), DataArchiveOffsets, static_cast<uint32_t>(e));
    WaveData w{};
    ASSERT_TRUE(ParseWave(image.data(), static_cast<uint32_t>(image.size()), &w)) << e;
    EXPECT_EQ(WAVE_FORMAT_IMA_ADPCM, w.sourceFormat.wfx.wFormatTag);
  }
  for (const SoundEntry& s : DemoSounds()) {
    Bytes image = Entry(DemoData(), DataArchiveOffsets, static_cast<uint32_t>(s.entry));
    WaveData w{};
    ASSERT_TRUE(ParseWave(image.data(), static_cast<uint32_t>(image.size()), &w)) << s.entry;
    EXPECT_EQ(WAVE_FORMAT_PCM, w.sourceFormat.wfx.wFormatTag);
    // Longer than the 16 bytes of a placeholder entry, so real sound data must be present.
    EXPECT_GT(w.dataSize, 100u);
  }
}

// Times (seconds) of the strongest rise of short-term energy near each expected beat.
double OnsetNear(const std::vector<float>& energy, double hopSeconds, double t) {
  // Searches 40 ms to either side of t, which is about 80 hops of 1 ms.
  int from = static_cast<int>((t - 0.04) / hopSeconds);
  int to = static_cast<int>((t + 0.04) / hopSeconds);
  double best = -1.0;
  int at = from;
  // Starts no earlier than hop 3 because the rise is measured against the energy three hops back.
  // On a tie the earliest hop wins. If the window lies past the end of the music, the result is
  // its first hop, about 40 ms before t, which the caller's 10 ms tolerance rejects.
  for (int k = std::max(from, 3); k <= to && k < static_cast<int>(energy.size()); ++k) {
    double rise = energy[k] - energy[k - 3];
    if (rise > best) {
      best = rise;
      at = k;
    }
  }
  return at * hopSeconds;
}

// Ties the two archives together: beat times are computed from the timing chart in data.bin and
// looked up in the decoded music of the other archive. Charts and music made from different plans
// would drift apart and fail.
TEST(DemoFolder, MusicBeatsFallOnTheTimingChartsBeats) {
  std::vector<DemoSong> songs = DemoSongs();
  for (int s : {0, 2, 17}) {  // song 2 changes tempo
    SongPlan plan = MakeSongPlan(s);
    DecodedWave d = Decode(Entry(DemoMusic(), EditionArchiveOffsets, songs[s].musicEntry));
    ASSERT_FALSE(d.pcm.empty());
    // Energy of the mono mix in 1 ms hops over 2 ms windows.
    constexpr int kHop = 44;
    std::vector<float> energy(d.pcm.size() / 2 / kHop);
    for (size_t k = 0; k < energy.size(); ++k) {
      double e = 0.0;
      // The window is 88 frames while the hop is 44, so neighbouring windows overlap by half. The
      // second bound shortens the last one at the end of the music.
      for (size_t i = k * kHop; i < k * kHop + 2 * kHop && i < d.pcm.size() / 2; ++i) {
        double m = (d.pcm[2 * i] + d.pcm[2 * i + 1]) / 2.0;
        e += m * m;
      }
      energy[k] = static_cast<float>(e);
    }
    double hop = double(kHop) / kSampleRate;
    Bytes timing = Entry(DemoData(), DataArchiveOffsets, songs[s].chartEntries[kTimingSlot]);
    // A length of 28 gives (28 - 4) / 8 = 3 rows.
    int32_t rows = (GetI16(timing, 8) - 4) / 8;
    ASSERT_EQ(static_cast<int32_t>(plan.rows.size()), rows);
    for (int32_t beat = 0; beat < plan.beats; ++beat) {
      // The beat's time from the timing chart's rows, read back from data.bin.
      int32_t pos = beat * kChartUnitsPerBeat;
      // Moves to the pair of rows around pos. r stops at rows - 2 so that row r + 1 exists, and
      // beats past the last row are extrapolated from the final pair.
      int32_t r = 0;
      while (r + 2 < rows && pos >= GetI32(timing, 12 + 8 * (r + 1))) ++r;
      // In each 8-byte row the position is a 32-bit value at byte 0 and the time a 16-bit value at
      // byte 4; the rows start at byte 12.
      double p0 = GetI32(timing, 12 + 8 * r), p1 = GetI32(timing, 12 + 8 * (r + 1));
      double t0 = GetI16(timing, 16 + 8 * r), t1 = GetI16(timing, 16 + 8 * (r + 1));
      // Interpolates between the two rows: with rows at position 0, tick 0 and position 4096, tick
      // 300, position 1024 falls on tick 75. Doubles keep the fraction.
      double seconds = (t0 + (pos - p0) * (t1 - t0) / (p1 - p0)) / kTicksPerSecond;
      double onset = OnsetNear(energy, hop, seconds);
      ASSERT_NEAR(seconds, onset, 0.010) << "song " << s << " beat " << beat;
    }
  }
}

// Two runs in one process must agree, so the synthesis may not carry random or leftover state from
// call to call.
TEST(DemoFolder, SynthesisIsDeterministic) {
  SongPlan plan = MakeSongPlan(9);
  EXPECT_EQ(SynthesizeSong(plan), SynthesizeSong(plan));
  EXPECT_EQ(SynthesizeEffect(EffectSound::Clap, 3, 22050),
            SynthesizeEffect(EffectSound::Clap, 3, 22050));
}

TEST(DemoFolder, SongFoldersHoldTheExampleFiles) {
  std::vector<DemoSong> songs = DemoSongs();
  std::string folder = std::string(DATAKIT_DEMO_DIR) + "/data/music/" + songs[0].shortName;
  Bytes records = ReadFile(folder + "/records.rec");
  ASSERT_EQ(92u, records.size());
  // Offsets 40 and 88 are those laid down by MakeSongRecordsFile.
  EXPECT_EQ(songs[0].id, GetU16(records, 40));
  EXPECT_EQ(songs[0].key, GetU32(records, 88));
  Bytes chart = ReadFile(folder + "/" + kExampleUserChartName + ".ssq");
  EXPECT_EQ(MakeUserChart(MakeSongPlan(0), kExampleUserChartName, 0), chart);
  for (const DemoSong& s : songs) {
    EXPECT_TRUE(std::filesystem::is_directory(std::string(DATAKIT_DEMO_DIR) + "/data/music/" +
                                              s.shortName));
  }
}

}  // namespace

namespace {

TEST(DemoFolder, VoiceClipsArePcmLinesAtTheirEntries) {
  std::vector<SoundEntry> sounds = DemoSounds();
  int voices = 0;
  for (const SoundEntry& s : sounds) {
    // Kind 1 is the same test BuildDataArchive uses to choose a voice clip over an effect.
    if (s.kind != 1) continue;
    ++voices;
    Bytes image = Entry(DemoData(), DataArchiveOffsets, static_cast<uint32_t>(s.entry));
    WaveData w{};
    ASSERT_TRUE(ParseWave(image.data(), static_cast<uint32_t>(image.size()), &w)) << s.entry;
    EXPECT_EQ(WAVE_FORMAT_PCM, w.sourceFormat.wfx.wFormatTag);
    EXPECT_EQ(1, w.sourceFormat.wfx.nChannels);
    EXPECT_EQ(16, w.sourceFormat.wfx.wBitsPerSample);
    // At least a fifth of a second of sound.
    EXPECT_GT(w.dataSize, w.sourceFormat.wfx.nAvgBytesPerSec / 5) << s.entry;
  }
  // An exact count, so adding or removing a voice line in the catalogue means changing this number
  // too.
  EXPECT_EQ(71, voices);
  EXPECT_NE(std::string(VoiceClipLine(0)), std::string(VoiceClipLine(1)));
}

}  // namespace
