#include "platform/d3d8/rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace d3d8 {
namespace {

constexpr int kW = 32, kH = 32;

struct Target {
  std::vector<uint32_t> color = std::vector<uint32_t>(kW * kH, 0xFF000000u);
  std::vector<uint32_t> depth = std::vector<uint32_t>(kW * kH, kDepthMax);
  RasterState State() {
    RasterState s;
    s.color = color.data();
    s.depth = depth.data();
    s.pitch = kW;
    s.clipX0 = 0, s.clipY0 = 0, s.clipX1 = kW, s.clipY1 = kH;
    s.colorOp = 4, s.colorArg1 = 2, s.colorArg2 = 0;  // modulate texture, diffuse
    s.alphaOp = 4, s.alphaArg1 = 2, s.alphaArg2 = 0;
    return s;
  }
  uint32_t At(int x, int y) const { return color[y * kW + x]; }
};

RasterVertex V(float x, float y, uint32_t argb = 0xFFFFFFFFu, float u = 0, float v = 0, float z = 0,
               float rhw = 1) {
  RasterVertex r{};
  r.x = x, r.y = y, r.z = z, r.rhw = rhw;
  r.a = static_cast<float>(argb >> 24), r.r = static_cast<float>((argb >> 16) & 255);
  r.g = static_cast<float>((argb >> 8) & 255), r.b = static_cast<float>(argb & 255);
  r.u = u, r.v = v;
  return r;
}

int CountNot(const Target& t, uint32_t value) {
  int n = 0;
  for (uint32_t c : t.color) n += c != value;
  return n;
}

TEST(RasterizerTest, QuadCoversExactlyThePixelsWhoseCentresItContains) {
  Target t;
  RasterState s = t.State();
  // Pixel centres sit on integer coordinates: x 2..6 covers pixels 2..5 (the right and bottom
  // edges are left out).
  DrawTriangle(s, V(2, 3), V(6, 3), V(2, 7));
  DrawTriangle(s, V(6, 3), V(6, 7), V(2, 7));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      bool inside = x >= 2 && x < 6 && y >= 3 && y < 7;
      EXPECT_EQ(t.At(x, y) == 0xFFFFFFFFu, inside) << x << "," << y;
    }
  }
}

TEST(RasterizerTest, SharedEdgesDrawOnce) {
  // A fan of triangles around a point off the pixel grid, added together: every pixel inside
  // the fan gets exactly one contribution.
  Target t;
  RasterState s = t.State();
  s.blend = true, s.srcBlend = 2, s.destBlend = 2;  // one, one
  std::fill(t.color.begin(), t.color.end(), 0u);
  const float cx = 15.3f, cy = 14.7f;
  const float ring[][2] = {{3.1f, 2.0f},   {16.0f, 1.5f},  {29.7f, 4.25f}, {30.5f, 16.0f},
                           {28.0f, 29.9f}, {15.5f, 30.0f}, {2.0f, 27.5f},  {1.25f, 15.0f}};
  for (int i = 0; i < 8; ++i) {
    const float* a = ring[i];
    const float* b = ring[(i + 1) % 8];
    DrawTriangle(s, V(cx, cy, 0x01010101u), V(a[0], a[1], 0x01010101u), V(b[0], b[1], 0x01010101u));
  }
  int covered = 0;
  for (uint32_t c : t.color) {
    EXPECT_TRUE(c == 0u || c == 0x01010101u) << std::hex << c;
    covered += c != 0;
  }
  EXPECT_GT(covered, 500);
}

TEST(RasterizerTest, CullingFollowsScreenWinding) {
  struct Case {
    uint32_t cull;
    bool clockwiseDrawn, counterDrawn;
  } cases[] = {{1, true, true}, {2, false, true}, {3, true, false}};
  for (const Case& c : cases) {
    Target t;
    RasterState s = t.State();
    s.cull = c.cull;
    DrawTriangle(s, V(2, 2), V(12, 2), V(2, 12));  // clockwise on the screen
    EXPECT_EQ(CountNot(t, 0xFF000000u) > 0, c.clockwiseDrawn) << c.cull;
    Target u;
    s = u.State();
    s.cull = c.cull;
    DrawTriangle(s, V(2, 2), V(2, 12), V(12, 2));
    EXPECT_EQ(CountNot(u, 0xFF000000u) > 0, c.counterDrawn) << c.cull;
  }
}

