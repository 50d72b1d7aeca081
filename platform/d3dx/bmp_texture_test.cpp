/*
 * Builds small BMP files in memory with MakeBmp and checks what the D3DX layer makes of them. The
 * BmpDecodeTest cases call DecodeBmp directly and compare its A8R8G8B8 words, its colour keying
 * and its refusal of damaged files. The TextureFromFileTest cases go through
 * D3DXCreateTextureFromFileInMemoryEx instead, so they need the device that the fixture creates
 * and releases around each test.
 */
#include <gtest/gtest.h>

#include "platform/d3dx/bmp_builder.h"
#include "platform/d3dx/d3dx8.h"
#include "tests/support/headless_fixture.h"

namespace {

using bmptest::MakeBmp;

TEST(BmpDecodeTest, EveryDepthDecodesToTheSameColours) {
  // A 3x2 picture: red, green, blue / white, black, magenta.
  const uint32_t rgb[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFF00FF};
  std::vector<uint32_t> palette(rgb, rgb + 6);
  std::vector<uint32_t> indices = {0, 1, 2, 3, 4, 5};
  // Keeps the top five bits of each channel. The picture's channels are all 0x00 or 0xFF, which
  // pack to 0 or 31 and expand back exactly, so the 16-bit case can share the expected values of
  // the other depths.
  auto to555 = [](uint32_t c) {
    return ((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31);
  };
  std::vector<uint32_t> words, direct;
  for (uint32_t c : rgb) words.push_back(to555(c)), direct.push_back(c);
  struct Case {
    int bpp;
    std::string file;
  } cases[] = {
      {4, MakeBmp(3, 2, 4, indices, palette)},
      {8, MakeBmp(3, 2, 8, indices, palette, true)},
      {16, MakeBmp(3, 2, 16, words)},
      {24, MakeBmp(3, 2, 24, direct)},
      {32, MakeBmp(3, 2, 32, direct, {}, true)},
  };
  for (const Case& c : cases) {
    BmpImage image;
    ASSERT_TRUE(DecodeBmp(c.file.data(), c.file.size(), 0, &image)) << c.bpp;
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(image.pixels[i], 0xFF000000u | rgb[i]) << c.bpp << " " << i;
  }
  // Nine pixels are one more than a byte holds at 1 bit each, so pixel 8 comes from the second
  // byte of the row.
  std::string mono = MakeBmp(9, 1, 1, {1, 0, 1, 0, 0, 0, 0, 0, 1}, {0x000000, 0xFFFFFF});
  BmpImage image;
  ASSERT_TRUE(DecodeBmp(mono.data(), mono.size(), 0, &image));
  EXPECT_EQ(image.pixels[0], 0xFFFFFFFFu);
  EXPECT_EQ(image.pixels[1], 0xFF000000u);
  EXPECT_EQ(image.pixels[8], 0xFFFFFFFFu);
}

TEST(BmpDecodeTest, ColourKeyBecomesTransparentBlack) {
  std::vector<uint32_t> palette = {0xF800F8, 0x102030};
  std::string file = MakeBmp(2, 1, 8, {0, 1}, palette);
  BmpImage image;
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), 0xFFF800F8u, &image));
  EXPECT_EQ(image.pixels[0], 0u);
  EXPECT_EQ(image.pixels[1], 0xFF102030u);
  // A key of 0 keeps every colour, black included.
  std::string black = MakeBmp(1, 1, 24, {0x000000});
  ASSERT_TRUE(DecodeBmp(black.data(), black.size(), 0, &image));
  EXPECT_EQ(image.pixels[0], 0xFF000000u);
  // 16-bit pixels match the key at their own 5-bit precision.
  std::string words = MakeBmp(2, 1, 16, {31u << 10 | 31u, 30u << 10 | 31u});
  // The key's 0xF8 in red and blue reduces to 31, equal to the first pixel. That pixel expands to
  // 0xFF, so comparing 8-bit values would miss it. The second pixel has red 30, one step off, and
  // must survive.
  ASSERT_TRUE(DecodeBmp(words.data(), words.size(), 0xFFF800F8u, &image));
  EXPECT_EQ(image.pixels[0], 0u);
  EXPECT_NE(image.pixels[1], 0u);
}

