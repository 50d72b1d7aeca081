// The graphics object: settings defaults, device creation with the automatic mode choice, the
// pools, the default render states and the release and re-creation of device resources.
#include "vrgl/graphic.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/d3dx/d3dx8.h"
#include "vrgl/app.h"
#include "vrgl/graphic_report.h"
#include "vrgl/report.h"

// Static storage starts every pointer at null, so Release on an object that was never initialised
// finds nothing to free.
VRGL_graphic vrgl_graphic;

namespace {

// Best format first. The order serves twice: ScoreDisplayMode turns the index into points, and
// Init takes the first entry the device accepts as a texture format. The length 10 is also the
// loop bound in ScoreDisplayMode, so the two must change together.
constexpr D3DFORMAT kFormatPreference[10] = {
    D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_A8R3G3B2, D3DFMT_R5G6B5,
    D3DFMT_X4R4G4B4, D3DFMT_X1R5G5B5, D3DFMT_R8G8B8,   D3DFMT_X8R8G8B8, D3DFMT_R3G3B2};

// Makes one pool and leaves the pointer null whenever there is none. A count of 0 is a valid
// request for no pool and succeeds; a negative count skips the allocation and ends in the same
// error branch as running out of memory. The nothrow form turns a failed allocation into null, so
// Init can return false instead of throwing.
template <typename K>
bool MakePool(K*& pool, int32_t count, const char* name) {
  pool = nullptr;
  if (count == 0) return true;
  if (count > 0) pool = new (std::nothrow) K[static_cast<size_t>(count)];
  if (!pool) {
    char line[96];
    std::snprintf(line, sizeof(line), "Error: Failed to allocate %s.", name);
    vrgl_report.Write(line, true);
    return false;
  }
  return true;
}

// Takes the pointer by reference so it can be cleared; a second call then deletes null, which does
// nothing.
template <typename K>
void FreePool(K*& pool) {
  delete[] pool;
  pool = nullptr;
}

void LogRestoreFailure(const char* name) {
  char line[96];
  std::snprintf(line, sizeof(line), "Error: Failed to restore %s.", name);
  vrgl_report.Write(line, true);
}

// Re-creates the buffer of every slot, whether or not it is in use. A null pool counts as success
// because a count of 0 makes none. The first failure ends the loop, so later slots stay without a
// new buffer.
template <typename K>
bool RestoreBuffers(K* pool, int32_t count, const char* name) {
  if (!pool) return true;
  for (int32_t i = 0; i < count; ++i) {
    if (!pool[i].CreateVertexBuffer()) {
      LogRestoreFailure(name);
      return false;
    }
  }
  return true;
}

// The null test matters after an Init that stopped halfway: the count in the settings can be
// positive while the pool was never made.
template <typename K>
void InvalidateBuffers(K* pool, int32_t count) {
  if (!pool) return;
  for (int32_t i = 0; i < count; ++i) pool[i].InvalidateBuffer();
}

// Makes the two single-vertex buffers for Init and Restore; the messages let the log name which of
// them was running. The old pointers are overwritten without a release, so Invalidate must come
// before Restore. If the second creation fails, the first buffer stays in pVB_org until Invalidate
// releases it.
bool CreateOriginBuffers(const char* orgMessage, const char* srnMessage) {
  VRGL_graphic& g = vrgl_graphic;
  // Twelve bytes hold one D3DFVF_XYZ vertex: three floats of 4 bytes.
  HRESULT hr = g.pd3dDevice->CreateVertexBuffer(
      12, D3DUSAGE_DYNAMIC | D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_WRITEONLY, D3DFVF_XYZ,
      D3DPOOL_DEFAULT, &g.pVB_org);
  if (FAILED(hr)) {
    // Invalidate releases any pointer that is not null, so a failed creation must leave null
    // behind.
    g.pVB_org = nullptr;
    ReportD3DFailure(orgMessage, hr);
    return false;
  }
  // Sixteen bytes hold one D3DFVF_XYZRHW vertex: x, y, z and the reciprocal w, 4 bytes each.
  hr = g.pd3dDevice->CreateVertexBuffer(16, D3DUSAGE_DYNAMIC | D3DUSAGE_SOFTWAREPROCESSING,
                                        D3DFVF_XYZRHW, D3DPOOL_DEFAULT, &g.pVB_srn);
  if (FAILED(hr)) {
    g.pVB_srn = nullptr;
    ReportD3DFailure(srnMessage, hr);
    return false;
  }
  return true;
}

}  // namespace

