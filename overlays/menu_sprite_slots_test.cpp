/*
 * Checks that unknown slots return 0 and emit no packets, and that the draw-area packet lands in
 * the requested slot alone.
 */
#include "overlays/menu_sprite_slots.h"

#include <gtest/gtest.h>

#include "runtime/draw/testdata/packet_capture.h"
#include "runtime/entry/frame_tick.h"

namespace {

using testsupport::Packet;
using testsupport::PacketCaptureTest;

class MenuSpriteSlotsTest : public PacketCaptureTest {};

TEST_F(MenuSpriteSlotsTest, SlotsAboveTwoDoNothing) {
  for (int slot : {3, 4, 100}) EXPECT_EQ(LoadMenuSpriteSlot(slot), 0) << slot;
  EXPECT_EQ(BytesUsed(), 0u);
}

TEST_F(MenuSpriteSlotsTest, DrawAreaPacketTakesTheCurrentBuffersClip) {
  // Index 1 selects the second display buffer; the global is put back to 0 at the end.
  CurrentBufferIndex = 1;
  AddDrawAreaPrim(5);
  std::vector<Packet> chain = Chain(5);
  ASSERT_EQ(chain.size(), 1u);
  EXPECT_EQ(chain[0].code, 0xE3);
  EXPECT_EQ(BytesUsed(), sizeof(DR_AREA));
  EXPECT_TRUE(Chain(0).empty());
  CurrentBufferIndex = 0;
}

}  // namespace
