/*
 * Builds both game archives in memory, writes them along with the song folders, the song pack and
 * the dancer's data, and generates the C++ offset tables that go with them. WriteDemoFolder drives
 * it all: it checks the painter and VRAM tables, then builds, writes and describes one group of
 * archives after another. A song's index in the DemoSongs list is also its plan number, which
 * keeps the charts in data.bin in step with the music in the other archive. The first failure it
 * detects ends the run with a message, and files written before that stay on disk.
 */
#include "tools/datakit/demo_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/acm/ima_adpcm_encoder.h"
#include "tools/datakit/banners.h"
#include "tools/datakit/chart_gen.h"
#include "tools/datakit/dancer_images.h"
#include "tools/datakit/demo_dancer/demo_dancer_layout.h"
#include "tools/datakit/demo_dancer_data.h"
#include "tools/datakit/demo_pack/demo_pack_layout.h"
#include "tools/datakit/demo_pack_data.h"
#include "tools/datakit/fonts.h"
#include "tools/datakit/frontend_data.h"
#include "tools/datakit/frontend_select_data.h"
#include "tools/datakit/image_painters.h"
#include "tools/datakit/music_encode.h"
#include "tools/datakit/music_synth.h"
#include "tools/datakit/overlay_data.h"
#include "tools/datakit/paint_backgrounds.h"
#include "tools/datakit/practice_data.h"
#include "tools/datakit/screen_data.h"
#include "tools/datakit/system_images.h"
#include "tools/datakit/voice_clips.h"
#include "tools/datakit/vram_plan_check.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTrackSeconds = 16;
constexpr int32_t kEffectRate = 22050;
constexpr int kTrackPlanBase = 100;  // plans of the menu music, apart from the songs'
// The generic scripts count up from 200, so they share no plan with the menu tracks as long as
// there are fewer than a hundred tracks.
constexpr int kGenericScriptPlanBase = 200;

// Bytes the game never reads still get content, so no entry is empty.
Bytes Placeholder() {
  return Bytes(16, 0);
}

// The number modulo 5 picks the kind, so sound 7 is a Swish. The number itself is passed on as
// well, and the result is 16-bit mono PCM.
Bytes EffectWave(const SoundEntry& s) {
  static constexpr EffectSound kKinds[] = {EffectSound::Click, EffectSound::Clap,
                                           EffectSound::Swish, EffectSound::Chime,
                                           EffectSound::Tick};
  std::vector<int16_t> pcm = SynthesizeEffect(kKinds[s.number % 5], s.number, kEffectRate);
  // The length is given in bytes, two for each 16-bit sample.
  return MakePcmWave(pcm.data(), pcm.size() * 2, 1, kEffectRate, 16);
}

// Leaves the file alone when its bytes already match, so its modification time stays and a
// timestamp-based build has nothing to recompile. Both sides are compared in binary, without
// newline translation. A file that cannot be opened, such as one that does not exist yet, goes
// straight to the write.
bool WriteIfChanged(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (old == text) return true;
  }
  return WriteFileAtomically(path, Bytes(text.begin(), text.end()));
}

}  // namespace

