/*
 * Exercises the background player through its public calls and reads the results from the sprite
 * layer records, bgAnimState and the player's script bytes. Load hands over a built script and
 * then resolves its images, and Frame sets the flow clock and a fresh packet buffer before one
 * update. The player, session, options and VRAM are shared globals, so tests that loop over cases
 * call Fresh wherever one case could colour the next. The last tests leave the player aside and
 * check set names, palette whitening and the texture lists.
 */
#include "gameplay/stage/bg_anim.h"

#include <gtest/gtest.h>

#include <set>

#include "gameplay/play/player_records.h"
#include "gameplay/stage/bg_machinery.h"
#include "gameplay/stage/bg_sets.h"
#include "gameplay/stage/testdata/bg_reset.h"
#include "gameplay/stage/testdata/bg_script_builder.h"
#include "pc_psx/ordering_table.h"
#include "pc_psx/vram.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/draw/texture_transfer.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"

using bg_test::ScriptBuilder;

namespace {

class BgAnim : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  // The records afresh, also between the cases of one test.
  static void Fresh() {
    bg_test::ResetForBackground();
    FreeVramBlocks();
  }
  void TearDown() override {
    ResetBgAnim();
    ResetSpriteLayers();
    ResetSessionGlobals();
    ResetSystemData();
    FreeVramBlocks();
  }

  // One frame at `position`, packets into a buffer of this test's own.
  void Frame(int32_t position, uint32_t flowFrame, int32_t brightness = 128) {
    // The step clocks are taken from flowFrame, so it has to be set before the update.
    sessionGlobals.flowFrame = flowFrame;
    SetPacketBuffer(packets, sizeof packets);
    CurrentOrderingTable = ot;
    ClearOTagR(ot, 32);
    UpdateBgAnim(position, brightness);
  }
  // The images come second because the load is what chooses the set they are looked up in. The
  // local byte vector may go away afterwards, since the player keeps its own copy.
  void Load(const ScriptBuilder& b) {
    const std::vector<uint8_t> bytes = b.Bytes();
    LoadBgAnimScript(bytes.data(), bytes.size());
    InitBgAnimImages();
  }
  static const SpriteQuad& Q(int layer, int i) { return SpriteLayers[layer].quads[i]; }

  // Static, so the tests share one large buffer instead of each fixture object carrying its own.
  alignas(8) static inline uint8_t packets[kPacketBufferSize];
  GsOT_TAG ot[32];
};

ScriptBuilder OneStep(uint8_t type0, uint8_t type1 = 0, uint8_t look0 = 0) {
  ScriptBuilder b;
  // The last time closes the loop, so the script repeats every 4096 units. Its step is a copy of
  // the first, so both entries describe the same picture.
  b.times = {0, 4096};
  BgAnimStep s = ScriptBuilder::Step(type0, type1);
  s.layers[0].look = look0;
  for (BgImageRef& r : s.refs) r.image = 0;  // every slot on picture "a"

  b.steps = {s, s};
  return b;
}

}  // namespace

TEST_F(BgAnim, SetFromTheScriptOrFromTheFrameClock) {
  struct Case {
    uint16_t set;
    uint16_t clock;
    int want;
  };
  // Numbers above 17 wrap: 23 gives 5 and 0xFFFF gives 15. Where the remainder is 0 the clock
  // decides: 36 with clock 9029 gives 9029 % 17 + 1 = 3.
  const Case cases[] = {{5, 0, 5},   {23, 7, 5},  {0, 0, 1},     {0, 16, 17},
                        {18, 17, 1}, {0, 33, 17}, {36, 9029, 3}, {0xFFFF, 0, 15}};
  for (const Case& c : cases) {
    GetMainState()->frameClock = c.clock;
    ScriptBuilder b = OneStep(1);
    b.set = c.set;
    Load(b);
    EXPECT_EQ(sessionGlobals.bgSet, c.want) << c.set << " " << c.clock;
    EXPECT_NE(sessionGlobals.bgSet, 0);
  }
}

