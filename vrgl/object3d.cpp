// Object3D (models with optional bone motion), lights and fog.
#include "vrgl/object3d.h"

#include <cmath>
#include <cstring>
#include <new>

#include "platform/d3dx/d3dx8.h"
#include "vrgl/graphic.h"
#include "vrgl/graphic_report.h"
#include "vrgl/report.h"

namespace {

// Model content can come from plug-ins: its counts and ranges are checked before use.
bool ModelCountsValid(const ModelRecord* m) {
  // Indices are 16 bits wide and reach vertices 0 to 65535, hence the vertex limit. The triangle
  // limit of 4194304 keeps the index buffer size, 6 bytes per triangle, and the index count, 3 per
  // triangle, far from overflow.
  return m->vertexCount > 0 && m->triangleCount > 0 && m->vertexCount <= 65536 &&
         m->triangleCount <= (1 << 22) && m->vertices && m->indices && m->partCount >= 0 &&
         m->boneCount >= 0 && m->textureCount >= 0;
}

// Range index runs from its own entry up to, but not including, the next one, so the table needs
// one entry more than there are ranges. With {0, 4, 8} and limit 8, range 1 covers 4 to 7. Equal
// ends pass as an empty range.
bool RangeValid(const int32_t* ranges, int32_t index, int32_t limit) {
  return ranges && ranges[index] >= 0 && ranges[index] <= ranges[index + 1] &&
         ranges[index + 1] <= limit;
}

}  // namespace

Object3D::Object3D() {
  type = kTypeObject3D;
  model = nullptr;
  motion = nullptr;
  textureTable = nullptr;
  variantTable = nullptr;
  frame = 0;
  doubleSided = 0;
  pVertexBuffer_srn = nullptr;
  pIndexBuffer = nullptr;
}

Object3D::~Object3D() {
  Release();
}

// Keeps pointers to both records without copying them, so they must outlive the object. A null
// model is valid and gives an object that draws nothing. The tables start zeroed, meaning no
// texture and variant 0, and the caller fills them afterwards. The result tells only whether the
// tables were allocated: without a device, Restore makes no buffers, and Draw then skips the
// model.
bool Object3D::Create(const ModelRecord* modelRecord, const MotionRecord* motionRecord) {
  ResetTransform();
  inUse = 1;
  model = modelRecord;
  motion = motionRecord;
  if (!model) return true;
  int32_t textures = model->textureCount > 0 ? model->textureCount : 0;
  int32_t parts = model->partCount > 0 ? model->partCount : 0;
  delete[] textureTable;
  delete[] variantTable;
  textureTable = new (std::nothrow) Texture*[static_cast<size_t>(textures) + 1]();
  variantTable = new (std::nothrow) int32_t[static_cast<size_t>(parts) + 1]();
  if (!textureTable || !variantTable) {
    Release();
    return false;
  }
  Restore();
  return true;
}

// Creates only the buffers that are missing. They live in D3DPOOL_DEFAULT, which does not survive
// a device reset, so Invalidate has to run before a reset and this after it.
bool Object3D::Restore() {
  if (!model) return true;
  if (!ModelCountsValid(model)) return false;
  IDirect3DDevice8* d = vrgl_graphic.pd3dDevice;
  if (!d) return false;
  UINT vertices = static_cast<UINT>(model->vertexCount);
  if (!pVertexBuffer) {
    HRESULT hr = d->CreateVertexBuffer(
        vertices * 36, D3DUSAGE_DYNAMIC | D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_WRITEONLY,
        kFvfModelVertex, D3DPOOL_DEFAULT, &pVertexBuffer);
    if (FAILED(hr)) {
      pVertexBuffer = nullptr;
      ReportD3DFailure("pd3dDevice->CreateVertexBuffer in Object3D (pVertexBuffer)", hr);
      return false;
    }
    BYTE* data = nullptr;
    hr = pVertexBuffer->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
      ReportD3DFailure("pVertexBuffer->Lock() in Object3D", hr);
      return false;
    }
    std::memcpy(data, model->vertices, vertices * 36);
    pVertexBuffer->Unlock();
  }
  // Gets no contents here: Draw has ProcessVertices write the transformed and lit vertices into it
  // each time.
  if (!pVertexBuffer_srn) {
    HRESULT hr =
        d->CreateVertexBuffer(vertices * 32, D3DUSAGE_DYNAMIC | D3DUSAGE_SOFTWAREPROCESSING,
                              kFvfModelVertexSrn, D3DPOOL_DEFAULT, &pVertexBuffer_srn);
    if (FAILED(hr)) {
      pVertexBuffer_srn = nullptr;
      ReportD3DFailure("pd3dDevice->CreateVertexBuffer in Object3D (pVertexBuffer_srn)", hr);
      return false;
    }
  }
  if (!pIndexBuffer) {
    // Three 16-bit indices make 6 bytes per triangle, so 4 triangles take 24.
    UINT bytes = static_cast<UINT>(model->triangleCount) * 6;
    HRESULT hr = d->CreateIndexBuffer(
        bytes, D3DUSAGE_DYNAMIC | D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
        D3DPOOL_DEFAULT, &pIndexBuffer);
    if (FAILED(hr)) {
      pIndexBuffer = nullptr;
      ReportD3DFailure("pd3dDevice->CreateIndexBuffer in Object3D (pIndexBuffer)", hr);
      return false;
    }
    BYTE* data = nullptr;
    hr = pIndexBuffer->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
      ReportD3DFailure("pIndexBuffer->Lock() in Object3D", hr);
      return false;
    }
    std::memcpy(data, model->indices, bytes);
    pIndexBuffer->Unlock();
  }
  return true;
}

