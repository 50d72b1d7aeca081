#include "tools/datakit/demo_catalog.h"

#include <cstdio>

namespace {

// The chart rows of the built-in songs: twelve consecutive entries per song from 1996, just
// below the generic background scripts at 2477.
constexpr int32_t kFirstChartEntry = 1996;

// data.bin entries of music tracks 0..8 (1009 stands in for -1).
constexpr int32_t kTrackEntries[] = {1009, 1010, 1011, 1012, 1013, 1014, 1015};

// The default voice clip entry.
constexpr int32_t kDefaultVoiceEntry = 1073;

}  // namespace

std::vector<DemoSong> BuiltinSongs() {
  std::vector<DemoSong> songs;
  for (int i = 0; i < kBuiltinSongCount; ++i) {
    DemoSong s;
    char name[8];
    std::snprintf(name, sizeof name, "dm%02d", i);
    s.shortName = name;
    s.title = "DEMO SONG " + std::to_string(i + 1);
    s.id = static_cast<uint16_t>(i + 1);
    s.key = s.id;
    s.previewEntry = static_cast<uint16_t>(1 + i);
    s.musicEntry = static_cast<uint16_t>(41 + i);
    for (int k = 0; k < 12; ++k) s.chartEntries[k] = kFirstChartEntry + 12 * i + k;
    songs.push_back(s);
  }
  return songs;
}

std::vector<int32_t> MusicTrackEntries() {
  return std::vector<int32_t>(std::begin(kTrackEntries), std::end(kTrackEntries));
}

std::vector<SoundEntry> SoundEntries() {
  return {{kDefaultVoiceEntry, 1, 0}};
}
