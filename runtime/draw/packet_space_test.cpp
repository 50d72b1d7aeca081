/*
 * Checks that packet writers respect the end of the packet buffer and the bounds of the ordering
 * table. The buffer is filled with a guard byte, so stray writes show up, and packets are counted
 * by walking the table. One test runs a list of writers first with almost no room and then with
 * plenty, another fills a buffer to a known remainder, and the last uses bad entries and a missing
 * table. The fixture resets the global state that the writers share.
 */
#include "runtime/draw/packet_space.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "gameplay/play/play_field.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/image_drawers.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/prim_builders.h"
#include "runtime/draw/sprite_layers.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/message_box.h"

namespace {

// A nonzero guard also reveals writes of zero, which a cleared buffer would hide.
constexpr uint8_t kGuard = 0xA5;

class PacketSpaceTest : public ::testing::Test {
 protected:
  // Leaves the packet space without a buffer, so each test must call SetPacketBuffer itself. The
  // writers test also calls this by hand between writers.
  void SetUp() override {
    ResetGameStateRecords();
    ResetImageDirectory();
    ResetDeferredPrims();
    ResetPacketSpace();
    std::memset(buffer, kGuard, sizeof buffer);
    std::memset(table, 0, sizeof table);
    CurrentOrderingTable = table;
  }
  // The globals would otherwise keep pointing into the fixture's arrays after it is destroyed.
  void TearDown() override {
    ResetPacketSpace();
    ResetDeferredPrims();
    CurrentOrderingTable = nullptr;
  }
  // The entries are zeroed and not chained to each other, so each walk stays within one entry and
  // no packet is counted twice.
  int Linked() const {
    int n = 0;
    for (const GsOT_TAG& e : table) {
      for (void* p = getaddr(const_cast<GsOT_TAG*>(&e)); p != nullptr; p = getaddr(p)) ++n;
    }
    return n;
  }
  // Takes an offset, so a test can check the whole buffer with 0 or only the bytes past a
  // shortened end.
  bool Untouched(size_t from) const {
    return std::all_of(buffer + from, buffer + sizeof buffer,
                       [](uint8_t b) { return b == kGuard; });
  }

