// The software renderer on a play-screen-like frame (textured blended quads and coloured
// primitives at 640x480), the same frame with the two stage dancers behind it, and a textured
// model of a few thousand triangles under three lights, through the graphics object on the
// headless host; each also on four threads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/play/player_records.h"
#include "gameplay/stage/dance_stage.h"
#include "gameplay/stage/dancers.h"
#include "platform/d3d8/d3d8.h"
#include "platform/d3dx/bmp_builder.h"
#include "platform/host/headless_host.h"
#include "runtime/entry/game_state.h"
#include "runtime/songs/data_archive.h"
#include "vrgl/graphic.h"
#include "vrgl/scene.h"

namespace {

// Null until SetUpGraphics has run. The 2D frame and the lit model both draw with this one page.
Texture* gPage = nullptr;

// Each benchmark calls this first, since a filter may leave any of them to run alone or in another
// order. Only the first call does the work, so they all share one host, one set of pools and one
// page.
void SetUpGraphics() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  host::HeadlessConfig config;
  config.audio = false;
  host::Install(std::make_unique<host::HeadlessHost>(config));
  GraphicSettings s;
  s.showDialog = 0;
  s.allowWindow = 0;
  s.textureCount = 48;
  // The pool sizes match the loops of BuildPlayFrame: 600 textured quads, 150 coloured quads and
  // 150 triangles. That function uses what each New call returns without a test, so raising a loop
  // count there means raising the pool here first.
  s.texQuad2DCount = 600;
  s.colQuad2DCount = 150;
  s.colTri2DCount = 150;
  s.object3DCount = 3;  // the two dancers and the lit model, whatever order they run in
  vrgl_graphic.Init(s);
  // A 256x256 paletted page of 64 sprites: a round shape in each 32x32 cell, the colour key
  // around it (index 0).
  std::vector<uint32_t> idx(256 * 256);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      // Offsets from the cell's centre run from -16 to 15, and the circle of radius 14 leaves a
      // rim of index 0 in each cell. Inside it the index stays within 4 to 15: at x 16, y 16 both
      // offsets are 0 and the index is 4 + (4 + 4) % 12 = 12.
      int dx = x % 32 - 16, dy = y % 32 - 16;
      bool inside = dx * dx + dy * dy < 14 * 14;
      idx[y * 256 + x] = inside ? static_cast<uint32_t>(4 + ((x / 4 + y / 4) % 12)) : 0u;
    }
  }
  std::vector<uint32_t> palette(16);
  // Entries 0 to 3 hold the colour key that CreateTexture is given below with full alpha. The
  // others are multiples of 0x102030, and the largest, 15 times that, is 0xF1E2D0, which still
  // fits 24 bits.
  for (int i = 0; i < 16; ++i)
    palette[i] = i < 4 ? 0xF800F8u : 0x102030u * static_cast<uint32_t>(i);
  std::string bmp = bmptest::MakeBmp(256, 256, 8, idx, palette);
  gPage = CreateTexture("page", bmp.data(), static_cast<uint32_t>(bmp.size()), 0xFFF800F8u, 1);
}

