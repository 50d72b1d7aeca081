// Screens drawn from the kit's pictures and fonts through the whole chain and checked by
// regions: a text sample in every sprite-font style, and the stage song grid (the select-screen
// pictures placed where the image directory says, the fonts where the round's texture sets put
// them, a few frames of the screen run, the last one rendered). Written beside the demo folder
// as pictures/sprite_fonts.png and pictures/stage_grid.png.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "pc_psx/archive_reads.h"
#include "pc_psx/ordering_table.h"
#include "pc_psx/testdata/gpu_fixture.h"
#include "runtime/draw/c_init.h"
#include "runtime/draw/font_tables.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/entry/boot_images.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/select_routines.h"
#include "runtime/screens/testdata/select_world.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "runtime/songs/stage_grid.h"
#include "tools/datakit/archive_builder.h"
#include "tools/datakit/demo_catalog.h"
#include "tools/datakit/fonts.h"
#include "tools/datakit/image_painters.h"

namespace {

const ArchiveBuilder* archive = nullptr;
uint32_t Size(int entry) {
  return entry >= 0 && static_cast<uint32_t>(entry) < archive->Count() && archive->IsSet(entry)
             ? static_cast<uint32_t>(archive->Get(static_cast<uint32_t>(entry)).size())
             : 0;
}
bool Read(int entry, void* buffer, uint32_t size) {
  if (size == 0 || size != Size(entry)) return false;
  std::memcpy(buffer, archive->Get(static_cast<uint32_t>(entry)).data(), size);
  return true;
}
int ReadWhole(int entry, void* buffer) {
  return Read(entry, buffer, Size(entry)) ? 1 : 0;
}
bool Always() {
  return true;
}
bool Never() {
  return false;
}
const TextureEntrySource kSource = {Size, Read};

class ScreenPicture : public testsupport::GpuEmulationTest {
 protected:
  void SetUp() override {
    GpuEmulationTest::SetUp();
    GraphicSettings s;
    s.texQuad2DCount = 2048;
    s.textureCount = 256;
    ASSERT_TRUE(OpenGraphics(s));
    built_ = std::make_unique<ArchiveBuilder>(kDataArchiveEntries);
    for (auto make : {MakePacketFontImages, MakeSpriteFontImages}) {
      for (ImageEntry& e : make()) built_->Set(static_cast<uint32_t>(e.entry), e.content);
    }
    archive = built_.get();
    TextureDataSource = &kSource;
    DataBinReader = {Size, ReadWhole, Always, Never};
    testsupport::ResetSelectWorld();
    testsupport::UseBuiltInSongTable();
  }
  void TearDown() override {
    PacketCursor = nullptr;
    CurrentOrderingTable = nullptr;
    TextureDataSource = &kDataBinTextureSource;
    ResetArchiveReaders();
    testsupport::ResetSelectWorld();
    archive = nullptr;
    GpuEmulationTest::TearDown();
  }
  // A directory picture painted by the kit, in a list at its place, transferred.
  void PlacePicture(const char* name, int32_t entry) {
    PictureSpec spec;
    ASSERT_TRUE(DirectorySpec(FindImageIndex(name), &spec)) << name;
    TexImageDesc d = {};
    d.clut = static_cast<uint16_t>((spec.clutY << 6) | ((spec.clutX >> 4) & 0x3F));
    d.clutX = static_cast<uint16_t>(spec.clutX);
    d.clutY = static_cast<uint16_t>(spec.clutY);
    d.clutWidth = spec.bits == 4 ? 16 : 256;
    d.clutRows = 1;
    d.x = static_cast<int16_t>(spec.vramX);
    d.y = static_cast<int16_t>(spec.vramY);
    d.w = static_cast<int16_t>(spec.bits == 4 ? spec.width / 4 : spec.width / 2);
    d.h = static_cast<int16_t>(spec.height);
    d.entry = entry;
    TexImageDesc images[2] = {d, {}};
    TexTransList list = {images, nullptr};
    AddListPictures(*built_, list, {spec.name});
    TexTransList* holder = &list;
    ASSERT_EQ(TexTransSub2(&holder), 1) << name;
  }
  // What the texture placement does for a sprite font: the picture and its CLUTs at a place,
  // the directory told where.
  static void PlaceFont(int id, int x, int y, int clutX, int clutY) {
    ImageDescriptor* d = GetImageDescriptor(id);
    ASSERT_NE(d, nullptr) << id;
    d->x = static_cast<int16_t>(x * 4);
    d->y = static_cast<int16_t>(y);
    d->clutX = static_cast<int16_t>(clutX);
    d->clutY = static_cast<int16_t>(clutY);
    Tim_Trans(SpriteFontList(id), 0x8000 | x, y, clutX, clutY, -1);
  }
  int Lit(const std::vector<uint32_t>& f, int x, int y, int w, int h, int level) const {
    int n = 0;
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) {
        const uint32_t p = f[static_cast<size_t>(j) * 640 + static_cast<size_t>(i)];
        n += std::max({(p >> 16) & 255, (p >> 8) & 255, p & 255}) >= static_cast<uint32_t>(level);
      }
    }
    return n;
  }
  // The screen point (x, y) of the 640 x 480 screen, centre-relative.
  static uint32_t At(const std::vector<uint32_t>& f, int x, int y) {
    return f[static_cast<size_t>(y + 240) * 640 + static_cast<size_t>(x + 320)] & 0xFFFFFFu;
  }
  // Renders the ordering table on the 640 x 480 screen and writes pictures/<name>.png.
  std::vector<uint32_t> Render(GsOT_TAG* ot, const std::string& name) {
    DISPENV disp;
    SetDefDispEnv(&disp, 0, 0, 640, 480);
    PutDispEnv(&disp);
    DRAWENV env;
    SetDefDrawEnv(&env, 0, 0, 640, 480);
    env.ofs[0] = 320;
    env.ofs[1] = 240;
    DrawOTagEnv(&ot[31], &env);
    EXPECT_TRUE(vrgl_graphic.Render());
    const std::filesystem::path out =
        std::filesystem::path(DATAKIT_DEMO_DIR).parent_path() / "pictures";
    std::filesystem::create_directories(out);
    headless->WriteLastFramePng((out / (name + ".png")).string());
    std::vector<uint32_t> f = headless->LastFrame();
    for (uint32_t& p : f) p &= 0xFFFFFFu;
    return f;
  }
  std::unique_ptr<ArchiveBuilder> built_;
};

