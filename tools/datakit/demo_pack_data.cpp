/*
 * Paints and encodes the songs of the demo pack into two archives and prints their offsets as C++
 * source. Both builders count song plans from the same base, so song j's charts and its music
 * follow the same plan. The entry numbers come from the layout header that the pack library also
 * uses, so a change of layout needs the archives, the generated source and the library rebuilt
 * together.
 */
#include "tools/datakit/demo_pack_data.h"

#include "tools/datakit/banners.h"
#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/chart_gen.h"
#include "tools/datakit/demo_catalog.h"
#include "tools/datakit/demo_pack/demo_pack_layout.h"
#include "tools/datakit/glyph_font.h"
#include "tools/datakit/music_encode.h"
#include "tools/datakit/paint_backgrounds.h"

namespace {

const char* const kPackTitles[kDemoPackSongs] = {"PACK PARADE", "PACK SUNSET RUN"};

// Starts a new line before every eighth number. The array length is taken from the vector and must
// agree with the extern declaration in the layout header: 31 for the data file, 6 for the music.
void AppendTable(std::string& out, const char* name, const std::vector<uint32_t>& offsets) {
  out += "const uint32_t " + std::string(name) + "[" + std::to_string(offsets.size()) + "] = {";
  for (size_t i = 0; i < offsets.size(); ++i) {
    out += (i % 8 == 0) ? "\n   " : "";
    out += " " + std::to_string(offsets[i]) + "u,";
  }
  out += "\n};\n";
}

}  // namespace

Bytes MakeSongPicture(int w, int h, const std::string& title, uint32_t seed) {
  // The title is drawn on a canvas of its own, so its coverage can be read per pixel and mapped to
  // palette indices.
  Canvas text(w, h);
  KitFont().DrawCentred(text, 0, 0, w, h, title, h >= 100 ? 28.0f : 14.0f);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      uint8_t ink = text.At(x, y);
      // 0..127 background ramp, 128..255 the title's ramp, 255 the border.
      uint8_t v = static_cast<uint8_t>((x + y) * 127 / (w + h));
      // Full ink of 255 becomes 128 + 127 = 255 and the faintest ink becomes 128, so the title
      // never falls into the background's range. The border is applied after it and wins.
      if (ink > 0) v = static_cast<uint8_t>(128 + ink / 2);
      if (border) v = 255;
      px[static_cast<size_t>(y) * w + x] = v;
    }
  }
  // Gives one of five base colours. The last, 0x80B080, still fits each channel, so no carry runs
  // into the next one.
  uint32_t base = 0x203060u + (seed % 5) * 0x182008u;
  Palette pal;
  // The ramp goes from about a third of the base colour (64/191) to all of it (191/191).
  for (int i = 0; i < 128; ++i) {
    uint32_t r = ((base >> 16) & 255) * (64 + i) / 191, g = ((base >> 8) & 255) * (64 + i) / 191,
             b = (base & 255) * (64 + i) / 191;
    pal.push_back(r << 16 | g << 8 | b);
  }
  for (int i = 0; i < 128; ++i)
    pal.push_back(static_cast<uint32_t>(80 + i * 175 / 127) * 0x010101u);
  return MakeIndexedBmp(w, h, 8, pal, px);
}

// Sets all fifteen entries of each song: five single ones, nine charts at 5 to 13 and the battle
// chart at 14. There is no placeholder pass here, so a new entry in the layout needs its own Set.
ArchiveBuilder BuildPackDataFile() {
  ArchiveBuilder data(kDemoPackDataEntries);
  for (int j = 0; j < kDemoPackSongs; ++j) {
    SongPlan plan = MakeSongPlan(kDemoPackPlanBase + j);
    uint32_t base = kDemoPackEntriesPerSong * static_cast<uint32_t>(j);
    Picture background;
    background.width = 320;
    background.height = 240;
    background.indices.assign(320 * 240, 0);
    PaintSongScene(background, plan.seed);
    data.Set(base + kPackBackground, PictureBmp(background));
    data.Set(base + kPackBanner, MakeBannerPicture(kPackTitles[j], kBuiltinSongCount + j));
    data.Set(base + kPackBigBanner, MakeSongPicture(128, 80, kPackTitles[j], plan.seed));
    data.Set(base + kPackPer, MakeBgScript(plan));
    data.Set(base + kPackTiming, MakeTimingChart(plan));
    for (int kind = 0; kind < 9; ++kind)
      data.Set(base + kPackFirstChart + kind, MakeStepChart(plan, kind));
    data.Set(base + kPackBattle, MakeStepChart(plan, 9));
  }
  return data;
}

ArchiveBuilder BuildPackMusicArchive(int threads) {
  ArchiveBuilder music(kDemoPackMusicEntries);
  // Fills the first entry, which belongs to no song.
  music.Set(0, Bytes(16, 0));
  std::vector<SongMusic> songs = EncodeSongs(kDemoPackPlanBase, kDemoPackSongs, threads);
  for (int j = 0; j < kDemoPackSongs; ++j) {
    music.Set(DemoPackPreviewEntry(j), std::move(songs[j].preview));
    music.Set(DemoPackMusicEntry(j), std::move(songs[j].full));
  }
  return music;
}

std::string PackOffsetSource(const std::vector<uint32_t>& dataOffsets,
                             const std::vector<uint32_t>& musicOffsets) {
  std::string out =
      "// Written by the data kit with the demo pack's data file and music archive.\n"
      "#include \"tools/datakit/demo_pack/demo_pack_layout.h\"\n\n";
  AppendTable(out, "DemoPackDataOffsets", dataOffsets);
  AppendTable(out, "DemoPackMusicOffsets", musicOffsets);
  return out;
}