TEST(RasterizerTest, LibraryBlendModesMatchHandComputedPixels) {
  // Destination 0x80 40 C0 20 (a r g b); source colour 0xC0 FF 80 10 with alpha 0xC0.
  const uint32_t dst = 0x8040C020u;
  struct Case {
    uint32_t src, dest;
  } cases[] = {
      {2, 2},  // one, one: saturating sum
      {5, 2},  // source alpha, one: d + s * a
      {5, 6},  // source alpha, inverse source alpha: s * a + d * (1 - a)
      {6, 2},  // inverse source alpha, one: d + s * (1 - a)
  };
  for (const Case& c : cases) {
    Target t;
    std::fill(t.color.begin(), t.color.end(), dst);
    RasterState s = t.State();
    s.blend = true, s.srcBlend = c.src, s.destBlend = c.dest;
    DrawTriangle(s, V(0, 0, 0xC0FF8010u), V(8, 0, 0xC0FF8010u), V(0, 8, 0xC0FF8010u));
    uint32_t sa = 0xC0, sr = 0xFF, sg = 0x80, sb = 0x10;
    uint32_t da = 0x80, dr = 0x40, dg = 0xC0, db = 0x20;
    uint32_t fs = c.src == 2 ? 255 : (c.src == 5 ? sa : 255 - sa);
    uint32_t fd = c.dest == 2 ? 255 : 255 - sa;
    auto mix = [&](uint32_t s8, uint32_t d8) {
      return std::min<uint32_t>(255, Mul255(s8, fs) + Mul255(d8, fd));
    };
    uint32_t want = mix(sa, da) << 24 | mix(sr, dr) << 16 | mix(sg, dg) << 8 | mix(sb, db);
    EXPECT_EQ(t.At(1, 1), want) << c.src << "," << c.dest;
  }
}

TEST(RasterizerTest, GenericBlendFactorsAndOperations) {
  Target t;
  std::fill(t.color.begin(), t.color.end(), 0x80604020u);
  RasterState s = t.State();
  s.blend = true, s.srcBlend = 9, s.destBlend = 1, s.blendOp = 1;  // dest colour, zero
  DrawTriangle(s, V(0, 0, 0xFF808080u), V(8, 0, 0xFF808080u), V(0, 8, 0xFF808080u));
  EXPECT_EQ(t.At(1, 1), (Mul255(0xFF, 0x80) << 24) | (Mul255(0x80, 0x60) << 16) |
                            (Mul255(0x80, 0x40) << 8) | Mul255(0x80, 0x20));
  std::fill(t.color.begin(), t.color.end(), 0x80604020u);
  s.srcBlend = 2, s.destBlend = 2, s.blendOp = 3;  // reverse subtract: d - s
  DrawTriangle(s, V(0, 0, 0x10101010u), V(8, 0, 0x10101010u), V(0, 8, 0x10101010u));
  EXPECT_EQ(t.At(1, 1), 0x70503010u);
}

TEST(RasterizerTest, PointSamplingWrapsTextureCoordinates) {
  // 4x2 texture with distinct texels; the quad maps u 0..2 across 8 pixels, so each texel
  // shows for one pixel and the texture repeats once.
  std::vector<uint32_t> tex = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u,
                               0xFF000005u, 0xFF000006u, 0xFF000007u, 0xFF000008u};
  Target t;
  RasterState s = t.State();
  s.texture = {tex.data(), 4, 2};
  DrawTriangle(s, V(0, 0, 0xFFFFFFFFu, 0, 0), V(8, 0, 0xFFFFFFFFu, 2, 0),
               V(0, 2, 0xFFFFFFFFu, 0, 1));
  DrawTriangle(s, V(8, 0, 0xFFFFFFFFu, 2, 0), V(8, 2, 0xFFFFFFFFu, 2, 1),
               V(0, 2, 0xFFFFFFFFu, 0, 1));
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(t.At(x, 0), tex[x % 4]) << x;
    EXPECT_EQ(t.At(x, 1), tex[4 + x % 4]) << x;
  }
  // Negative coordinates wrap too, for a size that is not a power of two.
  std::vector<uint32_t> tex3 = {0xFF0000AAu, 0xFF0000BBu, 0xFF0000CCu};
  Target n;
  s = n.State();
  s.texture = {tex3.data(), 3, 1};
  DrawTriangle(s, V(0, 0, 0xFFFFFFFFu, -1, 0), V(6, 0, 0xFFFFFFFFu, 1, 0),
               V(0, 4, 0xFFFFFFFFu, -1, 1));
  const uint32_t want[] = {0xFF0000AAu, 0xFF0000BBu, 0xFF0000CCu, 0xFF0000AAu};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(n.At(x, 0), want[x]) << x;
}

TEST(RasterizerTest, TextureModulatesDiffuseAndSpecularIsAdded) {
  std::vector<uint32_t> tex = {0x80C06030u};
  Target t;
  RasterState s = t.State();
  s.texture = {tex.data(), 1, 1};
  s.specular = true;
  RasterVertex a = V(0, 0, 0xFF808080u), b = V(8, 0, 0xFF808080u), c = V(0, 8, 0xFF808080u);
  for (RasterVertex* v : {&a, &b, &c}) v->sr = 0x40, v->sg = 0xFF, v->sb = 0;
  DrawTriangle(s, a, b, c);
  uint32_t r = std::min<uint32_t>(255, Mul255(0xC0, 0x80) + 0x40);
  uint32_t g = std::min<uint32_t>(255, Mul255(0x60, 0x80) + 0xFF);
  uint32_t bl = Mul255(0x30, 0x80);
  EXPECT_EQ(t.At(1, 1), Mul255(0x80, 0xFF) << 24 | r << 16 | g << 8 | bl);
}