// Empties the three 2D pools and fills them again with the same primitives, so every frame costs
// the same to draw. It leaves lights and 3D objects alone; callers that use them clear or re-add
// them themselves.
void BuildPlayFrame() {
  AllClearTexQuad2D();
  AllClearColQuad2D();
  AllClearColTri2D();
  static const float kSizes[5] = {8, 16, 24, 32, 48};
  for (int i = 0; i < 600; ++i) {
    TexQuad2D* q = NewTexQuad2D();
    q->Init();
    // Quad 0 is a 640x480 backdrop, the rest are sprites of 8 to 48 pixels scattered by the two
    // remainders. Some cross the screen edge: quad 454 starts at x 598 with size 48 and ends at
    // 646, so clipping is part of the load.
    float size = i == 0 ? 0 : kSizes[i % 5];
    float x = i == 0 ? 0 : static_cast<float>((i * 37) % 600);
    float y = i == 0 ? 0 : static_cast<float>((i * 53) % 440);
    float w = i == 0 ? 640 : size, h = i == 0 ? 480 : size;
    const float xs[4] = {x, x + w, x, x + w}, ys[4] = {y, y, y + h, y + h};
    // An eighth of the page is one 32-pixel cell, so each sprite starts on a cell corner. Dividing
    // the size by 256 keeps one texel to a pixel; a 48-pixel quad therefore shows one and a half
    // cells each way.
    const float u0 = static_cast<float>(i % 8) / 8, v0 = static_cast<float>(i % 5) / 8;
    const float us[4] = {u0, u0 + w / 256, u0, u0 + w / 256};
    const float vs[4] = {v0, v0, v0 + h / 256, v0 + h / 256};
    for (int k = 0; k < 4; ++k) {
      q->v[k].x = xs[k], q->v[k].y = ys[k], q->v[k].u = us[k], q->v[k].v = vs[k];
      q->v[k].diffuse = i % 3 == 0 ? 0x80FFFFFFu : 0xFFFFFFFFu;
      q->v[k].specular = i % 4 == 0 ? 0xFF404040u : 0xFF000000u;
    }
    q->texture = gPage;
    // Blend mode 1 goes to the quads with i % 3 == 1 and mode 3 to the others. Of the mode 3 quads
    // half have diffuse alpha 0x80 and half 0xFF, so that mode is drawn both half transparent and
    // opaque.
    q->blendMode = static_cast<uint8_t>(i % 3 == 0 ? 3 : (i % 3 == 1 ? 1 : 3));
    q->visible = 1;
    q->AddToScene(0);
  }
  for (int i = 0; i < 150; ++i) {
    ColQuad2D* q = NewColQuad2D();
    q->Init();
    float x = static_cast<float>((i * 41) % 620), y = static_cast<float>((i * 29) % 460);
    const float xs[4] = {x, x + 20, x, x + 20}, ys[4] = {y, y, y + 12, y + 12};
    for (int k = 0; k < 4; ++k) {
      q->v[k].x = xs[k], q->v[k].y = ys[k];
      // The colour product cannot reach the alpha byte: the last quad gives 149 * 0x010203 =
      // 0x962BBF. A loop longer than 255 would carry into it.
      q->v[k].diffuse = 0x80000000u | static_cast<uint32_t>(i * 0x010203);
    }
    q->blendMode = static_cast<uint8_t>(i % 5);
    q->visible = 1;
    q->AddToScene(0);
    ColTri2D* t = NewColTri2D();
    t->Init();
    t->v[0].x = x, t->v[0].y = y;
    t->v[1].x = x + 18, t->v[1].y = y + 4;
    t->v[2].x = x + 6, t->v[2].y = y + 16;
    // The corners get 0, 0x7F3F1F and 0xFE7E3E, so the colour has to be interpolated across each
    // triangle.
    for (int k = 0; k < 3; ++k) t->v[k].diffuse = 0xFF000000u | static_cast<uint32_t>(k * 0x7F3F1F);
    t->visible = 1;
    t->AddToScene(0);
  }
}

// Frames drawn on `threads` threads (the platform layer's render setting) while the state runs.
class RenderThreads {
 public:
  // The setting belongs to the shared adapter, so it outlives the benchmark that changes it.
  explicit RenderThreads(int threads) { d3d8::Adapter().renderThreads = threads; }
  // Puts back one thread, not the earlier value, on every way out of a benchmark. The next one
  // then starts single-threaded, and two of these objects must not be nested.
  ~RenderThreads() { d3d8::Adapter().renderThreads = 1; }
};

// The time covers filling the pools as well as Render, since both are inside the loop.
void PlayScreenFrames(benchmark::State& state, int threads) {
  SetUpGraphics();
  RenderThreads render(threads);
  for (auto _ : state) {
    BuildPlayFrame();
    vrgl_graphic.Render();
  }
}

// The floor report in floor_bench.cpp finds the frame benchmarks by the start of their function
// names, so a renamed one drops out of its table.
void BM_PlayScreenFrame2D(benchmark::State& state) {
  PlayScreenFrames(state, 1);
}
BENCHMARK(BM_PlayScreenFrame2D)->Unit(benchmark::kMillisecond);

