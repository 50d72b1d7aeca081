#include "tools/datakit/dancer_images.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "gameplay/stage/dancer_catalog.h"
#include "runtime/songs/character_dll_header.h"
#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/demo_dancer/demo_dancer_layout.h"
#include "tools/datakit/demo_dancer_data.h"
#include "tools/datakit/image_painters.h"

namespace {

struct BmpInfo {
  int width = 0, height = 0, bits = 0;
};
BmpInfo Header(const Bytes& b) {
  BmpInfo i;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return i;
  auto u32 = [&](size_t at) {
    return static_cast<int>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
  };
  i.width = u32(18);
  i.height = u32(22);
  i.bits = b[28] | b[29] << 8;
  return i;
}
// The texel at (x, y) of a 24-bit picture, 0xRRGGBB.
uint32_t Texel(const Bytes& b, int x, int y) {
  const BmpInfo h = Header(b);
  const size_t row = (static_cast<size_t>(h.width) * 3 + 3) / 4 * 4;
  const size_t at = 54 + row * static_cast<size_t>(h.height - 1 - y) + 3 * static_cast<size_t>(x);
  return static_cast<uint32_t>(b[at + 2]) << 16 | b[at + 1] << 8 | b[at];
}

uint64_t Hash(const Bytes& b) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t v : b) h = (h ^ v) * 1099511628211ull;
  return h;
}

TEST(DancerImages, EveryEntryOfTheCatalogueIsPaintedOnceAtItsSize) {
  std::map<int32_t, Bytes> painted;
  for (ImageEntry& e : MakeDancerImages()) {
    ASSERT_TRUE(painted.emplace(e.entry, std::move(e.content)).second) << e.entry;
  }
  for (const BuiltInCharacter& c : BuiltInCharacters) {
    for (int t = 0; t < c.textureCount; ++t) {
      const BmpInfo i = Header(painted.at(c.textureEntries[t]));
      EXPECT_EQ(i.width, kDancerTextureSize);
      EXPECT_EQ(i.height, kDancerTextureSize);
      EXPECT_EQ(i.bits, 8);
    }
    const BmpInfo p = Header(painted.at(c.pictureEntry));
    EXPECT_EQ(p.width, kSelectPictureWidth);
    EXPECT_EQ(p.height, kSelectPictureHeight);
    const BmpInfo g = Header(painted.at(c.backgroundEntry));
    EXPECT_EQ(g.width, kBackgroundWidth);
    EXPECT_EQ(g.height, kBackgroundHeight);
    EXPECT_EQ(g.bits, 4);
  }
  for (int32_t e : kDancePanelTextureEntries) EXPECT_EQ(Header(painted.at(e)).bits, 8);
  // Nothing outside the dancers' range.
  EXPECT_GE(painted.begin()->first, 1541);
  EXPECT_LE(painted.rbegin()->first, 1802);
}

TEST(DancerImages, NoTexelIsTheTransparentColour) {
  for (const ImageEntry& e : MakeDancerImages()) {
    const BmpInfo i = Header(e.content);
    if (i.bits == 24) {
      for (int y = 0; y < i.height; ++y) {
        for (int x = 0; x < i.width; ++x) {
          ASSERT_NE(Texel(e.content, x, y), kKeyColour) << e.entry;
        }
      }
      continue;
    }
    // A palette picture: no colour of its palette is the key.
    const Bytes& b = e.content;
    const size_t colours = b[46] | b[47] << 8;
    ASSERT_GT(colours, 0u) << e.entry;
    for (size_t c = 0; c < colours; ++c) {
      const size_t at = 54 + 4 * c;
      const uint32_t rgb = static_cast<uint32_t>(b[at + 2]) << 16 | b[at + 1] << 8 | b[at];
      ASSERT_NE(rgb, kKeyColour) << e.entry;
    }
  }
}

TEST(DancerImages, CharactersSharingATextureShareItsColours) {
  // Each shared entry is painted from its first owner; the later owner must look the same in
  // the colours that texture holds.
  std::map<int32_t, const BuiltInCharacter*> owner;
  for (const BuiltInCharacter& c : BuiltInCharacters) {
    DancerTextureRole roles[kDancerMaxTextures];
    ASSERT_EQ(ParseDancerRoles(c.roles.codes, roles), c.textureCount) << c.slot;
    for (int t = 0; t < c.textureCount; ++t) {
      auto [it, first] = owner.emplace(c.textureEntries[t], &c);
      if (first) continue;
      const BuiltInCharacter& o = *it->second;
      DancerTextureRole theirs[kDancerMaxTextures];
      ParseDancerRoles(o.roles.codes, theirs);
      int k = 0;
      while (o.textureEntries[k] != c.textureEntries[t]) ++k;
      EXPECT_EQ(Hash(PaintDancerTexture(o.look, theirs[k])),
                Hash(PaintDancerTexture(c.look, roles[t])))
          << "entry " << c.textureEntries[t] << " of slots " << o.slot << " and " << c.slot;
    }
  }
}

