// The Direct3D object, the device's states, targets and presentation, and the resources.
#include <algorithm>
#include <cstring>

#include "platform/d3d8/band_renderer.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/device_state.h"
#include "platform/d3d8/rasterizer.h"
#include "platform/host/host.h"

namespace d3d8 {

// Copies the bit pattern, not the value, since render states are DWORDs and Direct3D 8 passes
// float settings through them: 1.0f becomes 0x3F800000. memcpy is used because reading a float
// through a uint32_t pointer would break the aliasing rules.
uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
float BitsFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

namespace {
// One configuration for the whole process, shared by the Direct3D object and its devices. It is
// filled on first use by Adapter(), so it needs no static initialisation order.
AdapterConfig gAdapter;
bool gAdapterReady = false;

// Resource constructors call this with 1 and destructors with -1, so liveDefault is the number of
// default-pool resources still alive. Reset refuses to run until it is 0. Other pools are not
// counted, as they may outlive a reset.
void Track(const std::shared_ptr<ResourceState>& counter, D3DPOOL pool, int delta) {
  if (counter && pool == D3DPOOL_DEFAULT) counter->liveDefault += delta;
}

// CreateTexture accepts a format by this list, while CheckDeviceFormat answers from the adapter's
// textureFormats. The two are separate, so a format added to one is not added to the other.
bool IsColorFormat(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
      return true;
    default:
      return false;
  }
}
}  // namespace

// The returned reference is to the live configuration, so changes made through it last until the
// next ResetAdapter. The object is assigned in place and never moves, so a kept reference stays
// valid.
AdapterConfig& Adapter() {
  if (!gAdapterReady) ResetAdapter();
  return gAdapter;
}

// Restores the defaults in place, which also clears any failure switches and the count of vertex
// buffers made. It writes gAdapter directly, because going through Adapter() before the ready flag
// is set would call back into this function.
void ResetAdapter() {
  gAdapter = AdapterConfig{};
  const UINT sizes[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
  for (const auto& s : sizes) {
    // Gives 3 sizes x 2 formats x 2 rates = 12 modes, with the rate changing fastest: mode 0 is
    // 640x480 R5G6B5 at 60 Hz, mode 1 the same at 75 Hz, and mode 2 is 640x480 X8R8G8B8 at 60 Hz.
    for (D3DFORMAT f : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}) {
      for (UINT hz : {60u, 75u}) gAdapter.modes.push_back({s[0], s[1], hz, f});
    }
  }
  gAdapter.desktop = {1024, 768, 60, D3DFMT_X8R8G8B8};
  gAdapter.textureFormats = {D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8,
                             D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8};
  gAdapterReady = true;
}

// Puts the device in the Lost state for lostChecks calls of TestCooperativeLevel. A negative count
// is taken as 0, so the first check already reports that the device can be reset.
void SimulateDeviceLoss(IDirect3DDevice8* device, int lostChecks) {
  if (!device) return;
  device->coop_ = IDirect3DDevice8::Coop::Lost;
  device->lostChecks_ = std::max(0, lostChecks);
}

}  // namespace d3d8

// --- Direct3D object ---

IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION || d3d8::Adapter().failCreate) return nullptr;
  return new IDirect3D8();
}

// There is no reference count: the first Release destroys the object and returns 0, so a caller
// must not touch the pointer again. The device and the resources follow the same rule.
ULONG IDirect3D8::Release() {
  delete this;
  return 0;
}

UINT IDirect3D8::GetAdapterModeCount(UINT adapter) {
  return adapter == 0 ? static_cast<UINT>(d3d8::Adapter().modes.size()) : 0;
}

// Valid modes run from 0 to GetAdapterModeCount - 1. Only adapter 0 exists, and on failure the
// output is left untouched.
HRESULT IDirect3D8::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) {
  const auto& modes = d3d8::Adapter().modes;
  if (adapter != 0 || !out || mode >= modes.size()) return D3DERR_INVALIDCALL;
  *out = modes[mode];
  return D3D_OK;
}

HRESULT IDirect3D8::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) {
  if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
  *out = d3d8::Adapter().desktop;
  return D3D_OK;
}

HRESULT IDirect3D8::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* out) {
  if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
  // Zeroing first leaves the fields that are not set below, and the rest of the string buffers,
  // with defined contents.
  std::memset(out, 0, sizeof(*out));
  std::strcpy(out->Driver, "pendaro_sw");
  std::strcpy(out->Description, "Pendaro software rasterizer");
  out->DriverVersion.QuadPart = (LONGLONG{1} << 48) | (LONGLONG{0} << 32) | 1;
  out->VendorId = 0;
  out->DeviceId = 1;
  out->SubSysId = 0;
  out->Revision = 1;
  return D3D_OK;
}