void BM_PlayScreenFrame2D_4Threads(benchmark::State& state) {
  PlayScreenFrames(state, 4);
}
// With worker threads the main thread's CPU time misses part of the work, so the run is timed by
// the wall clock.
BENCHMARK(BM_PlayScreenFrame2D_4Threads)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two stage dancers (built-in characters 0 and 1, textured from the demo data beside the
// benchmark) dancing under the stage lights and camera, behind the same 2D frame.
void DancerFrames(benchmark::State& state, int threads) {
  // The library calls a benchmark function several times while it settles the iteration count, so
  // loading sits behind a static flag. The flag is set before loading: a failed load is not tried
  // again, and each later call ends at the null test below.
  SetUpGraphics();
  MainState& mainState = *GetMainState();
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    namespace fs = std::filesystem;
    const fs::path here = fs::current_path();
    std::error_code ec;
    // The error code form does not throw when the demo folder is missing. The old working
    // directory is restored after loading, so benchmarks that follow see no change.
    fs::current_path(fs::read_symlink("/proc/self/exe").parent_path() / "demo", ec);
    OpenDataArchive();
    LoadCharacterDlls();
    for (int p = 0; p < 2; ++p) {
      playerRecords[p].settings.style = kStyleSingle;
      playerRecords[p].takesPart = 1;
      playerRecords[p].life = 600;
    }
    dancerState.current[0] = 0;
    dancerState.current[1] = 1;
    InitStageView();
    InitStageLights();
    InitStageDancers();
    fs::current_path(here, ec);
  }
  if (dancerState.object[0] == nullptr || dancerState.object[1] == nullptr) {
    state.SkipWithError("no dancers: the demo data is not beside the benchmark");
    return;
  }
  RenderThreads render(threads);
  int frame = 0;
  for (auto _ : state) {
    BuildPlayFrame();
    // BuildPlayFrame clears only the 2D pools, so the lights of the last frame are dropped here
    // before the stage is updated.
    AllClearLight();
    // The remainder keeps the position between 2048 and 67583 however many iterations run. Frame
    // 1927 gives 67566 and frame 1928 wraps to 2064.
    playerRecords[0].displayPosition = 2048 + (frame * 34) % 65536;
    playerRecords[0].musicTime = frame;
    sessionGlobals.flowFrame = static_cast<uint32_t>(frame);
    UpdateStage();
    vrgl_graphic.Render();
    ++mainState.frameClock;
    ++frame;
  }
  const auto* a = static_cast<const ModelRecord*>(dancerState.header[0]->model);
  const auto* b = static_cast<const ModelRecord*>(dancerState.header[1]->model);
  state.counters["triangles"] = static_cast<double>(a->triangleCount + b->triangleCount);
}

void BM_PlayScreenFrameWithDancers(benchmark::State& state) {
  DancerFrames(state, 1);
}
BENCHMARK(BM_PlayScreenFrameWithDancers)->Unit(benchmark::kMillisecond);

void BM_PlayScreenFrameWithDancers_4Threads(benchmark::State& state) {
  DancerFrames(state, 4);
}
BENCHMARK(BM_PlayScreenFrameWithDancers_4Threads)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sphere of radius 3 as a model with one bone and one part. The record points into this object's
// own arrays and vectors, so it must not be copied or moved, nor the vectors grown, while the
// model is in use.
struct Sphere {
  std::vector<ModelVertex> v;
  std::vector<uint16_t> idx;
  int32_t bones[2];
  int32_t parts[2];
  int32_t variants[1] = {0};
  ModelPart part{D3DMATERIAL8{}, 1, variants};
  ModelRecord model{};
  Sphere(int rings, int segments) {
    // Both loops include their end value, giving (rings + 1) * (segments + 1) vertices, 2091 for
    // 40 by 50. The last column repeats the first one's positions with u at 4 instead of 0, so the
    // texture does not run backwards across the seam.
    for (int r = 0; r <= rings; ++r) {
      float phi = 3.1415927f * static_cast<float>(r) / static_cast<float>(rings);
      for (int s = 0; s <= segments; ++s) {
        float th = 6.2831853f * static_cast<float>(s) / static_cast<float>(segments);
        // This is a unit vector, so it serves as the normal, and three times it is the position.
        float nx = std::sin(phi) * std::cos(th), ny = std::cos(phi),
              nz = std::sin(phi) * std::sin(th);
        v.push_back({nx * 3, ny * 3, nz * 3, nx, ny, nz, 0xFFFFFFFFu,
                     static_cast<float>(s) / static_cast<float>(segments) * 4,
                     static_cast<float>(r) / static_cast<float>(rings) * 2});
      }
    }
    for (int r = 0; r < rings; ++r) {
      for (int s = 0; s < segments; ++s) {
        // A row is segments + 1 vertices long. With 50 segments, r 1 and s 2 give a = 53 and b =
        // 104, hence triangles 53, 104, 54 and 54, 104, 105. Indices are 16 bits, so the vertex
        // count must not pass 65536.
        uint16_t a = static_cast<uint16_t>(r * (segments + 1) + s);
        uint16_t b = static_cast<uint16_t>(a + segments + 1);
        idx.insert(idx.end(), {a, b, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 1), b,
                               static_cast<uint16_t>(b + 1)});
      }
    }
    // Each table holds the start and end of its single range: 0 to 2091 vertices and 0 to 12000
    // indices for the sphere used below.
    bones[0] = 0, bones[1] = static_cast<int32_t>(v.size());
    parts[0] = 0, parts[1] = static_cast<int32_t>(idx.size());
    // Filled last, because push_back and insert may move the vectors' storage and leave earlier
    // pointers dangling.
    model = {1,
             1,
             static_cast<int32_t>(v.size()),
             static_cast<int32_t>(idx.size() / 3),
             1,
             &part,
             v.data(),
             bones,
             idx.data(),
             parts};
  }
};

