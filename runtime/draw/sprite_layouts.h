// The layouts a sprite layer builds its quads from (types 1..17): full-screen grids carrying a
// picture, mirrored and kaleidoscope patterns, a four-quarter split, a clock wipe, tiles and a
// single scaled sprite. Each type has parameter defaults, a quad count and corners, texture
// coordinates, and a rule for what a change of each parameter word rebuilds.
#pragma once

struct SpriteLayerRecord;

// Writes the type's default parameters through SpriteLayerSetParam, flagging what changes.
void SpriteLayerWriteDefaults(int layer);
// Corners and count of the layer's type, within the layer's capacity.
void SpriteLayerBuildGeometry(int layer);
// Texture coordinates and texture-page words of quads 0..count-1.
void SpriteLayerBuildTexCoords(int layer);
// Rebuilds what the flagged parameter words of the layer's type affect.
void SpriteLayerRebuildChanged(int layer);

// The rate the layer's texture-page words carry: blend, or its complement while opaque.
int SpriteLayerRate(const SpriteLayerRecord& layer);