HRESULT IDirect3D8::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
  if (adapter != 0) return D3DERR_INVALIDCALL;
  // Just plain or dynamic textures can be asked about; a render target or depth usage, or another
  // resource type, is reported as not available rather than as an invalid call.
  if (resourceType != D3DRTYPE_TEXTURE || (usage & ~D3DUSAGE_DYNAMIC) != 0) {
    return D3DERR_NOTAVAILABLE;
  }
  const auto& formats = d3d8::Adapter().textureFormats;
  return std::find(formats.begin(), formats.end(), checkFormat) != formats.end()
             ? D3D_OK
             : D3DERR_NOTAVAILABLE;
}

// The output is set to null before the other checks, so a caller that ignores the error holds no
// stale pointer. The device type, window and behaviour flags have no effect here. Back buffer
// sides must be 1 to 4096, the same range that Reset enforces; a zero is refused, not replaced by
// the window's size.
HRESULT IDirect3D8::CreateDevice(UINT adapter, D3DDEVTYPE, HWND, DWORD,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) {
  if (!device) return D3DERR_INVALIDCALL;
  *device = nullptr;
  if (adapter != 0 || !params || d3d8::Adapter().failCreateDevice) return D3DERR_INVALIDCALL;
  UINT w = params->BackBufferWidth, h = params->BackBufferHeight;
  if (w == 0 || h == 0 || w > 4096 || h > 4096) return D3DERR_INVALIDCALL;
  *device = new IDirect3DDevice8(*params);
  // The host is told only about fullscreen here, so creating a windowed device leaves its mode
  // alone. Reset, in contrast, tells the host in both cases.
  if (!params->Windowed)
    host::Current().SetFullscreen(true, static_cast<int>(w), static_cast<int>(h));
  return D3D_OK;
}

// --- device ---

IDirect3DDevice8::IDirect3DDevice8(const D3DPRESENT_PARAMETERS& params)
    : pipe_(new Pipeline()),
      liveDefault_(std::make_shared<d3d8::ResourceState>()),
      params_(params) {
  // Resources hold this shared state rather than the device, so they can reach the device to flush
  // it and still be released after the device is gone.
  liveDefault_->device = this;
  // The targets come first because ResetStates takes the default viewport from width_ and height_.
  AllocateTargets();
  ResetStates();
}

IDirect3DDevice8::~IDirect3DDevice8() {
  // Textures that outlive the device test this pointer before flushing, so it must be null from
  // here on. The shared state itself stays alive as long as a resource still holds it.
  liveDefault_->device = nullptr;
  bands_.reset();  // what it kept would draw into buffers about to go
  delete pipe_;
}

// Returns the band renderer that work should be queued on, or null when the caller must draw
// directly. The thread count is read on each call, so it may change between draws. Work already
// queued is flushed before a renderer is dropped or replaced, which keeps it ahead of whatever the
// caller draws next.
d3d8::BandRenderer* IDirect3DDevice8::Bands() {
  int threads = d3d8::Adapter().renderThreads;
  if (threads <= 1) {
    if (bands_) {
      bands_->Flush();
      bands_.reset();
    }
    return nullptr;
  }
  // A renderer is built for a fixed thread count and number of rows, so a change in either needs a
  // new one.
  if (!bands_ || bands_->Threads() != threads || bands_->Rows() != height_) {
    if (bands_) bands_->Flush();
    bands_ = std::make_unique<d3d8::BandRenderer>(threads, height_);
  }
  return bands_.get();
}

// Finishes queued drawing if there is a renderer and does nothing otherwise. Unlike Bands(), it
// never creates or replaces one, so it can be called at any point where the targets or texels are
// about to be read or changed.
void IDirect3DDevice8::FlushBands() const {
  if (bands_) bands_->Flush();
}

// The flush makes the pixels include drawing that was still queued. The pointer is into color_, so
// it must not be kept across a Reset, which may reallocate the buffer.
const uint32_t* IDirect3DDevice8::BackBufferPixels() const {
  FlushBands();
  return color_.data();
}

ULONG IDirect3DDevice8::Release() {
  delete this;
  return 0;
}