// Fills the archive from many separate tables, then gives every entry still unset a placeholder.
// Two tables that name the same entry are not caught here: the builder records the clash and
// WriteDemoFolder looks at Conflicts() before it writes.
ArchiveBuilder BuildDataArchive(const std::vector<DemoSong>& songs) {
  ArchiveBuilder data(kDataArchiveEntries);
  for (size_t i = 0; i < songs.size(); ++i) {
    // BuildEditionArchive encodes from plan 0 upwards, so plan i here describes the same beats as
    // song i's music.
    SongPlan plan = MakeSongPlan(static_cast<int>(i));
    for (int slot = 0; slot < kChartSlotCount; ++slot) {
      int32_t entry = songs[i].chartEntries[slot];
      // A chart slot whose entry is negative or past the end of the archive is skipped.
      if (entry >= 0 && static_cast<uint32_t>(entry) < kDataArchiveEntries) {
        data.Set(static_cast<uint32_t>(entry), MakeChartSlot(plan, slot));
      }
    }
  }
  std::vector<int32_t> tracks = DemoMusicTracks();
  for (size_t t = 0; t < tracks.size(); ++t) {
    SongPlan plan = MakeSongPlan(kTrackPlanBase + static_cast<int>(t));
    data.Set(static_cast<uint32_t>(tracks[t]), EncodeMusic(MakeMusicLoop(plan, kTrackSeconds)));
  }
  // The generic background scripts for songs without one of their own.
  for (int k = 0; k < kGenericBgScripts; ++k) {
    data.Set(static_cast<uint32_t>(kFirstGenericBgScript + k),
             MakeBgScript(MakeSongPlan(kGenericScriptPlanBase + k)));
  }
  // Each list is taken by value because the elements of an initializer list are const; the copy is
  // what lets the image contents be moved out below.
  for (std::vector<ImageEntry> images :
       {MakeSystemImages(), MakePacketFontImages(), MakeSpriteFontImages(), MakeSongBanners()}) {
    for (ImageEntry& image : images)
      data.Set(static_cast<uint32_t>(image.entry), std::move(image.content));
  }
  for (ImageEntry& image : MakeDancerImages()) {
    data.Set(static_cast<uint32_t>(image.entry), std::move(image.content));
  }
  AddBackgroundPictures(data);
  AddScreenData(data);
  AddFrontendData(data);
  AddFrontendSelectData(data);
  AddOverlayData(data);
  AddPracticeData(data);
  std::vector<SoundEntry> sounds = DemoSounds();
  // Sized before the threads start, so each thread writes its own elements without a lock and the
  // vector never reallocates under them.
  std::vector<Bytes> waves(sounds.size());
  // Built once, before the threads that use it for their voice clips.
  std::string speaker = BuildSpeaker();
  std::vector<std::thread> pool;
  for (size_t t = 0; t < 6; ++t) {
    // Thread t takes every sixth sound: thread 2 does 2, 8, 14 and so on. t is captured by value
    // because the loop changes it while the thread runs; the captured references stay valid until
    // the joins below.
    pool.emplace_back([&, t] {
      for (size_t i = t; i < sounds.size(); i += 6) {
        waves[i] =
            sounds[i].kind == 1 ? MakeVoiceClip(sounds[i].number, speaker) : EffectWave(sounds[i]);
      }
    });
  }
  // The waves may only be read after every thread has finished.
  for (std::thread& th : pool) th.join();
  // Entries are set on this thread in list order, so the archive does not depend on how the
  // threads were scheduled.
  for (size_t i = 0; i < sounds.size(); ++i) {
    if (sounds[i].entry >= 0 && static_cast<uint32_t>(sounds[i].entry) < kDataArchiveEntries) {
      data.Set(static_cast<uint32_t>(sounds[i].entry), std::move(waves[i]));
    }
  }
  // This has to come last: a placeholder set earlier would occupy an entry that a table still has
  // to fill.
  for (uint32_t n = 0; n < data.Count(); ++n) {
    if (!data.IsSet(n)) data.Set(n, Placeholder());
  }
  return data;
}

// encoded[i] belongs to songs[i], since encoding starts at plan 0 and covers as many plans as
// there are songs. Each song fills two entries, the full music and the preview.
ArchiveBuilder BuildEditionArchive(const std::vector<DemoSong>& songs, int threads) {
  ArchiveBuilder music(kEditionArchiveEntries);
  std::vector<SongMusic> encoded = EncodeSongs(0, static_cast<int>(songs.size()), threads);
  for (size_t i = 0; i < songs.size(); ++i) {
    if (songs[i].musicEntry < kEditionArchiveEntries)
      music.Set(songs[i].musicEntry, encoded[i].full);
    if (songs[i].previewEntry < kEditionArchiveEntries) {
      music.Set(songs[i].previewEntry, encoded[i].preview);
    }
  }
  for (uint32_t n = 0; n < music.Count(); ++n) {
    if (!music.IsSet(n)) music.Set(n, Placeholder());
  }
  return music;
}

// The fields are written in file order, and only slot 0 carries a result. Nine 32-bit values and
// the play count take 40 bytes, so the id is at offset 40. The two 16-bit groups then end at 78
// and the grades at 87. The single zero byte after them puts the key at offset 88, for 92 bytes in
// all.
Bytes MakeSongRecordsFile(const DemoSong& song) {
  Bytes out;
  for (int slot = 0; slot < 9; ++slot) PutU32(out, slot == 0 ? 654321u : 0u);
  PutU32(out, 3);  // play count
  PutU16(out, song.id);
  for (int slot = 0; slot < 9; ++slot) PutU16(out, slot == 0 ? 88u : 0u);   // max combo
  for (int slot = 0; slot < 9; ++slot) PutU16(out, slot == 0 ? 120u : 0u);  // judged rows
  for (int slot = 0; slot < 9; ++slot) PutU8(out, slot == 0 ? 2u : 0u);     // grade
  PutU8(out, 0);
  PutI32(out, song.key);
  return out;
}