TEST(DancerImages, CharactersLookDifferent) {
  std::set<uint64_t> pictures, faces;
  for (const BuiltInCharacter& c : BuiltInCharacters) {
    pictures.insert(Hash(PaintSelectPicture(c.look)));
    faces.insert(Hash(PaintDancerTexture(c.look, DancerTextureRole{0})));
  }
  EXPECT_EQ(pictures.size(), static_cast<size_t>(kBuiltInCharacterCount));
  EXPECT_EQ(faces.size(), static_cast<size_t>(kBuiltInCharacterCount));
  // The four faces of one character differ too.
  std::set<uint64_t> four;
  for (int v = 0; v < 4; ++v) {
    four.insert(Hash(PaintDancerTexture(BuiltInCharacters[0].look, {v})));
  }
  EXPECT_EQ(four.size(), 4u);
}

TEST(DemoDancer, ThePluginExportsTheTableOfItsDataFile) {
  const std::filesystem::path folder = std::filesystem::path(DATAKIT_DEMO_DIR) / "character_dll";
  std::ifstream in(folder / kDemoDancerDataFile, std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ArchiveBuilder built = BuildDemoDancerData();
  const std::vector<uint32_t> offsets = built.Offsets();
  ASSERT_EQ(file.size(), offsets.back());

  void* library = dlopen((folder / "demodancer.dll").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto* h = static_cast<const CharacterDllHeader*>(dlsym(library, "dll_header"));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->slot, kDemoDancerSlot);
  EXPECT_STREQ(h->dataFileName, kDemoDancerDataFile);
  ASSERT_EQ(h->dataOffsetCount, static_cast<int32_t>(offsets.size()));
  for (size_t i = 0; i < offsets.size(); ++i) {
    EXPECT_EQ(static_cast<uint32_t>(h->dataOffsets[i]), offsets[i]);
  }
  EXPECT_NE(h->model, nullptr);
  // The picture in the file is the select picture of its look.
  const Bytes picture = PaintSelectPicture(kDemoDancerLook);
  EXPECT_EQ(0,
            std::memcmp(file.data() + offsets[kDemoDancerPicture], picture.data(), picture.size()));
  dlclose(library);
}

}  // namespace

namespace {

TEST(AttractPictures, EveryInstructionPictureHasItsOwnPainting) {
  for (const char* name : {"LHOWT_25", "SHOWT_25", "BTILE_25", "INST0_16", "INST1_16", "INST2_16",
                           "INST3_16", "INST4_16", "INST5_16", "INSB3_16"}) {
    int index = 0;
    PictureSpec spec;
    for (int i = 1; i <= 240 && index == 0; ++i) {
      if (DirectorySpec(i, &spec) && spec.name == name) index = i;
    }
    ASSERT_NE(index, 0) << name;
    ASSERT_NE(KitPainters().Find(spec), nullptr) << name;
    Picture p = PaintPicture(spec);
    EXPECT_EQ(static_cast<int>(p.indices.size()), spec.width * spec.height) << name;
    // Text or shapes in the ink ramp.
    int inked = 0;
    for (uint8_t v : p.indices) inked += v >= 3 ? 1 : 0;
    EXPECT_GT(inked, spec.width * spec.height / 50) << name;
  }
}

}  // namespace

namespace {

// The scene stretches each instruction plate to its placement and shows only part of some:
// INST0's left end is behind the dancer, INST2's words sit inside the speech bubble drawn over
// it, and INST3 is shown from row 96, only its top 24 rows above the screen's foot. Its words
// must lie in the part a player sees (all in screen pixels of the placement).
TEST(AttractPictures, InstructionWordsLieInThePartOfThePlateOnScreen) {
  struct Case {
    const char* name;
    int shownW, shownH;            // the placement's size
    int left, top, right, bottom;  // where the words may be
  };
  const Case cases[] = {
      {"INST0_16", 240, 32, 96, 0, 240, 32},
      {"INST1_16", 160, 60, 0, 0, 160, 60},
      {"INST2_16", 174, 51, 12, 0, 162, 33},
      {"INST3_16", 160, 72, 0, 0, 160, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureSpec spec;
    bool found = false;
    for (int i = 1; i <= 240 && !found; ++i) found = DirectorySpec(i, &spec) && spec.name == c.name;
    ASSERT_TRUE(found);
    const Picture p = PaintPicture(spec);
    int inked = 0, outside = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        if (p.indices[static_cast<size_t>(y) * p.width + x] < 7) continue;  // ground, panel, edges
        ++inked;
        const int sx = x * c.shownW / p.width, sy = y * c.shownH / p.height;
        outside += sx < c.left || sx >= c.right || sy < c.top || sy >= c.bottom ? 1 : 0;
      }
    }
    EXPECT_GT(inked, 400);
    EXPECT_EQ(outside, 0);
  }
}

}  // namespace
