// What the kit reads from the game's compiled-in tables: the built-in songs (short names, ids,
// keys, music and preview entries), their rows of chart entries, and the data.bin entries of
// the music tracks and the sounds. This file is the one place where the kit meets the catalogue.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kDataArchiveEntries = 2595;
constexpr uint32_t kEditionArchiveEntries = 81;
constexpr int kBuiltinSongCount = 40;

struct DemoSong {
  std::string shortName;  // at most 4 characters
  std::string title;
  uint16_t id = 0;
  uint16_t key = 0;
  uint16_t musicEntry = 0;                 // edition archive
  uint16_t previewEntry = 0;               // edition archive
  std::array<int32_t, 12> chartEntries{};  // data.bin, slots in the loader's order
};

std::vector<DemoSong> DemoSongs();

// data.bin entries of the menu and system music tracks.
std::vector<int32_t> DemoMusicTracks();

// A sound the kit writes into data.bin.
struct SoundEntry {
  int32_t entry;
  int kind;    // 0 effect, 1 voice clip
  int number;  // effect id or clip number, for the sound's character
};
std::vector<SoundEntry> DemoSounds();
