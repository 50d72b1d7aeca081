/*
 * Checks where song banners land in VRAM and which sprite packets draw them, without real game
 * data. The fixture fills the song table and the all-song index, serves generated bitmaps in place
 * of data.bin and points packet output at its own buffers. Loading is then judged by the texture
 * pages and VRAM words it leaves, drawing by the quads linked into the ordering table. Built-in
 * songs go through the picture path; the pack songs serve to test positions and the limit of 64
 * cells.
 */
#include "runtime/songs/banners.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc_psx/testdata/gpu_fixture.h"
#include "pc_psx/testdata/test_bmp.h"
#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/testdata/memory_texture_source.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_table.h"
#include "vrgl/graphic.h"

namespace {

using memory_texture_source::entries;

// The code byte is the kind's base with bit 0 for raw texture and bit 1 for semi-transparency:
// kind 0 with both is 0x64 | 1 | 2 = 0x67. The top byte is masked off before the comparison with
// 0x808080, so 0xFF808080 still gets the raw bit, 0x30 | 1 = 0x31. A kind outside 0..7 has base 0.
TEST(SpriteColourWord, CodesAndBits) {
  struct Case {
    uint32_t colour;
    int semi, mode;
    uint32_t word;
  } cases[] = {
      {0x808080, 0, 2, 0x2D808080}, {0x404040, 1, 2, 0x2E404040},   {0x808080, 1, 0, 0x67808080},
      {0x102030, 0, 7, 0x60102030}, {0xFF808080, 0, 5, 0x31808080},  // the top byte is replaced
      {0x102030, 0, 1, 0x24102030}, {0x102030, 0, 3, 0x34102030},   {0x102030, 0, 4, 0x3C102030},
      {0x102030, 0, 6, 0x38102030}, {0x102030, 0, 8, 0x00102030},  // no ninth kind
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakeSpriteColourWord(c.colour, c.semi, c.mode), c.word) << c.mode;
}

// The 40 built-in songs in the song table and the all-song index, a pack of 70 songs after
// them, and built-in banner pictures served from memory: picture i a 128 x 32 8-bit image of
// colour index i + 1.
class BannerTest : public testsupport::GpuEmulationTest {
 protected:
  void SetUp() override {
    GpuEmulationTest::SetUp();
    GraphicSettings s;
    s.textureCount = 256;
    ASSERT_TRUE(OpenGraphics(s));
    ResetSongTable();
    ResetMusicDatabase();
    for (int i = 0; i < kBuiltInSongCount; ++i) {
      // A packSlot of -1 marks a built-in song and selects the BannerImageTable path; any other
      // value is taken as a pack's slot.
      MusicDatabase.songs[i].packSlot = -1;
      SongTable.songs[i] = &MusicDatabase.songs[i];
      AllSongIndex.songs[i] = &MusicDatabase.songs[i];
    }
    SongTable.count = kBuiltInSongCount;
    // Sized once here: header_ and AllSongIndex keep pointers into this vector, so it must not
    // grow afterwards.
    pack_.assign(70, SongRecord{});
    for (int j = 0; j < 70; ++j) {
      pack_[static_cast<size_t>(j)].id = static_cast<uint16_t>(500 + j);
      pack_[static_cast<size_t>(j)].key = static_cast<uint16_t>(500 + j);
      pack_[static_cast<size_t>(j)].packSlot = 5;
    }
    header_ = {};
    header_.slot = 5;
    header_.songCount = 70;
    header_.songs = pack_.data();
    // The pack's songs take index positions 40 to 109, and a position in the pack is counted from
    // this start.
    header_.firstAllSongIndex = kBuiltInSongCount;
    SongPackTable[5] = &header_;
    for (int j = 0; j < 70 && kBuiltInSongCount + j < kSongTableCapacity; ++j)
      AllSongIndex.songs[kBuiltInSongCount + j] = &pack_[static_cast<size_t>(j)];
    AllSongIndex.count = kBuiltInSongCount + 70;
    entries.clear();
    for (int i = 0; i < kBannerImageCount; ++i) {
      std::vector<uint32_t> palette(256);
      // Entry k has k in bits 16 to 23 and 255 - k in the low byte, so entry 0 is 0xFF0000FF and
      // entry 255 is 0xFFFF0000. The two ends differ enough for one VRAM word to show which entry
      // arrived.
      for (uint32_t k = 0; k < 256; ++k) palette[k] = 0xFF000000u | k << 16 | (255 - k);
      entries[kBannerFirstEntry + i] = testbmp::Make8(
          128, 32, std::vector<uint8_t>(128 * 32, static_cast<uint8_t>(i + 1)), palette);
    }
    TextureDataSource = &memory_texture_source::kMemorySource;
    packets_.assign(1 << 16, 0);
    SetPacketBuffer(packets_.data(), packets_.size());
    CurrentOrderingTable = ot_;
    // Quads follows links until a null address, so each entry has to start out empty.
    std::memset(ot_, 0, sizeof ot_);
  }
  void TearDown() override {
    // The ordering table in use belongs to this fixture and ends with the test, so the global
    // pointers are cleared before that.
    PacketCursor = nullptr;
    CurrentOrderingTable = nullptr;
    TextureDataSource = &kDataBinTextureSource;
    entries.clear();
    ResetSongTable();
    ResetMusicDatabase();
    GpuEmulationTest::TearDown();
  }
  // Matches the top-left corner exactly; a page that merely covers the point is not found.
  static const TexturePage* PageAt(int x, int y) {
    for (const TexturePage* p = TexturePageList; p != nullptr; p = p->next) {
      if (p->x0 == x && p->y0 == y) return p;
    }
    return nullptr;
  }
  static int PageCount() {
    int n = 0;
    for (const TexturePage* p = TexturePageList; p != nullptr; p = p->next) ++n;
    return n;
  }
  // Collects the packets linked from one ordering-table entry. The cast is unchecked, so only
  // entries holding nothing but POLY_FT4 packets may be read this way.
  std::vector<const POLY_FT4*> Quads(int entry) const {
    std::vector<const POLY_FT4*> out;
    for (void* p = getaddr(&ot_[entry]); p != nullptr; p = getaddr(p))
      out.push_back(static_cast<const POLY_FT4*>(p));
    return out;
  }
  static BannerList List(std::initializer_list<int> keys) {
    BannerList l{};
    for (int k : keys) l.keys[l.count++] = k;
    return l;
  }

