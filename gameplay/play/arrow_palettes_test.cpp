#include "gameplay/play/arrow_palettes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gameplay/play/player_records.h"
#include "pc_psx/gpu_packets.h"
#include "pc_psx/vram.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/system_data.h"

namespace {

constexpr int kClutX = 800;  // ARROW_16's palette row
constexpr int kClutY = 496;

uint16_t Grey(int c) {
  return static_cast<uint16_t>(c | c << 5 | c << 10);
}
int Red(uint16_t c) {
  return c & 31;
}
int Green(uint16_t c) {
  return c >> 5 & 31;
}
int Blue(uint16_t c) {
  return c >> 10 & 31;
}

class ArrowPalettes : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameStateRecords();
    ResetPlayerRecords();
    ResetSessionGlobals();
    ResetSystemData();
    ResetImageDirectory();
    ResetVramUploadQueue();
    FreeVramBlocks();
    GetMainState()->playVariant = 0;
    ResetArrowPaletteSlots();
    sessionGlobals.scene = kScenePlay;
  }
  void TearDown() override { FreeVramBlocks(); }
  // What the queue service does to the slot at the end of a frame.
  static void NextFrame() { vramUploadQueue.slots[0].queued = 0; }
  static uint16_t At(int i) { return ArrowPaletteUploadBuffer[i]; }
  static uint16_t Vram(int x, int y) {
    const RECT r = {static_cast<int16_t>(x), static_cast<int16_t>(y), 1, 1};
    uint16_t v = 0;
    StoreImage(&r, &v);
    return v;
  }
};

TEST_F(ArrowPalettes, SlotTablesOfBothVariantsAndBattle) {
  const std::vector<int16_t> a = {0, 16, 32, 48, 16, 0, 0, 0, 32, 0, 0, 0};
  const std::vector<int16_t> b = {0, 64, 128, 192, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<int16_t>(ArrowPaletteSlots, ArrowPaletteSlots + 12), a);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(GetArrowPaletteSlot(k, 1), a[k]) << k;
  playerRecords[0].settings.difficulty = kDifficultyBattle;
  EXPECT_EQ(GetArrowPaletteSlot(3, 0), 0);
  EXPECT_EQ(GetArrowPaletteSlot(3, 1), 16);
  GetMainState()->playVariant = 1;
  ResetArrowPaletteSlots();
  EXPECT_EQ(std::vector<int16_t>(ArrowPaletteSlots, ArrowPaletteSlots + 12), b);
}

TEST_F(ArrowPalettes, ReceptorsFlashOnTheFirstQuarterOfEachBeat) {
  struct Case {
    int32_t phase;
    uint16_t outline;
    int add;  // entries 69..77 are grey(e + add), e = 5..13
  };
  const Case cases[] = {{-1, 0x1084, 8},    {-3000, 0x1084, 8}, {0, 0x739C, 16},
                        {255, 0x739C, 16},  {256, 0x739C, 4},   {1023, 0x739C, 4},
                        {1024, 0x739C, 16}, {5000, 0x739C, 4}};
  for (const Case& c : cases) {
    NextFrame();
    BuildArrowPalettesA(c.phase);
    EXPECT_EQ(At(64), 0x7C1F);
    EXPECT_EQ(At(65), c.outline) << c.phase;
    for (int e = 2; e <= 4; ++e) EXPECT_EQ(At(64 + e), 0x7C1F);
    for (int e = 5; e <= 13; ++e) EXPECT_EQ(At(64 + e), Grey(e + c.add)) << c.phase << " " << e;
  }
}

