// The calls the attract dancer scene makes into modules outside the stage: the play field, the
// screens' tiled background and pictures, and the load jobs, gathered as a table of function
// pointers so tests can put doubles in; every slot starts at the real service.
#pragma once

#include <cstdint>

struct StageLinks {
  // One frame of the play field for both players.
  void (*DrawPlayField)();
  // The screen filled with tiles of the named picture on a sprite layer.
  void (*DrawTiledBackground)(int layer, int depth, int brightness, int xOffset, int yOffset,
                              const char* imageName);
  // A picture of the image directory in a screen rectangle (centre-relative, 320 x 240).
  void (*DrawImageRect)(int image, int x, int y, int w, int h, int depth, int brightness,
                        int flags);
  // Runs a load job to its end.
  void (*RunLoadJob)(int job);
};

extern StageLinks stageLinks;

// Every slot back to its start value.
void ResetStageLinks();