TEST(RasterizerTest, DepthTestKeepsTheNearerSurfaceWhateverTheOrder) {
  for (int order = 0; order < 2; ++order) {
    Target t;
    RasterState s = t.State();
    s.zEnable = true;
    auto near = [&] {
      DrawTriangle(s, V(0, 0, 0xFF0000FFu, 0, 0, 0.25f), V(16, 0, 0xFF0000FFu, 0, 0, 0.25f),
                   V(0, 16, 0xFF0000FFu, 0, 0, 0.25f));
    };
    auto far = [&] {
      DrawTriangle(s, V(0, 0, 0xFFFF0000u, 0, 0, 0.75f), V(16, 0, 0xFFFF0000u, 0, 0, 0.75f),
                   V(0, 16, 0xFFFF0000u, 0, 0, 0.75f));
    };
    if (order == 0) {
      near();
      far();
    } else {
      far();
      near();
    }
    EXPECT_EQ(t.At(2, 2), 0xFF0000FFu) << order;
  }
  // Without depth writes the later surface is not hidden by the first.
  Target t;
  RasterState s = t.State();
  s.zEnable = true;
  s.zWrite = false;
  DrawTriangle(s, V(0, 0, 0xFF0000FFu, 0, 0, 0.25f), V(16, 0, 0xFF0000FFu, 0, 0, 0.25f),
               V(0, 16, 0xFF0000FFu, 0, 0, 0.25f));
  DrawTriangle(s, V(0, 0, 0xFFFF0000u, 0, 0, 0.75f), V(16, 0, 0xFFFF0000u, 0, 0, 0.75f),
               V(0, 16, 0xFFFF0000u, 0, 0, 0.75f));
  EXPECT_EQ(t.At(2, 2), 0xFFFF0000u);
}

TEST(RasterizerTest, LinearTableFogBlendsTowardsTheFogColour) {
  struct Case {
    float z;
    uint32_t k;  // fog factor x 255: 255 is no fog
  } cases[] = {{0.2f, 255}, {0.4f, 191}, {1.0f, 0}};
  for (const Case& c : cases) {
    Target t;
    RasterState s = t.State();
    s.fog = true;
    s.fogColor = 0x000000FFu;
    s.fogStart = 0.2f, s.fogEnd = 1.0f;
    DrawTriangle(s, V(0, 0, 0xFFFF0000u, 0, 0, c.z), V(8, 0, 0xFFFF0000u, 0, 0, c.z),
                 V(0, 8, 0xFFFF0000u, 0, 0, c.z));
    uint32_t want = 0xFF000000u | Mul255(255, c.k) << 16 | Mul255(255, 255 - c.k);
    EXPECT_EQ(t.At(1, 1), want) << c.z;
  }
}

TEST(RasterizerTest, AlphaTestDiscardsBeforeDepthWrite) {
  Target t;
  RasterState s = t.State();
  s.zEnable = true;
  s.alphaTest = true, s.alphaFunc = 7, s.alphaRef = 0x80;  // greater or equal
  DrawTriangle(s, V(0, 0, 0x40FF0000u, 0, 0, 0.1f), V(8, 0, 0x40FF0000u, 0, 0, 0.1f),
               V(0, 8, 0x40FF0000u, 0, 0, 0.1f));
  EXPECT_EQ(t.At(1, 1), 0xFF000000u);
  EXPECT_EQ(t.depth[1 * kW + 1], kDepthMax);
}

TEST(RasterizerTest, ClipsToTheViewportAndDropsVerticesBehindTheEye) {
  Target t;
  RasterState s = t.State();
  s.clipX0 = 4, s.clipY0 = 4, s.clipX1 = 20, s.clipY1 = 20;
  // Far beyond the guard band on every side.
  DrawTriangle(s, V(-1e7f, -1e7f), V(1e7f, -1e6f), V(-1e6f, 1e7f));
  DrawTriangle(s, V(1e7f, -1e6f), V(1e7f, 1e7f), V(-1e6f, 1e7f));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      bool inside = x >= 4 && x < 20 && y >= 4 && y < 20;
      EXPECT_EQ(t.At(x, y) == 0xFFFFFFFFu, inside) << x << "," << y;
    }
  }
  Target u;
  s = u.State();
  DrawTriangle(s, V(0, 0, 0xFFFFFFFFu, 0, 0, 0, 1), V(16, 0, 0xFFFFFFFFu, 0, 0, 0, -1),
               V(0, 16, 0xFFFFFFFFu, 0, 0, 0, 1));
  DrawTriangle(s, V(0, 0, 0xFFFFFFFFu, 0, 0, 0, 0), V(16, 0), V(0, 16));
  RasterVertex bad = V(16, 0);
  bad.x = std::numeric_limits<float>::quiet_NaN();
  DrawTriangle(s, V(0, 0), bad, V(0, 16));
  EXPECT_EQ(CountNot(u, 0xFF000000u), 0);
}

