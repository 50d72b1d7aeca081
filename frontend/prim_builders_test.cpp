/*
 * Checks the colour word that the packet builders share, and the order in which a sprite and its
 * draw mode are chained in one ordering-table slot.
 */
#include "frontend/prim_builders.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/draw/packet_builders.h"

namespace {

class PrimBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The builders write through these globals, so each test starts at the head of its own zeroed
    // buffer and table.
    PacketCursor = buffer;
    CurrentOrderingTable = table;
  }
  // Follows the tags from the slot's head, so the result is in processing order; the zeroed table
  // makes the walk end.
  std::vector<void*> Chain(int entry) {
    std::vector<void*> out;
    for (void* p = getaddr(&table[entry]); p != nullptr; p = getaddr(p)) out.push_back(p);
    return out;
  }
  alignas(8) uint8_t buffer[1024] = {};
  GsOT_TAG table[32] = {};
};

TEST_F(PrimBuilderTest, ColourCodes) {
  struct Case {
    uint32_t rgb;
    int semi, kind;
    uint32_t word;
  };
  // Rows three and five differ in the semi flag: for kind 7 it turns 0x60 into 0x62.
  const Case cases[] = {
      {0x808080, 0, 0, 0x65808080u},
      {0x808080, 1, 2, 0x2F808080u},
      {0x7F8080, 1, 7, 0x627F8080u},
      {0xFF808080, 0, 0, 0x65808080u},  // the top byte of rgb is ignored
      {0x000000, 0, 7, 0x60000000u},
  };
  for (const Case& c : cases) EXPECT_EQ(MakePrimColourCode(c.rgb, c.semi, c.kind), c.word);
}

TEST_F(PrimBuilderTest, SpriteAndItsDrawModeInOneSlot) {
  const SpritePrimParams s = {-16, -110, 32, 8, MakePrimColourCode(0x808080, 0, 0), 216 + 256,
                              230, 0x7844, 5};
  SPRT* sprite = AddSpritePrim(s);
  AddDrawTPageAt(640, 256, 5, 1);
  EXPECT_EQ(sprite->code, 0x65);
  EXPECT_EQ(sprite->x0, -16);
  EXPECT_EQ(sprite->y0, -110);
  EXPECT_EQ(sprite->w, 32);
  EXPECT_EQ(sprite->h, 8);
  EXPECT_EQ(sprite->u0, 216);  // low byte
  EXPECT_EQ(sprite->v0, 230);
  EXPECT_EQ(sprite->clut, 0x7844);
  const std::vector<void*> chain = Chain(5);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[1], sprite);  // the draw mode added later is processed first
  // 0x23A is page column 640 / 64 = 10, bit 4 for y 256, blend 1 in bits 5..6, and bit 9.
  EXPECT_EQ(static_cast<DR_TPAGE*>(chain[0])->code[0], 0xE100023Au);
}

}  // namespace
