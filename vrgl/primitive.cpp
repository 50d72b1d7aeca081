// Primitive classes: construction with their own vertex buffers, the draws, the 2D
// initialisers and the pool operations.
#include "vrgl/primitive.h"

#include <algorithm>
#include <cstring>

#include "vrgl/graphic.h"
#include "vrgl/graphic_report.h"

namespace {

// Creates an entry's buffer of `bytes` bytes in the kind's format.
bool CreateBuffer(VRGL_Primitive* e, UINT bytes, DWORD fvf, const char* failMessage) {
  // An existing buffer is released first, so CreateVertexBuffer can be called again on a live
  // entry without leaking the old one. This is why every constructor nulls pVertexBuffer before
  // calling it: a garbage pointer would be released here.
  if (e->pVertexBuffer) {
    e->pVertexBuffer->Release();
    e->pVertexBuffer = nullptr;
  }
  IDirect3DDevice8* device = vrgl_graphic.pd3dDevice;
  // D3DUSAGE_DYNAMIC is what permits the D3DLOCK_DISCARD in FillBuffer. Buffers in D3DPOOL_DEFAULT
  // do not survive a device reset and must be released before it, which InvalidateBuffer does.
  // Without a device the call counts as D3DERR_INVALIDCALL and takes the same failure path.
  HRESULT hr = device ? device->CreateVertexBuffer(bytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                                   fvf, D3DPOOL_DEFAULT, &e->pVertexBuffer)
                      : D3DERR_INVALIDCALL;
  if (FAILED(hr)) {
    e->pVertexBuffer = nullptr;
    ReportD3DFailure(failMessage, hr);
    return false;
  }
  return true;
}

// Steps 1 and 2 of every draw: the vertices into the entry's buffer.
bool FillBuffer(VRGL_Primitive* e, const void* vertices, UINT bytes, const char* lockMessage) {
  BYTE* data = nullptr;
  // Offset and size 0 lock the whole buffer. Discarding lets the driver hand out fresh memory
  // instead of waiting for a draw still reading the old contents, so the previous vertices are
  // gone and the full array must be copied on each draw.
  HRESULT hr =
      e->pVertexBuffer ? e->pVertexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD) : D3DERR_INVALIDCALL;
  // An entry whose buffer was never made, or was released by InvalidateBuffer, ends up here: the
  // failure is reported and the caller skips the draw.
  if (FAILED(hr) || !data) {
    ReportD3DFailure(lockMessage, FAILED(hr) ? hr : D3DERR_INVALIDCALL);
    return false;
  }
  // The copy has no bounds check. It fits because the draws pass sizeof(v), the same size
  // CreateVertexBuffer asked for.
  std::memcpy(data, vertices, bytes);
  e->pVertexBuffer->Unlock();
  return true;
}

// The device keeps its texture from one draw to the next, so an untextured kind must clear it or
// it would be drawn with the previous entry's texture. Checking currentTexture first avoids a
// needless call.
void UnbindTexture() {
  if (vrgl_graphic.currentTexture) vrgl_graphic.BindTexture(nullptr);
}

// A null texture leaves the current binding as it is.
void BindIfSet(Texture* t) {
  if (t && t != vrgl_graphic.currentTexture) vrgl_graphic.BindTexture(t);
}

// In Direct3D 8 SetVertexShader also accepts a vertex format code, which selects the fixed
// pipeline. The stride must be the size of the vertex struct that fvf describes. The count is in
// primitives, not vertices: one line reads 2 vertices, a strip of two triangles reads 4.
void DrawBuffer(VRGL_Primitive* e, UINT stride, DWORD fvf, D3DPRIMITIVETYPE type, UINT count) {
  IDirect3DDevice8* d = vrgl_graphic.pd3dDevice;
  d->SetStreamSource(0, e->pVertexBuffer, stride);
  d->SetVertexShader(fvf);
  d->DrawPrimitive(type, 0, count);
}

