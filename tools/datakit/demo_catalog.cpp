/*
 * Flattens the game's compiled-in tables into plain lists. Songs keep their table order, while
 * music tracks and sounds are cut to one item per entry number, in order of first appearance. The
 * functions share no state.
 */
#include "tools/datakit/demo_catalog.h"

#include <algorithm>
#include <cstring>

#include "gameplay/play/song_chart_table.h"
#include "pc_psx/sound_tables.h"
#include "runtime/songs/music_database.h"

// One index walks both the song records and the chart rows, so the counts must agree.
static_assert(kBuiltinSongCount == kBuiltInSongCount);
static_assert(kBuiltinSongCount == kSongChartRows);

std::vector<DemoSong> DemoSongs() {
  std::vector<DemoSong> songs;
  for (int i = 0; i < kBuiltinSongCount; ++i) {
    const SongRecord& r = MusicDatabase.songs[i];
    DemoSong s;
    // strnlen bounds the read when a name fills its field without a terminator.
    s.shortName.assign(r.shortName, strnlen(r.shortName, kSongShortNameMaxLength));
    s.title = r.title != nullptr ? r.title : "";
    s.id = r.id;
    s.key = r.key;
    s.previewEntry = r.previewEntry;
    s.musicEntry = r.musicEntry;
    for (int k = 0; k < 12; ++k) s.chartEntries[k] = SongChartEntry(i, k);
    songs.push_back(s);
  }
  return songs;
}

std::vector<int32_t> DemoMusicTracks() {
  std::vector<int32_t> entries;
  for (int16_t e : MusicTrackEntries) {
    // Several -1 rows yield the default entry once.
    int32_t entry = e == -1 ? kDefaultMusicTrackEntry : e;
    if (std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(entry);
  }
  return entries;
}

std::vector<SoundEntry> DemoSounds() {
  std::vector<SoundEntry> sounds;
  // The first caller wins: an entry used by both an effect and a clip stays an effect.
  auto add = [&](int32_t entry, int kind, int number) {
    for (const SoundEntry& s : sounds) {
      if (s.entry == entry) return;
    }
    sounds.push_back({entry, kind, number});
  };
  for (int id = kEffectLowFirst; id <= kEffectHighLast; ++id) {
    int entry = EffectEntry(id);
    if (entry >= 0) add(entry, 0, id);
  }
  for (int clip = 0; clip < kVoiceClipCount; ++clip) {
    int16_t e = VoiceClipEntries[clip];
    add(e == -1 ? kDefaultVoiceClipEntry : e, 1, clip);
  }
  // Lists the default clip even if no row is -1; otherwise this changes nothing.
  add(kDefaultVoiceClipEntry, 1, 0);
  return sounds;
}
