// The background layer types: how one layer of a step turns its image slots and its two curves
// into sprite-layer quads (single cells and grids, bouncing and flying sprites, a pseudo-3D
// field, a spiral, zooming and pulsing tile walls, a pulled-down picture, wave-deformed grids,
// scrolling wallpapers) or into one of the sprite layer's own layouts.
#pragma once

#include <cstdint>

#include "gameplay/stage/bg_machinery.h"

struct ImageDescriptor;

// One layer of the current step, as the player hands it to a builder.
struct BgLayerJob {
  int layer;                     // sprite layer 0 or 1
  uint8_t type;                  // the layer type byte
  int32_t S;                     // curve 1
  int32_t V;                     // colour value
  int blend;                     // -1 opaque, else the semi-transparency rate
  int colourMode;                // look bits 4-7: mode 15 lets some types colour their own quads
  BgImageRef refs[kBgRefCount];  // slot k's reference
  const ImageDescriptor* images[kBgRefCount];  // slot k's picture
};

// The frame slot k shows for the per-quad number a.
inline int32_t BgSlotFrame(const BgLayerJob& job, int slot, int32_t a) {
  return BgFrameIndex(job.refs[slot & 3], a);
}
// Whole mode: slot 0 shows the whole picture.
inline bool BgWholeMode(const BgLayerJob& job) {
  return job.refs[0].first == 255 && job.refs[0].last == 255;
}
// The selected slot: curve 1 picks one of four every 1024 units.
inline int BgSelectedSlot(const BgLayerJob& job) {
  return (job.S >> 10) & 3;
}

// Builds the layer's quads (or its layout) for the type; types 42..254 leave it as it is.
void BuildBgLayer(const BgLayerJob& job);

// Builders by group, each given a job of its own types.
void BuildBgGrid(const BgLayerJob& job);         // 1, 2, 3
void BuildBgSprites(const BgLayerJob& job);      // 4, 5
void BuildBgFlyers(const BgLayerJob& job);       // 6, 7, 8, 9
void BuildBgField(const BgLayerJob& job);        // 10 .. 16
void BuildBgSpiral(const BgLayerJob& job);       // 17
void BuildBgZoomWall(const BgLayerJob& job);     // 18, 19
void BuildBgPulseWall(const BgLayerJob& job);    // 20, 21, 22, 39, 40
void BuildBgPullDown(const BgLayerJob& job);     // 23
void BuildBgWaveGrid(const BgLayerJob& job);     // 24 .. 31
void BuildBgWallpaper(const BgLayerJob& job);    // 32, 33, 34
void BuildBgLayoutLayer(const BgLayerJob& job);  // 35, 36, 37, 38, 41, 255

// Quads of an owner-filled layer, written in order and never past the layer's capacity.
class BgQuadWriter {
 public:
  explicit BgQuadWriter(const BgLayerJob& job);
  // Index of the next quad, or -1 when the layer is full.
  int Next();
  // A screen rectangle on the 320 x 240 screen, (0, 0) at the top left, with its texture.
  // A mirrored quad takes its texture right to left.
  bool Rect(int32_t x, int32_t y, int32_t w, int32_t h, const ImageDescriptor* image,
            const BgCell& cell, bool flipped = false);
  // A quad by its four corners, relative to the screen centre.
  bool Corners(const int32_t xs[4], const int32_t ys[4], const ImageDescriptor* image,
               const BgCell& cell);
  // A quad of size (w, h) centred at (cx, cy) on the 320 x 240 screen, turned by angle a.
  bool Rotated(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t a,
               const ImageDescriptor* image, const BgCell& cell);
  int Count() const { return count_; }
  // Sets the layer's count; the builder calls it once at the end.
  void Finish();

 private:
  const BgLayerJob& job_;
  int count_ = 0;
};
