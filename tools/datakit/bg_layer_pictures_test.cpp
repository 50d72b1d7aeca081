// Every background layer type drawn through the whole chain: the kit's pictures of a set placed
// in VRAM by the set's texture list, a one-step script through the player, the sprite layers'
// packets through the ordering table and the rasterizer on the headless host. Each frame is
// written as <build>/bg_layers/type_<n>.png to be looked at, and checked for what a player
// sees: the layer lights the screen (the back layer most of it), its picture's colours, and it
// moves with the chart position.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gameplay/play/player_records.h"
#include "gameplay/stage/bg_anim.h"
#include "gameplay/stage/bg_sets.h"
#include "gameplay/stage/testdata/bg_reset.h"
#include "gameplay/stage/testdata/bg_script_builder.h"
#include "pc_psx/testdata/gpu_fixture.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/texture_transfer.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"
#include "tools/datakit/demo_catalog.h"
#include "tools/datakit/paint_backgrounds.h"

using bg_test::ScriptBuilder;

namespace {

const ArchiveBuilder* pictures = nullptr;
uint32_t PictureSize(int entry) {
  return entry >= 0 && static_cast<uint32_t>(entry) < pictures->Count() && pictures->IsSet(entry)
             ? static_cast<uint32_t>(pictures->Get(static_cast<uint32_t>(entry)).size())
             : 0;
}
bool PictureRead(int entry, void* buffer, uint32_t size) {
  if (size != PictureSize(entry)) return false;
  std::memcpy(buffer, pictures->Get(static_cast<uint32_t>(entry)).data(), size);
  return true;
}
const TextureEntrySource kPictureSource = {PictureSize, PictureRead};

constexpr int kSet = 5;              // ligh: three whole scenes, beams and sheets of sprites
constexpr int32_t kBrightness = 85;  // colour value 127: the pictures' own colours

class BgLayerPictures : public testsupport::GpuEmulationTest {
 protected:
  static void SetUpTestSuite() {
    archive = new ArchiveBuilder(kDataArchiveEntries);
    AddBackgroundPictures(*archive);
  }
  static void TearDownTestSuite() {
    delete archive;
    archive = nullptr;
  }
  void SetUp() override {
    GpuEmulationTest::SetUp();
    GraphicSettings s;
    s.texQuad2DCount = s.colQuad2DCount = s.colTri2DCount = s.colLine2DCount = 1024;
    s.textureCount = 64;
    ASSERT_TRUE(OpenGraphics(s));
    pictures = archive;
    TextureDataSource = &kPictureSource;
    bg_test::ResetForBackground();
  }
  // Between the types of one test: the game's records afresh, the device kept.
  static void NextType() {
    ResetTexturePages();
    FreeVramBlocks();
    bg_test::ResetForBackground();
  }
  void TearDown() override {
    TextureDataSource = &kDataBinTextureSource;
    pictures = nullptr;
    ResetBgAnim();
    ResetSpriteLayers();
    GpuEmulationTest::TearDown();
  }

  // The stage load: the script, the set's pictures into VRAM, the image slots.
  void Load(const ScriptBuilder& script) {
    const std::vector<uint8_t> bytes = script.Bytes();
    LoadBgAnimScript(bytes.data(), bytes.size());
    TexTransList* list = BgSetTextureList(sessionGlobals.bgSet);
    ASSERT_EQ(TexTransSub2AllCluts(&list), 1);
    InitBgAnimImages();
  }
  // One frame of the play screen's background at `position`.
  std::vector<uint32_t> Frame(int32_t position, uint32_t flow) {
    sessionGlobals.flowFrame = flow;
    SetPacketBuffer(packets, sizeof packets);
    CurrentOrderingTable = ot;
    ClearOTagR(ot, 32);
    UpdateBgAnim(position, kBrightness);
    DrawOrderingTableOnScreen(&ot[31]);
    EXPECT_TRUE(vrgl_graphic.Render());
    std::vector<uint32_t> frame = headless->LastFrame();
    for (uint32_t& p : frame) p &= 0x00FFFFFFu;
    return frame;
  }
  void Dump(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::path(DATAKIT_DEMO_DIR) / ".." / "bg_layers";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    EXPECT_TRUE(headless->WriteLastFramePng((folder / (name + ".png")).string()));
  }

