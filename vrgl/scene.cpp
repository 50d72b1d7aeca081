// Scenes and Render: the per-frame device check with reset and restore, the sort of each
// scene's render list into five draw lists, and the drawing order.
#include "vrgl/scene.h"

#include <cmath>
#include <cstring>
#include <new>

#include "platform/d3dx/d3dx8.h"
#include "vrgl/graphic.h"
#include "vrgl/graphic_report.h"
#include "vrgl/report.h"

namespace {

// The five draw lists of Render.
struct DrawList {
  VRGL_Primitive** entries = nullptr;
  float* keys = nullptr;  // priority or screen z, descending
  int32_t count = 0;
};
DrawList gLists[5];
// Room in each of the five lists, shared by all of them. Zero means that no lists exist, and both
// insert functions then drop every entry.
int32_t gListCapacity = 0;
// Indexes into gLists, not the drawing order: Render draws kLb, kLw, kLo, kL3 and finally kL2.
enum { kL2 = 0, kLb = 1, kLw = 2, kLo = 3, kL3 = 4 };

// Inserts after the entries of an equal or greater key, so equal keys keep their order.
void InsertDescending(DrawList& list, VRGL_Primitive* e, float key) {
  if (list.count >= gListCapacity) return;
  int32_t i = list.count;
  // The strict comparison stops at an equal key. With keys 9, 5, 5 a new 5 goes to the end, while
  // a 7 moves both fives up one slot and lands second.
  while (i > 0 && list.keys[i - 1] < key) {
    list.entries[i] = list.entries[i - 1];
    list.keys[i] = list.keys[i - 1];
    --i;
  }
  list.entries[i] = e;
  list.keys[i] = key;
  ++list.count;
}

// Keeps the order in which entries were added and writes no key, so a list filled this way must
// not also be filled by InsertDescending.
void Append(DrawList& list, VRGL_Primitive* e) {
  if (list.count < gListCapacity) list.entries[list.count++] = e;
}

// The type tag alone picks the class for the cast, so it must match the object's real class. A tag
// without a case draws nothing.
void DrawEntry(VRGL_Primitive* e) {
  switch (e->type) {
    case kTypeColDot2D:
      static_cast<ColDot2D*>(e)->Draw();
      break;
    case kTypeColLine2D:
      static_cast<ColLine2D*>(e)->Draw();
      break;
    case kTypeColTri2D:
      static_cast<ColTri2D*>(e)->Draw();
      break;
    case kTypeColQuad2D:
      static_cast<ColQuad2D*>(e)->Draw();
      break;
    case kTypeTexQuad2D:
      static_cast<TexQuad2D*>(e)->Draw();
      break;
    case kTypeColDot3D:
      static_cast<ColDot3D*>(e)->Draw();
      break;
    case kTypeColLine3D:
      static_cast<ColLine3D*>(e)->Draw();
      break;
    case kTypeColTri3D:
      static_cast<ColTri3D*>(e)->Draw();
      break;
    case kTypeColQuad3D:
      static_cast<ColQuad3D*>(e)->Draw();
      break;
    case kTypeTexTri3D:
      static_cast<TexTri3D*>(e)->Draw();
      break;
    case kTypeTexQuad3D:
    case kTypeBillboard:
      static_cast<TexQuad3D*>(e)->Draw();
      break;
    case kTypeObject3D:
      static_cast<Object3D*>(e)->Draw();
      break;
    default:
      break;
  }
}

void DrawAll(const DrawList& list) {
  for (int32_t i = 0; i < list.count; ++i) DrawEntry(list.entries[i]);
}

}  // namespace

