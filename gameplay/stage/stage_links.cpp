#include "gameplay/stage/stage_links.h"

#include "frontend/select_draw.h"
#include "gameplay/play/play_field.h"
#include "gameplay/play/play_screen.h"
#include "runtime/draw/image_directory.h"
#include "runtime/screens/load_jobs.h"

namespace {

// The whole directory picture stretched over the scene's rectangle; a placement flag of 1
// adds it to what lies behind (the glow under a group of pictures).
void DrawImageRect(int image, int x, int y, int w, int h, int depth, int brightness, int flags) {
  const ImageDescriptor* d = GetImageDescriptor(image);
  if (d == nullptr) return;
  DrawPicturePiece(d, 0, 0, d->w, d->h, x, y, w, h, brightness, depth, (flags & 1) != 0 ? 1 : -1);
}
// A blocking start: the job has run to its end when the call returns.
void RunJob(int job) {
  StartLoadJob(job, 0);
}

constexpr StageLinks kStart = {::DrawPlayField, ::DrawTiledBackground, DrawImageRect, RunJob};

}  // namespace

StageLinks stageLinks = kStart;

void ResetStageLinks() {
  stageLinks = kStart;
}