  std::vector<SongRecord> pack_;
  SongPackHeader header_{};
  std::vector<uint8_t> packets_;
  GsOT_TAG ot_[32];
};

// Cells fill column by column: position 9 is column 9 / 8 = 1, row 9 % 8 = 1, hence (512 + 64, 256
// + 32). LoadSongBanners passes the same colour row, 256, for each cell, so the three banners
// loaded first share one colour table.
TEST_F(BannerTest, BuiltInBannersGoToTheCellsOfTheirPositions) {
  const int key9 = MusicDatabase.songs[9].key;
  const int key0 = MusicDatabase.songs[0].key;
  const int key39 = MusicDatabase.songs[39].key;
  BannerList list = List({key9, key0, 9999, key39});
  LoadSongBanners(&list);
  const TexturePage* p9 = PageAt(576, 288);  // cell 9
  ASSERT_NE(p9, nullptr);
  EXPECT_EQ(p9->x1 - p9->x0, 64);
  EXPECT_EQ(p9->y1 - p9->y0, 32);
  EXPECT_NE(PageAt(512, 256), nullptr);
  EXPECT_NE(PageAt(512 + 64 * 4, 256 + 32 * 7), nullptr);  // cell 39
  EXPECT_EQ(PageCount(), 3) << "the unknown key loads nothing";
  // Their colours went to the banner area's corner: entry 255 of the test palette is blue.
  RECT r = {512 + 255, 256, 1, 1};
  uint16_t word = 0;
  StoreImage(&r, &word);
  EXPECT_EQ(word & 0x7C00, 0);
  EXPECT_NE(word & 0x1F, 0);
  // A new list releases the old cells first.
  BannerList second = List({key0});
  LoadSongBanners(&second);
  EXPECT_EQ(PageCount(), 1);
  EXPECT_EQ(GetSongBannerIndex(&MusicDatabase.songs[9]), 9);
  // pack_[3] sits at index position 43, and 43 - 40 = 3.
  EXPECT_EQ(GetSongBannerIndex(&pack_[3]), 3);
  // Not found also gives 0, so the result alone can't tell it from the first song.
  EXPECT_EQ(GetSongBannerIndex(nullptr), 0);
}

// Nothing is loaded here: the draw calls work out cell, page and colour table from the key alone,
// whether or not a picture is in place.
TEST_F(BannerTest, DrawnCellsStretchTheirTexelsOverTheRectangle) {
  const int key9 = MusicDatabase.songs[9].key;
  DrawSongBanner(-76, 40, key9);
  DrawSongBannerEx(0, 0, 200, 50, 3, MusicDatabase.songs[15].key);
  DrawSongBannerEx(0, 0, 200, 50, 3, 9999);  // no song: nothing
  ASSERT_EQ(Quads(9).size(), 1u);
  const POLY_FT4& q = *Quads(9)[0];
  EXPECT_EQ(TagWord(&q), 0x2D808080u);
  EXPECT_EQ(q.x0, -76);
  EXPECT_EQ(q.y0, 40);
  EXPECT_EQ(q.x3, -76 + 152);
  EXPECT_EQ(q.y3, 70);
  EXPECT_EQ(q.u0, 0);
  EXPECT_EQ(q.u1, 128);
  EXPECT_EQ(q.v0, 32);  // cell 9: column 1, row 1
  EXPECT_EQ(q.v2, 64);
  EXPECT_EQ(q.clut, (256 << 6) | (512 >> 4));
  EXPECT_EQ(q.tpage, (1 << 7) | 16 | 9);  // 8-bit page at (576, 256)
  ASSERT_EQ(Quads(3).size(), 1u);
  const POLY_FT4& last = *Quads(3)[0];  // cell 15 ends the second column
  EXPECT_EQ(last.v0, 224);
  EXPECT_EQ(last.v2, 255) << "the last cell's bottom must not wrap to line 0";
  EXPECT_EQ(last.x3, 200);
}

TEST_F(BannerTest, PackSongsUseTheirPositionAndOnlySixtyFourCells) {
  DrawSongBannerEx(0, 0, 10, 10, 4, 500 + 63);
  DrawSongBannerEx(0, 0, 10, 10, 4, 500 + 64);
  ASSERT_EQ(Quads(4).size(), 1u) << "position 64 has no cell";
  EXPECT_EQ(Quads(4)[0]->v0, 224);
  EXPECT_EQ(Quads(4)[0]->tpage & 15, 15);
  // Loading skips it too, and writes nothing past the area.
  BannerList list = List({500 + 64, 500 + 69});
  LoadSongBanners(&list);
  EXPECT_EQ(PageCount(), 0);
}

// The five-banner call returns only its last load's result, so it gives 1 although the third id is
// unknown and cell 2 stays empty.
TEST_F(BannerTest, FirstColumnCellsCheckTheirCellAndId) {
  const uint16_t ids[5] = {MusicDatabase.songs[2].id, MusicDatabase.songs[3].id, 60000,
                           MusicDatabase.songs[5].id, MusicDatabase.songs[6].id};
  EXPECT_EQ(LoadFiveSongBanners(ids), 1);
  for (int i : {0, 1, 3, 4}) EXPECT_NE(PageAt(512, 256 + 32 * i), nullptr) << i;
  EXPECT_EQ(PageAt(512, 256 + 64), nullptr);
  // Each first-column cell carries its colours to its own row.
  RECT r = {512 + 255, 256 + 96, 1, 1};
  uint16_t word = 0;
  StoreImage(&r, &word);
  EXPECT_NE(word & 0x1F, 0);
  EXPECT_EQ(LoadSongBannerToCell(8, MusicDatabase.songs[1].id), 0);
  EXPECT_EQ(LoadSongBannerToCell(-1, MusicDatabase.songs[1].id), 0);
  EXPECT_EQ(LoadSongBannerToCell(2, 60000), 0);
  EXPECT_EQ(LoadSongBannerToCell(7, MusicDatabase.songs[1].id), 1);
  EXPECT_NE(PageAt(512, 256 + 224), nullptr);
  // Drawn with their own rows, at fixed sizes and depths.
  DrawBanner152x30(10, 20, 3);
  DrawBanner128x36(10, 20, 7);
  DrawBanner152x30(10, 20, 8);  // no such first-column cell
  ASSERT_EQ(Quads(0).size(), 1u);
  EXPECT_EQ(Quads(0)[0]->x3 - Quads(0)[0]->x0, 152);
  EXPECT_EQ(Quads(0)[0]->v0, 96);
  // The draw has to name the row the load wrote: 352 << 6 | 32 is 0x5820.
  EXPECT_EQ(Quads(0)[0]->clut, ((256 + 96) << 6) | (512 >> 4));
  ASSERT_EQ(Quads(2).size(), 1u);
  EXPECT_EQ(Quads(2)[0]->y3 - Quads(2)[0]->y0, 36);
  EXPECT_EQ(Quads(2)[0]->v2, 255);
  // The pages loaded in this test all lie in the first column, 64 words wide, so releasing that
  // column leaves none.
  ReleaseBannerColumn();
  EXPECT_EQ(PageCount(), 0);
}

}  // namespace