// Projects the origin under `world` with the scene's view, projection and viewport in force.
bool ProjectOrigin(const D3DMATRIX& world, ScreenPosition* out) {
  // View, projection and viewport must already be set on the device; only the world matrix is
  // supplied here. On failure *out is left as it was. On success the world transform, stream 0 and
  // the vertex shader stay changed.
  VRGL_graphic& g = vrgl_graphic;
  BYTE* data = nullptr;
  HRESULT hr = g.pVB_org ? g.pVB_org->Lock(0, 0, &data, D3DLOCK_DISCARD) : D3DERR_INVALIDCALL;
  if (FAILED(hr) || !data) {
    ReportD3DFailure("pVB_org->Lock", FAILED(hr) ? hr : D3DERR_INVALIDCALL);
    return false;
  }
  // One vertex of three floats, 12 bytes, all zero: the object's own origin, which `world` then
  // moves to its place.
  std::memset(data, 0, 12);
  g.pVB_org->Unlock();
  hr = g.pVB_srn ? g.pVB_srn->Lock(0, 0, &data, 0) : D3DERR_INVALIDCALL;
  if (FAILED(hr) || !data) {
    ReportD3DFailure("pVB_srn->Lock", FAILED(hr) ? hr : D3DERR_INVALIDCALL);
    return false;
  }
  g.pd3dDevice->SetTransform(D3DTS_WORLD, &world);
  g.pd3dDevice->SetStreamSource(0, g.pVB_org, 12);
  g.pd3dDevice->SetVertexShader(D3DFVF_XYZ);
  g.pd3dDevice->ProcessVertices(0, 0, 1, g.pVB_srn, D3DPV_DONOTCOPYDATA);
  std::memcpy(out, data, sizeof(ScreenPosition));
  g.pVB_srn->Unlock();
  return true;
}

bool AllocateRenderLists(int32_t capacity) {
  // Makes a repeated call replace the old lists. It also leaves the capacity at 0, so a failed
  // allocation ends with no lists at all instead of some of the five.
  FreeRenderLists();
  if (capacity <= 0) return true;
  for (DrawList& l : gLists) {
    l.entries = new (std::nothrow) VRGL_Primitive*[static_cast<size_t>(capacity)];
    l.keys = new (std::nothrow) float[static_cast<size_t>(capacity)];
    if (!l.entries || !l.keys) {
      FreeRenderLists();
      return false;
    }
  }
  gListCapacity = capacity;
  return true;
}

void FreeRenderLists() {
  for (DrawList& l : gLists) {
    delete[] l.entries;
    delete[] l.keys;
    // Clears the freed pointers, so a second call deletes only null pointers.
    l = DrawList{};
  }
  gListCapacity = 0;
}

Scene::Scene() {
  renderList = nullptr;
  renderCount = 0;
  lightList = nullptr;
  lightCount = 0;
  fog = nullptr;
  ambientR = ambientG = ambientB = 0;
  clearR = clearG = clearB = 0;
  active = 1;
  clearTarget = 1;
  viewport = {0, 0, 640, 480, 0.0f, 1.0f};
  eye = {0.0f, 0.0f, -10.0f};
  at = {0.0f, 0.0f, 0.0f};
  up = {0.0f, 1.0f, 0.0f};
  // A quarter of pi, or 45 degrees. The aspect below is 4:3, matching the 640 by 480 viewport.
  fov = 0.7853982f;
  aspect = 1.3333334f;
  zNear = 1.0f;
  zFar = 10000.0f;
  // A scene whose lists cannot be made holds nothing: additions to it are refused.
  int32_t total = vrgl_graphic.settings.totalDrawableCount;
  // Both sizes are read once, here, so the settings must be filled in before a scene is
  // constructed.
  int32_t lights = vrgl_graphic.settings.lightCount;
  if (total > 0) renderList = new (std::nothrow) VRGL_Primitive*[static_cast<size_t>(total)];
  if (renderList && lights > 0) {
    lightList = new (std::nothrow) Light*[static_cast<size_t>(lights)];
  }
}

// Frees only the arrays of pointers; the primitives and lights they point to belong to others.
Scene::~Scene() {
  delete[] renderList;
  delete[] lightList;
}

// Returns the number of entries listed, or 0 if the scene cannot take any. A duplicate or a full
// list leaves the count unchanged, so the result alone does not tell whether the entry was added.
int VRGL_Primitive::AddToScene(int sceneIndex) {
  VRGL_graphic& g = vrgl_graphic;
  if (!g.pScene || sceneIndex < 0 || sceneIndex >= g.settings.sceneCount) return 0;
  Scene& s = g.pScene[sceneIndex];
  if (!s.renderList) return 0;
  bool single = g.settings.sceneCount == 1;
  if (single) {
    // With one scene the remembered slot replaces a search. It may be stale: after SortScene has
    // set the count to 0, an old index of 3 fails the range test and the entry is added afresh.
    // With several scenes one index cannot serve them all, hence the scan below.
    if (listedIndex >= 0 && listedIndex < s.renderCount && s.renderList[listedIndex] == this) {
      return s.renderCount;
    }
  } else {
    for (int32_t i = 0; i < s.renderCount; ++i) {
      if (s.renderList[i] == this) return s.renderCount;
    }
  }
  if (s.renderCount < g.settings.totalDrawableCount) {
    s.renderList[s.renderCount++] = this;
    if (single) listedIndex = s.renderCount - 1;
  }
  return s.renderCount;
}