TEST_F(ScreenPicture, EverySpriteFontStyleDrawsLegibleText) {
  ASSERT_EQ(TexTransSub2(&BootImageListHolder), 1);
  // Each sprite font at a place of its own, its CLUTs in a free column.
  struct Place {
    int id, x, y, clutY;
  } places[] = {{227, 640, 0, 0},   {229, 656, 0, 16},  {230, 672, 0, 32},  {232, 704, 0, 48},
                {233, 708, 0, 64},  {234, 712, 0, 80},  {235, 720, 0, 96},  {236, 768, 0, 112},
                {237, 800, 0, 128}, {238, 832, 0, 144}, {239, 864, 0, 160}, {240, 896, 0, 176}};
  for (const Place& p : places) PlaceFont(p.id, p.x, p.y, 1008, p.clutY);
  LoadSpriteFontWidths();
  std::vector<uint8_t> packets(1 << 20);
  GsOT_TAG ot[32];
  SetPacketBuffer(packets.data(), packets.size());
  CurrentOrderingTable = ot;
  ClearOTagR(ot, 32);
  // Layer 2: the fixed styles, cell sizes as their fonts have them; layer 3 the proportional
  // styles at their design heights.
  struct Line {
    uint32_t style;
    const char* text;
  } fixed[] = {{0 | 8 << 8 | 9 << 16, "0 AC0808 Fixed 8x8 text 0123"},
               {1 | 8 << 8 | 13 << 16, "1 AC0812 Fixed 8x12 text"},
               {3 | 16 << 8 | 17 << 16, "3 AC1616 Menu font"},
               {4 | 11 << 8 | 13 << 16, "4 AC1112 Eleven wide"},
               {5 | 16 << 8 | 17 << 16, "5 AC1616 spaced -2"},
               {6 | 8 << 8 | 9 << 16, "6 AA0808 small font"},
               {10 | 12 << 8 | 17 << 16, "0123456789"},
               {12 | 12 << 8 | 17 << 16, "0123456789"},
               {13 | 12 << 8 | 21 << 16, "0123456789"},
               {14 | 18 << 8 | 22 << 16, "0123456789"}},
    prop[] = {{kStyleProportional | 0 | 16 << 16, "ACXX16 The quick brown fox"},
              {kStyleProportional | 1 | 20 << 16, "ACXX20 jumps over the lazy dog"},
              {kStyleProportional | 4 | 32 << 16, "1234567890"},
              {kStyleProportional | 5 | 12 << 16, "ACXX12 Small proportional text, 12 lines"},
              {kStyleProportional | 6 | 16 << 16, "REXX16 Results font ABC xyz"}};
  SpriteLayerSetType(2, kLayoutOwnerFilled);
  SpriteLayerSetType(3, kLayoutOwnerFilled);
  int q = 0, y = -230;
  for (const Line& l : fixed) {
    q = DrawText(2, q, -310, y, l.text, l.style);
    y += static_cast<int>((l.style >> 16) & 0xFF) + 6;
  }
  int q3 = 0;
  y = -230;
  for (const Line& l : prop) {
    q3 = DrawText(3, q3, 10, y, l.text, l.style);
    y += static_cast<int>((l.style >> 16) & 0xFF) + 10;
  }
  SpriteLayerSetCount(2, q);
  SpriteLayerSetCount(3, q3);
  SpriteLayerDraw(2);
  SpriteLayerDraw(3);
  std::vector<uint32_t> f = Render(ot, "sprite_fonts");
  // Every line has ink, and the gaps between lines have none.
  y = -230;
  for (const Line& l : fixed) {
    const int h = static_cast<int>((l.style >> 16) & 0xFF) - 1;
    EXPECT_GT(Lit(f, 10, y + 240, 300, h, 150), 30) << l.text;
    EXPECT_EQ(Lit(f, 10, y + 240 + h + 1, 300, 4, 60), 0) << "below " << l.text;
    y += h + 7;
  }
  y = -230;
  for (const Line& l : prop) {
    const int h = static_cast<int>((l.style >> 16) & 0xFF);
    EXPECT_GT(Lit(f, 330, y + 240, 300, h, 150), 30) << l.text;
    y += h + 10;
  }
}