// Sizes the buffers from params_, which must be set beforehand. Colour starts as opaque black and
// depth at its farthest value. Without an automatic depth buffer both depth arrays are empty, and
// Clear uses that emptiness to refuse a depth clear. Assigning may move the storage, so no queued
// band work may still point at it.
void IDirect3DDevice8::AllocateTargets() {
  width_ = static_cast<int>(params_.BackBufferWidth);
  height_ = static_cast<int>(params_.BackBufferHeight);
  size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  color_.assign(n, 0xFF000000u);
  depth_.assign(params_.EnableAutoDepthStencil ? n : 0, d3d8::kDepthMax);
  depthRows_.assign(params_.EnableAutoDepthStencil ? static_cast<size_t>(height_) : 0,
                    d3d8::DepthRow{});
}

// Sets the state of a new device, both at creation and after Reset. Everything is zeroed first, so
// a state not named below starts at 0. Needs params_, width_ and height_ to be current. It also
// unbinds the buffers and texture but does not release them, since the device does not own them.
void IDirect3DDevice8::ResetStates() {
  Pipeline& p = *pipe_;
  std::memset(p.rs, 0, sizeof(p.rs));
  std::memset(p.tss, 0, sizeof(p.tss));
  // Depth testing starts on only when there is a depth buffer to test against.
  p.rs[D3DRS_ZENABLE] = params_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  p.rs[D3DRS_FILLMODE] = 3;
  p.rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  p.rs[D3DRS_ZWRITEENABLE] = TRUE;
  p.rs[D3DRS_LASTPIXEL] = TRUE;
  p.rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  p.rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  p.rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  p.rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  p.rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  p.rs[D3DRS_FOGEND] = d3d8::FloatBits(1.0f);
  p.rs[D3DRS_FOGDENSITY] = d3d8::FloatBits(1.0f);
  p.rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  p.rs[D3DRS_CLIPPING] = TRUE;
  p.rs[D3DRS_LIGHTING] = TRUE;
  p.rs[D3DRS_COLORVERTEX] = TRUE;
  p.rs[D3DRS_LOCALVIEWER] = TRUE;
  p.rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  p.rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  p.rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
  p.rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
  p.rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  for (int s = 0; s < Pipeline::kStages; ++s) {
    DWORD* t = p.tss[s];
    // Only stage 0 starts enabled, multiplying the texture with the current colour and taking
    // alpha from the texture. The later stages start disabled.
    t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage reads the texture coordinate set with its own number by default.
    t[D3DTSS_TEXCOORDINDEX] = static_cast<DWORD>(s);
    t[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
    t[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    t[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
    t[D3DTSS_MINFILTER] = D3DTEXF_POINT;
    t[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
  }
  D3DMATRIX identity{};
  identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
  p.world = p.view = p.projection = identity;
  p.viewport = {0, 0, static_cast<DWORD>(width_), static_cast<DWORD>(height_), 0.0f, 1.0f};
  std::memset(&p.material, 0, sizeof(p.material));
  p.lights.clear();
  p.lightEnabled.clear();
  p.stream = nullptr;
  p.stride = 0;
  p.fvf = 0;
  p.indices = nullptr;
  p.baseVertex = 0;
  liveDefault_->boundTexture = nullptr;
}

// Moves a lost device along: each call while Lost uses up one check, and the call that finds none
// left changes the state to NotReset. With lostChecks_ at 2, two calls return D3DERR_DEVICELOST
// and the third returns D3DERR_DEVICENOTRESET, which then repeats until Reset succeeds.
HRESULT IDirect3DDevice8::TestCooperativeLevel() {
  if (coop_ == Coop::Lost) {
    if (lostChecks_ > 0) {
      --lostChecks_;
      return D3DERR_DEVICELOST;
    }
    coop_ = Coop::NotReset;
  }
  return coop_ == Coop::NotReset ? D3DERR_DEVICENOTRESET : D3D_OK;
}

// Works from the Ok and NotReset states; a device still Lost must first be polled through
// TestCooperativeLevel. All checks come before any change, so a refused reset leaves the targets,
// states and cooperative state as they were.
HRESULT IDirect3DDevice8::Reset(D3DPRESENT_PARAMETERS* params) {
  if (!params) return D3DERR_INVALIDCALL;
  if (coop_ == Coop::Lost) return D3DERR_DEVICELOST;
  // As on Direct3D, every default-pool resource must be gone before a reset.
  if (liveDefault_->liveDefault != 0 || d3d8::Adapter().failReset) return D3DERR_INVALIDCALL;
  UINT w = params->BackBufferWidth, h = params->BackBufferHeight;
  if (w == 0 || h == 0 || w > 4096 || h > 4096) return D3DERR_INVALIDCALL;
  // Queued work holds raw pointers into the colour and depth buffers, so it has to finish before
  // AllocateTargets replaces them. The renderer is then dropped, and Bands() builds one for the
  // new height when next needed.
  FlushBands();
  bands_.reset();
  params_ = *params;
  AllocateTargets();
  ResetStates();
  // A reset ends an open scene, so the caller starts again with BeginScene, not EndScene.
  inScene_ = false;
  coop_ = Coop::Ok;
  host::Current().SetFullscreen(!params_.Windowed, static_cast<int>(w), static_cast<int>(h));
  return D3D_OK;
}

// Scenes do not nest: a second BeginScene fails, as does an EndScene with no scene open.
HRESULT IDirect3DDevice8::BeginScene() {
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

// Shows the whole back buffer; the rectangles and window arguments are ignored. Anything but the
// Ok state gives D3DERR_DEVICELOST, including NotReset, so the caller must use
// TestCooperativeLevel to tell the two apart.
HRESULT IDirect3DDevice8::Present(const void*, const void*, HWND, const void*) {
  if (coop_ != Coop::Ok) return D3DERR_DEVICELOST;
  host::Host& host = host::Current();
  if (d3d8::BandRenderer* bands = Bands()) {
    // The threads that drew the bands put them in the host's place.
    int pitch = 0;
    if (uint32_t* target = host.FrameTarget(width_, height_, pitch)) {
      // The copy is queued behind the frame's drawing and then flushed, so the target is complete
      // before PresentTarget hands it over.
      bands->AddCopy(color_.data(), width_, target, pitch, width_);
      bands->Flush();
      host.PresentTarget();
      return D3D_OK;
    }
  }
  // Reached without a band renderer, or when the host offers no target. The flush covers the
  // second case, where drawing may still be queued.
  FlushBands();
  // The host reads the picture as it is: the alpha the frame kept is not part of it.
  host.PresentFrame(color_.data(), width_, height_, width_);
  return D3D_OK;
}

// Clears the viewport, or the parts of the given rectangles that lie inside it. With bands the
// clear is queued, so it keeps its place among the draws around it; otherwise it is done at once.
// The stencil value is ignored, and asking for a depth clear without a depth buffer fails before
// any colour is written.
HRESULT IDirect3DDevice8::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                                float z, DWORD) {
  if (d3d8::Adapter().failClear) return D3DERR_INVALIDCALL;
  if ((flags & D3DCLEAR_ZBUFFER) && depth_.empty()) return D3DERR_INVALIDCALL;
  const D3DVIEWPORT8& vp = pipe_->viewport;
  d3d8::BandRenderer* bands = Bands();
  // The right and bottom edges are exclusive. For a viewport at (100, 100) sized 200x200, the
  // rectangle (50, 50)-(150, 150) is cut to (100, 100)-(150, 150), so 50x50 pixels are cleared.
  auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
    x1 = std::max<LONG>(x1, static_cast<LONG>(vp.X));
    y1 = std::max<LONG>(y1, static_cast<LONG>(vp.Y));
    x2 = std::min<LONG>(x2, static_cast<LONG>(vp.X + vp.Width));
    y2 = std::min<LONG>(y2, static_cast<LONG>(vp.Y + vp.Height));
    if (x1 >= x2 || y1 >= y2) return;  // nothing of it inside the viewport
    uint32_t dz = d3d8::DepthFromZ(std::clamp(z, 0.0f, 1.0f));
    bool target = (flags & D3DCLEAR_TARGET) != 0, zbuffer = (flags & D3DCLEAR_ZBUFFER) != 0;
    if (bands) {
      // A null pointer tells the renderer which buffer to leave alone, so colour and depth clears
      // share one queued command.
      bands->AddClear(target ? color_.data() : nullptr, color, zbuffer ? depth_.data() : nullptr,
                      zbuffer ? depthRows_.data() : nullptr, dz, width_, x1, y1, x2, y2);
      return;
    }
    if (target) {
      for (LONG y = y1; y < y2; ++y) {
        size_t row = static_cast<size_t>(y) * static_cast<size_t>(width_);
        std::fill(color_.begin() + static_cast<std::ptrdiff_t>(row + x1),
                  color_.begin() + static_cast<std::ptrdiff_t>(row + x2), color);
      }
    }
    // Depth goes through ClearDepth with depthRows_ as well, because the per-row records have to
    // change along with the values they belong to.
    if (zbuffer) {
      d3d8::ClearDepth(depth_.data(), depthRows_.data(), width_, x1, y1, x2, y2, dz);
    }
  };
  // A null list clears the whole viewport even when count is not zero.
  if (count == 0 || !rects) {
    clearRect(0, 0, width_, height_);
  } else {
    for (DWORD i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetViewport(const D3DVIEWPORT8* viewport) {
  if (!viewport) return D3DERR_INVALIDCALL;
  const D3DVIEWPORT8& v = *viewport;
  // The depth range is written as a negated test so that a NaN in MinZ or MaxZ is refused too:
  // every comparison with NaN is false. Equal MinZ and MaxZ are allowed.
  if (v.Width == 0 || v.Height == 0 || v.X + v.Width > static_cast<DWORD>(width_) ||
      v.Y + v.Height > static_cast<DWORD>(height_) || v.X > static_cast<DWORD>(width_) ||
      v.Y > static_cast<DWORD>(height_) ||
      !(v.MinZ >= 0.0f && v.MaxZ <= 1.0f && v.MinZ <= v.MaxZ)) {
    return D3DERR_INVALIDCALL;
  }
  pipe_->viewport = v;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::GetViewport(D3DVIEWPORT8* viewport) {
  if (!viewport) return D3DERR_INVALIDCALL;
  *viewport = pipe_->viewport;
  return D3D_OK;
}

// Only the world, view and projection matrices exist; any other transform, such as a texture
// matrix, is refused and changes nothing.
HRESULT IDirect3DDevice8::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  switch (state) {
    case D3DTS_WORLD:
      pipe_->world = *matrix;
      return D3D_OK;
    case D3DTS_VIEW:
      pipe_->view = *matrix;
      return D3D_OK;
    case D3DTS_PROJECTION:
      pipe_->projection = *matrix;
      return D3D_OK;
    default:
      return D3DERR_INVALIDCALL;
  }
}

HRESULT IDirect3DDevice8::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  switch (state) {
    case D3DTS_WORLD:
      *matrix = pipe_->world;
      return D3D_OK;
    case D3DTS_VIEW:
      *matrix = pipe_->view;
      return D3D_OK;
    case D3DTS_PROJECTION:
      *matrix = pipe_->projection;
      return D3D_OK;
    default:
      return D3DERR_INVALIDCALL;
  }
}

// Only the index is checked, which keeps the write inside the array; the value is stored as given.
HRESULT IDirect3DDevice8::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (state >= D3DRS_MAX) return D3DERR_INVALIDCALL;
  pipe_->rs[state] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (state >= D3DRS_MAX || !value) return D3DERR_INVALIDCALL;
  *value = pipe_->rs[state];
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                               DWORD value) {
  if (stage >= Pipeline::kStages || type >= D3DTSS_MAX) return D3DERR_INVALIDCALL;
  pipe_->tss[stage][type] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                               DWORD* value) {
  if (stage >= Pipeline::kStages || type >= D3DTSS_MAX || !value) return D3DERR_INVALIDCALL;
  *value = pipe_->tss[stage][type];
  return D3D_OK;
}

// Setting a texture on a later stage succeeds but has no effect. The pointer is not owned: it sits
// in the shared state so that the texture's destructor can clear it, and null unbinds.
HRESULT IDirect3DDevice8::SetTexture(DWORD stage, IDirect3DTexture8* texture) {
  if (stage >= Pipeline::kStages) return D3DERR_INVALIDCALL;
  if (stage == 0) liveDefault_->boundTexture = texture;  // only stage 0 is sampled
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetMaterial(const D3DMATERIAL8* material) {
  if (!material) return D3DERR_INVALIDCALL;
  pipe_->material = *material;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::GetMaterial(D3DMATERIAL8* material) {
  if (!material) return D3DERR_INVALIDCALL;
  *material = pipe_->material;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetLight(DWORD index, const D3DLIGHT8* light) {
  if (!light || index >= Pipeline::kMaxLightIndex) return D3DERR_INVALIDCALL;
  if (light->Type != D3DLIGHT_POINT && light->Type != D3DLIGHT_SPOT &&
      light->Type != D3DLIGHT_DIRECTIONAL) {
    return D3DERR_INVALIDCALL;
  }
  // The two lists grow together and keep equal lengths, so one size check covers both. Setting
  // light 3 on an empty list makes four entries, with 0 to 2 zeroed and all four disabled.
  if (pipe_->lights.size() <= index) {
    pipe_->lights.resize(index + 1, D3DLIGHT8{});
    pipe_->lightEnabled.resize(index + 1, 0);
  }
  pipe_->lights[index] = *light;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::LightEnable(DWORD index, BOOL enable) {
  if (index >= Pipeline::kMaxLightIndex) return D3DERR_INVALIDCALL;
  if (pipe_->lights.size() <= index) {
    // A light that was never set is already off, so disabling it needs no entry.
    if (!enable) return D3D_OK;
    // Enabling a light never set gives Direct3D's default: a white directional light along z.
    D3DLIGHT8 def{};
    def.Type = D3DLIGHT_DIRECTIONAL;
    def.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    def.Direction = {0.0f, 0.0f, 1.0f};
    pipe_->lights.resize(index + 1, def);
    pipe_->lightEnabled.resize(index + 1, 0);
  }
  pipe_->lightEnabled[index] = enable ? 1 : 0;
  return D3D_OK;
}

// Only stream 0 exists. The buffer is kept as a plain pointer without taking ownership, and the
// stride is not checked here.
HRESULT IDirect3DDevice8::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer,
                                          UINT stride) {
  if (stream != 0) return D3DERR_INVALIDCALL;
  pipe_->stream = buffer;
  pipe_->stride = stride;
  return D3D_OK;
}

// The value is stored as a vertex format code; no shader object is looked up.
HRESULT IDirect3DDevice8::SetVertexShader(DWORD fvf) {
  pipe_->fvf = fvf;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetIndices(IDirect3DIndexBuffer8* indices, UINT baseVertexIndex) {
  pipe_->indices = indices;
  pipe_->baseVertex = baseVertexIndex;
  return D3D_OK;
}

// The output is null on every failure past the first check. A length of exactly 64 MiB is still
// accepted.
HRESULT IDirect3DDevice8::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer8** buffer) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || length > (64u << 20)) return D3DERR_INVALIDCALL;
  d3d8::AdapterConfig& adapter = d3d8::Adapter();
  // The count is compared before it is raised and also counts the refused request. Starting from
  // 0, a failVertexBufferAt of 2 makes the third request fail and lets the fourth through.
  // Requests with a bad length do not count.
  if (adapter.vertexBuffersMade++ == adapter.failVertexBufferAt) return D3DERR_OUTOFVIDEOMEMORY;
  D3DVERTEXBUFFER_DESC desc{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf};
  *buffer = new IDirect3DVertexBuffer8(liveDefault_, desc);
  return D3D_OK;
}

// Follows CreateVertexBuffer's checks and size limit, but takes only 16-bit or 32-bit indices and
// has no counted failure.
HRESULT IDirect3DDevice8::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, IDirect3DIndexBuffer8** buffer) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || length > (64u << 20)) return D3DERR_INVALIDCALL;
  if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
  D3DINDEXBUFFER_DESC desc{format, D3DRTYPE_INDEXBUFFER, usage, pool, length};
  *buffer = new IDirect3DIndexBuffer8(liveDefault_, desc);
  return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                        D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DTexture8** texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (width == 0 || height == 0 || width > 4096 || height > 4096) return D3DERR_INVALIDCALL;
  if (!d3d8::IsColorFormat(format)) return D3DERR_INVALIDCALL;
  UINT full = 1;
  // Counts the levels down to 1x1 by halving both sides until neither is above 1. For 256x64 that
  // is 8 halvings, so full is 9. A side that reaches 0 early does no harm, as the longer one ends
  // the loop.
  for (UINT w = width, h = height; w > 1 || h > 1; w >>= 1, h >>= 1) ++full;
  // Zero asks for the full chain, as in Direct3D, and a request beyond it is cut down instead of
  // refused.
  if (levels == 0 || levels > full) levels = full;
  *texture = new IDirect3DTexture8(liveDefault_, width, height, levels, usage, format, pool);
  return D3D_OK;
}

HRESULT IDirect3DDevice8::GetDeviceCaps(D3DCAPS8* caps) {
  if (!caps) return D3DERR_INVALIDCALL;
  if (d3d8::Adapter().failCaps) return D3DERR_INVALIDCALL;
  // Capabilities not set below read as 0, meaning unsupported.
  std::memset(caps, 0, sizeof(*caps));
  caps->DeviceType = D3DDEVTYPE_HAL;
  caps->RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGTABLE |
                     (d3d8::Adapter().rangeFog ? D3DPRASTERCAPS_FOGRANGE : 0u);
  caps->ZCmpCaps = 0xFF;
  caps->SrcBlendCaps = caps->DestBlendCaps = 0x1FFF;
  caps->AlphaCmpCaps = 0xFF;
  // Matches the size limit in CreateTexture; the two should change together.
  caps->MaxTextureWidth = caps->MaxTextureHeight = 4096;
  caps->MaxTextureRepeat = 8192;
  caps->MaxTextureAspectRatio = 4096;
  caps->GuardBandLeft = caps->GuardBandTop = -8192.0f;
  caps->GuardBandRight = caps->GuardBandBottom = 8192.0f;
  // One stage and one texture, in keeping with SetTexture, which binds only stage 0.
  caps->MaxTextureBlendStages = 1;
  caps->MaxSimultaneousTextures = 1;
  caps->MaxActiveLights = Pipeline::kMaxLights;
  caps->MaxPointSize = 1.0f;
  caps->MaxPrimitiveCount = 0xFFFFF;
  caps->MaxVertexIndex = 0xFFFFFF;
  caps->MaxStreams = 1;
  caps->MaxStreamStride = 256;
  return D3D_OK;
}

// --- resources ---

IDirect3DVertexBuffer8::IDirect3DVertexBuffer8(std::shared_ptr<d3d8::ResourceState> liveCounter,
                                               const D3DVERTEXBUFFER_DESC& desc)
    : liveCounter_(std::move(liveCounter)), desc_(desc), data_(desc.Size, 0) {
  d3d8::Track(liveCounter_, desc_.Pool, 1);
}
IDirect3DVertexBuffer8::~IDirect3DVertexBuffer8() {
  d3d8::Track(liveCounter_, desc_.Pool, -1);
}

// Gives a pointer straight into the buffer's storage and allows one lock at a time. A size of 0
// means no particular range and is accepted for any offset up to Size. The output is nulled before
// the checks, so a refused second lock also clears the caller's pointer if the same variable is
// passed.
HRESULT IDirect3DVertexBuffer8::Lock(UINT offset, UINT size, BYTE** data, DWORD) {
  if (!data) return D3DERR_INVALIDCALL;
  *data = nullptr;
  // Subtracting after the offset check avoids overflow in offset + size. With Size 100 and offset
  // 90, 10 bytes are left, so a size of 20 is refused.
  if (locked_ || offset > desc_.Size || (size != 0 && size > desc_.Size - offset)) {
    return D3DERR_INVALIDCALL;
  }
  locked_ = true;
  *data = data_.data() + offset;
  return D3D_OK;
}
HRESULT IDirect3DVertexBuffer8::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}
HRESULT IDirect3DVertexBuffer8::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return D3D_OK;
}
ULONG IDirect3DVertexBuffer8::Release() {
  delete this;
  return 0;
}