// The buffer is filled before any state is touched, so a failed lock leaves the device as it was.
// No world matrix is set because XYZRHW vertices are already in screen space. K must hold its
// vertices as a true array member v, as both sizeof expressions depend on it: for TexQuad2D they
// give 128 and 32.
template <typename K>
void Draw2D(K* e, DWORD fvf, D3DPRIMITIVETYPE type, UINT count, const char* lockMessage,
            Texture* texture, bool textured) {
  if (!FillBuffer(e, e->v, sizeof(e->v), lockMessage)) return;
  ApplyBlendMode(e);
  if (textured) {
    BindIfSet(texture);
  } else {
    UnbindTexture();
  }
  DrawBuffer(e, sizeof(e->v[0]), fvf, type, count);
}

// Follows the order of Draw2D but adds the entry's lighting, fog and world matrix, which vertices
// in model space need. If currentWorld is null, the device keeps the world matrix set last.
template <typename K>
void Draw3D(K* e, DWORD fvf, D3DPRIMITIVETYPE type, UINT count, const char* lockMessage,
            Texture* texture, bool textured) {
  if (!FillBuffer(e, e->v, sizeof(e->v), lockMessage)) return;
  ApplyBlendMode(e);
  ApplyLightingAndFog(e);
  if (textured) {
    BindIfSet(texture);
  } else {
    UnbindTexture();
  }
  if (e->currentWorld) vrgl_graphic.pd3dDevice->SetTransform(D3DTS_WORLD, e->currentWorld);
  DrawBuffer(e, sizeof(e->v[0]), fvf, type, count);
}

// Writes only depth and colours; x, y and any texture coordinates keep what an earlier user of the
// slot left there. An rhw of 1 means no perspective, and black specular adds nothing to the white
// diffuse.
template <typename V, size_t N>
void Init2DVertices(V (&v)[N]) {
  for (V& x : v) {
    x.z = 0.0f;
    x.rhw = 1.0f;
    x.diffuse = 0xFFFFFFFFu;
    x.specular = 0xFF000000u;
  }
}

// Finds but does not claim: until the caller sets inUse, usually through Init, the next call
// returns the same entry. A missing or full pool gives nullptr.
template <typename K>
K* FirstFree(K* pool, int32_t count) {
  if (!pool) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    if (pool[i].inUse == 0) return &pool[i];
  }
  return nullptr;
}

// The same search from `from`, a slot below which none is free; it moves to the slot found.
template <typename K>
K* FirstFreeFrom(K* pool, int32_t count, int32_t& from) {
  if (!pool) return nullptr;
  // With three slots and 0 and 1 taken, the search moves `from` to 2 and returns slot 2. Once that
  // is claimed too, the next call sets `from` to 3 and later calls fail without scanning. Code
  // that frees a slot below `from` must lower it as well, as the AllClear functions do by setting
  // it to 0.
  for (int32_t i = std::max(from, 0); i < count; ++i) {
    if (pool[i].inUse == 0) {
      from = i;
      return &pool[i];
    }
  }
  from = std::max(count, 0);
  return nullptr;
}

// Only the inUse flags are dropped. Vertices, textures, blend modes and vertex buffers stay, so
// reusing a slot costs no device call.
template <typename K>
void ClearPool(K* pool, int32_t count) {
  if (!pool) return;
  for (int32_t i = 0; i < count; ++i) pool[i].inUse = 0;
}

// Clears an entry's members after its header (the constructors' "clear the entry").
template <typename K>
void ClearVertices(K* e) {
  // Covers v alone, which is why the textured kinds null their texture in a separate step.
  std::memset(static_cast<void*>(e->v), 0, sizeof(e->v));
}

}  // namespace

// Nulling the pointer makes a second call harmless, for example the destructor's after a device
// reset. Until CreateVertexBuffer runs again, the entry's draws fail in FillBuffer.
void VRGL_Primitive::InvalidateBuffer() {
  if (pVertexBuffer) {
    pVertexBuffer->Release();
    pVertexBuffer = nullptr;
  }
}

// --- 2D kinds ---

