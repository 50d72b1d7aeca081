// Drawing of the key-help overlay with the platform's textured quads, on top of the frame's
// ordering table.
#include "pc_psx/pad_predicates.h"
#include "vrgl/graphic.h"
#include "workout/key_help.h"
#include "workout/key_icons.h"

namespace {

// Queues one untinted textured rectangle in scene 0. When no quad is to be had, this rectangle is
// left out and the caller carries on with the next.
void PlaceQuad(Texture* texture, float left, float top, float right, float bottom, float u0,
               float v0, float u1, float v1) {
  TexQuad2D* q = NewTexQuad2D();
  if (q == nullptr) return;
  q->Init();
  q->texture = texture;
  // The corners run top left, top right, bottom left, bottom right; all four arrays must keep the
  // same order.
  const float xs[4] = {left, right, left, right};
  const float ys[4] = {top, top, bottom, bottom};
  const float us[4] = {u0, u1, u0, u1};
  const float vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) {
    TexVertex2D& v = q->v[i];
    v.x = xs[i];
    v.y = ys[i];
    v.z = 0.0f;
    v.rhw = 1.0f;
    v.diffuse = 0xFFFFFFFFu;
    v.specular = 0xFF000000u;
    v.u = us[i];
    v.v = vs[i];
  }
  q->visible = 1;
  q->blendMode = 3;
  q->priority = 0;
  q->behind3D = 0;
  q->AddToScene(0);
}

}  // namespace

void DrawKeyHelpOverlay() {
  if (KeyHelpOverlayFlag != 1 || !IsF1KeyHeld()) return;
  // The picture is queued before the symbols that lie on it, since all of them have the same
  // priority.
  PlaceQuad(KeyboardHelpTexture, kKeyHelpLeft, kKeyHelpTop, kKeyHelpRight, kKeyHelpBottom, 0.0f,
            0.0f, 1.0f, 1.0f);
  // Sized for the fullest case, 14 symbols for both players.
  KeyHelpMark marks[kMaxKeyHelpMarks];
  int count = BuildKeyHelpMarks(KeyAssignment.input, marks);
  for (int i = 0; i < count; ++i) {
    const KeyHelpMark& m = marks[i];
    PlaceQuad(ButtonsHelpTexture, m.left, m.top, m.right, m.bottom, m.u0, m.v0, m.u1, m.v1);
  }
}
