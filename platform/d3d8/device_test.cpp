/*
 * Exercises the device end to end, then checks the D3DX matrix and vector helpers on their own.
 * Device tests share a fixture that opens a 64x48 windowed device with a depth buffer before each
 * test and releases it afterwards; the math tests need no device. Lighting and projection tests
 * push one vertex through ProcessVertices and compare what lands in the destination buffer with
 * values worked out by hand. Drawing and clearing tests read the back buffer directly, while
 * presentation tests look at what the headless host received.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/d3d8/d3d8.h"
#include "platform/d3dx/d3dx8.h"
#include "tests/support/headless_fixture.h"

namespace {

// Copied byte for byte into the source buffer, so the field order must match the vertex format:
// position at 0, normal at 12, diffuse at 24, 28 bytes in all.
struct XyzNormal {
  float x, y, z, nx, ny, nz;
  D3DCOLOR diffuse;
};
// Mirrors the destination format: four position floats, then diffuse at 16 and specular at 20.
// ProcessVertices writes the colours at exactly these offsets.
struct Srn {
  float x, y, z, rhw;
  D3DCOLOR diffuse, specular;
};

class DeviceTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    d3d8::ResetAdapter();
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64, pp.BackBufferHeight = 48, pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE, pp.AutoDepthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), D3D_OK);
    // Kept because Reset takes the presentation parameters again.
    params = pp;
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after an ASSERT fails in SetUp, so the device can still be
    // null here if CreateDevice failed.
    if (device) device->Release();
    d3d->Release();
    HeadlessTest::TearDown();
  }

  // Lights one vertex at (0, 0, 5) facing the eye at the origin; returns diffuse and specular.
  Srn LightOne(const D3DLIGHT8& light, D3DCOLOR vertexDiffuse, float nx, float ny, float nz) {
    IDirect3DVertexBuffer8* src = nullptr;
    IDirect3DVertexBuffer8* dst = nullptr;
    const DWORD srcFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;
    const DWORD dstFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR;
    EXPECT_EQ(device->CreateVertexBuffer(sizeof(XyzNormal), 0, srcFvf, D3DPOOL_DEFAULT, &src),
              D3D_OK);
    EXPECT_EQ(device->CreateVertexBuffer(sizeof(Srn), 0, dstFvf, D3DPOOL_DEFAULT, &dst), D3D_OK);
    BYTE* p = nullptr;
    src->Lock(0, 0, &p, 0);
    XyzNormal v{0, 0, 5, nx, ny, nz, vertexDiffuse};
    std::memcpy(p, &v, sizeof(v));
    src->Unlock();
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetStreamSource(0, src, sizeof(XyzNormal));
    device->SetVertexShader(srcFvf);
    // With flags 0 the colours are written even when lighting is off, which the viewport test
    // relies on.
    EXPECT_EQ(device->ProcessVertices(0, 0, 1, dst, 0), D3D_OK);
    Srn out;
    // The result is copied out before dst is released, since Data() points into the buffer.
    std::memcpy(&out, dst->Data(), sizeof(out));
    src->Release();
    dst->Release();
    return out;
  }

  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* device = nullptr;
  D3DPRESENT_PARAMETERS params{};
};

// The direction is the way the light travels, so (0, 0, 1) shines away from the eye and lights
// surfaces whose normal points to -z. Specular is green only, which lets a test see whether it
// leaks into another channel.
D3DLIGHT8 Directional(float dx, float dy, float dz) {
  D3DLIGHT8 l{};
  l.Type = D3DLIGHT_DIRECTIONAL;
  l.Direction = {dx, dy, dz};
  l.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
  l.Specular = {0.0f, 0.5f, 0.0f, 1.0f};
  return l;
}

uint32_t Byte(double v) {
  return static_cast<uint32_t>(v * 255.0 + 0.5);
}

TEST_F(DeviceTest, DirectionalLightFollowsDirect3DsEquation) {
  D3DMATERIAL8 m{};
  // Diffuse alpha is 0 here, so an output alpha of 255 can only have come from the vertex colour.
  m.Diffuse = {1, 1, 1, 0};
  m.Ambient = {1, 1, 1, 1};
  m.Specular = {1, 1, 1, 1};
  device->SetMaterial(&m);
  device->SetRenderState(D3DRS_AMBIENT, 0x00202020u);
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
  device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
  // With the light travelling along +z, the vector to the light is (0, 0, -1). The normals
  // therefore give N.L of 1, 0.5 and -1, the last of which counts as no direct light.
  struct Case {
    float nx, ny, nz;
    double nDotL;
  } cases[] = {{0, 0, -1, 1.0}, {0, std::sqrt(3.0f) / 2, -0.5f, 0.5}, {0, 0, 1, 0.0}};
  for (const Case& c : cases) {
    Srn out = LightOne(Directional(0, 0, 1), 0xFF808080u, c.nx, c.ny, c.nz);
    // emissive 0 + ambient 1 x global 32/255 + diffuse 128/255 x 0.5 x N.L
    uint32_t d = Byte(32 / 255.0 + 128 / 255.0 * 0.5 * c.nDotL);
    // The expected red values for the three cases are 96, 64 and 32. One step of tolerance absorbs
    // float rounding.
    EXPECT_NEAR(static_cast<int>((out.diffuse >> 16) & 255), static_cast<int>(d), 1) << c.nDotL;
    // Light, ambient and vertex colour are all grey, so blue must equal red.
    EXPECT_EQ(out.diffuse & 255, (out.diffuse >> 16) & 255);
    EXPECT_EQ(out.diffuse >> 24, 0xFFu);  // alpha of the diffuse source: the vertex colour
    // Power 0: the specular term is the full light specular wherever N.H is positive.
    EXPECT_EQ((out.specular >> 8) & 255, c.nDotL > 0 ? 128u : 0u) << c.nDotL;
    EXPECT_EQ((out.specular >> 16) & 255, 0u);
  }
}

// The light sits at the origin and the vertex 5 units away, so a range of 10 reaches it and a
// range of 4 does not. All attenuation factors stay zero, which the pipeline treats as full
// strength.
TEST_F(DeviceTest, PointLightReachesOnlyWithinItsRange) {
  D3DMATERIAL8 m{};
  // Ambient and emissive stay zero, so a vertex out of range comes out pure black.
  m.Diffuse = {1, 1, 1, 1};
  device->SetMaterial(&m);
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  D3DLIGHT8 l{};
  l.Type = D3DLIGHT_POINT;
  l.Position = {0, 0, 0};
  l.Diffuse = {1, 0.25f, 0, 1};
  l.Range = 10;
  Srn in = LightOne(l, 0xFFFFFFFFu, 0, 0, -1);
  // Green is 0.25 x 255 = 63.75, rounded to 64, which is 0x40.
  EXPECT_EQ(in.diffuse & 0x00FFFFFFu, 0x00FF4000u);
  l.Range = 4;
  Srn out = LightOne(l, 0xFFFFFFFFu, 0, 0, -1);
  EXPECT_EQ(out.diffuse & 0x00FFFFFFu, 0u);
}

// The vertex (0, 0, 5) lies on the view axis, so it must land in the middle of the 64x48 viewport
// with rhw 1/5. Its depth is 100/99 x 4/5, about 0.808.
TEST_F(DeviceTest, ProcessVerticesMapsToTheViewport) {
  D3DMATRIX proj;
  D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 2, 64.0f / 48.0f, 1.0f, 100.0f);
  device->SetTransform(D3DTS_PROJECTION, &proj);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  // The light is still set and enabled by the helper, but with lighting off the vertex colour must
  // pass through unchanged.
  Srn out = LightOne(Directional(0, 0, 1), 0xFF123456u, 0, 0, -1);
  EXPECT_FLOAT_EQ(out.x, 32.0f);
  EXPECT_FLOAT_EQ(out.y, 24.0f);
  EXPECT_NEAR(out.rhw, 0.2f, 1e-6);
  EXPECT_NEAR(out.z, (100.0f / 99.0f) * (5.0f - 1.0f) / 5.0f, 1e-5);
  EXPECT_EQ(out.diffuse, 0xFF123456u);
}

// The first triangle runs from behind the eye to far in front of it; the second lies wholly behind
// the eye and must vanish. Without clipping, a floor corner at y = -1 and w = -5 would divide to
// +0.2 and appear above the horizon.
TEST_F(DeviceTest, TrianglesAreClippedAtTheNearPlane) {
  struct Xyz {
    float x, y, z;
    D3DCOLOR c;
  };
  D3DMATRIX proj;
  D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 2, 64.0f / 48.0f, 1.0f, 100.0f);
  device->SetTransform(D3DTS_PROJECTION, &proj);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  // Culling and depth testing are off, so neither winding nor depth can hide a clipping error.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  IDirect3DVertexBuffer8* vb = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(6 * sizeof(Xyz), 0, D3DFVF_XYZ | D3DFVF_DIFFUSE,
                                       D3DPOOL_DEFAULT, &vb),
            D3D_OK);
  // A floor stretching from behind the eye into the distance, below the eye.
  Xyz v[6] = {{-4, -1, -5, 0xFFFFFFFFu}, {4, -1, -5, 0xFFFFFFFFu}, {-4, -1, 20, 0xFFFFFFFFu},
              {-4, 1, -5, 0xFFFFFFFFu},  {4, 1, -5, 0xFFFFFFFFu},  {0, 1, -0.5f, 0xFFFFFFFFu}};
  BYTE* p = nullptr;
  vb->Lock(0, 0, &p, 0);
  std::memcpy(p, v, sizeof(v));
  vb->Unlock();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  device->SetStreamSource(0, vb, sizeof(Xyz));
  device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
  const uint32_t* px = device->BackBufferPixels();
  int lit = 0, litAbove = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      if (px[y * 64 + x] == 0xFFFFFFFFu) {
        ++lit;
        // The horizon is at the viewport's middle, so rows 0 to 23 are above it.
        if (y < 24) ++litAbove;
      }
    }
  }
  EXPECT_GT(lit, 100);     // the visible part of the floor
  EXPECT_EQ(litAbove, 0);  // nothing wrapped around above the horizon
  vb->Release();
}

TEST_F(DeviceTest, LostDeviceNeedsItsResourcesReleasedBeforeReset) {
  IDirect3DVertexBuffer8* vb = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(64, 0, D3DFVF_XYZ, D3DPOOL_DEFAULT, &vb), D3D_OK);
  // The 2 matches the two TestCooperativeLevel calls that report a lost device before the third
  // reports that it can be reset. The Present and Reset in between fail without using up that
  // count.
  d3d8::SimulateDeviceLoss(device, 2);
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(device->Reset(&params), D3DERR_DEVICELOST);
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device->Reset(&params), D3DERR_INVALIDCALL);  // a default-pool buffer is alive
  vb->Release();
  EXPECT_EQ(device->Reset(&params), D3D_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // Only the last Present reached the host; the one made while the device was lost was not
  // counted.
  EXPECT_EQ(headless->PresentCount(), 1u);
}

// The rectangle covers x 8 to 15 and y 4 to 11, so the pixel at (9, 5) is inside and the one at
// (0, 0) outside. The host receives the colours with the alpha byte cleared.
TEST_F(DeviceTest, PresentHandsTheFrameToTheHost) {
  D3DRECT r{8, 4, 16, 12};
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000010u, 1.0f, 0);
  device->Clear(1, &r, D3DCLEAR_TARGET, 0xFFABCDEFu, 1.0f, 0);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_EQ(headless->LastFrameWidth(), 64);
  ASSERT_EQ(headless->LastFrameHeight(), 48);
  EXPECT_EQ(headless->LastFrame()[5 * 64 + 9], 0x00ABCDEFu);
  EXPECT_EQ(headless->LastFrame()[0], 0x00000010u);
}

TEST_F(DeviceTest, ClearRectanglesOutsideTheViewportClearNothing) {
  D3DVIEWPORT8 vp{16, 8, 32, 24, 0.0f, 1.0f};
  ASSERT_EQ(device->SetViewport(&vp), D3D_OK);
  // A clear without rectangles is also limited to the viewport, columns 16 to 47 and rows 8 to 31.
  // The pixel at (4, 15) checks this as well as the first rectangle.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000010u, 1.0f, 0);
  // Left of, above and across the viewport's corner, and one drawn backwards.
  const D3DRECT rects[] = {{0, 10, 8, 20}, {20, 0, 30, 4}, {40, 20, 60, 40}, {30, 30, 20, 20}};
  ASSERT_EQ(device->Clear(4, rects, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFABCDEFu, 0.5f, 0),
            D3D_OK);
  const uint32_t* px = device->BackBufferPixels();
  EXPECT_EQ(px[15 * 64 + 4] & 0x00FFFFFFu, 0x00000000u);   // outside: never cleared
  EXPECT_EQ(px[9 * 64 + 20] & 0x00FFFFFFu, 0x00000010u);   // inside, under no rectangle
  EXPECT_EQ(px[25 * 64 + 44] & 0x00FFFFFFu, 0x00ABCDEFu);  // the corner's inside part
  EXPECT_EQ(px[25 * 64 + 50] & 0x00FFFFFFu, 0x00000000u);  // past the viewport
}

// The draw after the release must succeed and show the plain vertex green, as with no texture
// bound.
TEST_F(DeviceTest, BoundTextureReleasedIsForgotten) {
  IDirect3DTexture8* tex = nullptr;
  ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex), D3D_OK);
  device->SetTexture(0, tex);
  tex->Release();
  struct V {
    float x, y, z, rhw;
    D3DCOLOR c;
  } quad[3] = {{0, 0, 0, 1, 0xFF00FF00u}, {8, 0, 0, 1, 0xFF00FF00u}, {0, 8, 0, 1, 0xFF00FF00u}};
  IDirect3DVertexBuffer8* vb = nullptr;
  device->CreateVertexBuffer(sizeof(quad), 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, D3DPOOL_DEFAULT, &vb);
  BYTE* p;
  vb->Lock(0, 0, &p, 0);
  std::memcpy(p, quad, sizeof(quad));
  vb->Unlock();
  device->SetStreamSource(0, vb, sizeof(V));
  device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
  // Pixel (1, 1) is well inside the triangle.
  EXPECT_EQ(device->BackBufferPixels()[64 + 1] & 0x00FFFFFFu, 0x0000FF00u);
  vb->Release();
}

// An eye at z = -10 looking along +z needs no rotation, only a shift of +10. In the projection,
// _33 is 11 / (11 - 1) = 1.1 and _43 is -1 x 1.1; the aspect ratio of 2 halves _11.
TEST(D3dxMathTest, CameraMatrices) {
  D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
  D3DMATRIX view;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  EXPECT_FLOAT_EQ(view._11, 1.0f);
  EXPECT_FLOAT_EQ(view._22, 1.0f);
  EXPECT_FLOAT_EQ(view._33, 1.0f);
  EXPECT_FLOAT_EQ(view._43, 10.0f);
  D3DMATRIX proj;
  D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 2, 2.0f, 1.0f, 11.0f);
  EXPECT_NEAR(proj._22, 1.0f, 1e-6);
  EXPECT_NEAR(proj._11, 0.5f, 1e-6);
  EXPECT_FLOAT_EQ(proj._33, 1.1f);
  EXPECT_FLOAT_EQ(proj._43, -1.1f);
  EXPECT_FLOAT_EQ(proj._34, 1.0f);
}

// Vectors are rows, so the first row of a matrix is where +x goes. That is why a quarter turn of
// yaw shows up as -1 in _13.
TEST(D3dxMathTest, RotationScalingAndNormalize) {
  D3DMATRIX r;
  D3DXMatrixRotationYawPitchRoll(&r, D3DX_PI / 2, 0, 0);
  // Yaw turns +x towards -z (left-handed, y up).
  EXPECT_NEAR(r._11, 0.0f, 1e-6);
  EXPECT_NEAR(r._13, -1.0f, 1e-6);
  D3DMATRIX roll;
  D3DXMatrixRotationYawPitchRoll(&roll, 0, 0, D3DX_PI / 2);
  EXPECT_NEAR(roll._12, 1.0f, 1e-6);  // +x turns towards +y
  D3DMATRIX s, m;
  D3DXMatrixScaling(&s, 2, 3, 4);
  // The left matrix applies first: x is scaled by 2 and then turned to +y, giving _12 = 2, while y
  // is scaled by 3 and turned to -x, giving _21 = -3.
  D3DXMatrixMultiply(&m, &s, &roll);
  EXPECT_NEAR(m._12, 2.0f, 1e-6);
  EXPECT_NEAR(m._21, -3.0f, 1e-6);
  D3DVECTOR v{3, 0, 4}, n;
  D3DXVec3Normalize(&n, &v);
  EXPECT_FLOAT_EQ(n.x, 0.6f);
  EXPECT_FLOAT_EQ(n.z, 0.8f);
  // A zero vector has no direction; it must stay zero rather than become NaN.
  D3DVECTOR zero{0, 0, 0};
  D3DXVec3Normalize(&n, &zero);
  EXPECT_EQ(n.x, 0.0f);
}

}  // namespace
