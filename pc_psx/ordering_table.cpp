/*
 * Turns a frame's linked GPU packets into 2D primitives of scene 0. DrawOTagEnv applies the
 * drawing environment, releases the previous primitives and hands the linked packets to
 * WalkPacket, which picks a walker by the code byte; the walker takes a primitive from a pool,
 * fills its vertices and passes it to FinishPrimitive. The steps share GpuEmulation: display mode
 * and offsets place vertices, and draw-mode packets change the current texture page as the walk
 * meets them. ClearOTagR has to run before the first walk, and PutDispEnv before an environment
 * that depends on the new mode.
 */
#include "pc_psx/ordering_table.h"

#include <cstdio>
#include <cstring>

#include "pc_psx/texture_pages.h"
#include "pc_psx/vram.h"
#include "vrgl/graphic.h"
#include "vrgl/primitive.h"
#include "vrgl/report.h"
#include "vrgl/texture.h"

// Starts in mode 1 with 32 entries and walkFlag 1; reversed is 0, so DrawOTagEnv refuses to walk
// until ClearOTagR has run.
GpuEmulationState GpuEmulation = {{}, {}, 0, 0, 1, 32, 0, 1};
GsOT AuxOrderingTable;
GsOT_TAG AuxOrderingTableEntries[1 << kAuxOrderingTableLength];