IDirect3DIndexBuffer8::IDirect3DIndexBuffer8(std::shared_ptr<d3d8::ResourceState> liveCounter,
                                             const D3DINDEXBUFFER_DESC& desc)
    : liveCounter_(std::move(liveCounter)), desc_(desc), data_(desc.Size, 0) {
  d3d8::Track(liveCounter_, desc_.Pool, 1);
}
IDirect3DIndexBuffer8::~IDirect3DIndexBuffer8() {
  d3d8::Track(liveCounter_, desc_.Pool, -1);
}

// Same rules as the vertex buffer's Lock: one lock at a time, with the range checked by
// subtraction so that it cannot overflow.
HRESULT IDirect3DIndexBuffer8::Lock(UINT offset, UINT size, BYTE** data, DWORD) {
  if (!data) return D3DERR_INVALIDCALL;
  *data = nullptr;
  if (locked_ || offset > desc_.Size || (size != 0 && size > desc_.Size - offset)) {
    return D3DERR_INVALIDCALL;
  }
  locked_ = true;
  *data = data_.data() + offset;
  return D3D_OK;
}
HRESULT IDirect3DIndexBuffer8::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}
HRESULT IDirect3DIndexBuffer8::GetDesc(D3DINDEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = desc_;
  return D3D_OK;
}
ULONG IDirect3DIndexBuffer8::Release() {
  delete this;
  return 0;
}