TEST(RasterizerTest, LinesAndPointsLandOnPixelCentres) {
  Target t;
  RasterState s = t.State();
  DrawLine(s, V(2, 5), V(10, 5));
  for (int x = 0; x < kW; ++x) EXPECT_EQ(t.At(x, 5) == 0xFFFFFFFFu, x >= 2 && x < 10) << x;
  DrawPoint(s, V(20.4f, 7.6f));
  EXPECT_EQ(t.At(20, 8), 0xFFFFFFFFu);
  DrawLine(s, V(-1e9f, 1), V(1e9f, 1));  // bounded by the clip rectangle
  EXPECT_EQ(t.At(0, 1), 0xFFFFFFFFu);
  EXPECT_EQ(t.At(kW - 1, 1), 0xFFFFFFFFu);
}

// Random states and vertices for holding the specialised span loops against the plain
// per-pixel path.
class RandomCases {
 public:
  explicit RandomCases(uint32_t seed) : rng_(seed) {
    // Texel alphas: transparent, opaque and in between, as keyed and blended pictures have.
    auto texel = [&] {
      uint32_t t = Word();
      switch (rng_() % 3) {
        case 0:
          return t & 0x00FFFFFFu;
        case 1:
          return t | 0xFF000000u;
        default:
          return t;
      }
    };
    for (uint32_t& t : tex_) t = texel();
    for (uint32_t& t : texOdd_) t = texel();
    for (uint32_t& t : texKeyed_) t = rng_() % 3 == 0 ? 0u : Word() | 0xFF000000u;
  }