#define VRGL_PRIMITIVE_2D(K, TYPE)                                                               \
  K::K() {                                                                                       \
    visible = blendMode = inUse = 0;                                                             \
    type = TYPE;                                                                                 \
    pVertexBuffer = nullptr;                                                                     \
    priority = behind3D = 0;                                                                     \
    ClearVertices(this);                                                                         \
    CreateVertexBuffer();                                                                        \
  }                                                                                              \
  K::~K() {                                                                                      \
    InvalidateBuffer();                                                                          \
  }                                                                                              \
  bool K::CreateVertexBuffer() {                                                                 \
    return CreateBuffer(this, sizeof(v), kFvfVertex2D, "pd3dDevice->CreateVertexBuffer in " #K); \
  }

// Each expansion defines constructor, destructor and CreateVertexBuffer, with the kind's name
// pasted into the failure text. With 24-byte vertices the buffers take 24, 48, 72 and 96 bytes.
VRGL_PRIMITIVE_2D(ColDot2D, kTypeColDot2D)
VRGL_PRIMITIVE_2D(ColLine2D, kTypeColLine2D)
VRGL_PRIMITIVE_2D(ColTri2D, kTypeColTri2D)
VRGL_PRIMITIVE_2D(ColQuad2D, kTypeColQuad2D)
#undef VRGL_PRIMITIVE_2D

TexQuad2D::TexQuad2D() {
  // Written out rather than expanded from the macro because this kind has a texture to null and a
  // different vertex format.
  visible = blendMode = inUse = 0;
  type = kTypeTexQuad2D;
  pVertexBuffer = nullptr;
  priority = behind3D = 0;
  ClearVertices(this);
  texture = nullptr;
  CreateVertexBuffer();
}
TexQuad2D::~TexQuad2D() {
  InvalidateBuffer();
}
bool TexQuad2D::CreateVertexBuffer() {
  return CreateBuffer(this, sizeof(v), kFvfTexVertex2D,
                      "pd3dDevice->CreateVertexBuffer in TexQuad2D");
}

// Claims the slot that NewColLine2D found. Visibility, blend mode, priority and behind3D are left
// from earlier use, so the caller has to set those that matter.
void ColLine2D::Init() {
  inUse = 1;
  Init2DVertices(v);
}
void ColTri2D::Init() {
  inUse = 1;
  Init2DVertices(v);
}
void ColQuad2D::Init() {
  inUse = 1;
  Init2DVertices(v);
}
void TexQuad2D::Init() {
  inUse = 1;
  Init2DVertices(v);
}

void ColDot2D::Draw() {
  Draw2D(this, kFvfVertex2D, D3DPT_POINTLIST, 1, "ColDot2D.pVertexBuffer->Lock", nullptr, false);
}
void ColLine2D::Draw() {
  Draw2D(this, kFvfVertex2D, D3DPT_LINELIST, 1, "ColLine2D.pVertexBuffer->Lock", nullptr, false);
}
void ColTri2D::Draw() {
  Draw2D(this, kFvfVertex2D, D3DPT_TRIANGLELIST, 1, "ColTri2D.pVertexBuffer->Lock", nullptr, false);
}
// Two triangles from four vertices in strip order: 0, 1, 2 and then 1, 2, 3.
void ColQuad2D::Draw() {
  Draw2D(this, kFvfVertex2D, D3DPT_TRIANGLESTRIP, 2, "ColQuad2D.pVertexBuffer->Lock", nullptr,
         false);
}
void TexQuad2D::Draw() {
  Draw2D(this, kFvfTexVertex2D, D3DPT_TRIANGLESTRIP, 2, "TexQuad2D.pVertexBuffer->Lock", texture,
         true);
}

// --- world-space kinds ---

ColDot3D::ColDot3D() {
  visible = blendMode = inUse = 0;
  type = kTypeColDot3D;
  pVertexBuffer = nullptr;
  ClearVertices(this);
  CreateVertexBuffer();
}
ColDot3D::~ColDot3D() {
  InvalidateBuffer();
}
bool ColDot3D::CreateVertexBuffer() {
  return CreateBuffer(this, sizeof(v), kFvfVertex3D, "pd3dDevice->CreateVertexBuffer in ColDot3D");
}
ColLine3D::ColLine3D() {
  visible = blendMode = inUse = 0;
  type = kTypeColLine3D;
  pVertexBuffer = nullptr;
  ClearVertices(this);
  CreateVertexBuffer();
}
ColLine3D::~ColLine3D() {
  InvalidateBuffer();
}
bool ColLine3D::CreateVertexBuffer() {
  return CreateBuffer(this, sizeof(v), kFvfVertex3D, "pd3dDevice->CreateVertexBuffer in ColLine3D");
}

namespace {
// The identity is set explicitly because the world matrix of an earlier Draw3D would otherwise
// still apply to these world-space vertices.
template <typename K>
void DrawWorld(K* e, D3DPRIMITIVETYPE type, const char* lockMessage) {
  if (!FillBuffer(e, e->v, sizeof(e->v), lockMessage)) return;
  ApplyBlendMode(e);
  UnbindTexture();
  vrgl_graphic.pd3dDevice->SetTransform(D3DTS_WORLD, &vrgl_graphic.identity);
  DrawBuffer(e, sizeof(Vertex3D), kFvfVertex3D, type, 1);
}
}  // namespace

void ColDot3D::Draw() {
  DrawWorld(this, D3DPT_POINTLIST, "ColDot3D->pVertexBuffer->Lock");
}
void ColLine3D::Draw() {
  DrawWorld(this, D3DPT_LINELIST, "ColLine3D->pVertexBuffer->Lock");
}

// --- transformed 3D kinds ---

VRGL_Primitive3D::VRGL_Primitive3D() {
  // The type stays 0 until the derived constructor, which runs afterwards, stores its own.
  visible = blendMode = type = inUse = 0;
  pVertexBuffer = nullptr;
  lighting = fog = 0;
  // A scale of zero collapses the shape to a point, so ResetTransform or an explicit scale is
  // needed before the entry can show.
  position = rotation = scale = D3DVECTOR{0.0f, 0.0f, 0.0f};
  currentWorld = nullptr;
  // The arrays are sized here once, so sceneCount must be final before the pools are built. A
  // count of zero or less, or a failed allocation, leaves null pointers; otherwise the trailing
  // parentheses zero the elements.
  int32_t scenes = vrgl_graphic.settings.sceneCount;
  size_t n = scenes > 0 ? static_cast<size_t>(scenes) : 0;
  screenPositions = n ? new (std::nothrow) ScreenPosition[n]() : nullptr;
  worldMatrices = n ? new (std::nothrow) D3DMATRIX[n]() : nullptr;
}

// The triangle, quad and billboard kinds declare no destructor and rely on this one. It is not
// virtual, so entries must be destroyed through their own type.
VRGL_Primitive3D::~VRGL_Primitive3D() {
  delete[] screenPositions;
  delete[] worldMatrices;
  InvalidateBuffer();
}

void VRGL_Primitive3D::ResetTransform() {
  position = rotation = D3DVECTOR{0.0f, 0.0f, 0.0f};
  scale = D3DVECTOR{1.0f, 1.0f, 1.0f};
}

// The base constructor has already nulled pVertexBuffer, so the buffer can be created straight
// away.
ColTri3D::ColTri3D() {
  type = kTypeColTri3D;
  ClearVertices(this);
  CreateVertexBuffer();
}
bool ColTri3D::CreateVertexBuffer() {
  return CreateBuffer(this, sizeof(v), kFvfVertex3D, "pd3dDevice->CreateVertexBuffer in ColTri3D");
}
void ColTri3D::Draw() {
  Draw3D(this, kFvfVertex3D, D3DPT_TRIANGLELIST, 1, "ColTri3D->pVertexBuffer->Lock", nullptr,
         false);
}

ColQuad3D::ColQuad3D() {
  type = kTypeColQuad3D;
  ClearVertices(this);
  CreateVertexBuffer();
}
bool ColQuad3D::CreateVertexBuffer() {
  return CreateBuffer(this, sizeof(v), kFvfVertex3D, "pd3dDevice->CreateVertexBuffer in ColQuad3D");
}
void ColQuad3D::Draw() {
  Draw3D(this, kFvfVertex3D, D3DPT_TRIANGLESTRIP, 2, "ColQuad3D->pVertexBuffer->Lock", nullptr,
         false);
}

TexTri3D::TexTri3D() {
  type = kTypeTexTri3D;
  ClearVertices(this);
  texture = nullptr;
  CreateVertexBuffer();
}
bool TexTri3D::CreateVertexBuffer() {
  return CreateBuffer(this, sizeof(v), kFvfTexVertex3D,
                      "pd3dDevice->CreateVertexBuffer in TexTri3D");
}
void TexTri3D::Draw() {
  Draw3D(this, kFvfTexVertex3D, D3DPT_TRIANGLELIST, 1, "TexTri3D->pVertexBuffer->Lock", texture,
         true);
}

TexQuad3D::TexQuad3D() {
  type = kTypeTexQuad3D;
  ClearVertices(this);
  texture = nullptr;
  CreateVertexBuffer();
}
bool TexQuad3D::CreateVertexBuffer() {
  return CreateBuffer(this, sizeof(v), kFvfTexVertex3D,
                      "pd3dDevice->CreateVertexBuffer in TexQuad3D");
}
void TexQuad3D::Draw() {
  Draw3D(this, kFvfTexVertex3D, D3DPT_TRIANGLESTRIP, 2, "TexQuad3D->pVertexBuffer->Lock", texture,
         true);
}

// The TexQuad3D constructor has already made the buffer and stored its own type; only the type is
// replaced.
Billboard::Billboard() {
  type = kTypeBillboard;
}

// --- pools ---

ColLine2D* NewColLine2D() {
  return FirstFreeFrom(vrgl_graphic.pColLine2D, vrgl_graphic.settings.colLine2DCount,
                       vrgl_graphic.freeFrom.colLine2D);
}
ColTri2D* NewColTri2D() {
  return FirstFreeFrom(vrgl_graphic.pColTri2D, vrgl_graphic.settings.colTri2DCount,
                       vrgl_graphic.freeFrom.colTri2D);
}
ColQuad2D* NewColQuad2D() {
  return FirstFreeFrom(vrgl_graphic.pColQuad2D, vrgl_graphic.settings.colQuad2DCount,
                       vrgl_graphic.freeFrom.colQuad2D);
}
TexQuad2D* NewTexQuad2D() {
  return FirstFreeFrom(vrgl_graphic.pTexQuad2D, vrgl_graphic.settings.texQuad2DCount,
                       vrgl_graphic.freeFrom.texQuad2D);
}
// Objects and lights have no stored start index, so each search begins at slot 0 and finds any
// slot freed on its own.
Object3D* NewObject3D() {
  return FirstFree(vrgl_graphic.pObject3D, vrgl_graphic.settings.object3DCount);
}
Light* NewLight() {
  return FirstFree(vrgl_graphic.pLight, vrgl_graphic.settings.lightCount);
}

void AllClearColDot2D() {
  ClearPool(vrgl_graphic.pColDot2D, vrgl_graphic.settings.colDot2DCount);
}
void AllClearColLine2D() {
  ClearPool(vrgl_graphic.pColLine2D, vrgl_graphic.settings.colLine2DCount);
  // Must accompany the clearing: with the old start index, the freed slots below it would not be
  // found.
  vrgl_graphic.freeFrom.colLine2D = 0;
}
void AllClearColTri2D() {
  ClearPool(vrgl_graphic.pColTri2D, vrgl_graphic.settings.colTri2DCount);
  vrgl_graphic.freeFrom.colTri2D = 0;
}
void AllClearColQuad2D() {
  ClearPool(vrgl_graphic.pColQuad2D, vrgl_graphic.settings.colQuad2DCount);
  vrgl_graphic.freeFrom.colQuad2D = 0;
}
void AllClearTexQuad2D() {
  ClearPool(vrgl_graphic.pTexQuad2D, vrgl_graphic.settings.texQuad2DCount);
  vrgl_graphic.freeFrom.texQuad2D = 0;
}
void AllClearLight() {
  ClearPool(vrgl_graphic.pLight, vrgl_graphic.settings.lightCount);
}