GraphicSettings::GraphicSettings() {
  // Zeroes the fields not set below, such as fullScreen, textureFormat and totalDrawableCount, so
  // it has to come first. This works because the members are plain data; a member with a
  // constructor of its own would be overwritten here.
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  showDialog = 1;
  allowWindow = 1;
  listAllModes = 1;
  vsync = 0;
  sceneCount = 1;
  textureCount = 10;
  lightCount = 8;
  fogCount = 4;
  // With the two groups below, thirteen drawable pools of 10 slots each, 130 in all.
  colDot2DCount = colLine2DCount = colTri2DCount = colQuad2DCount = texQuad2DCount = 10;
  colDot3DCount = colLine3DCount = colTri3DCount = colQuad3DCount = 10;
  texTri3DCount = texQuad3DCount = billboardCount = object3DCount = 10;
  textureFilter = D3DX_FILTER_LINEAR;
}

// Returns 0 for any size but 640 x 480, otherwise 20 to 40. A listed format earns 35 down to 26 by
// its index, an unlisted one 20, and 60 Hz adds 5. R5G6B5 has index 4, so it scores 31, or 36 at
// 60 Hz, which beats A1R5G5B5 at another rate with 35. Even the last listed format at another
// rate, 26, beats an unlisted one at 60 Hz, 25.
int ScoreDisplayMode(const D3DDISPLAYMODE& mode) {
  if (mode.Width != 640 || mode.Height != 480) return 0;
  int score = 20;
  for (int i = 0; i < 10; ++i) {
    if (kFormatPreference[i] == mode.Format) {
      score = 35 - i;
      break;
    }
  }
  if (mode.RefreshRate == 60) score += 5;
  return score;
}

// Gives the text for the settings line in the log. The result is a string literal and never null,
// so it can go straight to a %s and needs no freeing.
const char* GetFormatName(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_R8G8B8:
      return "24 bits (R8G8B8)";
    case D3DFMT_A8R8G8B8:
      return "32 bits (A8R8G8B8)";
    case D3DFMT_X8R8G8B8:
      return "32 bits (X8R8G8B8)";
    case D3DFMT_R5G6B5:
      return "16 bits (R5G6B5)";
    case D3DFMT_X1R5G5B5:
      return "16 bits (X1R5G5B5)";
    case D3DFMT_A1R5G5B5:
      return "16 bits (A1R5G5B5)";
    case D3DFMT_A4R4G4B4:
      return "16 bits (A4R4G4B4)";
    case D3DFMT_R3G3B2:
      return "8 bits (R3G3B2)";
    case D3DFMT_A8:
      return "8 bits (A8)";
    case D3DFMT_A8R3G3B2:
      return "16 bits (A8R3G3B2)";
    case D3DFMT_X4R4G4B4:
      return "16 bits (X4R4G4B4)";
    case D3DFMT_A8P8:
      return "16 bits (A8P8)";
    case D3DFMT_P8:
      return "8 bits (P8)";
    case D3DFMT_L8:
      return "8 bits (L8)";
    case D3DFMT_A8L8:
      return "16 bits (A8L8)";
    case D3DFMT_A4L4:
      return "8 bits (A4L4)";
    case D3DFMT_V8U8:
      return "16 bits (V8U8)";
    case D3DFMT_L6V5U5:
      return "16 bits (L6V5U5)";
    case D3DFMT_X8L8V8U8:
      return "32 bits (X8L8V8U8)";
    case D3DFMT_Q8W8V8U8:
      return "32 bits (Q8W8V8U8)";
    case D3DFMT_V16U16:
      return "32 bits (V16U16)";
    case D3DFMT_W11V11U10:
      return "32 bits (W11V11U10)";
    case D3DFMT_D16_LOCKABLE:
      return "16 bits (D16_LOCKABLE)";
    case D3DFMT_D32:
      return "32 bits (D32)";
    case D3DFMT_D15S1:
      return "16 bits (D15S1)";
    case D3DFMT_D24S8:
      return "32 bits (D24S8)";
    case D3DFMT_D24X8:
      return "32 bits (D24X8)";
    case D3DFMT_D24X4S4:
      return "32 bits (D24X4S4)";
    case D3DFMT_D16:
      return "16 bits (D16)";
    case D3DFMT_VERTEXDATA:
      return "VERTEXDATA";
    case D3DFMT_INDEX16:
      return "16 bits (INDEX16)";
    case D3DFMT_INDEX32:
      return "32 bits (INDEX32)";
    case D3DFMT_DXT1:
      return "DXT1";
    case D3DFMT_DXT2:
      return "DXT2";
    case D3DFMT_DXT3:
      return "DXT3";
    case D3DFMT_DXT4:
      return "DXT4";
    case D3DFMT_DXT5:
      return "DXT5";
    case D3DFMT_YUY2:
      return "YUY2";
    case D3DFMT_UYVY:
      return "UYVY";
    default:
      return "UNKNOWN";
  }
}

