/*
 * Exercises the texture pool through CreateTexture and the entries' own methods: which slot a new
 * texture takes, when an existing entry is returned, and what a failure leaves behind. It also
 * follows the kept image file, from which the Direct3D texture is made again after Invalidate or
 * with another colour key. The tests share a pool of four entries and a two-pixel palette image.
 */
#include "vrgl/texture.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "vrgl/testdata/graphic_fixture.h"

namespace {

using graphictest::GraphicTest;

class TextureTest : public GraphicTest {
 protected:
  void SetUp() override {
    GraphicTest::SetUp();
    settings.textureCount = 4;
    InitOrFail();
    // Pixel 0 uses palette entry 0, 0xF800F8, and pixel 1 uses 0x204080. A key of 0xFFF800F8
    // therefore clears texel 0 and leaves texel 1 opaque.
    image = bmptest::MakeBmp(2, 1, 8, {0, 1}, {0xF800F8, 0x204080});
  }
  Texture* Make(const char* name, int32_t id, D3DCOLOR key = 0) {
    return CreateTexture(name, image.data(), static_cast<uint32_t>(image.size()), key, id);
  }
  Texture* pool() { return vrgl_graphic.pTexture; }
  std::string image;
};

TEST_F(TextureTest, NewEntriesFillThePoolFromItsEnd) {
  Texture* a = Make("abcd_16", 1);
  // The search runs through the whole pool and remembers the last free entry it met: index 3 of
  // four, then index 2 once 3 is taken.
  ASSERT_EQ(a, &pool()[3]);
  EXPECT_STREQ(a->name, "abcd_16");
  EXPECT_EQ(a->id, 1);
  EXPECT_EQ(a->mipLevels, 1);
  EXPECT_EQ(a->mipFilter, 3);
  EXPECT_EQ(a->imageSize, image.size());
  EXPECT_NE(a->image, reinterpret_cast<const uint8_t*>(image.data()));  // its own copy
  EXPECT_EQ(Make("wxyz", 1), &pool()[2]);
}

TEST_F(TextureTest, SameFirstFourCharactersAndIdGiveTheSameEntry) {
  Texture* a = Make("abcd_16", 5);
  EXPECT_EQ(Make("abcd_25", 5), a);
  EXPECT_NE(Make("abcd_16", 6), a);
  // A name shorter than four characters must agree to its end.
  Texture* s = Make("ab", 5);
  // The comparison covers four characters including the terminator, so "ab" and "abcd" differ at
  // the third.
  EXPECT_NE(s, a);
  EXPECT_EQ(Make("ab", 5), s);
  // A match is returned without looking at the new bytes.
  EXPECT_EQ(CreateTexture("abcd", "garbage", 7, 0, 5), a);
}

TEST_F(TextureTest, FullPoolAndUnreadableImagesFailWithoutTouchingOthers) {
  testsupport::TempDir dir;
  vrgl_report.SetMode(VRGL_report::kFile);
  EXPECT_EQ(CreateTexture("badd", "BMnot-an-image", 14, 0, 1), nullptr);
  std::string log = dir.Read("report.txt");
  EXPECT_NE(log.find("fail to load texure: badd"), std::string::npos);
  EXPECT_NE(log.find("Failed in CreateTexture() in VRGL_graphic_texture"), std::string::npos);
  EXPECT_EQ(pool()[3].image, nullptr);  // the entry is free again
  // The name repeats, but the ids 100 to 103 differ, so four separate entries are made and the
  // pool is full.
  for (int i = 0; i < 4; ++i) ASSERT_NE(Make("tex", 100 + i), nullptr);
  EXPECT_EQ(Make("more", 1), nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_NE(pool()[i].pTexture, nullptr);
  vrgl_report.Reset();
}

TEST_F(TextureTest, ColourKeyAndRecreateWithAnotherKey) {
  Texture* plain = Make("plai", 1, 0);
  EXPECT_EQ(plain->pTexture->Texels()[0] >> 24, 0xFFu);  // key 0: nothing transparent
  Texture* keyed = Make("keyd", 1, 0xFFF800F8u);
  EXPECT_EQ(keyed->pTexture->Texels()[0], 0u);
  // The owner rewrites the kept image's palette and makes the texture again.
  keyed->image[54] = 0x00;  // palette entry 0 becomes 0xF80000 (blue byte first)
  // The two BMP headers take 14 + 40 = 54 bytes, so the byte changed above is the first of the
  // palette. The key must follow the new colour, or texel 0 would turn opaque.
  ASSERT_TRUE(keyed->Recreate(0xFFF80000u));
  EXPECT_EQ(keyed->colorKey, 0xFFF80000u);
  EXPECT_EQ(keyed->pTexture->Texels()[0], 0u);
  EXPECT_NE(keyed->pTexture->Texels()[1], 0u);
}

TEST_F(TextureTest, InvalidateKeepsTheImageAndRestoreMakesItAgain) {
  Texture* t = Make("page", 9, 0xFFF800F8u);
  // Bound first, so that Invalidate has a cached binding to drop; a stale one would make a later
  // draw skip binding the new texture.
  vrgl_graphic.BindTexture(t);
  t->Invalidate();
  EXPECT_EQ(t->pTexture, nullptr);
  EXPECT_NE(t->image, nullptr);
  EXPECT_EQ(vrgl_graphic.currentTexture, nullptr);  // forgotten by the bind cache
  EXPECT_TRUE(t->Restore());
  EXPECT_NE(t->pTexture, nullptr);
  EXPECT_EQ(t->pTexture->Texels()[0], 0u);
  EXPECT_TRUE(pool()[0].Restore());  // an empty entry restores trivially
  t->Release();
  EXPECT_EQ(t->image, nullptr);
  EXPECT_EQ(t->name[0], '\0');
  EXPECT_EQ(t->id, 0);
}

TEST_F(TextureTest, OverlongNameIsRefused) {
  // The name buffer holds 260 bytes with the terminator, so 259 characters is the longest name
  // accepted. The length is checked before the image is copied, which leaves a refused entry
  // empty.
  std::string name(300, 'n');
  Texture& e = pool()[0];
  EXPECT_FALSE(
      e.Create(name.c_str(), image.data(), static_cast<uint32_t>(image.size()), 0, 1, 1, 3));
  EXPECT_EQ(e.image, nullptr);
  EXPECT_TRUE(e.Create(nullptr, image.data(), static_cast<uint32_t>(image.size()), 0, 1, 1, 3));
  EXPECT_STREQ(e.name, "");
}

}  // namespace