// Drops only the device buffers. The model pointer and both tables stay, so Restore can rebuild
// from them with the chosen textures and variants intact.
void Object3D::Invalidate() {
  InvalidateBuffer();
  if (pVertexBuffer_srn) pVertexBuffer_srn->Release();
  if (pIndexBuffer) pIndexBuffer->Release();
  pVertexBuffer_srn = nullptr;
  pIndexBuffer = nullptr;
}

void Object3D::Release() {
  Invalidate();
  delete[] textureTable;
  delete[] variantTable;
  textureTable = nullptr;
  variantTable = nullptr;
  inUse = 0;
}

// Works in two passes: ProcessVertices transforms and lights the vertices into pVertexBuffer_srn,
// then the parts are drawn from there with their textures. Blending, lighting and fog are set
// first because the vertex pass already lights with the state in force.
void Object3D::Draw() {
  VRGL_graphic& g = vrgl_graphic;
  IDirect3DDevice8* d = g.pd3dDevice;
  ApplyBlendMode(this);
  ApplyLightingAndFog(this);
  g.SetCullNone(doubleSided != 0);
  if (!model || !ModelCountsValid(model) || !pVertexBuffer || !pIndexBuffer) return;
  if (!currentWorld) return;
  BYTE* srn = nullptr;
  HRESULT hr = pVertexBuffer_srn ? pVertexBuffer_srn->Lock(0, 0, &srn, 0) : D3DERR_INVALIDCALL;
  if (FAILED(hr)) {
    ReportD3DFailure("Object3D->pVertexBuffer_srn->Lock", hr);
    return;
  }
  d->SetStreamSource(0, pVertexBuffer, 36);
  d->SetVertexShader(kFvfModelVertex);
  if (motion) {
    // A negative frame or one past the end shows frame 0: with 2 frames, frame 2 falls back to 0.
    uint32_t f = frame >= 0 && static_cast<uint32_t>(frame) < motion->frameCount
                     ? static_cast<uint32_t>(frame)
                     : 0;
    const BoneMatrix* bones = motion->frames ? motion->frames[f] : nullptr;
    for (int32_t b = 0; b < model->boneCount; ++b) {
      // A motion with fewer bones than the model ends the loop with a report. The bones before
      // that point have been processed, and the parts are still drawn.
      if (b >= motion->bonesPerFrame || !bones) {
        vrgl_report.Write("Error: model data and motion data does not match..", true);
        break;
      }
      if (!RangeValid(model->boneRanges, b, model->vertexCount)) continue;
      const BoneMatrix& bm = bones[b];
      D3DMATRIX bone{};
      for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) bone.m[r][c] = bm.m[r][c];
      }
      bone._44 = 1.0f;
      D3DMATRIX world;
      // The bone matrix comes first in the product, so a vertex is moved by its bone within the
      // model and only then placed in the world.
      D3DXMatrixMultiply(&world, &bone, currentWorld);
      d->SetTransform(D3DTS_WORLD, &world);
      int32_t first = model->boneRanges[b];
      int32_t count = model->boneRanges[b + 1] - first;
      if (count > 0) {
        // Source and destination start at the same vertex, so the model's indices stay valid for
        // the processed buffer. With bone ranges {0, 4, 8}, bone 1 processes 4 vertices from 4 on.
        d->ProcessVertices(static_cast<UINT>(first), static_cast<UINT>(first),
                           static_cast<UINT>(count), pVertexBuffer_srn, 0);
      }
    }
  } else {
    d->SetTransform(D3DTS_WORLD, currentWorld);
    d->ProcessVertices(0, 0, static_cast<UINT>(model->vertexCount), pVertexBuffer_srn, 0);
  }
  pVertexBuffer_srn->Unlock();

  d->SetStreamSource(0, pVertexBuffer_srn, 32);
  d->SetVertexShader(kFvfModelVertexSrn);
  d->SetIndices(pIndexBuffer, 0);
  int32_t indexCount = model->triangleCount * 3;
  for (int32_t p = 0; p < model->partCount; ++p) {
    if (!RangeValid(model->partRanges, p, indexCount)) continue;
    int32_t start = model->partRanges[p];
    // Part ranges count indices, not triangles: the range 6 to 12 gives (12 - 6) / 3 = 2 triangles
    // starting at index 6.
    int32_t triangles = (model->partRanges[p + 1] - start) / 3;
    if (triangles <= 0) continue;
    Texture* texture = nullptr;
    const ModelPart* part = model->parts ? &model->parts[p] : nullptr;
    // Goes from the part's chosen variant to a texture index and from there to the caller's
    // texture. A variant out of range falls back to 0, such as 5 where there are 2. An index out
    // of range, or a part without variants, leaves the texture null and the part untextured.
    if (textureTable && part && part->variants && part->variantCount > 0) {
      int32_t variant = 0;
      if (variantTable && variantTable[p] >= 0 && variantTable[p] < part->variantCount) {
        variant = variantTable[p];
      }
      int32_t index = part->variants[variant];
      if (index >= 0 && index < model->textureCount) texture = textureTable[index];
    }
    if (texture != g.currentTexture) g.BindTexture(texture);
    d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(model->vertexCount),
                            static_cast<UINT>(start), static_cast<UINT>(triangles));
  }
}