D3DMATERIAL8 DefaultMaterial() {
  D3DMATERIAL8 m{};
  m.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
  m.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
  m.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
  m.Emissive = {0.0f, 0.0f, 0.0f, 0.0f};
  m.Power = 0.0f;
  return m;
}

// Builds everything in order of dependence: the Direct3D object, the display mode, the device,
// then the pools, states and buffers that need the device. The object is overwritten first without
// releasing anything, so an earlier Init must be followed by Release, and source must not refer to
// this object's own settings. A false return leaves what was already made in place for Release to
// free.
bool VRGL_graphic::Init(const GraphicSettings& source) {
  *this = VRGL_graphic{};
  settings = source;
  // Without permission for a window, full screen is the only choice left.
  if (settings.allowWindow == 0) settings.fullScreen = 1;

  pD3D = Direct3DCreate8(D3D_SDK_VERSION);
  if (!pD3D) {
    vrgl_report.ReportLastError("Direct3DCreate8", 0);
    return false;
  }

  if (settings.showDialog) {
    // There is no dialog resource on this platform: take the automatic choice.
    vrgl_report.Write(
        "Error occured in vrgl_graphic. Please make sure vrgl_graphic.res is linked to the "
        "project.",
        true);
  }
  if (settings.fullScreen) {
    D3DDISPLAYMODE best{};
    // Starting below 0 lets even a mode that scores 0 become the best, so the size check after the
    // loop has to reject it.
    int bestScore = -1;
    UINT count = pD3D->GetAdapterModeCount(D3DADAPTER_DEFAULT);
    for (UINT i = 0; i < count; ++i) {
      D3DDISPLAYMODE mode;
      if (FAILED(pD3D->EnumAdapterModes(D3DADAPTER_DEFAULT, i, &mode))) continue;
      int score = ScoreDisplayMode(mode);
      if (score >= bestScore) {  // the later of equal modes wins
        bestScore = score;
        best = mode;
      }
    }
    // Also catches an empty mode list, where best is still all zero. With only 800 x 600 and 1024
    // x 768 on offer, both score 0, the second is kept and it fails here.
    if (best.Width != 640 || best.Height != 480) {
      vrgl_report.Write("Error occured in vrgl_graphic. Could not find 640 x 480 resolution mode.",
                        true);
      return false;
    }
    settings.displayMode = {640, 480, best.RefreshRate, best.Format};
  } else {
    // In a window, Direct3D 8 needs the back buffer format to match the desktop's, so only the
    // size is fixed.
    D3DDISPLAYMODE desktop{};
    pD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop);
    settings.displayMode = {640, 480, desktop.RefreshRate, desktop.Format};
  }

  char line[160];
  std::snprintf(line, sizeof(line), "VRGL_graphic settings: %s %d x %d, %dHz, %s\n",
                settings.fullScreen ? "full screen" : "winodw mode",
                static_cast<int>(settings.displayMode.Width),
                static_cast<int>(settings.displayMode.Height),
                static_cast<int>(settings.displayMode.RefreshRate),
                GetFormatName(settings.displayMode.Format));
  vrgl_report.Write(line, false);

  // A reference into the settings, so the parameters used for the device can still be read
  // afterwards.
  D3DPRESENT_PARAMETERS& pp = settings.presentParameters;
  pp = D3DPRESENT_PARAMETERS{};
  pp.BackBufferWidth = settings.displayMode.Width;
  pp.BackBufferHeight = settings.displayMode.Height;
  pp.BackBufferFormat = settings.displayMode.Format;
  // The copy swap effects allow exactly one back buffer.
  pp.BackBufferCount = 1;
  pp.MultiSampleType = D3DMULTISAMPLE_NONE;
  pp.SwapEffect = settings.vsync ? D3DSWAPEFFECT_COPY_VSYNC : D3DSWAPEFFECT_DISCARD;
  pp.hDeviceWindow = vrgl_app.window;
  pp.Windowed = settings.fullScreen ? FALSE : TRUE;
  // The depth buffer made here is what the Clear below needs for D3DCLEAR_ZBUFFER.
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D16;
  pp.Flags = 0;
  // Direct3D 8 requires a rate of 0 and the default interval for a windowed device.
  pp.FullScreen_RefreshRateInHz = settings.fullScreen ? settings.displayMode.RefreshRate : 0;
  pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

  HRESULT hr = pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, vrgl_app.window,
                                  D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &pd3dDevice);
  if (FAILED(hr)) {
    // Release calls through any device pointer that is not null.
    pd3dDevice = nullptr;
    ReportD3DFailure("CreateDevice", hr);
    return false;
  }
  // Starts from opaque black, with the depth at 1.0, the farthest value.
  hr = pd3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  if (FAILED(hr)) {
    ReportD3DFailure("pd3dDevice->Clear()", hr);
    return false;
  }

  // Stays D3DFMT_UNKNOWN, which is 0, when the device accepts none of the ten formats. Otherwise
  // the first accepted one ends the search.
  settings.textureFormat = D3DFMT_UNKNOWN;
  for (D3DFORMAT f : kFormatPreference) {
    if (SUCCEEDED(pD3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                          settings.displayMode.Format, 0, D3DRTYPE_TEXTURE, f))) {
      settings.textureFormat = f;
      break;
    }
  }
  settings.textureUsage = 0;

  hr = pd3dDevice->GetDeviceCaps(&settings.caps);
  // Missing caps are only reported; Init goes on.
  if (FAILED(hr)) ReportD3DFailure("pd3dDevice->GetDeviceCaps()", hr);

  // The first operand is 64 bits wide, so the whole sum is, and thirteen large counts cannot
  // overflow it before the cap at INT32_MAX. Scenes, textures, lights and fogs are left out
  // because they are not drawables. The defaults give 130.
  int64_t total = int64_t{settings.colDot2DCount} + settings.colLine2DCount +
                  settings.colTri2DCount + settings.colQuad2DCount + settings.texQuad2DCount +
                  settings.colDot3DCount + settings.colLine3DCount + settings.colTri3DCount +
                  settings.colQuad3DCount + settings.texTri3DCount + settings.texQuad3DCount +
                  settings.billboardCount + settings.object3DCount;
  settings.totalDrawableCount = total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);

  // The device must exist by now, since primitives create their vertex buffers while their pools
  // are built. The chain stops at the first pool that fails, and the later pointers stay null from
  // the reset at the top. Changing the order changes which buffer is created when, which
  // graphic_test.cpp counts on.
  if (!MakePool(pScene, settings.sceneCount, "Scene") ||
      !MakePool(pTexture, settings.textureCount, "Texture") ||
      !MakePool(pColDot2D, settings.colDot2DCount, "ColDot2D") ||
      !MakePool(pColLine2D, settings.colLine2DCount, "ColLine2D") ||
      !MakePool(pColTri2D, settings.colTri2DCount, "ColTri2D") ||
      !MakePool(pColQuad2D, settings.colQuad2DCount, "ColQuad2D") ||
      !MakePool(pTexQuad2D, settings.texQuad2DCount, "TexQuad2D") ||
      !MakePool(pColDot3D, settings.colDot3DCount, "ColDot3D") ||
      !MakePool(pColLine3D, settings.colLine3DCount, "ColLine3D") ||
      !MakePool(pColTri3D, settings.colTri3DCount, "ColTri3D") ||
      !MakePool(pColQuad3D, settings.colQuad3DCount, "ColQuad3D") ||
      !MakePool(pTexTri3D, settings.texTri3DCount, "TexTri3D") ||
      !MakePool(pTexQuad3D, settings.texQuad3DCount, "TexQuad3D") ||
      !MakePool(pBillboard, settings.billboardCount, "Billboard") ||
      !MakePool(pObject3D, settings.object3DCount, "Object3D") ||
      !MakePool(pLight, settings.lightCount, "Light") ||
      !MakePool(pFog, settings.fogCount, "Fog")) {
    return false;
  }
  AllocateRenderLists(settings.totalDrawableCount);  // a failure is reported by Render

  D3DXMatrixIdentity(&identity);
  SetDefaultRenderStates();
  return CreateOriginBuffers("pd3dDevice->CreateVertexBuffer(pVB_org) in vrgl_graphic.Init()",
                             "pd3dDevice->CreateVertexBuffer(pVB_srn) in vrgl_graphic.Init()");
}