TEST_F(ArrowPalettes, BeatEntriesLightQuarterByQuarter) {
  struct Case {
    int32_t phase;
    int lit;
  };
  // lit = (phase / 256 - 1) & 3: all three on the beat, then none, one, two.
  const Case cases[] = {{0, 3}, {255, 3}, {256, 0}, {512, 1}, {768, 2}, {1024, 3}, {1300, 0}};
  for (const Case& c : cases) {
    SetOptionByte(kOptStepMarkColors, 0);
    NextFrame();
    BuildArrowPalettesA(c.phase);
    for (int pal = 0; pal < 4; ++pal) {
      for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(At(16 * pal + 2 + j), j < c.lit ? 0x7FFF : 0x294A) << c.phase << " " << j;
      }
      EXPECT_EQ(At(16 * pal), 0);
      EXPECT_EQ(At(16 * pal + 1), 0x0421);
    }
    // TYPE 2: each palette's own light colour, else pure red.
    SetOptionByte(kOptStepMarkColors, 1);
    NextFrame();
    BuildArrowPalettesA(c.phase);
    const uint16_t on[4] = {0x421F, 0x43FF, 0x7E10, 0x43F0};
    for (int pal = 0; pal < 4; ++pal) {
      EXPECT_EQ(At(16 * pal), 0x7C1F);
      for (int j = 0; j < 3; ++j)
        EXPECT_EQ(At(16 * pal + 2 + j), j < c.lit ? on[pal] : 0x001F) << c.phase << " " << pal;
    }
  }
}

TEST_F(ArrowPalettes, LeadInUploadsTheFlashesAndDimsTheRainbow) {
  BuildArrowPalettesA(-1);
  const VramUploadSlot& s = vramUploadQueue.slots[0];
  EXPECT_EQ(s.x, kClutX);
  EXPECT_EQ(s.y, kClutY);
  EXPECT_EQ(s.w, 112);
  EXPECT_EQ(s.h, 1);
  EXPECT_EQ(s.queued, 1);
  EXPECT_EQ(At(80), 0x7C1F);
  EXPECT_EQ(At(81), 0xD16E);
  for (int e = 82; e <= 93; ++e) EXPECT_EQ(At(e), 0xFFFF);
  EXPECT_EQ(At(96), 0x7C1F);
  EXPECT_EQ(At(97), 0xCA52);
  for (int e = 98; e <= 109; ++e) EXPECT_EQ(At(e), 0xFBDE);

  // One turn of the sine apart: phase -4096 is phase 0 at half strength (before the + 1).
  NextFrame();
  BuildArrowPalettesA(0);
  EXPECT_EQ(s.w, 80);
  std::vector<uint16_t> full(ArrowPaletteUploadBuffer, ArrowPaletteUploadBuffer + 64);
  NextFrame();
  BuildArrowPalettesA(-4096);
  for (int pal = 0; pal < 4; ++pal) {
    const uint16_t bright = full[static_cast<size_t>(16 * pal + 5)];
    const uint16_t dim = At(16 * pal + 5);
    for (auto channel : {Red, Green, Blue}) {
      EXPECT_NEAR(channel(dim) - 1, (channel(bright) - 1) / 2.0, 1.0) << pal;
      EXPECT_GT(channel(bright), channel(dim));
    }
  }
  // The next endless stage's lead-in is not dimmed.
  sessionGlobals.scene = kSceneNextEndless;
  NextFrame();
  BuildArrowPalettesA(-4096);
  EXPECT_EQ(At(5), full[5]);
}

TEST_F(ArrowPalettes, ASecondBuildInOneFrameChangesNothing) {
  UploadArrowPalettesA();
  // The start-of-play palettes went to VRAM at once.
  EXPECT_EQ(Vram(kClutX + 65, kClutY) & 0x7FFF, 0x1084);
  std::vector<uint16_t> first(ArrowPaletteUploadBuffer, ArrowPaletteUploadBuffer + 112);
  BuildArrowPalettesA(700);
  EXPECT_EQ(std::vector<uint16_t>(ArrowPaletteUploadBuffer, ArrowPaletteUploadBuffer + 112), first);
  EXPECT_EQ(vramUploadQueue.slots[0].w, 112);
  NextFrame();
  BuildArrowPalettesA(700);
  EXPECT_EQ(At(65), 0x739C);
  EXPECT_EQ(vramUploadQueue.slots[0].w, 80);
}