TEST_F(BgAnim, StillPictureWhenOffInTheDemoOrUnusable) {
  struct Case {
    const char* what;
    bool off;
    int16_t scene;
    int32_t count;  // -1: the builder's own
  };
  // Two different ways to reach the still picture: in the first two cases no script becomes
  // current, while in the last two one is current but its step count is unusable.
  const Case cases[] = {{"BG EFFECTS off", true, kScenePlay, -1},
                        {"attract demo", false, kSceneAttractPlay, -1},
                        {"no time entries", false, kScenePlay, 0},
                        {"too many steps", false, kScenePlay, 142}};
  for (const Case& c : cases) {
    Fresh();
    SetOptionByte(kOptBgEffects, c.off ? 1 : 0);
    sessionGlobals.scene = c.scene;
    // Differs from the script's set 7, so the check at the end can tell whether the load changed
    // it.
    sessionGlobals.bgSet = 4;
    ScriptBuilder b = OneStep(2, 2);
    b.set = 7;
    if (c.count >= 0) {
      b.rawCount = true;
      b.count = c.count;
    }
    Load(b);
    Frame(5000, 10, 90);
    // Layer 0 shows the song's own picture whole, in the given brightness; layer 1 stays empty.
    const SpriteLayerRecord& l = SpriteLayers[0];
    EXPECT_EQ(l.type, 1) << c.what;
    EXPECT_EQ(l.u, 640) << c.what;
    EXPECT_EQ(l.v, 0) << c.what;
    EXPECT_EQ(l.w, 320) << c.what;
    EXPECT_EQ(l.h, 240) << c.what;
    EXPECT_EQ(l.clutX, 320) << c.what;
    EXPECT_EQ(l.clutY, 240) << c.what;
    // The still picture takes the brightness as given; an animated layer would have raised 90 to
    // 135.
    EXPECT_EQ(l.r, 90) << c.what;
    EXPECT_LT(l.blend, 0) << c.what;
    EXPECT_EQ(SpriteLayers[1].count, 0) << c.what;
    // An unusable script still counts as present, so this flag alone does not say that animation
    // is shown.
    EXPECT_EQ(BgAnimHasScript(), c.count < 0 ? false : true) << c.what;
    if (c.count < 0) {
      EXPECT_EQ(sessionGlobals.bgSet, 4) << "the set is left alone";
    }
  }
}

TEST_F(BgAnim, StepClocksRestartWhenTheStepChanges) {
  ScriptBuilder b;
  b.times = {0, 4096, 8192};
  b.steps = {ScriptBuilder::Step(2), ScriptBuilder::Step(3), ScriptBuilder::Step(4)};
  Load(b);
  struct Case {
    int32_t position;
    uint32_t flow;
    int32_t pos, stepStart, frameStart;
  };
  // The loop is 8192 units long, so position 9000 becomes 808. That lands in step 0, whose start
  // differs from the 4096 of the step before, and so the clocks restart at 140.
  const Case cases[] = {
      {100, 100, 100, 0, 100},                                 // the first frame starts the clocks
      {2000, 105, 2000, 0, 100},                               // the same step keeps them
      {5000, 120, 5000, 4096, 120},                            // the next step restarts them
      {6000, 130, 6000, 4096, 120}, {9000, 140, 808, 0, 140},  // the loop wraps into step 0
  };
  for (const Case& c : cases) {
    Frame(c.position, c.flow);
    EXPECT_EQ(bgAnimState.pos, c.pos) << c.position;
    EXPECT_EQ(bgAnimState.stepStart, c.stepStart) << c.position;
    EXPECT_EQ(bgAnimState.frameStart, c.frameStart) << c.position;
    EXPECT_EQ(bgAnimState.frameNow, static_cast<int32_t>(c.flow));
  }
  // A new script restarts the clocks even at the same step.
  Load(b);
  // The last frame was in step 0 as well, so the start times match and only the mark left by the
  // load can bring on this restart.
  Frame(200, 300);
  EXPECT_EQ(bgAnimState.frameStart, 300);
}

TEST_F(BgAnim, ColourModesOfTheQuads) {
  // Type 2 over A86_BOSS (64 x 48 cells): sixteen quads. V = 128 x 384 / 256 = 192.
  struct Case {
    int mode;
    uint8_t rgb[3][3];  // quads 0, 1, 2
  };
  // Mode 13 takes a quarter, 192 >> 2 = 48. Mode 15 leaves colours to types that set their own;
  // type 2 is not one of them and gets plain V.
  const Case cases[] = {
      {0, {{192, 192, 192}, {192, 192, 192}, {192, 192, 192}}},
      {1, {{0, 0, 192}, {192, 0, 0}, {192, 192, 192}}},
      {13, {{48, 48, 48}, {48, 48, 48}, {48, 48, 48}}},
      {15, {{192, 192, 192}, {192, 192, 192}, {192, 192, 192}}},
  };
  for (const Case& c : cases) {
    Fresh();
    Load(OneStep(2, 0, static_cast<uint8_t>(c.mode << 4)));
    Frame(0, 1);
    ASSERT_EQ(SpriteLayers[0].count, 16);
    for (int q = 0; q < 3; ++q) {
      EXPECT_EQ(Q(0, q).r, c.rgb[q][0]) << c.mode << " quad " << q;
      EXPECT_EQ(Q(0, q).g, c.rgb[q][1]) << c.mode << " quad " << q;
      EXPECT_EQ(Q(0, q).b, c.rgb[q][2]) << c.mode << " quad " << q;
    }
  }
  // Mode 2 at position 0: red is V x 4400 >> 13.
  Fresh();
  Load(OneStep(2, 0, 2 << 4));
  Frame(0, 1);
  // The sine is zero for quad 0 here, which leaves the offset alone: 844800 >> 13 = 103.
  EXPECT_EQ(Q(0, 0).r, 192 * 4400 >> 13);
}