// Writes each cached state to the device and to its cache together, because SetCullNone skips the
// device call when the cache already agrees. A device reset returns the states to Direct3D's own
// defaults and Restore does not set them, so this must be called again after one.
void VRGL_graphic::SetDefaultRenderStates() {
  IDirect3DDevice8* d = pd3dDevice;
  if (!d) return;
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  blendCache = 0;
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  lightingCache = 0;
  d->SetRenderState(D3DRS_FOGENABLE, FALSE);
  fogCache = 0;
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  cullCache = 1;
  d->SetRenderState(D3DRS_AMBIENT, 0xFF000000u);
  ambientCache = 0xFF000000u;
  d->SetTexture(0, nullptr);
  currentTexture = nullptr;
  d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  // With the depth test off Direct3D writes no depth either, so the write flag above takes effect
  // only once ZENABLE is turned on.
  d->SetRenderState(D3DRS_ZENABLE, FALSE);
  d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
  d->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
  d->SetRenderState(D3DRS_COLORVERTEX, TRUE);
  // When lighting is on, diffuse comes from the vertex's first colour and specular from its
  // second, while ambient and emission come from the material set below.
  d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  d->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
  d->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
  D3DMATERIAL8 material = DefaultMaterial();
  d->SetMaterial(&material);
  d->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2);
  // Linear fog is worked out per pixel, with the per-vertex kind turned off.
  d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
  d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
  // Multiplies texture alpha by vertex alpha, so a vertex colour can fade a textured shape: 0.5
  // times 0.5 gives 0.25. Direct3D's default for this stage would take the texture's alpha alone.
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