TEST_F(ArrowPalettes, BattleColoursAreThePlayersWhateverTheOption) {
  playerRecords[0].settings.difficulty = kDifficultyBattle;
  for (int option : {0, 1}) {
    SetOptionByte(kOptStepMarkColors, static_cast<uint8_t>(option));
    NextFrame();
    BuildArrowPalettesA(2560);
    // Player 1 blue at slot 0, player 2 red at 16, shared rows green at 32.
    EXPECT_EQ(At(1), 0x4000);
    EXPECT_EQ(At(16 + 1), 0x0010);
    EXPECT_EQ(At(32 + 1), 0x0200);
    for (int e = 5; e <= 13; ++e) {
      EXPECT_EQ(Blue(At(e)), 31) << e;
      EXPECT_EQ(Red(At(16 + e)), 31) << e;
      EXPECT_EQ(Green(At(32 + e)), 27) << e;
    }
    // The beat entries off the quarter: each player's dark colour.
    EXPECT_EQ(At(2 + 2), 0x2000);  // lit = 1 at phase 2560: entry 2 on, 3 and 4 off
    EXPECT_EQ(At(2), 0x7FFF);
    EXPECT_EQ(At(16 + 3), 0x0008);
    EXPECT_EQ(At(32 + 4), 0x0100);
  }
}

// The fill of the slot's previous extent stops at the 512-entry buffer, however large the
// rectangle another screen left there.
TEST_F(ArrowPalettes, PreviousExtentFillStaysInTheBuffer) {
  std::memset(BgPaletteUploadBuffer, 0x5A, sizeof BgPaletteUploadBuffer);
  QueueVramUpload(0, 0, 0, 1024, 2, ArrowPaletteUploadBuffer);
  NextFrame();
  BuildArrowPalettesA(300);
  EXPECT_EQ(At(kUploadBufferEntries - 1), 0x7C1F);
  for (uint16_t v : BgPaletteUploadBuffer) ASSERT_EQ(v, 0x5A5A);
  // A negative or empty previous rectangle fills nothing.
  ArrowPaletteUploadBuffer[300] = 0x1234;
  QueueVramUpload(0, 0, 0, -5, 3, ArrowPaletteUploadBuffer);
  NextFrame();
  BuildArrowPalettesA(300);
  EXPECT_EQ(At(300), 0x1234);
}

TEST_F(ArrowPalettes, SixPanelPalettes) {
  GetMainState()->playVariant = 1;
  UploadArrowPalettesB();
  // Two rows of 256 entries go up at once.
  EXPECT_EQ(Vram(kSixPanelPaletteX + 1, kSixPanelFlashRow) & 0x7FFF, 0x0421);
  EXPECT_EQ(Vram(kSixPanelPaletteX + 80, kSixPanelFlashRow) & 0x7FFF, 0xEF7B & 0x7FFF);
  const VramUploadSlot& s = vramUploadQueue.slots[0];
  EXPECT_EQ(s.x, 320);
  EXPECT_EQ(s.y, 500);
  EXPECT_EQ(s.w, 256);
  EXPECT_EQ(s.h, 2);
  const uint16_t* flash = ArrowPaletteUploadBuffer + 256;
  EXPECT_EQ(flash[64], 0);
  EXPECT_EQ(flash[65], 0x8000 | Grey(16));
  EXPECT_EQ(flash[79], 0x8000 | Grey(23));
  EXPECT_EQ(flash[127], 0xEF7B);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(flash[48 + k], Grey(8 - k / 2));

  // On the beat (from 100 before it to 156 after) the beat entries are white in all four.
  for (int32_t phase : {924, 1024, 1179}) {
    NextFrame();
    BuildArrowPalettesB(phase);
    for (int pal = 0; pal < 4; ++pal) EXPECT_EQ(ArrowPaletteUploadBuffer[64 * pal + 48], 0x7FFF);
  }
  // Between beats a bar runs along them: at phase 512, n = (16 + 30) mod 32 - 10 = 4.
  NextFrame();
  BuildArrowPalettesB(512);
  auto beat = [](int j) { return ArrowPaletteUploadBuffer[64 * 2 + 48 + j]; };
  EXPECT_EQ(Red(beat(0)), 19);
  EXPECT_EQ(Blue(beat(0)), 19 / 3 + 17);
  EXPECT_EQ(Red(beat(3)), 22);
  EXPECT_EQ(Red(beat(4)), 7);
  EXPECT_EQ(Blue(beat(15)), 7 / 3 + 17);
  // The receptor brightens on the first quarter of the beat.
  NextFrame();
  BuildArrowPalettesB(100);
  const int onQuarter = Red(flash[16]);
  NextFrame();
  BuildArrowPalettesB(600);
  EXPECT_EQ(Red(flash[16]) + 16, onQuarter);
  EXPECT_EQ(flash[1], 0x7FFF);
}

}  // namespace