  float Uni(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  uint32_t Word() { return static_cast<uint32_t>(rng_()); }

  // A target filled with noise and a random state drawing on it; or one of the states the
  // graphics library draws with, which the specialised loops are for.
  RasterState State(Target& t) { return Pick(2) == 0 ? LibraryState(t) : AnyState(t); }

  RasterState LibraryState(Target& t) {
    RasterState s = AnyState(t);
    s.colorOp = s.alphaOp = 4, s.colorArg1 = s.alphaArg1 = 2, s.colorArg2 = s.alphaArg2 = 0;
    s.addressU = s.addressV = 1;
    static const uint32_t kBlends[][3] = {{2, 2, 1}, {5, 2, 1}, {5, 6, 1}, {6, 2, 1}, {2, 2, 3}};
    const uint32_t* bl = kBlends[Pick(5)];
    s.srcBlend = bl[0], s.destBlend = bl[1], s.blendOp = bl[2];
    s.fog = Pick(8) == 0;
    s.alphaTest = false;
    s.cull = 1;
    return s;
  }

  RasterState AnyState(Target& t) {
    for (size_t i = 0; i < t.color.size(); ++i) {
      t.color[i] = Word();
      t.depth[i] = Word() & kDepthMax;
    }
    RasterState s = t.State();
    switch (Pick(4)) {
      case 1:
        s.texture = {tex_.data(), 16, 8};
        break;
      case 2:
        s.texture = {texOdd_.data(), 5, 3};
        break;
      case 3:
        s.texture = {texKeyed_.data(), 8, 4};
        break;
      default:
        break;
    }
    if (Pick(4) == 0) {
      s.colorOp = 2 + Pick(6), s.colorArg1 = Pick(5), s.colorArg2 = Pick(5);
      s.alphaOp = 1 + Pick(7), s.alphaArg1 = Pick(5), s.alphaArg2 = Pick(5);
    }
    if (Pick(5) == 0) s.addressU = 1 + Pick(4), s.addressV = 1 + Pick(4);
    static const uint32_t kBlends[][2] = {{2, 2}, {5, 2}, {5, 6},  {6, 2},
                                          {3, 4}, {7, 8}, {9, 10}, {11, 1}};
    s.blend = Pick(4) != 0;
    const uint32_t* bl = kBlends[Pick(8)];
    s.srcBlend = bl[0], s.destBlend = bl[1];
    s.blendOp = Pick(3) == 0 ? 1 + Pick(5) : 1;
    s.zEnable = Pick(2) == 0;
    s.zWrite = Pick(2) == 0;
    s.zFunc = 1 + Pick(8);
    s.specular = Pick(2) == 0;
    s.fog = Pick(4) == 0;
    s.fogColor = Word(), s.fogStart = Uni(0, 0.5f), s.fogEnd = Uni(0.5f, 1.0f);
    s.alphaTest = Pick(4) == 0, s.alphaFunc = 1 + Pick(8), s.alphaRef = Word() & 255;
    s.cull = 1 + Pick(3);
    s.flat = Pick(8) == 0;
    s.clipX0 = Pick(6), s.clipY0 = Pick(6), s.clipX1 = kW - Pick(6), s.clipY1 = kH - Pick(6);
    return s;
  }

  RasterVertex Vertex(bool perspective) {
    RasterVertex x = V(Uni(-8, 40), Uni(-8, 40), Word(), Uni(-2, 3), Uni(-2, 3), Uni(0, 1),
                       perspective ? Uni(0.05f, 2.0f) : 1.0f);
    x.sr = Uni(0, 255), x.sg = Uni(0, 255), x.sb = Uni(0, 255);
    return x;
  }

  // Reshapes vertices the way 2D drawing makes them, to reach the specialised loops: white
  // unlit, or one colour and specular over the primitive; positions on the sub-pixel grid with
  // texture rows along the screen rows, at one texel per pixel or not.
  void Spriteish(const RasterState& s, RasterVertex* v, int n) {
    int colours = Pick(3);  // 0 as they are, 1 white unlit, 2 one colour
    int texels = Pick(3);   // 0 as they are, 1 rows along the screen rows, 2 one per pixel
    bool blackSpecular = Pick(2) == 0;
    for (int i = 0; i < n; ++i) {
      RasterVertex& x = v[i];
      if (colours == 1) {
        x.r = x.g = x.b = x.a = 255.0f;
        x.sr = x.sg = x.sb = 0.0f;
      } else if (colours == 2) {
        x.r = v[0].r, x.g = v[0].g, x.b = v[0].b, x.a = v[0].a;
        x.sr = v[0].sr, x.sg = v[0].sg, x.sb = v[0].sb;
        if (blackSpecular) x.sr = x.sg = x.sb = 0.0f;
      }
      if (texels != 0) {
        x.x = std::round(x.x * 16.0f) / 16.0f;
        x.y = std::round(x.y * 16.0f) / 16.0f;
        float w = s.texture.width > 0 ? static_cast<float>(s.texture.width) : 16.0f;
        float h = s.texture.height > 0 ? static_cast<float>(s.texture.height) : 16.0f;
        x.v = texels == 1 ? x.y / 16.0f : x.y / h;
        if (texels == 2) x.u = (x.x + 3.0f) / w;
      }
    }
  }

 private:
  std::mt19937 rng_;
  std::vector<uint32_t> tex_ = std::vector<uint32_t>(16 * 8);
  std::vector<uint32_t> texOdd_ = std::vector<uint32_t>(5 * 3);
  std::vector<uint32_t> texKeyed_ = std::vector<uint32_t>(8 * 4);
};

// The same state on a second target.
RasterState On(RasterState s, Target& t) {
  s.color = t.color.data();
  s.depth = t.depth.data();
  return s;
}

// Depth rows cleared whole are only marked; what is drawn over them, and a partial clear across
// them, come out as over a depth buffer filled at once.
TEST(RasterizerTest, KeptDepthClearsDrawAsFilledOnes) {
  RandomCases cases(31);
  for (int iter = 0; iter < 200; ++iter) {
    Target eager, kept;
    RasterState se = cases.LibraryState(eager);
    kept.color = eager.color;
    std::vector<DepthRow> rows(kH);
    const uint32_t value = cases.Word() & kDepthMax;
    ClearDepth(eager.depth.data(), nullptr, kW, 0, 0, kW, kH, value);
    ClearDepth(kept.depth.data(), rows.data(), kW, 0, 0, kW, kH, value);
    RasterState sk = On(se, kept);
    sk.depthRows = rows.data();
    se.zEnable = sk.zEnable = true;
    for (int n = 0; n < 4; ++n) {
      RasterVertex v[3];
      for (RasterVertex& x : v) x = cases.Vertex(cases.Pick(2) == 0);
      if (n == 2) {
        // A clear of part of the rows: the marked ones under it are filled first.
        int x1 = cases.Pick(kW), y1 = cases.Pick(kH);
        int x2 = x1 + cases.Pick(kW - x1 + 1), y2 = y1 + cases.Pick(kH - y1 + 1);
        uint32_t z = cases.Word() & kDepthMax;
        ClearDepth(eager.depth.data(), nullptr, kW, x1, y1, x2, y2, z);
        ClearDepth(kept.depth.data(), rows.data(), kW, x1, y1, x2, y2, z);
      }
      if (cases.Pick(3) == 0) {
        DrawLine(se, v[0], v[1]);
        DrawLine(sk, v[0], v[1]);
      } else {
        DrawTriangle(se, v[0], v[1], v[2]);
        DrawTriangle(sk, v[0], v[1], v[2]);
      }
    }
    ASSERT_EQ(kept.color, eager.color) << "iteration " << iter;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        uint32_t d = rows[y].pending ? rows[y].value : kept.depth[y * kW + x];
        ASSERT_EQ(d, eager.depth[y * kW + x]) << "iteration " << iter << " at " << x << "," << y;
      }
    }
  }
}

// Runs `body` once with each set of span loops this build has and this processor runs (the
// AVX2 ones, then the build's own), and goes back to the one drawing before.
template <typename Body>
void ForEachSpanSet(Body&& body) {
  const std::string before = RasterSimdName();
  int ran = 0;
  for (const char* name : {"avx2", "sse2", "neon", "plain"}) {
    if (!UseRasterSpans(name)) continue;
    SCOPED_TRACE(name);
    body();
    ++ran;
  }
  UseRasterSpans(before);
  EXPECT_GT(ran, 0);
  EXPECT_EQ(RasterSimdName(), before);
}

