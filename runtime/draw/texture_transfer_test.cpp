/*
 * Checks, against entries held in memory, that a texture list becomes texture pages, textures and
 * palette blocks in the emulated VRAM, and that failing input leaves nothing behind. The fixture
 * swaps the global entry source for a map, so a test decides what an entry holds and can erase it
 * to prove that it isn't read again. Descriptors come from one helper, and results are read from
 * global state: the page list with its newest page in front, the block table indexed by CLUT word,
 * and the report text. The pack tests reuse the fixture but read their picture from a real
 * temporary file.
 */
#include "runtime/draw/texture_transfer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pc_psx/ordering_table.h"
#include "pc_psx/testdata/gpu_fixture.h"
#include "pc_psx/testdata/test_bmp.h"
#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"
#include "runtime/draw/testdata/memory_texture_source.h"
#include "runtime/songs/song_files.h"
#include "tests/support/temp_dir.h"
#include "vrgl/graphic.h"
#include "vrgl/report.h"
#include "vrgl/texture.h"

namespace {

using memory_texture_source::entries;
using memory_texture_source::kMemorySource;

class TextureTransferTest : public testsupport::GpuEmulationTest {
 protected:
  // The entry map and TextureDataSource are global, so both are set for every test after the base
  // fixture is up. Graphics must open before a page is placed, since placing makes textures; a
  // failed open ends the test here.
  void SetUp() override {
    GpuEmulationTest::SetUp();
    vrgl_report.Reset();
    vrgl_report.SetMode(0);
    GraphicSettings s;
    s.textureCount = 64;
    ASSERT_TRUE(OpenGraphics(s));
    entries.clear();
    TextureDataSource = &kMemorySource;
    std::vector<uint8_t> indexes(16 * 16, 1);
    std::vector<uint32_t> palette;
    // The third byte carries the palette index, so a colour found in VRAM tells which entry landed
    // there: entry 3 is 0xFF030040 and entry 31 is 0xFF1F0040.
    for (uint32_t i = 0; i < 32; ++i) palette.push_back(0xFF000000u | (i << 16) | 0x40);
    entries[100] = testbmp::Make8(16, 16, indexes, palette, 32);
    entries[101] = testbmp::Make8(16, 16, indexes, palette, 32);
  }
  // The data.bin source goes back before the map is emptied, so no later test in the program reads
  // through this fixture's source.
  void TearDown() override {
    TextureDataSource = &kDataBinTextureSource;
    entries.clear();
    GpuEmulationTest::TearDown();
    vrgl_report.Reset();
  }
  // Builds the descriptor of a 16 x 16 picture with 8-bit pixels. The width is 8 because VRAM
  // words are 16 bits and hold two such pixels each.
  static TexImageDesc Image(int entry, int x, int y, int clutX, int clutY, int rows = 1) {
    TexImageDesc d = {};
    // A CLUT word is the row times 64 plus the column in steps of 16: (32, 502) gives 32128 + 2 =
    // 32130. The low four bits of clutX are lost, so it has to be a multiple of 16.
    d.clut = static_cast<uint16_t>((clutY << 6) | (clutX >> 4));
    d.clutX = static_cast<uint16_t>(clutX);
    d.clutY = static_cast<uint16_t>(clutY);
    d.clutWidth = 32;
    d.clutRows = static_cast<uint16_t>(rows);
    d.x = static_cast<int16_t>(x);
    d.y = static_cast<int16_t>(y);
    d.w = 8;
    d.h = 16;
    d.entry = entry;
    return d;
  }
  std::string LastLine() const { return vrgl_report.Text(); }
};

// A page is identified by its entry and its place. Placing it again returns the existing page and
// moves it to the front of the list, which is why TexturePageList changes from the second page
// back to the first.
TEST_F(TextureTransferTest, PlacingTwiceAtOnePlaceGivesTheSamePage) {
  TexImageDesc a = Image(100, 512, 0, 0, 500);
  TexImageDesc b = Image(101, 640, 0, 0, 501);
  TexturePage* first = PlaceTexturePage(&a, a.x, a.y);
  ASSERT_NE(first, nullptr);
  // The name is the entry number as four hexadecimal digits: 100 is 0x64.
  EXPECT_STREQ(first->name, "0064");
  EXPECT_EQ(first->x1, 520);
  EXPECT_EQ(first->y1, 16);
  TexturePage* other = PlaceTexturePage(&b, b.x, b.y);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(TexturePageList, other);
  EXPECT_EQ(PlaceTexturePage(&a, a.x, a.y), first);
  EXPECT_EQ(TexturePageList, first);
  // The palette went into VRAM at the descriptor's CLUT: 32 entries, two blocks.
  ASSERT_NE(VramBlockTable[a.clut], nullptr);
  // A block holds 16 colours, so colours 16 to 31 lie under the next CLUT word, and colour 31 is
  // pixel 15 of that block.
  ASSERT_NE(VramBlockTable[a.clut + 1], nullptr);
  EXPECT_EQ(VramBlockTable[a.clut]->pixel[3], 0xFF030040u);
  EXPECT_EQ(VramBlockTable[a.clut + 1]->pixel[15], 0xFF1F0040u);
}

// The same entry at another place gives a second page with its own texture, and the palette is
// loaded again at the new descriptor's CLUT.
TEST_F(TextureTransferTest, PlacingElsewhereClonesThePage) {
  TexImageDesc a = Image(100, 512, 0, 0, 500);
  TexturePage* first = PlaceTexturePage(&a, 512, 0);
  ASSERT_NE(first, nullptr);
  entries.erase(100);  // the clone is made from the kept image, not read again
  TexImageDesc moved = Image(100, 0, 0, 32, 502);
  // The place comes from the arguments and not from the descriptor, whose x and y are 0 here. The
  // bottom edge is 256 + 16 = 272.
  TexturePage* clone = PlaceTexturePage(&moved, 768, 256);
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, first);
  EXPECT_EQ(clone->x0, 768);
  EXPECT_EQ(clone->y1, 256 + 16);
  EXPECT_EQ(clone->count, 1);
  EXPECT_NE(clone->textures[0], first->textures[0]);
  EXPECT_EQ(clone->textures[0]->id, TexturePageTextureId(moved.clut, 768, 256));
  ASSERT_NE(VramBlockTable[moved.clut], nullptr);
  EXPECT_EQ(VramBlockTable[moved.clut]->pixel[1], 0xFF010040u);
}