namespace {

void Log(const char* text) {
  vrgl_report.Write(text, true);
}

void LogPoolFull(const char* kind) {
  char line[224];
  std::snprintf(line, sizeof(line),
                "Fail to VRGL primitive in emu%s(). You want to increase number pf VRGL "
                "primitives in VRGL_graphic or you have to call AllClear*() in DrawOtag().",
                kind);
  Log(line);
}

// Works on a copy, so draw-mode packets met in a walk change the copy's tpage and the next call
// starts again from env. The offset is folded by the display mode in force now: in mode 1 an
// offset of 360 becomes 120.
void ApplyDrawEnv(const DRAWENV* env) {
  GpuEmulationState& g = GpuEmulation;
  g.drawEnv = *env;
  g.offsetX = env->ofs[0];
  g.offsetY = env->ofs[1];
  // The second display buffer at y 240 lands on the same 320x240 screen.
  if (g.displayMode == 1 && g.offsetY > 240) g.offsetY = static_cast<int16_t>(g.offsetY - 240);
  if (vrgl_graphic.pScene != nullptr && vrgl_graphic.settings.sceneCount > 0) {
    vrgl_graphic.pScene[0].clearR = env->r0;
    vrgl_graphic.pScene[0].clearG = env->g0;
    vrgl_graphic.pScene[0].clearB = env->b0;
  }
}

float ScaleX(int w) {
  switch (GpuEmulation.displayMode) {
    case 2:
      return static_cast<float>(w) * 1.25f;
    case 3:
      return static_cast<float>(w);
    default:
      return static_cast<float>(2 * w);
  }
}
float ScaleY(int h) {
  return GpuEmulation.displayMode == 1 ? static_cast<float>(2 * h) : static_cast<float>(h);
}

// The console's neutral colour level is 128, so the channel is doubled and held at 255: 64 gives
// 128, 200 gives 255. Specular takes the excess.
uint8_t Diffuse(uint8_t c) {
  return c >= 128 ? 255 : static_cast<uint8_t>(2 * c);
}
// The cast keeps 2 * c modulo 256, the part beyond the diffuse range: 200 gives 400 - 256 = 144,
// and 128 gives 0.
uint8_t Specular(uint8_t c) {
  return c >= 128 ? static_cast<uint8_t>(2 * c) : 0;
}
D3DCOLOR DiffuseColour(uint8_t r, uint8_t g, uint8_t b, uint8_t alpha) {
  return D3DCOLOR_ARGB(alpha, Diffuse(r), Diffuse(g), Diffuse(b));
}
D3DCOLOR SpecularColour(uint8_t r, uint8_t g, uint8_t b) {
  return D3DCOLOR_ARGB(255, Specular(r), Specular(g), Specular(b));
}
constexpr D3DCOLOR kNoSpecular = 0xFF000000u;

struct Blend {
  uint8_t mode;
  uint8_t alpha;
};

// Bits 5 and 6 of tpage choose the rate: 0x60 gives 3, the quarter. Alpha is the source factor in
// the rows that use it, so 128 weighs source and background about half each and 64 adds about a
// quarter of the source.
Blend BlendFor(bool semiTransparent, uint16_t tpage) {
  if (!semiTransparent) return {kBlendOpaque, 255};
  switch ((tpage >> 5) & 3) {
    case 0:
      return {kBlendOpaque, 128};
    case 1:
      return {kBlendAdd, 255};
    // Background minus foreground: the one row of the table that subtracts.
    case 2:
      return {kBlendSubtract, 255};
    default:
      return {kBlendAddQuarter, 64};
  }
}

void FinishPrimitive(VRGL_Primitive2D* p, const Blend& blend) {
  p->blendMode = blend.mode;
  p->priority = 0;
  // Read at this moment, so the place of a 0xFF packet in the walk decides which primitives lie
  // behind the 3D scene.
  p->behind3D = GpuEmulation.walkFlag;
  p->visible = 1;
  p->AddToScene(0);
}

// A primitive from its pool, initialised; null, with the log line, when the pool is full.
template <typename P>
P* TakePrimitive(P* (*make)(), const char* kind) {
  P* p = make();
  if (p == nullptr) {
    LogPoolFull(kind);
    return nullptr;
  }
  p->Init();
  return p;
}

template <typename V>
void Place(V& v, int x, int y) {
  v.x = ScreenX(x);
  v.y = ScreenY(y);
  v.z = 0.0f;
  v.rhw = 1.0f;
}

// An upright rectangle of one colour, corners in strip order.
template <typename V>
void PlaceRect(V (&v)[4], int x, int y, int w, int h, D3DCOLOR diffuse, D3DCOLOR specular) {
  // The offset goes into the corner alone and the size is just scaled: in mode 1 with offset 160,
  // x 0 and width 10 give left 320 and right 340.
  float left = ScreenX(x), top = ScreenY(y);
  float right = left + ScaleX(w), bottom = top + ScaleY(h);
  const float xs[4] = {left, right, left, right}, ys[4] = {top, top, bottom, bottom};
  for (int k = 0; k < 4; ++k) {
    v[k].x = xs[k];
    v[k].y = ys[k];
    v[k].z = 0.0f;
    v[k].rhw = 1.0f;
    v[k].diffuse = diffuse;
    v[k].specular = specular;
  }
}

// Untextured corners, each with its own colour.
template <typename V, int N>
void PlaceShaded(V (&v)[N], const int (&x)[N], const int (&y)[N], const uint8_t (&c)[N][3],
                 uint8_t alpha) {
  for (int k = 0; k < N; ++k) {
    Place(v[k], x[k], y[k]);
    v[k].diffuse = DiffuseColour(c[k][0], c[k][1], c[k][2], alpha);
    v[k].specular = kNoSpecular;
  }
}

// A textured packet's page, texture and corner UVs; false when no page holds its texels.
struct TexturedCorners {
  Texture* texture;
  float u[4], v[4];
};

// The page is looked up by the first corner alone; the other corners are mapped into that same
// page. zeroLastU lets the last corner keep a U of 0.
bool MapTexture(uint16_t tpage, uint16_t clut, const int cu[4], const int cv[4], bool zeroLastU,
                TexturedCorners& out) {
  TexturePage* page =
      TexturePageFor(tpage, static_cast<uint8_t>(cu[0]), static_cast<uint8_t>(cv[0]));
  int depth = (tpage >> 7) & 3;
  // Texels per 16-bit VRAM unit, as a shift: 2 for 4-bit pages, 1 for 8-bit, 0 for 16-bit. An
  // 8-bit page 32 units wide is 32 << 1 = 64 texels.
  int shift = depth >= 2 ? 0 : 2 - depth;
  uint32_t width = page != nullptr ? static_cast<uint32_t>(page->w) << shift : 0;
  uint32_t height = page != nullptr ? page->h : 0;
  if (page == nullptr || width == 0 || height == 0) {
    static constexpr float kU[4] = {0, 1, 0, 1}, kV[4] = {0, 0, 1, 1};
    out.texture = nullptr;
    std::memcpy(out.u, kU, sizeof(kU));
    std::memcpy(out.v, kV, sizeof(kV));
    return false;
  }
  out.texture = TextureForClut(page, clut);
  // Texels from the page's left edge to the tpage origin. This can be negative, and the 16-bit
  // masks wrap it back: with x0 330, origin 320 and shift 1 the base is 0xFFF6 << 1, and a corner
  // U of 30 comes out as 10.
  uint32_t uBase = ((static_cast<uint32_t>((tpage & 15) * 64) - page->x0) & 0xFFFFu) << shift;
  int32_t vBase = (tpage & 16) * 16 - static_cast<int32_t>(page->y0);
  for (int k = 0; k < 4; ++k) {
    uint32_t U = (static_cast<uint32_t>(cu[k]) + uBase) & 0xFFFFu;
    uint32_t V = static_cast<uint32_t>(cv[k] + vBase) & 0xFFFFu;
    // Kept: a texel of 0 is taken as 1 (1/W, 1/H); the pictures were laid out for it.
    out.u[k] = (U == 0 && !(zeroLastU && k == 3)) ? 1.0f / width : static_cast<float>(U) / width;
    out.v[k] = static_cast<float>(V == 0 ? 1 : V) / height;
  }
  return true;
}

// Shared by the two textured polygons. Blending needs a page, bit 1 of the code and a clut block
// flagged semi-transparent; otherwise the quad is opaque. The callers' colours carry no alpha,
// since it is known only after the page lookup and is merged in here.
void TexturedQuad(const char* kind, const int x[4], const int y[4], const int cu[4],
                  const int cv[4], uint16_t tpage, uint16_t clut, uint8_t code,
                  const D3DCOLOR diffuseRgb[4], const D3DCOLOR specular[4], bool zeroLastU) {
  TexQuad2D* q = TakePrimitive(NewTexQuad2D, kind);
  if (q == nullptr) return;
  TexturedCorners t;
  bool found = MapTexture(tpage, clut, cu, cv, zeroLastU, t);
  bool semi = found && (code & 2) != 0 && VramBlockHasSemiTransparency(clut);
  Blend blend = BlendFor(semi, tpage);
  for (int k = 0; k < 4; ++k) {
    Place(q->v[k], x[k], y[k]);
    q->v[k].diffuse = (diffuseRgb[k] & 0x00FFFFFFu) | (static_cast<D3DCOLOR>(blend.alpha) << 24);
    q->v[k].specular = specular[k];
    q->v[k].u = t.u[k];
    q->v[k].v = t.v[k];
  }
  q->texture = t.texture;
  FinishPrimitive(q, blend);
}

void WalkPolyFT4(const POLY_FT4* p) {
  const int x[4] = {p->x0, p->x1, p->x2, p->x3}, y[4] = {p->y0, p->y1, p->y2, p->y3};
  const int u[4] = {p->u0, p->u1, p->u2, p->u3}, v[4] = {p->v0, p->v1, p->v2, p->v3};
  D3DCOLOR d = DiffuseColour(p->r0, p->g0, p->b0, 0), s = SpecularColour(p->r0, p->g0, p->b0);
  const D3DCOLOR ds[4] = {d, d, d, d}, ss[4] = {s, s, s, s};
  TexturedQuad("PolyFT4", x, y, u, v, p->tpage, p->clut, p->code, ds, ss, false);
}

void WalkPolyGT4(const POLY_GT4* p) {
  const int x[4] = {p->x0, p->x1, p->x2, p->x3}, y[4] = {p->y0, p->y1, p->y2, p->y3};
  const int u[4] = {p->u0, p->u1, p->u2, p->u3}, v[4] = {p->v0, p->v1, p->v2, p->v3};
  const D3DCOLOR ds[4] = {
      DiffuseColour(p->r0, p->g0, p->b0, 0), DiffuseColour(p->r1, p->g1, p->b1, 0),
      DiffuseColour(p->r2, p->g2, p->b2, 0), DiffuseColour(p->r3, p->g3, p->b3, 0)};
  const D3DCOLOR ss[4] = {SpecularColour(p->r0, p->g0, p->b0), SpecularColour(p->r1, p->g1, p->b1),
                          SpecularColour(p->r2, p->g2, p->b2), SpecularColour(p->r3, p->g3, p->b3)};
  // With true the last corner may keep a U of 0, unlike in the other textured kinds.
  TexturedQuad("PolyGT4", x, y, u, v, p->tpage, p->clut, p->code, ds, ss, true);
}

void WalkSprt(const SPRT* p) {
  TexQuad2D* q = TakePrimitive(NewTexQuad2D, "Sprt");
  if (q == nullptr) return;
  // Held as int, so the far edge can pass 255: u0 0 with width 256 gives 256 and does not wrap to
  // 0.
  const int u[4] = {p->u0, p->u0 + p->w, p->u0, p->u0 + p->w};
  const int v[4] = {p->v0, p->v0, p->v0 + p->h, p->v0 + p->h};
  // SPRT carries no texture page, so the one set by the environment or the latest draw-mode packet
  // applies, and the order of packets in the walk matters.
  uint16_t tpage = GpuEmulation.drawEnv.tpage;
  TexturedCorners t;
  bool found = MapTexture(tpage, p->clut, u, v, false, t);
  bool semi = found && (p->code & 2) != 0 && VramBlockHasSemiTransparency(p->clut);
  Blend blend = BlendFor(semi, tpage);
  PlaceRect(q->v, p->x0, p->y0, p->w, p->h, DiffuseColour(p->r0, p->g0, p->b0, blend.alpha),
            SpecularColour(p->r0, p->g0, p->b0));
  for (int k = 0; k < 4; ++k) {
    q->v[k].u = t.u[k];
    q->v[k].v = t.v[k];
  }
  q->texture = t.texture;
  FinishPrimitive(q, blend);
}

void WalkTile(const TILE* p) {
  ColQuad2D* q = TakePrimitive(NewColQuad2D, "Tile");
  if (q == nullptr) return;
  Blend blend = BlendFor((p->code & 2) != 0, GpuEmulation.drawEnv.tpage);
  PlaceRect(q->v, p->x0, p->y0, p->w, p->h, DiffuseColour(p->r0, p->g0, p->b0, blend.alpha),
            SpecularColour(p->r0, p->g0, p->b0));
  FinishPrimitive(q, blend);
}

void WalkPolyG3(const POLY_G3* p) {
  ColTri2D* t = TakePrimitive(NewColTri2D, "PolyG3");
  if (t == nullptr) return;
  Blend blend = BlendFor((p->code & 2) != 0, GpuEmulation.drawEnv.tpage);
  const int x[3] = {p->x0, p->x1, p->x2}, y[3] = {p->y0, p->y1, p->y2};
  const uint8_t c[3][3] = {{p->r0, p->g0, p->b0}, {p->r1, p->g1, p->b1}, {p->r2, p->g2, p->b2}};
  PlaceShaded(t->v, x, y, c, blend.alpha);
  FinishPrimitive(t, blend);
}

void WalkPolyG4(const POLY_G4* p) {
  ColQuad2D* q = TakePrimitive(NewColQuad2D, "PolyG4");
  if (q == nullptr) return;
  Blend blend = BlendFor((p->code & 2) != 0, GpuEmulation.drawEnv.tpage);
  const int x[4] = {p->x0, p->x1, p->x2, p->x3}, y[4] = {p->y0, p->y1, p->y2, p->y3};
  const uint8_t c[4][3] = {
      {p->r0, p->g0, p->b0}, {p->r1, p->g1, p->b1}, {p->r2, p->g2, p->b2}, {p->r3, p->g3, p->b3}};
  PlaceShaded(q->v, x, y, c, blend.alpha);
  FinishPrimitive(q, blend);
}

void WalkLineF2(const LINE_F2* p) {
  ColLine2D* l = TakePrimitive(NewColLine2D, "LineF2");
  if (l == nullptr) return;
  Blend blend = BlendFor((p->code & 2) != 0, GpuEmulation.drawEnv.tpage);
  const int x[2] = {p->x0, p->x1}, y[2] = {p->y0, p->y1};
  const uint8_t c[2][3] = {{p->r0, p->g0, p->b0}, {p->r0, p->g0, p->b0}};
  PlaceShaded(l->v, x, y, c, blend.alpha);
  FinishPrimitive(l, blend);
}

// The two low bits are options of a drawing code, so 0x27 is looked up as 0x24. The codes after
// the switch are compared whole.
const char* UntranslatedName(uint8_t code) {
  switch (code & 0xFC) {
    case 0x20:
      return "emuPolyF3";
    case 0x24:
      return "emuPolyFT3";
    case 0x28:
      return "emuPolyF4";
    case 0x34:
      return "emuPolyGT3";
    case 0x48:
      return "emuLineF3";
    case 0x4C:
      return "emuLineF4";
    case 0x50:
      return "emuLineG2";
    case 0x58:
      return "emuLineG3";
    case 0x5C:
      return "emuLineG4";
    case 0x68:
      return "emuTile1";
    case 0x70:
      return "emuTile8";
    case 0x78:
      return "emuTile16";
    case 0x74:
      return "emuSprt8";
    case 0x7C:
      return "emuSprt16";
    default:
      break;
  }
  if (code == 0xA0) return "emuDR_LOAD";
  if (code == 0xE2) return "emuDR_TWIN";
  return nullptr;
}

// Drawing codes are matched without their two low bits, so 0x2C to 0x2F all reach WalkPolyFT4. The
// control codes are compared whole, because 0xE1 and 0xE3 would both mask to 0xE0. An untranslated
// packet leaves a log line and the walk goes on.
void WalkPacket(const void* packet) {
  uint8_t code = getcode(packet);
  switch (code & 0xFC) {
    case 0x2C:
      WalkPolyFT4(static_cast<const POLY_FT4*>(packet));
      return;
    case 0x30:
      WalkPolyG3(static_cast<const POLY_G3*>(packet));
      return;
    case 0x38:
      WalkPolyG4(static_cast<const POLY_G4*>(packet));
      return;
    case 0x3C:
      WalkPolyGT4(static_cast<const POLY_GT4*>(packet));
      return;
    case 0x40:
      WalkLineF2(static_cast<const LINE_F2*>(packet));
      return;
    case 0x60:
      WalkTile(static_cast<const TILE*>(packet));
      return;
    case 0x64:
      WalkSprt(static_cast<const SPRT*>(packet));
      return;
    default:
      break;
  }
  switch (code) {
    case 0xE1:
      // Holds for the later SPRT and untextured packets of this walk, until another draw-mode
      // packet. The mask keeps bits 0 to 8 and 11: 0xE100FFFF gives 0x9FF.
      GpuEmulation.drawEnv.tpage = static_cast<uint16_t>(TagWord(packet) & 0x9FF);
      return;
    case 0xE3:
      return;
    case 0xE4:
      Log("emuDR_MODE");
      GpuEmulation.drawEnv.tpage = static_cast<uint16_t>(TagWord(packet) & 0xFFFF);
      return;
    case 0xFF:
      // Later primitives lie in front of the 3D scene, those of the remaining entries too, until
      // DrawOTagEnv sets the flag again.
      GpuEmulation.walkFlag = 0;
      return;
    default:
      break;
  }
  if (const char* name = UntranslatedName(code)) {
    Log(name);
    return;
  }
  char line[32];
  std::snprintf(line, sizeof(line), "emuUnknown (%02x)", code);
  Log(line);
}

}  // namespace