  static inline ArchiveBuilder* archive = nullptr;
  alignas(8) static inline uint8_t packets[kPacketBufferSize];
  GsOT_TAG ot[32];
};

double LitShare(const std::vector<uint32_t>& frame) {
  size_t lit = 0;
  for (uint32_t p : frame) {
    const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
    lit += r + g + b > 60 ? 1 : 0;
  }
  return static_cast<double>(lit) / static_cast<double>(frame.size());
}

// Mostly blue: the set's colours run from dark blue through light blue to white.
double BlueShare(const std::vector<uint32_t>& frame) {
  size_t lit = 0, blue = 0;
  for (uint32_t p : frame) {
    const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
    if (r + g + b <= 60) continue;
    ++lit;
    blue += b >= r ? 1 : 0;
  }
  return lit == 0 ? 0.0 : static_cast<double>(blue) / static_cast<double>(lit);
}

size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

// A one-step script: the front layer (0) on sprite sheets E and F, the back layer (1) on the
// whole scenes A and B.
ScriptBuilder StepOf(int front, int back) {
  ScriptBuilder b;
  b.set = kSet;
  b.times = {0, 16 * 4096};
  BgAnimStep s{};
  s.layers[0] = {static_cast<uint8_t>(front), 0x44, 0, 16, 0x02, 0, 0, 16};
  s.layers[1] = {static_cast<uint8_t>(back), 0xEE, 0, 16, 0x00, 0, 0, 16};
  if (back == 32 || back == 33 || back == 34 || back == 40) s.layers[1].slots = 0x44;
  if (back == 18 || back == 19) s.layers[1].curve1Rate = 10;          // near the natural size
  if (back >= 20 && back <= 22) s.layers[1].curve1Rate = 6;           // gaps half open
  if (back == 39) s.layers[1].look = 15 << 4;                         // pulsing grey
  s.refs[0] = {static_cast<uint8_t>(4 | 3 << 6 | 1 << 4), 0, 11, 0};  // E: 12 frames a beat
  s.refs[1] = {static_cast<uint8_t>(5 | 2 << 6), 0, 11, 0};           // F: a frame a frame
  s.refs[2] = {0, 255, 255, 0};                                       // A, whole
  s.refs[3] = {1, 255, 255, 0};                                       // B, whole
  b.steps = {s, s};
  return b;
}

}  // namespace

TEST_F(BgLayerPictures, FrontTypesLightTheirSprites) {
  for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 41}) {
    NextType();
    Load(StepOf(type, 0));
    const std::vector<uint32_t> a = Frame(1700, 10);
    Dump("type_" + std::to_string(type));
    const std::vector<uint32_t> b = Frame(2400, 17);
    EXPECT_GT(LitShare(a), 0.01) << type;
    EXPECT_GT(BlueShare(a), 0.9) << type;
    EXPECT_GT(Differing(a, b), 500u) << type << ": moves with the chart position";
  }
}

TEST_F(BgLayerPictures, BackTypesFillTheScreen) {
  struct Case {
    int type;
    double lit;  // share of the screen at least lit
  };
  const Case cases[] = {{17, 0.3}, {18, 0.5}, {19, 0.4}, {20, 0.3}, {21, 0.3}, {22, 0.2}, {23, 0.6},
                        {24, 0.6}, {25, 0.6}, {26, 0.6}, {27, 0.6}, {28, 0.6}, {29, 0.6}, {30, 0.6},
                        {31, 0.6}, {32, 0.1}, {33, 0.1}, {34, 0.1}, {35, 0.3}, {36, 0.3}, {37, 0.6},
                        {38, 0.6}, {39, 0.6}, {40, 0.1}, {255, 0.6}};
  for (const Case& c : cases) {
    NextType();
    Load(StepOf(0, c.type));
    const std::vector<uint32_t> a = Frame(1700, 10);
    Dump("type_" + std::to_string(c.type));
    const std::vector<uint32_t> b = Frame(2600, 17);
    EXPECT_GT(LitShare(a), c.lit) << c.type;
    // The mirrors' colour mode 0 turns into a colour cycle of their own.
    if (c.type != 37 && c.type != 38) {
      EXPECT_GT(BlueShare(a), 0.9) << c.type;
    }
    EXPECT_GT(Differing(a, b), 500u) << c.type << ": moves with the chart position";
  }
}

TEST_F(BgLayerPictures, StillPictureWithoutEffects) {
  // The song's own picture at (320, 0) with its palette at (320, 240): a scene of the set
  // stands in for it. The stage load places no set pictures when the effects are off.
  TexImageDesc song[2] = {BgSetTextureList(kSet)->images[0], {}};
  song[0].x = 320;
  song[0].clutY = 240;
  song[0].clut = 240 << 6 | 320 >> 4;
  TexTransList list = {song, nullptr};
  TexTransList* holder = &list;
  ASSERT_EQ(TexTransSub2(&holder), 1);
  SetOptionByte(kOptBgEffects, 1);
  const std::vector<uint8_t> bytes = StepOf(4, 25).Bytes();
  LoadBgAnimScript(bytes.data(), bytes.size());
  InitBgAnimImages();
  EXPECT_FALSE(BgAnimHasScript());
  const std::vector<uint32_t> a = Frame(1700, 10);
  Dump("still");
  const std::vector<uint32_t> b = Frame(5000, 40);
  EXPECT_GT(LitShare(a), 0.9);
  EXPECT_GT(BlueShare(a), 0.9);
  EXPECT_EQ(Differing(a, b), 0u) << "the still picture does not move";
}