// Lets go of the device resources but keeps the pools and their slots, so that Restore can fill
// them again. Direct3D 8 refuses to reset a device while resources in D3DPOOL_DEFAULT, such as the
// two origin buffers, still exist. Pools that were never made are skipped.
void VRGL_graphic::Invalidate() {
  for (int32_t i = 0; pTexture && i < settings.textureCount; ++i) pTexture[i].Invalidate();
  InvalidateBuffers(pColDot2D, settings.colDot2DCount);
  InvalidateBuffers(pColLine2D, settings.colLine2DCount);
  InvalidateBuffers(pColTri2D, settings.colTri2DCount);
  InvalidateBuffers(pColQuad2D, settings.colQuad2DCount);
  InvalidateBuffers(pTexQuad2D, settings.texQuad2DCount);
  InvalidateBuffers(pColDot3D, settings.colDot3DCount);
  InvalidateBuffers(pColLine3D, settings.colLine3DCount);
  InvalidateBuffers(pColTri3D, settings.colTri3DCount);
  InvalidateBuffers(pColQuad3D, settings.colQuad3DCount);
  InvalidateBuffers(pTexTri3D, settings.texTri3DCount);
  InvalidateBuffers(pTexQuad3D, settings.texQuad3DCount);
  InvalidateBuffers(pBillboard, settings.billboardCount);
  for (int32_t i = 0; pObject3D && i < settings.object3DCount; ++i) pObject3D[i].Invalidate();
  if (pVB_org) pVB_org->Release();
  if (pVB_srn) pVB_srn->Release();
  pVB_org = pVB_srn = nullptr;
  // The device forgets what was bound; so does the cache.
  currentTexture = nullptr;
}