void ApplyBlendMode(const VRGL_Primitive* entry) {
  VRGL_graphic& g = vrgl_graphic;
  uint8_t mode = entry->blendMode;
  // The cache must mirror the device. Code that changes the blend states directly has to update
  // it, or a needed change is skipped here.
  if (mode == g.blendCache) return;
  g.blendCache = mode;
  IDirect3DDevice8* d = g.pd3dDevice;
  // Row 5 subtracts the source from the background (the console's subtractive rate).
  static constexpr DWORD kSrc[6] = {
      0, D3DBLEND_ONE, D3DBLEND_SRCALPHA, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLEND_ONE};
  // Indexed by blend mode together with kSrc. Mode 3 is ordinary alpha blending: source 0.8 with
  // alpha 0.25 over 0.4 gives 0.2 + 0.3 = 0.5.
  static constexpr DWORD kDest[6] = {
      0, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, D3DBLEND_ONE};
  if (mode == 0 || mode > 5) {
    // A mode outside the table draws unblended.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    return;
  }
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, kSrc[mode]);
  d->SetRenderState(D3DRS_DESTBLEND, kDest[mode]);
  // Set for every blended mode, because a REVSUBTRACT left from mode 5 would otherwise make the
  // next additive mode subtract.
  d->SetRenderState(D3DRS_BLENDOP, mode == 5 ? D3DBLENDOP_REVSUBTRACT : D3DBLENDOP_ADD);
}

void ApplyLightingAndFog(const VRGL_Primitive3D* entry) {
  VRGL_graphic& g = vrgl_graphic;
  if (entry->lighting != g.lightingCache) {
    g.lightingCache = entry->lighting;
    g.pd3dDevice->SetRenderState(D3DRS_LIGHTING, entry->lighting ? TRUE : FALSE);
  }
  if (entry->fog != g.fogCache) {
    g.fogCache = entry->fog;
    g.pd3dDevice->SetRenderState(D3DRS_FOGENABLE, entry->fog ? TRUE : FALSE);
  }
}

void ComputeWorldMatrix(const VRGL_Primitive3D* entry, D3DMATRIX* out) {
  D3DMATRIX m;
  D3DXMatrixRotationYawPitchRoll(&m, entry->rotation.y, entry->rotation.x, entry->rotation.z);
  if (!(entry->scale.x == 1.0f && entry->scale.y == 1.0f && entry->scale.z == 1.0f)) {
    D3DMATRIX s;
    D3DXMatrixScaling(&s, entry->scale.x, entry->scale.y, entry->scale.z);
    // Vectors are rows, so the left matrix acts first: scaling happens along the object's own
    // axes, before the rotation.
    D3DXMatrixMultiply(&m, &s, &m);
  }
  // The position goes straight into the last row, after scaling, so it is not scaled itself.
  // Unrotated, with scale 2 and position 5, a local x of 1 ends at 7.
  m._41 = entry->position.x;
  m._42 = entry->position.y;
  m._43 = entry->position.z;
  *out = m;
}

void ComputeScreenPosition(const VRGL_Primitive3D* entry, ScreenPosition* out) {
  if (!entry->currentWorld) return;
  // The result is not checked: if projection fails, the old screen position stays and serves as
  // the sort key.
  ProjectOrigin(*entry->currentWorld, out);
}