TEST_F(ScreenPicture, TheStageGridShowsItsCellsCursorAndNameLine) {
  ASSERT_EQ(TexTransSub2(&BootImageListHolder), 1);
  SetUpWhitePatch();
  PlacePicture("lsltp_16", 2000);
  PlacePicture("lslit_25", 2001);
  PlacePicture("sssit_25", 2002);
  PlacePicture("hbota_25", 2003);
  PlaceFont(236, 992, 0, 992, 128);
  PlaceFont(237, 960, 256, 960, 384);
  PlaceFont(239, 992, 256, 992, 448);
  LoadSpriteFontWidths();
  SetOptionByte(kOptSelectTimer, 1);

  playerRecords[0].joinState = 2;
  playerRecords[0].framesSinceJoin = 100;
  playerRecords[0].settings.style = kStyleSingle;
  sessionGlobals.stageIndex = 0;
  sessionGlobals.numStages = 3;
  StageSongGrid grid{};
  EnterStageSongGrid(&grid);
  std::vector<uint8_t> packets(1 << 20);
  GsOT_TAG ot[32];
  for (uint32_t t = 0; t <= 140; ++t) {
    sessionGlobals.screenFrame = t;
    sessionGlobals.frameCounter = t * 2;
    SetPacketBuffer(packets.data(), packets.size());
    CurrentOrderingTable = ot;
    ClearOTagR(ot, 32);
    StepStageSongGrid(&grid);
  }
  DISPENV disp;
  SetDefDispEnv(&disp, 0, 0, 640, 480);
  PutDispEnv(&disp);
  DRAWENV env;
  SetDefDrawEnv(&env, 0, 0, 640, 480);
  env.ofs[0] = 320;
  env.ofs[1] = 240;
  DrawOTagEnv(&ot[31], &env);
  ASSERT_TRUE(vrgl_graphic.Render());
  const std::filesystem::path out =
      std::filesystem::path(DATAKIT_DEMO_DIR).parent_path() / "pictures";
  std::filesystem::create_directories(out);
  headless->WriteLastFramePng((out / "stage_grid.png").string());
  std::vector<uint32_t> f = headless->LastFrame();
  for (uint32_t& p : f) p &= 0xFFFFFFu;

  // The top band (blue) and the bottom band.
  const uint32_t band = At(f, 300, -150);
  EXPECT_GT(band & 0xFF, (band >> 16) & 0xFF);
  EXPECT_GT(Lit(f, 0, 445, 640, 35, 20), 10000);
  // Every cell is a plate in its column's colour: yellow, red, green.
  for (int j = 0; j < kGridCells; ++j) {
    const int x = 152 * (j % 3) - 224, y = 30 * (j / 3) - 118;
    const uint32_t c = At(f, x + 4, y + 20);
    const uint32_t r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
    const bool right = j % 3 == 0   ? r > b + 40 && g > b + 40
                       : j % 3 == 1 ? r > g + 40 && r > b + 40
                                    : g > r + 40 && g > b + 40;
    EXPECT_TRUE(right) << "cell " << j << " " << std::hex << c;
  }
  // The cursor's frame around the first cell, white.
  EXPECT_EQ(At(f, -150, -120) & 0xE0E0E0, 0xE0E0E0u);
  // The name line: the title above the grid, "OFFICIAL" under it.
  EXPECT_GT(Lit(f, 160, 94, 320, 16, 200), 150);
  EXPECT_GT(Lit(f, 240, 109, 160, 12, 100), 60);
  // The label on the title bar and the countdown at the top right.
  EXPECT_GT(Lit(f, 30, 46, 160, 16, 200), 100);
  EXPECT_GT(Lit(f, 550, 29, 70, 32, 200), 100);
}

}  // namespace