// A failed placement must not use up a page: the list stays empty and the first pool slot is still
// the free one.
TEST_F(TextureTransferTest, MissingOrBrokenEntriesPlaceNothing) {
  TexImageDesc missing = Image(7, 0, 0, 0, 500);
  EXPECT_EQ(PlaceTexturePage(&missing, 0, 0), nullptr);
  entries[8] = {'B', 'M', 1, 2, 3};  // not a picture
  TexImageDesc broken = Image(8, 0, 0, 0, 500);
  EXPECT_EQ(PlaceTexturePage(&broken, 0, 0), nullptr);
  EXPECT_EQ(TexturePageList, nullptr);
  EXPECT_EQ(FreeTexturePageSlot(), &TexturePagePool[0]);
}

// A null holder, a holder of null and the dead-link value all return 0 before a list is read. Both
// entry points report under the name TexTransSub2, and searching with rfind from position 0 tests
// only the start of the text.
TEST_F(TextureTransferTest, ListHolderChecks) {
  EXPECT_EQ(TexTransSub2(nullptr), 0);
  EXPECT_EQ(LastLine().rfind("NULL was passed to TexTransSub2() in A_TEST.", 0), 0u);
  TexTransList* none = nullptr;
  EXPECT_EQ(TexTransSub2AllCluts(&none), 0);
  EXPECT_EQ(LastLine().rfind("NULL was passed to TexTransSub2() in A_TEST.", 0), 0u);
  TexTransList* dead = kDeadTexTransList;
  EXPECT_EQ(TexTransSub2(&dead), 0);
  EXPECT_EQ(LastLine().rfind("dead link was passed to TexTransSub2() in A_TEST.", 0), 0u);
  EXPECT_EQ(TexTransSub2AllCluts(&dead), 0);
}

// Runs a whole list: the image is placed, the older page under it is dropped, and the block record
// is copied into VRAM.
TEST_F(TextureTransferTest, ListPlacesImagesEvictsAndLoadsBlocks) {
  TexImageDesc old = Image(101, 512, 0, 0, 500);
  ASSERT_NE(PlaceTexturePage(&old, 512, 0), nullptr);
  TexImageDesc images[2] = {Image(100, 512, 0, 0, 501), {}};
  // The new page spans x 512 to 528, and the older one spans 512 to 520 on the same 16 rows.
  images[0].w = 16;  // covers the older page
  // Two blocks of 64 bytes and three bytes over, which don't fill another colour. Byte i has the
  // value i, so a colour shows the offset it was read from.
  std::vector<uint8_t> raw(2 * 64 + 3);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i);
  entries[300] = raw;
  VramBlockDesc blocks[2] = {{32, 508, 32, 1, 300}, {0, 0, 0, 0, 0}};
  TexTransList list = {images, blocks};
  TexTransList* holder = &list;
  EXPECT_EQ(TexTransSub2(&holder), 1);
  EXPECT_STREQ(TexturePageList->name, "0064");
  EXPECT_EQ(TexturePageList->next, nullptr);  // the covered page went
  // Column 32 is block 2 of row 508, and the 32-wide record fills blocks 2 and 3. Colours are read
  // low byte first: the last one comes from bytes 124 to 127 and reads 0x7F7E7D7C.
  ASSERT_NE(VramBlockTable[(508 << 6) | 2], nullptr);
  ASSERT_NE(VramBlockTable[(508 << 6) | 3], nullptr);
  EXPECT_EQ(VramBlockTable[(508 << 6) | 2]->pixel[0], 0x03020100u);
  EXPECT_EQ(VramBlockTable[(508 << 6) | 3]->pixel[15], 0x7F7E7D7Cu);
}

