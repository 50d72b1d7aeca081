#include "runtime/entry/graphics_startup.h"

#include "gameplay/stage/dancer_layer.h"
#include "pc_psx/texture_pages.h"
#include "vrgl/graphic.h"

void BuildGameGraphicSettings(GraphicSettings* s) {
  *s = GraphicSettings();
  s->showDialog = 0;
  s->allowWindow = 0;
  s->sceneCount = 1;
  s->textureCount = 256;
  s->colLine2DCount = 256;
  s->colTri2DCount = 320;
  s->colQuad2DCount = 256;
  s->texQuad2DCount = 592;
}

bool InitGameGraphics() {
  GraphicSettings settings;
  BuildGameGraphicSettings(&settings);
  if (!vrgl_graphic.Init(settings)) return false;
  // An empty texture-page cache that VRAM palette writes reach.
  ResetTexturePages();
  return true;
}

// The dancers' objects and textures live in the graphics pools: they go first, so no dancer
// points into a released pool when the game starts again in the same process.
void ReleaseGameGraphics() {
  ReleaseDancerPair();
  vrgl_graphic.Release();
}

void SetSceneZeroClear(int r, int g, int b) {
  if (vrgl_graphic.pScene == nullptr) return;
  Scene& scene = vrgl_graphic.pScene[0];
  scene.clearTarget = 1;
  scene.clearR = static_cast<uint8_t>(r);
  scene.clearG = static_cast<uint8_t>(g);
  scene.clearB = static_cast<uint8_t>(b);
}