// The specialised span loops against the plain per-pixel path, on random triangles and states.
TEST(RasterizerTest, FastPathMatchesReferenceOnRandomPrimitives) {
  ForEachSpanSet([] {
    RandomCases cases(12345);
    for (int iter = 0; iter < 1500; ++iter) {
      Target a, b;
      RasterState sa = cases.State(a);
      b.color = a.color, b.depth = a.depth;
      bool perspective = cases.Pick(2) == 0;
      RasterVertex v[3];
      for (RasterVertex& x : v) x = cases.Vertex(perspective);
      if (cases.Pick(2) == 0) cases.Spriteish(sa, v, 3);
      RasterState sb = On(sa, b);
      DrawTriangle(sa, v[0], v[1], v[2]);
      DrawTriangleReference(sb, v[0], v[1], v[2]);
      ASSERT_EQ(a.color, b.color) << "iteration " << iter;
      ASSERT_EQ(a.depth, b.depth) << "iteration " << iter;
    }
  });
}

// Sprites as the 2D drawing makes them, wide enough for whole groups of eight: upright
// rectangles at one texel per pixel along texel rows of 64 (keyed, opaque and translucent
// texels, runs that wrap round the row end), or untextured, with one colour and specular, in
// each blend the library uses, against the reference.
TEST(RasterizerTest, SpriteSpansMatchReference) {
  constexpr int kTexW = 64, kTexH = 4;
  ForEachSpanSet([] {
    RandomCases cases(4242);
    std::vector<uint32_t> texels(kTexW * kTexH);
    for (uint32_t& t : texels) {
      int kind = cases.Pick(3);
      t = kind == 0 ? 0u : (cases.Word() | (kind == 1 ? 0xFF000000u : 0u));
    }
    for (int iter = 0; iter < 600; ++iter) {
      Target a, b;
      RasterState sa = cases.LibraryState(a);
      sa.fog = false;
      sa.blend = cases.Pick(6) != 0;
      sa.specular = cases.Pick(2) == 0;
      if (cases.Pick(4) != 0) sa.texture = {texels.data(), kTexW, kTexH};
      b.color = a.color, b.depth = a.depth;
      float x0 = static_cast<float>(cases.Pick(kW) - 4), y0 = static_cast<float>(cases.Pick(kH));
      float w = static_cast<float>(1 + cases.Pick(kW)), h = static_cast<float>(1 + cases.Pick(6));
      float u0 = static_cast<float>(cases.Pick(kTexW));
      RasterVertex p = cases.Vertex(false);
      if (cases.Pick(2) == 0) p.r = p.g = p.b = p.a = 255.0f;
      if (cases.Pick(2) == 0) p.sr = p.sg = p.sb = 0.0f;
      RasterVertex q[4];
      const float xs[4] = {x0, x0 + w, x0, x0 + w}, ys[4] = {y0, y0, y0 + h, y0 + h};
      for (int i = 0; i < 4; ++i) {
        q[i] = p;
        q[i].x = xs[i], q[i].y = ys[i];
        q[i].u = (u0 + xs[i] - x0) / kTexW, q[i].v = (ys[i] - y0 + 0.5f) / kTexH;
      }
      RasterState sb = On(sa, b);
      DrawTrianglePair(sa, q[0], q[1], q[2], q[1], q[3], q[2]);
      DrawTriangleReference(sb, q[0], q[1], q[2]);
      DrawTriangleReference(sb, q[1], q[3], q[2]);
      ASSERT_EQ(a.color, b.color) << "iteration " << iter;
    }
  });
}