// --- lights ---

Light::Light() {
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

// Leaves visible and range as they are, so the caller sets visible, and for a point light also
// range.
void Light::Init() {
  inUse = 1;
  point = 0;
  vector = {0.0f, 0.0f, 10.0f};
  diffuse = {0.5f, 0.0f, 0.0f, 1.0f};
  specular = {0.0f, 0.5f, 0.0f, 1.0f};
  ambient = {0.0f, 0.0f, 0.0f, 1.0f};
}

void Light::SetDiffuse(float r, float g, float b) {
  diffuse = {r, g, b, 1.0f};
}
void Light::SetSpecular(float r, float g, float b) {
  specular = {r, g, b, 1.0f};
}
void Light::SetAmbient(float r, float g, float b) {
  ambient = {r, g, b, 1.0f};
}

// Adds the light at most once, so repeated calls in a frame do no harm. When the list is full the
// light is left out without a report. The scene stores the pointer, so the light must stay alive
// until it has been rendered.
void Light::AddToScene(int sceneIndex) {
  VRGL_graphic& gr = vrgl_graphic;
  if (!gr.pScene || sceneIndex < 0 || sceneIndex >= gr.settings.sceneCount) return;
  Scene& s = gr.pScene[sceneIndex];
  if (!s.lightList) return;
  for (int32_t i = 0; i < s.lightCount; ++i) {
    if (s.lightList[i] == this) return;
  }
  if (s.lightCount < gr.settings.lightCount) s.lightList[s.lightCount++] = this;
}

void Light::ToD3DLight(D3DLIGHT8* out) const {
  *out = D3DLIGHT8{};
  if (point) {
    out->Type = D3DLIGHT_POINT;
    out->Range = range;
  } else {
    out->Type = D3DLIGHT_DIRECTIONAL;
    out->Range = 0.0f;
  }
  // The one vector fills both fields, and Type decides which of them counts. Only the direction is
  // scaled to length 1: (3, 0, 4) becomes (0.6, 0, 0.8), while the position stays (3, 0, 4).
  D3DXVec3Normalize(&out->Direction, &vector);
  out->Position = vector;
  out->Diffuse = diffuse;
  out->Specular = specular;
  out->Ambient = ambient;
}

// --- fog ---

Fog::Fog() {
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

// Turns start, a fraction of the near-to-far range, into the depth value that table fog expects.
// It takes the point at that distance from the eye towards the target, projects it and uses its
// depth as the fog start. The fog states are set only after all checks have passed.
bool Fog::Apply(int sceneIndex) {
  VRGL_graphic& g = vrgl_graphic;
  if (!(g.settings.caps.RasterCaps & D3DPRASTERCAPS_FOGRANGE)) return false;
  if (!g.pScene || sceneIndex < 0 || sceneIndex >= g.settings.sceneCount) return false;
  const Scene& s = g.pScene[sceneIndex];
  // With zNear 1, zFar 10000 and start 0.0015 this gives 1 + 9999 x 0.0015 = 15.9985 units.
  float d = s.zNear + (s.zFar - s.zNear) * start;
  D3DVECTOR dir{s.at.x - s.eye.x, s.at.y - s.eye.y, s.at.z - s.eye.z};
  float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  // Eye and target at the same place give no direction, and the division by len below would fail.
  if (len == 0.0f || d == 0.0f) return false;
  D3DMATRIX world;
  D3DXMatrixTranslation(&world, s.eye.x + dir.x * d / len, s.eye.y + dir.y * d / len,
                        s.eye.z + dir.z * d / len);
  ScreenPosition p;
  if (!ProjectOrigin(world, &p)) return false;
  IDirect3DDevice8* dev = g.pd3dDevice;
  dev->SetRenderState(D3DRS_FOGCOLOR,
                      (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(this->g) << 8) | b);
  dev->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
  dev->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
  float fogStart = p.z, fogEnd = 0.99f;
  DWORD startBits, endBits;
  // SetRenderState takes a DWORD, so the float's bits are copied unchanged. A cast would turn 0.99
  // into 0.
  std::memcpy(&startBits, &fogStart, 4);
  std::memcpy(&endBits, &fogEnd, 4);
  dev->SetRenderState(D3DRS_FOGSTART, startBits);
  dev->SetRenderState(D3DRS_FOGEND, endBits);
  return true;
}