float ScreenX(int x) {
  // The offset is added before scaling, so it counts console pixels: in mode 1, x 0 with offset
  // 160 gives 320.
  int sum = x + GpuEmulation.offsetX;
  switch (GpuEmulation.displayMode) {
    case 2:
      return static_cast<float>(sum) * 1.25f;
    case 3:
      return static_cast<float>(sum);
    default:
      return static_cast<float>(2 * sum);
  }
}

float ScreenY(int y) {
  int sum = y + GpuEmulation.offsetY;
  return GpuEmulation.displayMode == 1 ? static_cast<float>(2 * sum) : static_cast<float>(sum);
}

// Empties each entry's list without chaining the entries together, since DrawOTagEnv steps through
// the array itself. The count is global, so the table drawn has to be as long as the one last
// cleared.
int ClearOTagR(GsOT_TAG* ot, int n) {
  for (int i = 0; i < n; ++i) termPrim(&ot[i]);
  GpuEmulation.entryCount = n;
  GpuEmulation.reversed = 1;
  return 0;
}

// ot is the last entry: with 32 entries pass &ot[31], and the walk goes down to entry 0. The pools
// are released after the reversed check, so a refused walk leaves the old primitives in place, and
// before the walk, which takes from the same pools.
void DrawOTagEnv(GsOT_TAG* ot, DRAWENV* env) {
  ApplyDrawEnv(env);
  GpuEmulation.walkFlag = 1;
  if (GpuEmulation.reversed == 0) {
    Log("OTag is not reversed. see _pc_psx_otag DrawOTagEnv()");
    return;
  }
  AllClearColDot2D();
  AllClearColLine2D();
  AllClearColTri2D();
  AllClearColQuad2D();
  AllClearTexQuad2D();
  for (int i = 0; i < GpuEmulation.entryCount; ++i) {
    for (const void* p = getaddr(ot - i); p != nullptr; p = getaddr(p)) WalkPacket(p);
  }
}