TEST(BmpDecodeTest, MalformedFilesFailCleanly) {
  std::string good = MakeBmp(4, 4, 8, std::vector<uint32_t>(16, 1), {0, 0xFFFFFF});
  // Overwrites one header field in a copy of the good file, so a refusal can be traced to that
  // field. The offsets follow the BMP layout: 10 pixel offset, 14 header size, 18 width, 22
  // height, 28 depth, 30 compression, 46 colours used.
  auto with = [&](size_t at, uint32_t v, int bytes) {
    std::string s = good;
    if (bytes == 2)
      bmptest::Put16(s, at, v);
    else
      bmptest::Put32(s, at, v);
    return s;
  };
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"not BM", with(0, 0x4D41, 2)},
      {"truncated header", good.substr(0, 30)},
      {"truncated pixels", good.substr(0, good.size() - 1)},
      {"pixel offset past the end", with(10, 0x7FFFFFF0u, 4)},
      {"zero width", with(18, 0, 4)},
      {"negative width", with(18, 0xFFFFFFFCu, 4)},
      {"huge height", with(22, 0x40000000u, 4)},
      {"most negative height", with(22, 0x80000000u, 4)},
      {"palette larger than the depth", with(46, 257, 4)},
      {"palette past the end", with(46, 200, 4)},
      {"header size past the end", with(14, 0x10000, 4)},
      {"odd depth", with(28, 7, 2)},
      {"run-length encoded", with(30, 1, 4)},
  };
  for (const Case& c : cases) {
    BmpImage image;
    EXPECT_FALSE(DecodeBmp(c.file.data(), c.file.size(), 0, &image)) << c.what;
  }
  BmpImage image;
  // The unpatched file has to decode, or the failures above would prove nothing.
  EXPECT_TRUE(DecodeBmp(good.data(), good.size(), 0, &image));
}

TEST(BmpDecodeTest, IndicesPastThePaletteReadBlack) {
  std::string file = MakeBmp(2, 1, 8, {1, 9}, {0x111111, 0x222222});
  BmpImage image;
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), 0, &image));
  EXPECT_EQ(image.pixels[0], 0xFF222222u);
  EXPECT_EQ(image.pixels[1], 0xFF000000u);
}

class TextureFromFileTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    d3d8::ResetAdapter();
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64, pp.BackBufferHeight = 64, pp.Windowed = TRUE;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), D3D_OK);
  }
  void TearDown() override {
    // Reverse order of SetUp: the device goes before the object that created it, and the base
    // fixture last.
    device->Release();
    d3d->Release();
    HeadlessTest::TearDown();
  }
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* device = nullptr;
};

TEST_F(TextureFromFileTest, KeyedTextureInA1R5G5B5KeepsTransparency) {
  // Entry 0 equals the key. Entry 1 shows the 5-bit rounding: 0x7F becomes 15, and 15 * 8 + 15 / 4
  // gives 0x7B; likewise 0x88 gives 0x8C and 0x99 gives 0x9C.
  std::string file = MakeBmp(2, 1, 8, {0, 1}, {0xF800F8, 0x7F8899});
  IDirect3DTexture8* tex = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(
                device, file.data(), static_cast<UINT>(file.size()), D3DX_DEFAULT, D3DX_DEFAULT, 1,
                0, D3DFMT_A1R5G5B5, D3DPOOL_DEFAULT, 3, 3, 0xFFF800F8u, nullptr, nullptr, &tex),
            D3D_OK);
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->Width(), 2u);
  EXPECT_EQ(tex->Texels()[0] >> 24, 0u);
  // 5-bit channels, expanded back to 8 bits.
  EXPECT_EQ(tex->Texels()[1], 0xFF7B8C9Cu);
  // The texture must be released before the count below, which then shows that the loader left no
  // other default-pool resource behind.
  tex->Release();
  EXPECT_EQ(device->LiveDefaultResources(), 0);
}

TEST_F(TextureFromFileTest, UnreadableImageFails) {
  // Starts as a non-null dummy so that the last check proves the failing call cleared it.
  IDirect3DTexture8* tex = reinterpret_cast<IDirect3DTexture8*>(1);
  const char junk[] = "BMjunk";
  EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileInMemoryEx(
      device, junk, sizeof(junk), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT,
      3, 3, 0, nullptr, nullptr, &tex)));
  EXPECT_EQ(tex, nullptr);
}

}  // namespace