TEST_F(BgAnim, CyclingPairsBeforeTheSongStarts) {
  // Mode 12 takes one of three blue, red and yellow pairs, also for a negative position.
  Load(OneStep(2, 0, 12 << 4));
  for (int32_t position : {-100000, -5000, -1, 0, 7000}) {
    Frame(position, 1);
    // Quads lie 1397 units apart and a pair lasts 2048, so one frame covers more than one pair.
    for (int q = 0; q < SpriteLayers[0].count; ++q) {
      const SpriteQuad& quad = Q(0, q);
      EXPECT_GT(quad.r + quad.g + quad.b, 0) << position;
      EXPECT_LE(quad.g, quad.r + 0) << position;  // no pair mixes in more green than red
    }
  }
}

TEST_F(BgAnim, ColourModeZeroOfTheMirrorTypesIsChosenOnce) {
  // Layer 0 starts with look 0x01: mode 0 in the high four bits, and a low bit that must survive
  // when the chosen mode is written back.
  ScriptBuilder b = OneStep(37, 38, 0x01);
  b.steps[0].layers[1].slots = 0x00;
  Load(b);
  const int step0 = BgScriptView(BgAnimScriptBytes()).StepOffset(0);
  Frame(0, 1);
  // Slots 0xE4: 0 + 1 + 2 + 3 = 6, mode 6 mod 11 + 2 = 8; slots 0: mode 2.
  EXPECT_EQ(BgAnimScriptBytes()[step0 + 4], 0x81);
  // A layer takes 8 bytes and its look byte is at offset 4, so this is layer 1. Its look was 0,
  // which leaves only the mode, 0x20.
  EXPECT_EQ(BgAnimScriptBytes()[step0 + 8 + 4], 0x20);
  // By now the stored mode is no longer 0, so a second frame must leave the byte alone.
  Frame(100, 2);
  EXPECT_EQ(BgAnimScriptBytes()[step0 + 4], 0x81);
}

TEST_F(BgAnim, KeptLayerIsRecolouredAndDrawnAgain) {
  ScriptBuilder b;
  b.times = {0, 4096, 8192};
  // Type 100 lies in the range for which no quads are built, so whatever the step before left in
  // the layer stays there.
  BgAnimStep keep = ScriptBuilder::Step(100, 100);
  keep.layers[0].look = 13 << 4;
  b.steps = {ScriptBuilder::Step(2), keep, keep};
  Load(b);
  Frame(0, 1);
  const int count = SpriteLayers[0].count;
  const int x = Q(0, 7).x0;
  // Position 5000 is in the second step. The quad count and corner must be those of frame one,
  // while the colour follows the new look: 192 >> 2 = 48.
  Frame(5000, 2);
  EXPECT_EQ(SpriteLayers[0].count, count);
  EXPECT_EQ(Q(0, 7).x0, x);
  EXPECT_EQ(Q(0, 7).r, 48);
}

TEST_F(BgAnim, ImageSlotsOfTheSetAndTheirFallbacks) {
  // Writing bgSet directly is enough, as the image lookup depends on the session's set and not on
  // a loaded script.
  sessionGlobals.bgSet = 1;  // boss: A86 .. I97
  InitBgAnimImages();
  EXPECT_EQ(BgAnimImage(0), GetImageDescriptor(1));
  EXPECT_EQ(BgAnimImage(8), GetImageDescriptor(9));
  // Missing slots show the song's picture, cut by (slot - 2) AND 3.
  const int cells[4][2] = {{0, 0}, {160, 120}, {64, 0}, {0, 40}};
  // Slot 9 gives (9 - 2) & 3 = 3, the cut with 40-line cells; slot 10 gives 0, the whole picture.
  for (int slot = 9; slot < 16; ++slot) {
    const ImageDescriptor* d = BgAnimImage(slot);
    EXPECT_EQ(d->x, 640) << slot;
    EXPECT_EQ(d->clutY, 240) << slot;
    EXPECT_EQ(d->cellWidth, cells[(slot - 2) & 3][0]) << slot;
    EXPECT_EQ(d->cellHeight, cells[(slot - 2) & 3][1]) << slot;
  }
  // Set 0 has a name but no pictures in the directory, so even slot 0 falls back to the song's
  // picture.
  sessionGlobals.bgSet = 0;
  InitBgAnimImages();
  EXPECT_EQ(BgAnimImage(0)->x, 640);
}