// The counterpart of Invalidate, to be called once the device is usable again. It returns false at
// the first failure and leaves the remaining resources unmade.
bool VRGL_graphic::Restore() {
  for (int32_t i = 0; pTexture && i < settings.textureCount; ++i) {
    // A slot with no image is passed over and does not count as a failure.
    if (pTexture[i].image && !pTexture[i].Restore()) {
      LogRestoreFailure("Texture");
      return false;
    }
  }
  if (!RestoreBuffers(pColDot2D, settings.colDot2DCount, "ColDot2D") ||
      !RestoreBuffers(pColLine2D, settings.colLine2DCount, "ColLine2D") ||
      !RestoreBuffers(pColTri2D, settings.colTri2DCount, "ColTri2D") ||
      !RestoreBuffers(pColQuad2D, settings.colQuad2DCount, "ColQuad2D") ||
      !RestoreBuffers(pTexQuad2D, settings.texQuad2DCount, "TexQuad2D") ||
      !RestoreBuffers(pColDot3D, settings.colDot3DCount, "ColDot3D") ||
      !RestoreBuffers(pColLine3D, settings.colLine3DCount, "ColLine3D") ||
      !RestoreBuffers(pColTri3D, settings.colTri3DCount, "ColTri3D") ||
      !RestoreBuffers(pColQuad3D, settings.colQuad3DCount, "ColQuad3D") ||
      !RestoreBuffers(pTexTri3D, settings.texTri3DCount, "TexTri3D") ||
      !RestoreBuffers(pTexQuad3D, settings.texQuad3DCount, "TexQuad3D") ||
      !RestoreBuffers(pBillboard, settings.billboardCount, "Billboard")) {
    return false;
  }
  for (int32_t i = 0; pObject3D && i < settings.object3DCount; ++i) {
    // As with textures, only slots that hold a model are restored.
    if (pObject3D[i].model && !pObject3D[i].Restore()) {
      LogRestoreFailure("Object3D");
      return false;
    }
  }
  return CreateOriginBuffers("pd3dDevice->CreateVertexBuffer(pVB_org) in vrgl_graphic.Restore()",
                             "pd3dDevice->CreateVertexBuffer(pVB_srn) in vrgl_graphic.Restore()");
}

// Invalidate goes first because it walks the pools freed next. The device follows the resources
// made from it, and pD3D comes last. Pointers are tested and cleared, so this also serves after an
// Init that stopped partway. The settings keep their values.
void VRGL_graphic::Release() {
  Invalidate();
  FreePool(pScene);
  FreePool(pTexture);
  FreePool(pColDot2D);
  FreePool(pColLine2D);
  FreePool(pColTri2D);
  FreePool(pColQuad2D);
  FreePool(pTexQuad2D);
  FreePool(pColDot3D);
  FreePool(pColLine3D);
  FreePool(pColTri3D);
  FreePool(pColQuad3D);
  FreePool(pTexTri3D);
  FreePool(pTexQuad3D);
  FreePool(pBillboard);
  FreePool(pObject3D);
  FreePool(pLight);
  FreePool(pFog);
  FreeRenderLists();
  if (pd3dDevice) pd3dDevice->Release();
  pd3dDevice = nullptr;
  if (pD3D) pD3D->Release();
  pD3D = nullptr;
}

// Records the texture but does not compare it with the current one, so binding the same texture
// twice reaches the device twice.
void VRGL_graphic::BindTexture(Texture* texture) {
  if (pd3dDevice) pd3dDevice->SetTexture(0, texture ? texture->pTexture : nullptr);
  currentTexture = texture;
}

// Calls the device only on a change. After the default states the cache is 1, so passing true
// returns at once and passing false switches to D3DCULL_CCW. Code that sets the cull mode directly
// must update cullCache too, or a needed change is skipped here.
void VRGL_graphic::SetCullNone(bool none) {
  uint8_t want = none ? 1 : 0;
  if (cullCache == want) return;
  cullCache = want;
  if (pd3dDevice) pd3dDevice->SetRenderState(D3DRS_CULLMODE, none ? D3DCULL_NONE : D3DCULL_CCW);
}

void ResetGraphic() {
  // Must come before the assignment, which would otherwise overwrite the pointers still to be
  // released.
  vrgl_graphic.Release();
  vrgl_graphic = VRGL_graphic{};
}