// Quads as the two triangles of a strip, (p0, p1, p2) then (p1, p3, p2): upright rectangles cut
// either way, turned ones, ones whose second triangle folds over the first, drawn whole or in
// bands of rows, against the reference drawing the two triangles.
void TrianglePairsAgainstReference() {
  RandomCases cases(777);
  for (int iter = 0; iter < 2000; ++iter) {
    Target a, b;
    RasterState sa = cases.State(a);
    b.color = a.color, b.depth = a.depth;
    const bool perspective = cases.Pick(4) == 0;
    // Corners of a rectangle on the sub-pixel grid, or turned about its centre.
    float x0 = std::round(cases.Uni(-6, 30) * 16) / 16,
          y0 = std::round(cases.Uni(-6, 30) * 16) / 16;
    float w = std::round(cases.Uni(0, 24) * 16) / 16, h = std::round(cases.Uni(0, 24) * 16) / 16;
    float corner[4][2] = {{x0, y0}, {x0 + w, y0}, {x0, y0 + h}, {x0 + w, y0 + h}};
    int shape = cases.Pick(4);
    if (shape == 1) {
      float angle = cases.Uni(0, 6.3f), cx = x0 + w / 2, cy = y0 + h / 2;
      for (auto& c : corner) {
        float dx = c[0] - cx, dy = c[1] - cy;
        c[0] = cx + dx * std::cos(angle) - dy * std::sin(angle);
        c[1] = cy + dx * std::sin(angle) + dy * std::cos(angle);
      }
    }
    // Strip orders: TL TR BL BR and TR BR TL BL cut on a diagonal; TL BL TR BR mirrors it;
    // TL TR BR BL puts a side between the two triangles, so they overlap.
    static const int kOrders[4][4] = {{0, 1, 2, 3}, {1, 3, 0, 2}, {0, 2, 1, 3}, {0, 1, 3, 2}};
    const int* order = kOrders[shape == 3 ? 3 : cases.Pick(3)];
    // Attributes on one plane over the quad (so the halves may be fused), or not.
    RasterVertex base = cases.Vertex(perspective);
    RasterVertex dx = cases.Vertex(false), dy = cases.Vertex(false);
    bool planar = cases.Pick(4) != 0;
    RasterVertex p[4];
    for (int i = 0; i < 4; ++i) {
      const float* c = corner[order[i]];
      float fx = c[0] / 32, fy = c[1] / 32;
      RasterVertex& v = p[i];
      v = planar ? base : cases.Vertex(perspective);
      auto mix = [&](float& f, float gx, float gy) { f = f + gx * fx - gy * fy; };
      if (planar) {
        mix(v.r, dx.r, dy.r), mix(v.g, dx.g, dy.g), mix(v.b, dx.b, dy.b), mix(v.a, dx.a, dy.a);
        mix(v.u, dx.u, dy.u), mix(v.v, dx.v, dy.v), mix(v.z, dx.z * 0.2f, dy.z * 0.2f);
      }
      v.x = c[0], v.y = c[1];
    }
    if (cases.Pick(4) != 0) cases.Spriteish(sa, p, 4);
    RasterState sb = On(sa, b);
    if (cases.Pick(3) == 0) {
      // In two bands split at a random row.
      int split = cases.Pick(kH);
      RasterState top = sa, bottom = sa;
      top.bandY1 = split;
      bottom.bandY0 = split;
      DrawTrianglePair(top, p[0], p[1], p[2], p[1], p[3], p[2]);
      DrawTrianglePair(bottom, p[0], p[1], p[2], p[1], p[3], p[2]);
    } else {
      DrawTrianglePair(sa, p[0], p[1], p[2], p[1], p[3], p[2]);
    }
    DrawTriangleReference(sb, p[0], p[1], p[2]);
    DrawTriangleReference(sb, p[1], p[3], p[2]);
    ASSERT_EQ(a.color, b.color) << "iteration " << iter;
    ASSERT_EQ(a.depth, b.depth) << "iteration " << iter;
  }
}

TEST(RasterizerTest, TrianglePairsMatchTwoReferenceTriangles) {
  ForEachSpanSet([] { TrianglePairsAgainstReference(); });
}

// Colours and specular far outside 0..255 at the vertices (lighting sums can pass the top, a
// clipped vertex can go below zero) on perspective triangles: each channel is held to the byte
// range exactly as the reference holds it, whatever the span set.
TEST(RasterizerTest, PerspectiveChannelsOutsideTheByteRangeMatchReference) {
  ForEachSpanSet([] {
    RandomCases cases(4711);
    static const float kValues[] = {-1.0e12f, -300.0f, -0.75f, 0.0f,   0.25f,  128.0f,
                                    254.9f,   255.0f,  255.5f, 300.0f, 1.0e12f};
    auto pick = [&] { return kValues[cases.Pick(static_cast<int>(std::size(kValues)))]; };
    for (int iter = 0; iter < 400; ++iter) {
      Target a, b;
      RasterState sa = cases.State(a);
      b.color = a.color, b.depth = a.depth;
      RasterVertex v[3];
      for (RasterVertex& x : v) {
        x = cases.Vertex(true);
        x.r = pick(), x.g = pick(), x.b = pick(), x.a = pick();
        x.sr = pick(), x.sg = pick(), x.sb = pick();
      }
      RasterState sb = On(sa, b);
      DrawTriangle(sa, v[0], v[1], v[2]);
      DrawTriangleReference(sb, v[0], v[1], v[2]);
      ASSERT_EQ(a.color, b.color) << "iteration " << iter;
      ASSERT_EQ(a.depth, b.depth) << "iteration " << iter;
    }
  });
}