// Texels are held as 32-bit ARGB whatever the format, and only for level 0, though levels_ keeps
// the full count for GetLevelDesc. Quantizing 0 gives the right start for the format: opaque black
// where it has no alpha, zero where it does.
IDirect3DTexture8::IDirect3DTexture8(std::shared_ptr<d3d8::ResourceState> liveCounter, UINT width,
                                     UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool)
    : liveCounter_(std::move(liveCounter)),
      width_(width),
      height_(height),
      levels_(levels),
      usage_(usage),
      format_(format),
      pool_(pool),
      texels_(static_cast<size_t>(width) * height, QuantizeToFormat(0, format)) {
  d3d8::Track(liveCounter_, pool_, 1);
}
IDirect3DTexture8::~IDirect3DTexture8() {
  // Queued primitives may still read these texels, so they are drawn before the storage goes. The
  // device pointer is null once the device has been destroyed.
  if (liveCounter_ && liveCounter_->device) liveCounter_->device->FlushBands();
  d3d8::Track(liveCounter_, pool_, -1);
  // Keeps the device from sampling a destroyed texture; a different texture bound since then is
  // left in place.
  if (liveCounter_ && liveCounter_->boundTexture == this) liveCounter_->boundTexture = nullptr;
}

HRESULT IDirect3DTexture8::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (!desc || level >= levels_) return D3DERR_INVALIDCALL;
  desc->Format = format_;
  desc->Type = D3DRTYPE_SURFACE;
  desc->Usage = usage_;
  desc->Pool = pool_;
  desc->MultiSampleType = D3DMULTISAMPLE_NONE;
  // Sides halve per level but stop at 1: for 256x64, level 7 is 2x1, since 64 >> 7 is 0. Size
  // counts 4 bytes per texel for every format, matching the 32-bit layout that LockRect exposes.
  desc->Width = std::max(1u, width_ >> level);
  desc->Height = std::max(1u, height_ >> level);
  desc->Size = desc->Width * desc->Height * 4;
  return D3D_OK;
}