TEST_F(BgAnim, SetNames) {
  sessionGlobals.bgSet = 3;
  EXPECT_STREQ(BgSetName(-1), "dsad");
  EXPECT_STREQ(BgSetName(0), "####");
  EXPECT_STREQ(BgSetName(17), "qsam");
  EXPECT_EQ(BgSetName(18), nullptr);
  EXPECT_EQ(BgSetName(-2), nullptr);
  // A session value beyond the table must give null through -1 as well, not a read past the last
  // name.
  sessionGlobals.bgSet = 40;
  EXPECT_EQ(BgSetName(-1), nullptr);
}

TEST_F(BgAnim, WhitePaletteKeepsTransparentEntries) {
  // 0x8000 has no colour bits but is not zero, so it must turn white; only the plain zeros count
  // as transparent.
  const uint16_t colours[16] = {0, 0x1234, 0x7FFF, 0, 0x8000, 0x0421, 0, 0x7C00,
                                1, 2,      3,      4, 5,      6,      7, 0};
  RECT source = {0, 500, 16, 1};
  LoadImage(&source, colours, 0);
  RECT destination = {16, 500, 16, 1};
  MakeWhitePalette(&source, &destination);
  uint16_t white[16];
  StoreImage(&destination, white);
  for (int i = 0; i < 16; ++i) {
    if (colours[i] == 0) {
      EXPECT_EQ(white[i] & 0x7FFF, 0x7C1F) << i << ": still the colour key";
    } else {
      EXPECT_EQ(white[i], 0xFFFF) << i;
    }
  }
  // A destination larger than the copy is refused.
  RECT wide = {0, 501, 32, 1};
  MakeWhitePalette(&source, &wide);
  uint16_t after[32];
  StoreImage(&wide, after);
  // An uploaded zero would read back as the colour key, as seen above, so plain zeros show that
  // nothing was written at all.
  for (uint16_t v : after) EXPECT_EQ(v, 0);
}

TEST_F(BgAnim, SetTextureListsPlaceEveryPictureWhereTheDirectorySays) {
  EXPECT_EQ(BgSetTextureList(0), nullptr);
  EXPECT_EQ(BgSetTextureList(18), nullptr);
  EXPECT_EQ(BgSetTextureList(-1), nullptr);
  std::set<int32_t> entries;
  int pictures = 0;
  for (int set = 1; set < kBgSetCount; ++set) {
    const TexTransList* list = BgSetTextureList(set);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->blocks, nullptr);
    int n = 0;
    // The list has no count; a picture with zero width and zero height ends it.
    for (const TexImageDesc* d = list->images; d->w != 0 || d->h != 0; ++d, ++n) {
      const int index = BgSetPictureIndex(set, n);
      const ImageDescriptor* image = GetImageDescriptor(index);
      ASSERT_NE(image, nullptr);
      // The directory measures x and width in 8-bit texels and the upload in 16-bit VRAM pixels,
      // two texels each, so both are halved. Rows need no conversion.
      EXPECT_EQ(d->x, image->x >> 1);
      EXPECT_EQ(d->y, image->y);
      EXPECT_EQ(d->w, image->w >> 1);
      EXPECT_EQ(d->h, image->h);
      EXPECT_EQ(d->clutX, image->clutX);
      EXPECT_EQ(d->clutY, image->clutY);
      // The palette id packs the row above bit 6 and the column in units of 16 below it. For (320,
      // 242) that is 242 * 64 + 20 = 15508.
      EXPECT_EQ(d->clut, image->clutY << 6 | image->clutX >> 4);
      EXPECT_EQ(d->clutWidth, 256);
      EXPECT_EQ(d->entry, BgPictureEntry(index));
      entries.insert(d->entry);
    }
    EXPECT_EQ(n, BgSetPictureCount(set));
    pictures += n;
  }
  EXPECT_EQ(pictures, 158);
  // The set drops duplicates, so a size equal to the number of pictures proves that no two share
  // an entry.
  EXPECT_EQ(entries.size(), 158u);
  // Set 1, slot 0: A86_BOSS at VRAM (480, 0), palette (320, 242).
  const TexImageDesc& first = BgSetTextureList(1)->images[0];
  EXPECT_EQ(first.x, 480);
  EXPECT_EQ(first.clutY, 242);
  EXPECT_EQ(first.entry, kFirstBgPictureEntry);
}