namespace {

void LightingFogOff() {
  VRGL_graphic& g = vrgl_graphic;
  if (g.lightingCache != 0) {
    g.lightingCache = 0;
    g.pd3dDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
  }
  if (g.fogCache != 0) {
    g.fogCache = 0;
    g.pd3dDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
  }
}

// Spreads the scene's entries over the draw lists and then empties its render list, so whatever
// should appear in the next frame must be added again.
void SortScene(Scene& scene, int sceneIndex, const D3DMATRIX& billboard) {
  for (int32_t i = 0; i < scene.renderCount; ++i) {
    VRGL_Primitive* e = scene.renderList[i];
    if (!e || !e->inUse) continue;
    uint8_t type = e->type;
    // The range tests here depend on the numeric order of the type constants; a new type has to be
    // placed inside the right range.
    if (type >= kTypeColDot2D && type <= kTypeTexQuad2D) {
      if (!e->visible) continue;
      auto* p = static_cast<VRGL_Primitive2D*>(e);
      InsertDescending(gLists[p->behind3D ? kLb : kL2], e, p->priority);
    } else if (type == kTypeColDot3D || type == kTypeColLine3D) {
      if (e->visible) Append(gLists[kLw], e);
    } else if (type >= kTypeColTri3D && type <= kTypeObject3D) {
      auto* p = static_cast<VRGL_Primitive3D*>(e);
      if (!p->worldMatrices || !p->screenPositions) continue;
      D3DMATRIX* world = &p->worldMatrices[sceneIndex];
      if (type == kTypeBillboard) {
        *world = billboard;
        // A billboard takes only its position from the entry. Its rotation and scale are ignored,
        // and the shared camera-facing matrix is used instead.
        world->_41 = p->position.x;
        world->_42 = p->position.y;
        world->_43 = p->position.z;
      } else {
        ComputeWorldMatrix(p, world);
      }
      // Must come before ComputeScreenPosition, which reads this pointer and returns at once if it
      // is null.
      p->currentWorld = world;
      ScreenPosition* sp = &p->screenPositions[sceneIndex];
      ComputeScreenPosition(p, sp);
      // Checked only now, so a hidden 3D entry still gets a current world matrix and screen
      // position.
      if (!e->visible) continue;
      InsertDescending(gLists[type == kTypeObject3D ? kLo : kL3], e, sp->z);
    } else {
      char line[96];
      std::snprintf(line, sizeof(line), "Unknown primitive type: %d in VRGL_grapchic.Render().",
                    static_cast<int>(type));
      vrgl_report.Write(line, false);
    }
  }
  scene.renderCount = 0;
}

}  // namespace

