/*
 * Drives DebugMenu one frame at a time with a scripted pad and checks what it leaves in debugMenu,
 * the main and control states, the card job and the system data. Tests open the menu, move to an
 * item and take it, then look at the state after a known number of idle frames, because presses
 * that follow too closely are dropped. A separate test builds the link test image and walks its
 * directory without using the menu.
 */
#include "overlays/debug_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "overlays/overlay_links.h"
#include "pc_psx/root_counters.h"
#include "runtime/draw/testdata/packet_capture.h"
#include "runtime/saves/card_layer.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/fades.h"
#include "runtime/screens/overlay_executive.h"
#include "runtime/screens/screen_links.h"

namespace {

using testsupport::PacketCaptureTest;

// At file scope because the pad reader set in SetUp is a lambda without captures.
PadWords pad;

class DebugMenuTest : public PacketCaptureTest {
 protected:
  // Also called again inside tests that loop over several items, so it must bring everything back
  // to the start without a TearDown between. The pad reader goes in after ResetOverlayLinks, so
  // that reset cannot replace it.
  void SetUp() override {
    PacketCaptureTest::SetUp();
    ResetDebugMenu();
    ResetSystemData();
    ResetOverlayLinks();
    ResetOverlayExecutive();
    ResetScreenLinks();
    ResetFades();
    ResetRootCounters();
    pad = PadWords{0, 0};
    overlayLinks.ReadPadWords = [](int p) { return p == 0 ? pad : PadWords{0, 0}; };
    GetMainState()->mode = 32;
  }
  void TearDown() override {
    ResetOverlayLinks();
    ResetDebugMenu();
    ResetSystemData();
    ResetOverlayExecutive();
    ResetScreenLinks();
    PacketCaptureTest::TearDown();
  }
  // The word is given as both held and newly pressed, then cleared, so a following Frame() acts as
  // a release. Packet buffer and table start afresh because nothing here consumes the packets.
  bool Frame(uint16_t press = 0) {
    pad = PadWords{press, press};
    SetPacketBuffer(buffer_.data(), buffer_.size());
    std::memset(table_, 0, sizeof table_);
    const bool left = DebugMenu();
    pad = PadWords{0, 0};
    return left;
  }
  // Into the menu with its input guard passed.
  void OpenMenu() {
    // A failed ASSERT in this helper ends the helper, not the calling test.
    for (int i = 0; i < 12; ++i) Frame();
    ASSERT_EQ(debugMenu.state, kDebugMenu);
  }
  // Moves the cursor to an item and takes it.
  void Take(int item) {
    // Moves down only and relies on the wrap from 20 to 0 to reach a smaller item. Eight idle
    // frames after a press let the input guard expire; without them the next press would be
    // dropped.
    while (debugMenu.cursor != item) {
      Frame(kPadWordDown);
      for (int i = 0; i < 8; ++i) Frame();
    }
    Frame(kPadWordCircle);
    for (int i = 0; i < 8; ++i) Frame();
  }
};

TEST_F(DebugMenuTest, CursorWrapsAndBackLeavesToTheDisplaySetUp) {
  OpenMenu();
  Frame(kPadWordUp);
  EXPECT_EQ(debugMenu.cursor, 20);
  // The input guard: a second press before 8 frames does nothing.
  Frame(kPadWordDown);
  EXPECT_EQ(debugMenu.cursor, 20);
  for (int i = 0; i < 8; ++i) Frame();
  Frame(kPadWordDown);
  EXPECT_EQ(debugMenu.cursor, 0);
  for (int i = 0; i < 8; ++i) Frame();
  // Cross only selects the leave state; the frame after it returns true, sets mode 16 and puts the
  // menu back at its start state.
  Frame(kPadWordCross);
  EXPECT_EQ(debugMenu.state, kDebugLeave);
  EXPECT_TRUE(Frame());
  EXPECT_EQ(GetMainState()->mode, 16);
  EXPECT_EQ(debugMenu.state, kDebugStart);
}

TEST_F(DebugMenuTest, EachOverlayItemRunsItsOverlayAndComesBack) {
  struct Case {
    int item;
    OverlayMode mode;
  } cases[] = {
      {0, OverlayMode::Aload},    {6, OverlayMode::Options},    {7, OverlayMode::Info},
      {9, OverlayMode::Nonstop},  {10, OverlayMode::Edit},      {11, OverlayMode::Training},
      {12, OverlayMode::Records}, {13, OverlayMode::Challenge}, {14, OverlayMode::Ending},
      {15, OverlayMode::Link},    {17, OverlayMode::Pda}};
  for (const Case& c : cases) {
    // A fresh start per case, so the cursor and the overlay state of the previous item do not
    // carry over.
    SetUp();
    OpenMenu();
    Take(c.item);
    EXPECT_EQ(debugMenu.state, DebugMenuItems[c.item].state) << c.item;
    EXPECT_EQ(GetControlState()->currentOverlay, static_cast<int>(c.mode)) << c.item;
    // Without data the overlay cannot load; the executive gives it up and the menu comes back.
    int frames = 0;
    // The limit of 400 frames turns an overlay that never gives up into a failed check instead of
    // an endless loop.
    while (debugMenu.state != kDebugMenu && frames < 400) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(debugMenu.state, kDebugMenu) << c.item;
    EXPECT_EQ(GetMainState()->mode, 32) << c.item;
  }
}

TEST_F(DebugMenuTest, SectorToolsStopAtTheFirstSectorThatGetsNoAnswer) {
  for (int item : {4, 5}) {
    SetUp();
    OpenMenu();
    Take(item);
    EXPECT_EQ(debugMenu.toolStep, 0) << item;
    Frame(kPadWordCircle);  // the whole loop runs in this frame: no card wait can hang it
    EXPECT_EQ(debugMenu.toolStep, 1) << item;
    EXPECT_EQ(debugMenu.lastResult, kCardEventTimeout) << item;
    // No sector had been counted when the loop stopped at the timeout.
    EXPECT_EQ(debugMenu.counters[0], 0) << item;
    for (int i = 0; i < 8; ++i) Frame();
    Frame(kPadWordCross);
    Frame();
    Frame();
    EXPECT_EQ(debugMenu.state, kDebugMenu) << item;
  }
}

TEST_F(DebugMenuTest, CardMessageViewerWrapsItsNumber) {
  OpenMenu();
  Take(1);
  ASSERT_EQ(debugMenu.state, 24);
  cardJob->message = 0;
  Frame(kPadWordLeft);
  // Left from message 0 wraps to 84, the last number, and Right from there returns to 0.
  EXPECT_EQ(cardJob->message, 84);
  for (int i = 0; i < 8; ++i) Frame();
  Frame(kPadWordRight);
  EXPECT_EQ(cardJob->message, 0);
  // Held: repeats past 32 frames, every 7.
  int steps = 0;
  for (int i = 0; i < 50; ++i) {
    // Sets the pad directly, since Frame() would also report a new press; here the button is held
    // and not pressed, which leaves the repeat as the sole source of steps.
    pad = PadWords{kPadWordDown, 0};
    SetPacketBuffer(buffer_.data(), buffer_.size());
    std::memset(table_, 0, sizeof table_);
    const int before = cardJob->message;
    DebugMenu();
    steps += cardJob->message != before ? 1 : 0;
  }
  // 32 + 7 = 39 and 39 + 7 = 46; the next repeat would come at 53, beyond the 50 frames run.
  EXPECT_EQ(steps, 2);  // frames 39 and 46 of the hold
}

TEST_F(DebugMenuTest, DInfoEarnsTheMessagesWithPictures) {
  OpenMenu();
  Take(20);
  ASSERT_EQ(debugMenu.state, 169);
  Frame(kPadWordCircle);
  // The low half of an unlock word holds the earned lines, the high half those still new.
  for (int w : {0, 1, 7, 11, 14, 15})
    EXPECT_EQ(LiveSystemData->unlockWords[w] & 0xFFFFu, 0xFFFFu) << w;
  for (int w : {8, 9, 10, 16, 31}) EXPECT_EQ(LiveSystemData->unlockWords[w], 0u) << w;
  // New: each call marks its lowest newly earned line; words 11..14 earned in four groups.
  EXPECT_EQ(LiveSystemData->unlockWords[1] >> 16, 0x0001u);
  EXPECT_EQ(LiveSystemData->unlockWords[11] >> 16, 0x1111u);
  EXPECT_EQ(LiveSystemData->unlockWords[15] >> 16, 0x1001u);
}

}  // namespace