// The record asks for 3 blocks on each of 2 rows, 384 bytes, but the entry has 70. Loading stops
// after the one full block and still returns 1; only the entry that can't be read returns 0.
TEST_F(TextureTransferTest, RawBlocksAreBoundedByTheEntry) {
  entries[301] = std::vector<uint8_t>(64 + 6, 0xAB);  // one block and a partial word
  VramBlockDesc d = {0, 100, 48, 2, 301};
  EXPECT_EQ(LoadVramBlocks(&d, d.x, d.y), 1);
  EXPECT_NE(VramBlockTable[100 << 6], nullptr);
  EXPECT_EQ(VramBlockTable[(100 << 6) | 1], nullptr);
  VramBlockDesc low = {0, 511, 16, 3, 301};  // rows past the VRAM are skipped
  EXPECT_EQ(LoadVramBlocks(&low, low.x, low.y), 1);
  VramBlockDesc missing = {0, 0, 16, 1, 999};
  EXPECT_EQ(LoadVramBlocks(&missing, 0, 0), 0);
}

// With all CLUTs asked for, an image that has a block record gets one texture for each palette
// row, here rows 500, 501 and 502.
TEST_F(TextureTransferTest, AllClutsMakesATexturePerClutRow) {
  TexImageDesc images[3] = {Image(100, 512, 0, 0, 500, 3), Image(101, 640, 0, 0, 496, 2), {}};
  std::vector<uint8_t> raw(3 * 2 * 64, 0x11);
  entries[302] = raw;
  // One block record for two images: the second image gets no extra textures.
  VramBlockDesc blocks[2] = {{0, 500, 32, 3, 302}, {0, 0, 0, 0, 0}};
  TexTransList list = {images, blocks};
  TexTransList* holder = &list;
  EXPECT_EQ(TexTransSub2AllCluts(&holder), 1);
  // The image placed last is at the front, so the list runs in the reverse order of the
  // descriptors.
  TexturePage* second = TexturePageList;
  TexturePage* first = second->next;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->count, 3);
  // The low 15 bits of a texture id are its CLUT word, and the mask drops the bit above them. The
  // highest word, row 511 and block 63, is 32767 and just fits.
  EXPECT_EQ(first->textures[1]->id & 0x7FFF, (501 << 6) | 0);
  EXPECT_EQ(first->textures[2]->id & 0x7FFF, (502 << 6) | 0);
  EXPECT_EQ(second->count, 1);
}

}  // namespace

namespace {

// Derived from the fixture above to have its graphics set-up and the bitmap in entry 100.
class PackTextureTest : public TextureTransferTest {};

TEST_F(PackTextureTest, PackPicturesTakeTheirClutFromCoordinatesAndLeaveVramAlone) {
  testsupport::TempDir dir;
  const std::vector<uint8_t>& bmp = entries[100];
  std::string bytes(reinterpret_cast<const char*>(bmp.data()), bmp.size());
  // Three bytes of padding form entry 0, so the picture is entry 1 and is found only if its offset
  // is applied.
  dir.Write("pk05.bin", "pad" + bytes);
  PackDataFileRecord record = {};
  std::snprintf(record.name, sizeof(record.name), "pk05.bin");
  record.id = 5;
  record.file = std::fopen(dir.Join("pk05.bin").c_str(), "rb");
  ASSERT_NE(record.file, nullptr);
  // Entry n runs from offset n to offset n + 1, so two entries need three offsets.
  const uint32_t offsets[3] = {0, 3, static_cast<uint32_t>(3 + bmp.size())};
  record.offsets = offsets;
  record.offsetCount = 3;
  record.fileSize = static_cast<long>(3 + bmp.size());
  // The table now points at a local record. It has to be cleared, and the file closed, before an
  // assertion can leave the test, so the check that the page isn't null waits until after both.
  PackDataFiles[5] = &record;

  TexImageDesc d = Image(1, 0, 0, 48, 490);
  d.clut = 0x1234;  // not used for pack pictures
  TexturePage* page = PlacePackTexturePage(&d, 512, 256, 5);
  EXPECT_EQ(PlacePackTexturePage(&d, 512, 256, 7), page);  // found by name and place
  PackDataFiles[5] = nullptr;
  std::fclose(record.file);
  ASSERT_NE(page, nullptr);
  EXPECT_STREQ(page->name, "0001");
  // Column 48 is block 3, so the word is 490 * 64 + 3 = 31363, whatever the descriptor's clut
  // says.
  EXPECT_EQ(page->textures[0]->id & 0x7FFF, (490 << 6) | 3);
  EXPECT_EQ(VramBlockTable[(490 << 6) | 3], nullptr);
  EXPECT_EQ(VramBlockTable[0x1234], nullptr);
  TexImageDesc other = Image(2, 0, 0, 48, 490);
  EXPECT_EQ(PlacePackTexturePage(&other, 0, 0, 5), nullptr);  // the pack file is gone
  EXPECT_EQ(PlacePackTexturePage(&other, 0, 0, -1), nullptr);
  EXPECT_EQ(PlacePackTexturePage(&other, 0, 0, 32), nullptr);
}

}  // namespace
