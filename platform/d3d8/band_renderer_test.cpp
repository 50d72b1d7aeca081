// The device drawing its frames on several threads against the same frames drawn on one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/d3d8/d3d8.h"
#include "platform/d3dx/d3dx8.h"
#include "tests/support/headless_fixture.h"

namespace {

// Draws seeded pseudo-random frames through the Direct3D 8 device with one render thread and again
// with several, and requires the presented pixels to be identical. The fixture makes a device, two
// vertex buffers and three textures; helpers choose states, fill a buffer and draw, and the result
// is read from the headless platform after Present. The random values come from generators seeded
// inside the frame code, so a repeated seed repeats the same calls and the thread count is what
// differs. Device states and texels carry over between frames of one test, so a frame must set or
// refill what it depends on.
struct Tlv {  // pretransformed, lit, one texture
  float x, y, z, rhw;
  D3DCOLOR diffuse, specular;
  float u, v;
};
// Tlv's members must lie in the order the vertex format implies: position with rhw, diffuse,
// specular, then one texture pair. The code works out to 0x1C4 and the vertex to 32 bytes, the
// stride DrawTlv passes.
constexpr DWORD kTlvFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

struct Lv {  // model space with a normal
  float x, y, z, nx, ny, nz;
  D3DCOLOR diffuse;
  float u, v;
};
// Works out to 0x152 with a 36-byte vertex. There is no rhw here, so these vertices go through the
// world, view and projection matrices and the lighting that DrawModel sets.
constexpr DWORD kLvFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Holds one 320x200 windowed device with a D16 depth buffer. GoogleTest builds a new fixture for
// each test, so states and textures do not leak from one test to the next.
class BandRendererTest : public testsupport::HeadlessTest {
 protected:
  // The ASSERT macros leave SetUp at the first failure, so later pointers can still be null when
  // TearDown runs.
  void SetUp() override {
    HeadlessTest::SetUp();
    d3d8::ResetAdapter();
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 320, pp.BackBufferHeight = 200, pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE, pp.AutoDepthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), D3D_OK);
    // Room for 512 vertices of 32 bytes, 16384 bytes; each DrawTlv call overwrites it from the
    // start.
    ASSERT_EQ(
        device->CreateVertexBuffer(kMaxVertices * sizeof(Tlv), 0, kTlvFvf, D3DPOOL_MANAGED, &tlv),
        D3D_OK);
    ASSERT_EQ(
        device->CreateVertexBuffer(kMaxVertices * sizeof(Lv), 0, kLvFvf, D3DPOOL_MANAGED, &lv),
        D3D_OK);
    // A power-of-two texture, one that is not, and one with colour-keyed (clear) texels.
    const int sizes[3][2] = {{64, 32}, {24, 10}, {32, 32}};
    std::mt19937 rng(7);
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(device->CreateTexture(sizes[i][0], sizes[i][1], 1, 0, D3DFMT_A8R8G8B8,
                                      D3DPOOL_MANAGED, &textures[i]),
                D3D_OK);
      Fill(textures[i], rng, i == 2);
    }
  }
  void TearDown() override {
    // Resources go before the device that made them, and the adapter is reset last so that a
    // thread count set by a test is not left behind.
    for (IDirect3DTexture8* t : textures) {
      if (t) t->Release();
    }
    if (tlv) tlv->Release();
    if (lv) lv->Release();
    if (device) device->Release();
    d3d->Release();
    d3d8::ResetAdapter();
    HeadlessTest::TearDown();
  }

  // Writes the texels as one run of Width * Height words, which holds because LockRect's pitch is
  // width * 4 with no padding between rows.
  static void Fill(IDirect3DTexture8* t, std::mt19937& rng, bool keyed) {
    D3DLOCKED_RECT r;
    ASSERT_EQ(t->LockRect(0, &r, nullptr, 0), D3D_OK);
    uint32_t* p = static_cast<uint32_t*>(r.pBits);
    for (UINT i = 0; i < t->Width() * t->Height(); ++i) {
      uint32_t c = static_cast<uint32_t>(rng());
      // Keyed texels come in runs of five: 0 to 4 are clear, 5 to 14 opaque, 15 to 19 clear again.
      // The generator is stepped for clear texels too.
      p[i] = keyed ? ((i / 5) % 3 == 0 ? 0u : c | 0xFF000000u) : c;
    }
    t->UnlockRect(0);
  }

  // Copies v over the start of the shared buffer, then draws count primitives, not vertices. v
  // must hold no more than kMaxVertices entries, as the copy has no check. Reusing the buffer at
  // once is part of the test: primitives kept for the bands carry their own vertices, so
  // overwriting it must not change them.
  void DrawTlv(D3DPRIMITIVETYPE type, const std::vector<Tlv>& v, UINT count) {
    BYTE* p = nullptr;
    ASSERT_EQ(tlv->Lock(0, 0, &p, 0), D3D_OK);
    std::memcpy(p, v.data(), v.size() * sizeof(Tlv));
    tlv->Unlock();
    device->SetStreamSource(0, tlv, sizeof(Tlv));
    device->SetVertexShader(kTlvFvf);
    device->DrawPrimitive(type, 0, count);
  }

  // Random render states: every blend the library uses and some it does not, depth, fog,
  // alpha test, specular, flat shading, texture addressing and stage operations.
  void RandomStates(std::mt19937& rng) {
    // Gives 0 to n - 1. Each call steps the generator, so adding or reordering calls changes the
    // states that a seed stands for.
    auto pick = [&](int n) { return static_cast<DWORD>(rng() % static_cast<unsigned>(n)); };
    static const DWORD kBlends[][3] = {
        {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD},
        {D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD},
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
        {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD},
        {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT},
        {D3DBLEND_DESTCOLOR, D3DBLEND_INVSRCCOLOR, D3DBLENDOP_MAX},
    };
    // The range must match the number of rows in kBlends.
    const DWORD* b = kBlends[pick(6)];
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, pick(4) != 0);
    device->SetRenderState(D3DRS_SRCBLEND, b[0]);
    device->SetRenderState(D3DRS_DESTBLEND, b[1]);
    device->SetRenderState(D3DRS_BLENDOP, b[2]);
    device->SetRenderState(D3DRS_ZENABLE, pick(2));
    device->SetRenderState(D3DRS_ZWRITEENABLE, pick(3) != 0);
    // The comparison functions are numbered 1 to 8, from D3DCMP_NEVER to D3DCMP_ALWAYS, hence the
    // 1 added to a pick of 0 to 7.
    device->SetRenderState(D3DRS_ZFUNC, 1 + pick(8));
    device->SetRenderState(D3DRS_FOGENABLE, pick(4) == 0);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGCOLOR, static_cast<DWORD>(rng()));
    float fogStart = 0.1f, fogEnd = 0.9f;
    DWORD bits;
    // Render states are DWORDs, so a float is passed as its bit pattern; a plain conversion would
    // turn 0.1 into 0.
    std::memcpy(&bits, &fogStart, 4);
    device->SetRenderState(D3DRS_FOGSTART, bits);
    std::memcpy(&bits, &fogEnd, 4);
    device->SetRenderState(D3DRS_FOGEND, bits);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, pick(6) == 0);
    device->SetRenderState(D3DRS_ALPHAFUNC, 1 + pick(8));
    device->SetRenderState(D3DRS_ALPHAREF, pick(256));
    device->SetRenderState(D3DRS_SPECULARENABLE, pick(2));
    device->SetRenderState(D3DRS_SHADEMODE, pick(5) == 0 ? D3DSHADE_FLAT : D3DSHADE_GOURAUD);
    // The random triangles wind either way, and with culling on some of them would vanish.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU,
                                 pick(5) == 0 ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP);
    device->SetTextureStageState(0, D3DTSS_COLOROP, pick(6) == 0 ? D3DTOP_ADD : D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // A pick of 3 binds no texture, so about one batch in four is drawn untextured.
    int texture = static_cast<int>(pick(4));
    device->SetTexture(0, texture < 3 ? textures[texture] : nullptr);
  }

  // One frame: clears, sprites and shapes of every kind across the band edges, a lit model in
  // perspective, lines and points, and a texture changed half-way.
  void DrawFrame(uint32_t seed) {
    // The whole frame follows from this seed: two calls with the same seed issue the same draws.
    std::mt19937 rng(seed);
    auto uni = [&](float lo, float hi) {
      return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    auto color = [&] { return static_cast<D3DCOLOR>(rng()); };
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102040u, 1.0f, 0);
    for (int batch = 0; batch < 40; ++batch) {
      RandomStates(rng);
      std::vector<Tlv> v;
      // Kinds 0 and 1 are sprites, 2 triangles, 3 lines and points, 4 partial clears.
      int kind = static_cast<int>(rng() % 5);
      if (kind <= 1) {
        // Upright sprites as strips, as the graphics library draws them: one texel per pixel
        // or scaled, rhw 1 (affine).
        for (int q = 0; q < 6; ++q) {
          // Positions start at -20 and sizes reach almost 70, so sprites also hang over the edges
          // of the 320x200 target and have to be clipped.
          float x = std::floor(uni(-20, 300)), y = std::floor(uni(-20, 190));
          float w = std::floor(uni(2, 70)), h = std::floor(uni(2, 70));
          // With 1/64 across and 1/32 down, the 64x32 texture is drawn at one texel per pixel: a
          // sprite 32 wide ends at u = 0.5.
          float scale = kind == 0 ? 1.0f / 64 : uni(0.002f, 0.05f);
          D3DCOLOR d = rng() % 3 == 0 ? 0xFFFFFFFFu : color();
          D3DCOLOR s = rng() % 2 ? 0xFF000000u : color();
          float z = uni(0, 1);
          Tlv a{x, y, z, 1, d, s, 0, 0}, b{x + w, y, z, 1, d, s, w * scale, 0};
          Tlv c{x, y + h, z, 1, d, s, 0, h / 32}, e{x + w, y + h, z, 1, d, s, w * scale, h / 32};
          DrawTlv(D3DPT_TRIANGLESTRIP, {a, b, c, e}, 2);
        }
      } else if (kind == 2) {
        // Free triangles with varying colours, depth and rhw (perspective).
        for (int i = 0; i < 24; ++i) {
          // A braced list is evaluated left to right, so the random values reach the members in a
          // fixed order. 24 vertices make the 8 triangles drawn below.
          v.push_back({uni(-40, 360), uni(-40, 240), uni(0, 1), uni(0.2f, 2.0f), color(), color(),
                       uni(-2, 3), uni(-2, 3)});
        }
        DrawTlv(D3DPT_TRIANGLELIST, v, 8);
      } else if (kind == 3) {
        for (int i = 0; i < 12; ++i) {
          v.push_back({uni(-10, 330), uni(-10, 210), uni(0, 1), 1, color(), color(), 0, 0});
        }
        static const D3DPRIMITIVETYPE kTypes[3] = {D3DPT_LINESTRIP, D3DPT_LINELIST,
                                                   D3DPT_POINTLIST};
        // Primitives that 12 vertices give: 11 joined lines, 6 separate lines or 12 points. The
        // entries pair with kTypes by index.
        static const UINT kCounts[3] = {11, 6, 12};
        int type = static_cast<int>(rng() % 3);
        DrawTlv(kTypes[type], v, kCounts[type]);
      } else {
        D3DRECT r[2];
        for (D3DRECT& x : r) {
          x.x1 = static_cast<LONG>(uni(-20, 300)), x.y1 = static_cast<LONG>(uni(-20, 190));
          // The sizes are 0 to 79, so a rectangle can be empty, and it can reach past the target
          // on any side.
          x.x2 = x.x1 + static_cast<LONG>(uni(0, 80)), x.y2 = x.y1 + static_cast<LONG>(uni(0, 80));
        }
        device->Clear(2, r, rng() % 2 ? D3DCLEAR_TARGET : D3DCLEAR_ZBUFFER, color(), uni(0, 1), 0);
      }
      if (batch == 20) {
        // A separate generator leaves rng where it was, so the later batches do not depend on the
        // size of the texture.
        std::mt19937 texRng(seed);
        Fill(textures[0], texRng, false);  // the primitives kept so far read the old texels
      }
    }
    DrawModel(rng);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }

  // A lit, textured band of quads in perspective that passes the near plane.
  void DrawModel(std::mt19937& rng) {
    std::vector<Lv> v;
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < 8; ++j) {
        float x = -4.0f + i, z = -1.0f + j;
        // Corners shared by neighbouring quads get the same position, since steps of 1 are exact
        // in float: x = -4 with dx = 1 and x = -3 with dx = 0 both give -3. The height is a sine
        // wave, while the normal stays straight up.
        auto at = [&](float dx, float dz) {
          float px = x + dx, pz = z + dz;
          return Lv{px, std::sin(px + pz), pz, 0, 1, 0, 0xFFFFFFFFu, px / 3, pz / 3};
        };
        // Two triangles per quad; 64 quads give 384 vertices, within the 512 the buffer holds.
        v.insert(v.end(), {at(0, 0), at(1, 0), at(0, 1), at(0, 1), at(1, 0), at(1, 1)});
      }
    }
    BYTE* p = nullptr;
    ASSERT_EQ(lv->Lock(0, 0, &p, 0), D3D_OK);
    std::memcpy(p, v.data(), v.size() * sizeof(Lv));
    lv->Unlock();
    D3DMATRIX world, view, projection;
    D3DXMatrixRotationYawPitchRoll(&world, static_cast<float>(rng() % 7), 0.3f, 0.0f);
    D3DXVECTOR3 eye{0, 3, -4}, at{0, 0, 2}, up{0, 1, 0};
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 1.6f, 0.5f, 40.0f);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = {0.3f, -1.0f, 0.5f};
    light.Diffuse = {0.8f, 0.7f, 0.6f, 1.0f};
    light.Specular = {0.4f, 0.4f, 0.4f, 1.0f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DMATERIAL8 m{};
    m.Diffuse = m.Ambient = {1, 1, 1, 1};
    m.Specular = {1, 1, 1, 1};
    m.Power = 8;
    device->SetMaterial(&m);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    // The last random batch may have left a depth or alpha test that rejects everything, so these
    // are set again. Fog and shade mode are not, and vary with the seed.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetTexture(0, textures[0]);
    device->SetStreamSource(0, lv, sizeof(Lv));
    device->SetVertexShader(kLvFvf);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(v.size() / 3));
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
  }

  // Returns a copy of the presented frame, so drawing the next one cannot alter a result kept for
  // comparison.
  std::vector<uint32_t> Frame(uint32_t seed, int threads) {
    // Set after the device was created, so one device goes through different thread counts between
    // frames.
    d3d8::Adapter().renderThreads = threads;
    std::mt19937 texRng(99);
    // DrawFrame rewrites this texture half-way. Without refilling it here, a second run would
    // start from the first run's later texels and differ for that reason alone.
    Fill(textures[0], texRng, false);
    DrawFrame(seed);
    return headless->LastFrame();
  }

  // Limit for one DrawTlv call. DrawModel uses 384 vertices and the long frame's point draws the
  // full 512.
  static constexpr UINT kMaxVertices = 512;
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* device = nullptr;
  IDirect3DVertexBuffer8* tlv = nullptr;
  IDirect3DVertexBuffer8* lv = nullptr;
  IDirect3DTexture8* textures[3] = {};
};