// Only the whole of level 0 can be locked, once at a time. The caller sees 32-bit ARGB rows of
// width * 4 bytes even for a 16-bit format, so it must write texels in that layout.
HRESULT IDirect3DTexture8::LockRect(UINT level, D3DLOCKED_RECT* locked, const void* rect, DWORD) {
  if (!locked || level != 0 || rect || locked_) return D3DERR_INVALIDCALL;
  // Primitives kept for the frame's bands read these texels: draw them first.
  if (liveCounter_ && liveCounter_->device) liveCounter_->device->FlushBands();
  locked_ = true;
  locked->Pitch = static_cast<int>(width_ * 4);
  locked->pBits = texels_.data();
  return D3D_OK;
}

HRESULT IDirect3DTexture8::UnlockRect(UINT level) {
  if (level != 0 || !locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  // The caller may have written any 32-bit colours, so the whole texture is cut to what its format
  // can hold. Texels that were not changed keep their value, because quantizing a second time
  // gives the same result.
  for (uint32_t& t : texels_) t = QuantizeToFormat(t, format_);
  return D3D_OK;
}

ULONG IDirect3DTexture8::Release() {
  delete this;
  return 0;
}

// Reduces a 32-bit colour to the precision of the format and widens it back to 8 bits a channel.
// Formats without alpha come out opaque, and A8 keeps its alpha with black colour.
uint32_t IDirect3DTexture8::QuantizeToFormat(uint32_t argb, D3DFORMAT format) {
  uint32_t a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
  // Keeps the top n bits and repeats them downwards to fill 8, so that full intensity stays 255.
  // For c = 200 and n = 5, v is 25; shifts of 3 and -2 give 200 | 6 = 206. With n = 2, the shifts
  // 6, 4, 2 and 0 turn 3 into 255.
  auto bits = [](uint32_t c, int n) {
    uint32_t v = c >> (8 - n);
    uint32_t out = 0;
    for (int shift = 8 - n; shift > -n; shift -= n) {
      out |= shift >= 0 ? v << shift : v >> -shift;
    }
    return out & 255u;
  };
  switch (format) {
    case D3DFMT_R5G6B5:
      return 0xFF000000u | bits(r, 5) << 16 | bits(g, 6) << 8 | bits(b, 5);
    case D3DFMT_X1R5G5B5:
      return 0xFF000000u | bits(r, 5) << 16 | bits(g, 5) << 8 | bits(b, 5);
    case D3DFMT_A1R5G5B5:
      // One bit of alpha: 128 and above becomes opaque, anything lower fully transparent.
      return (a >= 128 ? 0xFF000000u : 0u) | bits(r, 5) << 16 | bits(g, 5) << 8 | bits(b, 5);
    case D3DFMT_A4R4G4B4:
      return bits(a, 4) << 24 | bits(r, 4) << 16 | bits(g, 4) << 8 | bits(b, 4);
    case D3DFMT_X4R4G4B4:
      return 0xFF000000u | bits(r, 4) << 16 | bits(g, 4) << 8 | bits(b, 4);
    case D3DFMT_R3G3B2:
      return 0xFF000000u | bits(r, 3) << 16 | bits(g, 3) << 8 | bits(b, 2);
    case D3DFMT_A8R3G3B2:
      return a << 24 | bits(r, 3) << 16 | bits(g, 3) << 8 | bits(b, 2);
    case D3DFMT_A8:
      return a << 24;
    case D3DFMT_R8G8B8:
    case D3DFMT_X8R8G8B8:
      return argb | 0xFF000000u;
    default:
      return argb;
  }
}
