// Layout of the demo song pack, shared by the kit that writes its data file and music archive
// and by the pack library that exports their tables: per song a run of data-file entries, and
// in the music archive a 16-byte first entry, the previews, then the full music.
#pragma once

#include <cstdint>

constexpr const char* kDemoPackName = "demo05";  // the two digits give slot 5
constexpr int32_t kDemoPackSlot = 5;
constexpr int kDemoPackSongs = 2;
constexpr int kDemoPackPlanBase = 40;  // song plans after the forty built-in songs

// Data-file entries of song j: kDemoPackEntriesPerSong * j + one of these.
enum DemoPackEntry : uint32_t {
  kPackBackground = 0,
  kPackBanner = 1,
  kPackBigBanner = 2,
  kPackPer = 3,
  kPackTiming = 4,
  kPackFirstChart = 5,  // chart types 0..8
  kPackBattle = 14,
  kDemoPackEntriesPerSong = 15,
};
constexpr uint32_t kDemoPackDataEntries = kDemoPackEntriesPerSong * kDemoPackSongs;
constexpr uint32_t kDemoPackMusicEntries = 1 + 2 * kDemoPackSongs;

constexpr uint32_t DemoPackPreviewEntry(int j) {
  return 1 + static_cast<uint32_t>(j);
}
constexpr uint32_t DemoPackMusicEntry(int j) {
  return 1 + kDemoPackSongs + static_cast<uint32_t>(j);
}

// Written by the kit into the generated source the pack is built with.
extern const uint32_t DemoPackDataOffsets[kDemoPackDataEntries + 1];
extern const uint32_t DemoPackMusicOffsets[kDemoPackMusicEntries + 1];