TEST_F(BandRendererTest, FramesOnSeveralThreadsMatchOneThreadBitForBit) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::vector<uint32_t> one = Frame(seed, 1);
    // Guards against a comparison that passes because both frames are empty.
    ASSERT_EQ(one.size(), 320u * 200u);
    // The count includes the recording thread, so 2 means one helper and 7 means six.
    for (int threads : {2, 3, 4, 7}) {
      std::vector<uint32_t> many = Frame(seed, threads);
      ASSERT_EQ(many, one) << "seed " << seed << ", " << threads << " threads";
    }
  }
}

// Draws that take turns between a few states (the record keeps each state once and refers back
// to it), and a frame of more primitives than the record holds (drawn part-way and begun again).
TEST_F(BandRendererTest, StatesTakenAgainAndLongFramesMatchOneThread) {
  auto frame = [&](int threads, bool longFrame) {
    d3d8::Adapter().renderThreads = threads;
    std::mt19937 rng(5);
    auto uni = [&](float lo, float hi) {
      return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    // Equal numbers give equal states through the seed below. There are ten different ones, more
    // than the eight the renderer remembers as recent, and nine others come between the last two
    // uses of 1, so both a remembered and a forgotten state are taken again.
    static const int kTurns[] = {0, 1, 0, 2, 1, 0, 2, 2, 3, 0, 4, 5, 6, 7, 8, 9, 0, 1};
    for (int i = 0; i < 90; ++i) {
      std::mt19937 stateRng(100 + kTurns[i % std::size(kTurns)]);
      RandomStates(stateRng);
      float x = std::floor(uni(-10, 280)), y = std::floor(uni(-10, 170));
      float w = std::floor(uni(8, 60)), h = std::floor(uni(8, 60));
      // Setting this bit keeps the diffuse alpha at 0x40 or more: 0x00123456 becomes 0x40123456.
      D3DCOLOR d = static_cast<D3DCOLOR>(rng()) | 0x40000000u;
      Tlv a{x, y, 0.5f, 1, d, 0xFF101010u, 0, 0}, b{x + w, y, 0.5f, 1, d, 0xFF101010u, 1, 0};
      Tlv c{x, y + h, 0.5f, 1, d, 0xFF101010u, 0, 1},
          e{x + w, y + h, 0.5f, 1, d, 0xFF101010u, 1, 1};
      DrawTlv(D3DPT_TRIANGLESTRIP, {a, b, c, e}, 2);
    }
    if (longFrame) {
      std::vector<Tlv> points(kMaxVertices);
      // 140 draws of 512 points are 71680 primitives, more than the 65536 commands the record can
      // hold. It fills after nearly 128 draws, so the frame goes on with a new record.
      for (int draw = 0; draw < 140; ++draw) {
        // Two states in turn across the point where the record is drawn and begun again.
        std::mt19937 stateRng(100 + draw % 2);
        RandomStates(stateRng);
        for (Tlv& p : points) {
          p = {uni(0, 320), uni(0, 200), uni(0, 1), 1, static_cast<D3DCOLOR>(rng()), 0, 0, 0};
        }
        DrawTlv(D3DPT_POINTLIST, points, kMaxVertices);
      }
    }
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    return headless->LastFrame();
  };
  for (bool longFrame : {false, true}) {
    std::vector<uint32_t> one = frame(1, longFrame);
    for (int threads : {2, 4}) {
      EXPECT_EQ(frame(threads, longFrame), one) << threads << " threads, long " << longFrame;
    }
  }
}

TEST_F(BandRendererTest, KeptPrimitivesAreDrawnBeforeTheyAreRead) {
  // With several threads the primitives are kept rather than drawn at once, which is the case this
  // test needs.
  d3d8::Adapter().renderThreads = 4;
  std::vector<Tlv> v = {{0, 0, 0, 1, 0xFF00FF00u, 0, 0, 0},
                        {320, 0, 0, 1, 0xFF00FF00u, 0, 0, 0},
                        {0, 200, 0, 1, 0xFF00FF00u, 0, 0, 0}};
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  // Both triangles lie at depth 0; with the depth test off, the second does not depend on what the
  // first left there.
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetTexture(0, nullptr);
  device->BeginScene();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  DrawTlv(D3DPT_TRIANGLELIST, v, 1);
  // Read back mid-scene: what was drawn so far is there.
  EXPECT_EQ(device->BackBufferPixels()[10 * 320 + 10], 0xFF00FF00u);
  // The triangle's long edge runs from (320, 0) to (0, 200), so the far corner keeps the clear
  // colour while pixel (10, 10) is covered.
  EXPECT_EQ(device->BackBufferPixels()[199 * 320 + 319], 0xFF000000u);

  // A texture released while primitives that read it are kept: they are drawn first.
  IDirect3DTexture8* t = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
  D3DLOCKED_RECT r;
  ASSERT_EQ(t->LockRect(0, &r, nullptr, 0), D3D_OK);
  for (int i = 0; i < 16; ++i) static_cast<uint32_t*>(r.pBits)[i] = 0xFFFF0000u;
  t->UnlockRect(0);
  device->SetTexture(0, t);
  // White diffuse lets the red texels through unchanged. Moved down by 100, the triangle covers
  // pixel (10, 150) but leaves (10, 10) green.
  for (Tlv& x : v) x.diffuse = 0xFFFFFFFFu, x.y += 100;
  DrawTlv(D3DPT_TRIANGLELIST, v, 1);
  // Released while still bound and before the scene ends, so primitives still waiting would
  // otherwise read freed texels.
  t->Release();
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
  const std::vector<uint32_t>& frame = headless->LastFrame();
  // The presented copy has its top byte cleared, so red is 0x00FF0000 here, while the back buffer
  // read above still had 0xFF on top.
  EXPECT_EQ(frame[150 * 320 + 10], 0x00FF0000u);
  EXPECT_EQ(frame[10 * 320 + 10], 0x0000FF00u);
}

}  // namespace