DISPENV* PutDispEnv(DISPENV* env) {
  int w = env->disp.w, h = env->disp.h;
  if (w == 320 && h == 240) {
    GpuEmulation.displayMode = 1;
  } else if (w == 512 && h == 480) {
    GpuEmulation.displayMode = 2;
  } else if (w == 640 && h == 480) {
    GpuEmulation.displayMode = 3;
  } else {
    GpuEmulation.displayMode = 1;
    char line[96];
    std::snprintf(line, sizeof(line),
                  "DISPENV.disp.w,h are (%d, %d) <- it is not supported or invalid", w, h);
    Log(line);
  }
  if (env->isrgb24 != 0) Log("24-bit mode flag is on. (must not be)");
  // Compared with the old environment, so this has to precede the assignment below; the eviction
  // runs with the new one in force.
  bool grew =
      GpuEmulation.dispEnv.disp.w < env->disp.w || GpuEmulation.dispEnv.disp.h < env->disp.h;
  GpuEmulation.dispEnv = *env;
  if (grew) EvictCoveredTexturePages();
  return env;
}

DRAWENV* PutDrawEnv(DRAWENV* env) {
  ApplyDrawEnv(env);
  return env;
}

DISPENV* SetDefDispEnv(DISPENV* env, int x, int y, int w, int h) {
  std::memset(env, 0, sizeof(*env));
  env->disp = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
               static_cast<int16_t>(h)};
  env->screen = {0, 0, 256, 240};
  return env;
}

