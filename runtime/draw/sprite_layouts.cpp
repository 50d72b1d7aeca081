#include "runtime/draw/sprite_layouts.h"

#include "runtime/draw/sprite_layers.h"

// Owner-filled layers (type 15) and layers without a layout build nothing; the layout types
// 1..17 other than 15 come with the layout module and build no quads until then.

void SpriteLayerWriteDefaults(int) {}

void SpriteLayerBuildGeometry(int layer) {
  SpriteLayerRecord& l = SpriteLayers[layer];
  if (l.type != kLayoutOwnerFilled) l.count = 0;
}

void SpriteLayerBuildTexCoords(int layer) {
  SpriteLayerRecord& l = SpriteLayers[layer];
  if (l.type != kLayoutOwnerFilled) return;
  // The owner's quads keep their coordinates; only the rate in their page words follows.
  int rate = SpriteLayerRate(l);
  for (int i = 0; i < l.count; ++i) {
    SpriteQuad& q = l.quads[i];
    q.tpage = static_cast<uint16_t>((q.tpage & ~0x60) | (rate << 5));
  }
}

void SpriteLayerRebuildChanged(int) {}