  alignas(8) uint8_t buffer[4096];
  GsOT_TAG table[32];
};

// Every writer of packets: with no room it drops its packet, counts it, writes nothing and links
// nothing; with room it draws.
TEST_F(PacketSpaceTest, EveryWriterDropsAndCountsItsPacketWhenTheBufferIsFull) {
  SpriteQuad sprite{};  // unscaled: a sprite and its texture page
  sprite.clut = 1;
  sprite.x0 = sprite.x2 = 0, sprite.x1 = sprite.x3 = 16;
  sprite.y0 = sprite.y1 = 0, sprite.y2 = sprite.y3 = 16;
  sprite.u1 = sprite.u3 = 16, sprite.v2 = sprite.v3 = 16;
  SpriteQuad scaled = sprite;  // drawn as a quad
  // The texels still span 16 while the width is now 32, so the quad is stretched to double width.
  scaled.x1 = scaled.x3 = 32;
  POLY_FT4 deferred{};
  const ImageDescriptor* title = GetImageDescriptor(FindImageIndex("title_25"));
  ASSERT_NE(title, nullptr);
  struct Writer {
    const char* name;
    // A plain function pointer cannot hold captures, so the shared inputs are passed to each
    // writer as arguments, and a writer ignores those it does not need.
    void (*draw)(const SpriteQuad&, const SpriteQuad&, const POLY_FT4&, const ImageDescriptor*);
  };
  const Writer writers[] = {
      {"AddSpriteQuad",
       [](auto&, auto&, auto&, auto*) {
         AddSpriteQuad(0, 0, 8, 8, 0, 0, 0, 480, 0, 0, 8, 8, 128, 128, 128, 3, 0);
       }},
      {"AddSpriteQuadMirrored",
       [](auto&, auto&, auto&, auto*) {
         AddSpriteQuadMirrored(0, 0, 8, 8, 0, 0, 0, 480, 0, 0, 8, 8, 128, 128, 128, 3, 0);
       }},
      {"AddTile", [](auto&, auto&, auto&, auto*) { AddTile(0, 0, 8, 8, 255, 0, 0, 128, 3); }},
      {"AddSprt", [](auto&, auto&, auto&, auto*) { AddSprt(0, 0, 8, 8, 0, 0, 0, 480, 128, 3); }},
      {"AddDrawTPage", [](auto&, auto&, auto&, auto*) { AddDrawTPage(0x20, 3); }},
      {"AddRectPrim",
       [](auto&, auto&, auto&, auto*) {
         AddRectPrim({0, 0, 8, 8, MakePrimColourCode(0xFF, 1, kPrimTile), 1, 3});
       }},
      {"DrawFadeCurtain", [](auto&, auto&, auto&, auto*) { DrawFadeCurtain(3, 200, 0, 480); }},
      {"EmitSpriteQuad sprite", [](auto& s, auto&, auto&, auto*) { EmitSpriteQuad(s, 100, 3); }},
      {"EmitSpriteQuad quad", [](auto&, auto& q, auto&, auto*) { EmitSpriteQuad(q, 100, 3); }},
      {"FlushDeferredPrims",
       [](auto&, auto&, auto& p, auto*) {
         // The writer runs twice per turn; clearing the queue first keeps the dropped attempt from
         // adding a packet to the second one.
         ResetDeferredPrims();
         QueueDeferredPrim(p);
         FlushDeferredPrims();  // queued this frame, drawn from the next
         FlushDeferredPrims();
       }},
      {"DrawImage",
       [](auto&, auto&, auto&, auto* image) { DrawImage(0, 3, 128, -320, -240, 64, 64, image); }},
      {"SetDrawOffset", [](auto&, auto&, auto&, auto*) { SetDrawOffset(8, 8, 0, 0, 3); }},
      {"AddQuadSprite",
       [](auto&, auto&, auto&, auto*) {
         AddQuadSprite(0, 0, 32, 32, 0, 0, 1, 0, 128, 128, 128, 3, 0, 0, 0);
       }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    // Restores the guard bytes and empties the table, so one writer's packets cannot satisfy the
    // checks of the next.
    SetUp();
    // Four bytes: less than the smallest packet.
    SetPacketBuffer(buffer, 4);
    w.draw(sprite, scaled, deferred, title);
    // Tests for at least one, since a writer may ask for space more than once.
    EXPECT_GE(DroppedPackets, 1u);
    EXPECT_EQ(PacketCursor, buffer);
    EXPECT_TRUE(Untouched(0));
    EXPECT_EQ(Linked(), 0);

    // Zeroes the drop count, so the check below sees only the second attempt. The table is not
    // cleared, because nothing should be linked in it yet.
    ResetPacketSpace();
    SetPacketBuffer(buffer, sizeof buffer);
    w.draw(sprite, scaled, deferred, title);
    EXPECT_EQ(DroppedPackets, 0u);
    EXPECT_GT(PacketCursor, buffer);
    EXPECT_GT(Linked(), 0);
  }
}

// Packets fill the buffer to its last byte; the next one is dropped and nothing passes the end.
TEST_F(PacketSpaceTest, PacketsFillTheBufferToItsEndAndNoFurther) {
  // Room for a quad, a tile, a sprite, a draw mode and four bytes over.
  const size_t room = sizeof(POLY_FT4) + sizeof(TILE) + sizeof(SPRT) + sizeof(DR_TPAGE) + 4;
  // The buffer is told a size smaller than the array, so the guard bytes beyond it can show an
  // overrun.
  SetPacketBuffer(buffer, room);
  EXPECT_NE(AddSpriteQuad(0, 0, 8, 8, 0, 0, 0, 480, 0, 0, 8, 8, 128, 128, 128, 3, 0), nullptr);
  EXPECT_NE(AddTile(0, 0, 8, 8, 255, 0, 0, 128, 3), nullptr);
  EXPECT_EQ(AddSpriteQuad(0, 0, 8, 8, 0, 0, 0, 480, 0, 0, 8, 8, 128, 128, 128, 3, 0),
            nullptr);  // no room for a whole quad
  // The failed quad leaves the cursor where it was, which is why the smaller sprite below can
  // still use the space.
  EXPECT_EQ(DroppedPackets, 1u);
  EXPECT_NE(AddSprt(0, 0, 8, 8, 0, 0, 0, 480, 128, 3), nullptr);  // a sprite still fits
  EXPECT_EQ(PacketCursor, buffer + sizeof(POLY_FT4) + sizeof(TILE) + sizeof(SPRT));
  AddDrawTPage(0x20, 3);
  // Only the four spare bytes remain, too few for a tile.
  EXPECT_EQ(AddTile(0, 0, 8, 8, 255, 0, 0, 128, 3), nullptr);
  EXPECT_EQ(DroppedPackets, 2u);
  EXPECT_LE(PacketCursor, buffer + room);
  EXPECT_TRUE(Untouched(room));
  // Quad, tile, sprite and draw mode are linked; the two dropped packets left no trace in the
  // table.
  EXPECT_EQ(Linked(), 4);
  EXPECT_EQ(PacketCursor, buffer + room - 4);
}

// An entry outside the table, or no table, is never written.
TEST_F(PacketSpaceTest, AnEntryOutsideTheTableDropsThePacket) {
  SetPacketBuffer(buffer, sizeof buffer);
  // 32 is the first entry past the end and 0x00FFFFFF the largest that the 24 bits can hold.
  for (int32_t entry : {32, 0x00FFFFFF, 40000}) {
    EXPECT_EQ(AddTile(0, 0, 8, 8, 255, 0, 0, 128, entry), nullptr) << entry;
  }
  CurrentOrderingTable = nullptr;
  // Entry 3 is in range, so only the missing table can cause the refusal.
  EXPECT_EQ(AddTile(0, 0, 8, 8, 255, 0, 0, 128, 3), nullptr);
  // The entry is checked before any bytes are taken, so a refused packet uses no buffer space.
  EXPECT_EQ(PacketCursor, buffer);
  EXPECT_TRUE(Untouched(0));
}

}  // namespace