DRAWENV* SetDefDrawEnv(DRAWENV* env, int x, int y, int w, int h) {
  std::memset(env, 0, sizeof(*env));
  env->clip = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
               static_cast<int16_t>(h)};
  env->ofs[0] = static_cast<int16_t>(x);
  env->ofs[1] = static_cast<int16_t>(y);
  env->tpage = 10;
  env->dtd = env->dfe = env->isbg = 1;
  return env;
}

void* SetDrawArea(void* p, const RECT*) {
  setcode(p, 0xE3);
  return p;
}

// The quad is black whatever colour is passed. When the pool is full nothing is drawn, and the
// result is still 0.
int ClearImage(const RECT* rect, uint8_t, uint8_t, uint8_t) {
  ColQuad2D* q = NewColQuad2D();
  if (q == nullptr) return 0;
  q->Init();
  // From VRAM position to display position: y 250 with the display at y 240 gives 10.
  float left = static_cast<float>(rect->x - GpuEmulation.dispEnv.disp.x);
  float top = static_cast<float>(rect->y - GpuEmulation.dispEnv.disp.y);
  float right = left + rect->w, bottom = top + rect->h;
  const float xs[4] = {left, right, left, right}, ys[4] = {top, top, bottom, bottom};
  for (int k = 0; k < 4; ++k) {
    q->v[k].x = xs[k];
    q->v[k].y = ys[k];
    q->v[k].diffuse = 0xFF000000u;
  }
  q->blendMode = kBlendOpaque;
  q->priority = 0;
  q->behind3D = 1;  // a clear lies behind everything
  q->visible = 1;
  q->AddToScene(0);
  return 0;
}

void InitAuxOrderingTable() {
  AuxOrderingTable.length = kAuxOrderingTableLength;
  AuxOrderingTable.org = AuxOrderingTableEntries;
  AuxOrderingTable.offset = 0;
  AuxOrderingTable.point = 0;
  AuxOrderingTable.tag = AuxOrderingTableEntries + (1 << kAuxOrderingTableLength) - 1;
  ClearGsOtEntries(&AuxOrderingTable);
}

void ClearGsOtEntries(GsOT* header) {
  // Stops short of tag, so the last entry keeps its link: of 256 entries, 0 to 254 are cleared.
  // Unlike ClearOTagR, it leaves entryCount and reversed alone.
  for (GsOT_TAG* e = header->org; e < header->tag; ++e) termPrim(e);
}

void ResetGpuEmulation() {
  // Zeroes all fields, so the non-zero start values are set again below. reversed stays 0, and
  // ClearOTagR must run before the next walk.
  GpuEmulation = {};
  GpuEmulation.displayMode = 1;
  GpuEmulation.entryCount = 32;
  GpuEmulation.walkFlag = 1;
  AuxOrderingTable = {};
  std::memset(AuxOrderingTableEntries, 0, sizeof(AuxOrderingTableEntries));
}