namespace {

uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

TEST(LinkTestImageTest, DirectoryAndSectionsFitTheImage) {
  // The fill value makes bytes that the builder leaves alone recognisable.
  std::vector<uint8_t> image(16384, 0xCC);
  BuildLinkTestImage(image.data());
  int kinds = 0;
  // Records are 16 bytes from offset 256, and record 7 ends at 384, so no section may start below
  // that. A record holds kind, size in bytes and start in units of 128 bytes; kind 0 is an unused
  // record.
  for (int r = 1; r < 8; ++r) {
    const uint8_t* rec = &image[256 + 16 * r];
    const int kind = U16(rec);
    if (kind == 0) continue;
    ++kinds;
    const int size = U16(rec + 2);
    const int start = 128 * U16(rec + 4);
    EXPECT_GE(start, 384) << kind;
    EXPECT_LE(start + size, 16384) << kind;
    if (kind == 1) {
      EXPECT_EQ(U16(&image[start]), 231);
      // 128 consecutive 16-bit values: 231 + 127 = 358.
      EXPECT_EQ(U16(&image[start + 2 * 127]), 358);
    }
    if (kind == 4) {
      EXPECT_EQ(size / 44, 144);
    }
    if (kind == 7) {
      EXPECT_STREQ(reinterpret_cast<const char*>(&image[start]), "PNX");
    }
  }
  EXPECT_EQ(kinds, 6);
  // The first 256 bytes are the header, which the tool leaves alone.
  EXPECT_EQ(image[0], 0xCC);
}

}  // namespace