// Returns true only if the frame was presented. A lost device gives false without a report, and
// the caller can simply try again with the next frame.
bool VRGL_graphic::Render() {
  IDirect3DDevice8* d = pd3dDevice;
  if (!d) return false;
  HRESULT hr = d->TestCooperativeLevel();
  if (hr == D3DERR_DEVICELOST) return false;
  if (hr == D3DERR_DEVICENOTRESET) {
    // Direct3D 8 refuses Reset while default-pool resources exist, so they are released first and
    // restored afterwards. Reset also discards render states, which is why the defaults are set
    // again.
    Invalidate();
    hr = d->Reset(&settings.presentParameters);
    if (FAILED(hr)) {
      ReportD3DFailure("pd3dDevice->Reset()", hr);
      return false;
    }
    if (!Restore()) {
      vrgl_report.Write("Failed to restore resources.", true);
      return false;
    }
    SetDefaultRenderStates();
  }
  hr = d->BeginScene();
  if (FAILED(hr)) {
    ReportD3DFailure("pd3dDevice->BeginScene()", hr);
    return false;
  }
  if (gListCapacity <= 0 && settings.totalDrawableCount > 0) {
    vrgl_report.Write("Failed to allocate memory for render list in VRGL_grapchic.Render().", true);
    d->EndScene();
    return false;
  }
  for (int32_t si = 0; pScene && si < settings.sceneCount; ++si) {
    Scene& scene = pScene[si];
    // An inactive scene keeps its render and light lists, because they are emptied further down.
    if (!scene.active) continue;
    D3DMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, scene.fov, scene.aspect, scene.zNear, scene.zFar);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    hr = d->SetViewport(&scene.viewport);
    if (FAILED(hr)) {
      ReportD3DFailure("pd3dDevice->SetViewport()", hr);
      continue;
    }
    D3DCOLOR clear = D3DCOLOR_ARGB(255, scene.clearR, scene.clearG, scene.clearB);
    // Clear covers the current viewport, so SetViewport has to come first. Depth is cleared for
    // each scene, which lets a later scene draw over an earlier one; colour is kept if clearTarget
    // is 0.
    DWORD flags = D3DCLEAR_ZBUFFER | (scene.clearTarget ? D3DCLEAR_TARGET : 0u);
    hr = d->Clear(0, nullptr, flags, clear, 1.0f, 0);
    if (FAILED(hr)) {
      ReportD3DFailure("pd3dDevice->Clear()", hr);
      continue;
    }
    D3DMATRIX view;
    D3DXMatrixLookAtLH(&view, &scene.eye, &scene.at, &scene.up);
    // Negating the third row mirrors world z. With the eye at z = -10 looking at the origin, a
    // point at z = 5 gets depth 5 and one at z = -5 gets depth 15.
    view._31 = -view._31, view._32 = -view._32, view._33 = -view._33, view._34 = -view._34;
    d->SetTransform(D3DTS_VIEW, &view);

    float dx = scene.at.x - scene.eye.x, dz = scene.at.z - scene.eye.z;
    float a;
    if (dx != 0.0f) {
      a = std::atan(dz / dx);
    } else {
      // The quotient is infinite: its arctangent is a quarter turn (undefined at dz = 0).
      a = dz > 0.0f ? 1.5707964f : (dz < 0.0f ? -1.5707964f : std::nanf(""));
    }
    // Only x and z of the viewing direction count, so billboards do not tilt with the camera's
    // height. For dx = 0 and dz = 10, a is 1.5707964 and the yaw is 0.
    float yaw = dx > 0.0f ? -a - 1.5707964f : 1.5707964f - a;
    D3DMATRIX billboard;
    D3DXMatrixRotationYawPitchRoll(&billboard, yaw, 3.1415927f, 0.0f);

    for (DrawList& l : gLists) l.count = 0;
    // Needs the view, projection and viewport set above, since the 3D sort keys come from
    // projecting through them.
    SortScene(scene, si, billboard);

    D3DCOLOR ambient = D3DCOLOR_ARGB(255, scene.ambientR, scene.ambientG, scene.ambientB);
    if (ambient != ambientCache) {
      d->SetRenderState(D3DRS_AMBIENT, ambient);
      ambientCache = ambient;
    }
    for (int32_t i = 0; scene.lightList && i < scene.lightCount; ++i) {
      Light* light = scene.lightList[i];
      if (!light || !light->visible || !light->inUse) continue;
      D3DLIGHT8 l;
      light->ToD3DLight(&l);
      d->SetLight(static_cast<DWORD>(i), &l);
      d->LightEnable(static_cast<DWORD>(i), TRUE);
    }
    if (scene.fog && scene.fog->visible && scene.fog->inUse) scene.fog->Apply(si);
    LightingFogOff();

    // Background 2D entries come first, followed by the 3D lists with depth testing on. The
    // remaining 2D entries come last with it off, so they cover the 3D picture.
    DrawAll(gLists[kLb]);
    d->SetRenderState(D3DRS_ZENABLE, TRUE);
    DrawAll(gLists[kLw]);
    d->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    DrawAll(gLists[kLo]);
    // Restores the default material after the kLo list, so that the kL3 entries do not depend on a
    // material set by an object.
    D3DMATERIAL8 material = DefaultMaterial();
    d->SetMaterial(&material);
    d->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2);
    SetCullNone(true);
    LightingFogOff();
    DrawAll(gLists[kL3]);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    // Uses the same slots as the enabling loop and must run before the count is cleared, or this
    // scene's lights would still be on in the next scene.
    for (int32_t i = 0; i < scene.lightCount; ++i) d->LightEnable(static_cast<DWORD>(i), FALSE);
    scene.lightCount = 0;
    DrawAll(gLists[kL2]);
  }
  for (DrawList& l : gLists) l.count = 0;
  if (currentTexture) BindTexture(nullptr);
  hr = d->EndScene();
  if (FAILED(hr)) {
    ReportD3DFailure("pd3dDevice->EndScene()", hr);
    return false;
  }
  hr = d->Present(nullptr, nullptr, nullptr, nullptr);
  // A device lost during Present is not reported. The last line returns false for it, and the next
  // call deals with it through TestCooperativeLevel.
  if (FAILED(hr) && hr != D3DERR_DEVICELOST) {
    ReportD3DFailure("pd3dDevice->Present", hr);
    return false;
  }
  return SUCCEEDED(hr);
}