bool WriteDemoFolder(const std::string& root, const std::string& offsetSource, int threads,
                     std::string* error) {
  // Both table checks run before a folder is created, so a clash stops the run without touching
  // the disk.
  if (!KitPainters().Duplicates().empty()) {
    *error = "two painters for " + KitPainters().Duplicates().front();
    return false;
  }
  if (const auto conflicts = VramPlanConflicts(VramPlan, VramPlanCount); !conflicts.empty()) {
    *error = "the VRAM plan: " + conflicts.front();
    return false;
  }
  std::vector<DemoSong> songs = DemoSongs();
  std::error_code ec;
  fs::create_directories(fs::path(root) / "music", ec);
  fs::create_directories(fs::path(offsetSource).parent_path(), ec);
  ArchiveBuilder data = BuildDataArchive(songs);
  // Checked before the write, so an archive with a doubly claimed entry does not replace data.bin.
  if (!data.Conflicts().empty()) {
    *error =
        "data.bin entry " + std::to_string(data.Conflicts().front()) + " is named by two tables";
    return false;
  }
  if (!data.Write((fs::path(root) / "data.bin").string())) {
    *error = "cannot write data.bin";
    return false;
  }
  ArchiveBuilder music = BuildEditionArchive(songs, threads);
  if (!music.Write((fs::path(root) / "music" / "original_data.bin").string())) {
    *error = "cannot write the music archive";
    return false;
  }
  for (size_t i = 0; i < songs.size(); ++i) {
    fs::path folder = fs::path(root) / "data" / "music" / songs[i].shortName;
    fs::create_directories(folder, ec);
    if (ec) {
      *error = "cannot create " + folder.string();
      return false;
    }
    // Every song gets a folder, but only the first one gets the example chart and the record file.
    if (i != 0) continue;
    SongPlan plan = MakeSongPlan(0);
    std::string chartFile = std::string(kExampleUserChartName) + ".ssq";
    if (!WriteFileAtomically((folder / chartFile).string(),
                             MakeUserChart(plan, kExampleUserChartName, 0)) ||
        !WriteFileAtomically((folder / "records.rec").string(), MakeSongRecordsFile(songs[i]))) {
      *error = "cannot write the files of " + folder.string();
      return false;
    }
  }
  // The offsets come from the same builder objects that were just written, so the compiled tables
  // describe exactly these files. Any change to an entry's size moves the offsets after it and
  // calls for a rebuild of the program.
  if (!WriteIfChanged(offsetSource, OffsetTableSource(data.Offsets(), music.Offsets()))) {
    *error = "cannot write " + offsetSource;
    return false;
  }
  ArchiveBuilder packData = BuildPackDataFile();
  ArchiveBuilder packMusic = BuildPackMusicArchive(threads);
  std::string pack = kDemoPackName;
  // The pack's table goes next to the main offset source, under a fixed name; the dancer's does
  // the same below.
  std::string packSource =
      (fs::path(offsetSource).parent_path() / "demo_pack_offsets.cpp").string();
  if (!packData.Write((fs::path(root) / (pack + ".bin")).string()) ||
      !packMusic.Write((fs::path(root) / "music" / (pack + "_data.bin")).string()) ||
      !WriteIfChanged(packSource, PackOffsetSource(packData.Offsets(), packMusic.Offsets()))) {
    *error = "cannot write the demo song pack";
    return false;
  }
  ArchiveBuilder dancerData = BuildDemoDancerData();
  fs::path dancerFolder = fs::path(root) / "character_dll";
  fs::create_directories(dancerFolder, ec);
  std::string dancerSource =
      (fs::path(offsetSource).parent_path() / "demo_dancer_offsets.cpp").string();
  if (!dancerData.Write((dancerFolder / kDemoDancerDataFile).string()) ||
      !WriteIfChanged(dancerSource, DemoDancerOffsetSource(dancerData.Offsets()))) {
    *error = "cannot write the demo dancer";
    return false;
  }
  return true;
}