void LitTexturedModel(benchmark::State& state, int threads) {
  SetUpGraphics();
  RenderThreads render(threads);
  // Sphere and object are static because this function runs many times: the object is taken from
  // its small pool once and then kept.
  static Sphere sphere(40, 50);  // 4000 triangles
  static Object3D* o = nullptr;
  if (!o) {
    o = NewObject3D();
    if (!o) {
      state.SkipWithError("no free 3D object for the model");
      return;
    }
    o->Create(&sphere.model, nullptr);
    o->textureTable[0] = gPage;
  }
  // An earlier benchmark may have left its 2D frame in the pools, and only the model is to be
  // timed here.
  AllClearTexQuad2D();
  AllClearColQuad2D();
  AllClearColTri2D();
  // The scene's own camera, viewport, ambient and no fog: the dancers' benchmark, when it ran
  // first, left the stage's in scene 0.
  Scene& scene = vrgl_graphic.pScene[0];
  // The aspect is that of 640 by 480 and the field of view a quarter of pi. From the eye at z -10
  // the sphere lies between 7 and 13 units away, well inside the near and far planes.
  scene.viewport = {0, 0, 640, 480, 0.0f, 1.0f};
  scene.eye = {0.0f, 0.0f, -10.0f};
  scene.at = {0.0f, 0.0f, 0.0f};
  scene.up = {0.0f, 1.0f, 0.0f};
  scene.fov = 0.7853982f;
  scene.aspect = 1.3333334f;
  scene.zNear = 1.0f;
  scene.zFar = 10000.0f;
  scene.ambientR = scene.ambientG = scene.ambientB = 0;
  scene.fog = nullptr;
  float angle = 0;
  for (auto _ : state) {
    AllClearLight();
    // The lights are taken anew each frame after AllClearLight; without that call three more would
    // be in use after every frame. Their vectors are (1, 0, 1), (-1, 0, 1) and (-1, -1, 1), not
    // normalised here.
    for (int i = 0; i < 3; ++i) {
      Light* l = NewLight();
      l->Init();
      l->visible = 1;
      l->vector = {i == 0 ? 1.0f : -1.0f, i == 2 ? -1.0f : 0.0f, 1.0f};
      l->SetDiffuse(0.6f, 0.6f, 0.55f);
      l->SetSpecular(0.2f, 0.2f, 0.2f);
      l->AddToScene(0);
    }
    // Turning 0.01 radian a frame changes the picture each time; a full turn takes about 628
    // frames.
    o->rotation = {0.0f, angle, 0.0f};
    angle += 0.01f;
    o->lighting = 1;
    o->visible = 1;
    o->AddToScene(0);
    vrgl_graphic.Render();
  }
  state.counters["triangles"] = static_cast<double>(sphere.model.triangleCount);
}

void BM_LitTexturedModel(benchmark::State& state) {
  LitTexturedModel(state, 1);
}
BENCHMARK(BM_LitTexturedModel)->Unit(benchmark::kMillisecond);

void BM_LitTexturedModel_4Threads(benchmark::State& state) {
  LitTexturedModel(state, 4);
}
BENCHMARK(BM_LitTexturedModel_4Threads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