// The values a pixel centre takes with perspective correction: the attributes over the
// triangle's snapped corners, weighted by rhw.
struct PerspectiveTruth {
  double x[3], y[3], q[3];
  explicit PerspectiveTruth(const RasterVertex* v) {
    for (int i = 0; i < 3; ++i) {
      x[i] = std::round(v[i].x * 16.0) / 16.0;
      y[i] = std::round(v[i].y * 16.0) / 16.0;
      q[i] = v[i].rhw;
    }
  }
  // Of a[0..2] at pixel (px, py).
  double At(double px, double py, const double* a) const {
    double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    double l1 = ((px - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (py - y[0])) / area;
    double l2 = ((x[1] - x[0]) * (py - y[0]) - (px - x[0]) * (y[1] - y[0])) / area;
    double l[3] = {1.0 - l1 - l2, l1, l2};
    double num = 0, den = 0;
    for (int i = 0; i < 3; ++i) num += l[i] * q[i] * a[i], den += l[i] * q[i];
    return num / den;
  }
};

// Perspective triangles, small and large, their rhw spread from a ten-thousandth to a tenth:
// every colour is within one level of its perspective-correct value and every texel within one
// step of its own (the set-up's rounding, not a plane in place of the projection).
TEST(RasterizerTest, PerspectiveStaysWithinAStepOfTheCorrectValues) {
  std::mt19937 rng(2024);
  auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng); };
  // Texel (i, j) reads red i, green j, so a pixel tells which texel it took.
  constexpr int kTexW = 16, kTexH = 8;
  std::vector<uint32_t> tex(kTexW * kTexH);
  for (int j = 0; j < kTexH; ++j) {
    for (int i = 0; i < kTexW; ++i) tex[j * kTexW + i] = 0xFF000000u | i << 16 | j << 8;
  }
  auto wrapped = [](int d, int size) { return ((d % size) + size) % size; };
  for (int iter = 0; iter < 600; ++iter) {
    const bool textured = iter % 2 == 1;
    Target t;
    std::fill(t.color.begin(), t.color.end(), 0u);
    RasterState s = t.State();
    if (textured) s.texture = {tex.data(), kTexW, kTexH};
    const double size = iter % 3 == 0 ? 32 : 10;
    const double spread = std::pow(10.0, uni(-4, -1));
    const double base = uni(0.05, 2.0);
    RasterVertex v[3];
    for (RasterVertex& x : v) {
      uint32_t colour = textured ? 0xFFFFFFFFu : 0xFF000000u | static_cast<uint32_t>(rng());
      x = V(static_cast<float>(uni(0, size)), static_cast<float>(uni(0, size)), colour,
            static_cast<float>(uni(-1, 2)), static_cast<float>(uni(-1, 2)), 0.5f,
            static_cast<float>(base * (1.0 + uni(0, spread))));
    }
    DrawTriangle(s, v[0], v[1], v[2]);
    PerspectiveTruth truth(v);
    double r[3], g[3], b[3], u[3], w[3];
    for (int i = 0; i < 3; ++i) {
      r[i] = v[i].r, g[i] = v[i].g, b[i] = v[i].b;
      u[i] = v[i].u * kTexW, w[i] = v[i].v * kTexH;
    }
    for (int py = 0; py < kH; ++py) {
      for (int px = 0; px < kW; ++px) {
        const uint32_t c = t.At(px, py);
        if (c == 0) continue;  // not covered
        SCOPED_TRACE(testing::Message() << "iteration " << iter << " at " << px << "," << py);
        if (textured) {
          int du = wrapped(
              static_cast<int>((c >> 16) & 255) - static_cast<int>(std::floor(truth.At(px, py, u))),
              kTexW);
          int dv = wrapped(
              static_cast<int>((c >> 8) & 255) - static_cast<int>(std::floor(truth.At(px, py, w))),
              kTexH);
          ASSERT_TRUE(du == 0 || du == 1 || du == kTexW - 1) << du;
          ASSERT_TRUE(dv == 0 || dv == 1 || dv == kTexH - 1) << dv;
        } else {
          const double want[3] = {truth.At(px, py, r), truth.At(px, py, g), truth.At(px, py, b)};
          const uint32_t got[3] = {(c >> 16) & 255, (c >> 8) & 255, c & 255};
          for (int k = 0; k < 3; ++k) {
            ASSERT_NEAR(static_cast<double>(got[k]), std::floor(std::clamp(want[k], 0.0, 255.0)),
                        1.0)
                << "channel " << k;
          }
        }
      }
    }
  }
}

// A floor going into the distance reads the texels of its projection, far from where a plane
// in screen space would put them.
TEST(RasterizerTest, DeepTrianglesReadTheProjectedTexels) {
  constexpr int kTexW = 32;
  std::vector<uint32_t> tex(kTexW);
  for (int i = 0; i < kTexW; ++i) tex[i] = 0xFF000000u | static_cast<uint32_t>(i) << 16;
  Target t;
  RasterState s = t.State();
  s.texture = {tex.data(), kTexW, 1};
  // u 0..1 across 32 pixels, the right end ten times as far as the left.
  RasterVertex v[3] = {V(0, 0, 0xFFFFFFFFu, 0, 0, 0.5f, 1.0f),
                       V(32, 0, 0xFFFFFFFFu, 1, 0, 0.5f, 0.1f),
                       V(0, 32, 0xFFFFFFFFu, 0, 1, 0.5f, 1.0f)};
  DrawTriangle(s, v[0], v[1], v[2]);
  PerspectiveTruth truth(v);
  const double u[3] = {0, kTexW, 0};
  const double correct = std::floor(truth.At(16, 0, u));
  EXPECT_LT(correct, 8);  // the plain plane would read texel 16
  EXPECT_EQ((t.At(16, 0) >> 16) & 255, static_cast<uint32_t>(correct));
}

}  // namespace
}  // namespace d3d8
