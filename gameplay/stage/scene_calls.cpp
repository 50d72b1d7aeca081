/*
 * Turns console-style camera and light calls into changes on scene 0 and keeps the stage's ambient
 * colour. GsSetRefView2 writes the eye and look-at straight into the scene, GsSetFlatLight fills a
 * light from NewSceneLight and adds it, and the ambient colour is only stored here until
 * GetStageAmbient hands it out.
 */
#include "gameplay/stage/scene_calls.h"

#include "vrgl/graphic.h"

namespace {

float stageAmbient[3] = {0.0f, 0.0f, 0.0f};

Scene* SceneZero() {
  return vrgl_graphic.pScene != nullptr ? &vrgl_graphic.pScene[0] : nullptr;
}

}  // namespace

int GsSetRefView2(const GsRVIEW2* view) {
  Scene* s = SceneZero();
  if (s == nullptr || view == nullptr) return 1;
  const float k = kStageUnit;
  // The lift is added after scaling, so it is in platform units: a y of -1700 becomes about 4.53.
  s->eye = {static_cast<float>(view->vpx) * k, static_cast<float>(view->vpy) * k + kStageLift,
            static_cast<float>(view->vpz) * k};
  s->at = {static_cast<float>(view->vrx) * k, static_cast<float>(view->vry) * k + kStageLift,
           static_cast<float>(view->vrz) * k};
  return 1;
}

int GsSetFlatLight(int, const GsF_LIGHT* light) {
  if (light == nullptr) return 0;
  constexpr float kStep = 0.003921569f;  // 1/255
  const float r = light->r * kStep, g = light->g * kStep, b = light->b * kStep;
  // Two thirds of the channels' sum goes onto each channel, so one can pass 1.0: colour 255, 0, 51
  // gives m = 0.8 and a diffuse of 1.8, 0.8, 1.0.
  const float m = (r + g + b) * 0.6666667f;
  Light* l = NewSceneLight();
  if (l == nullptr) return 0;
  l->SetDiffuse(r + m, g + m, b + m);
  l->SetSpecular(0.15f * r, 0.15f * g, 0.15f * b);
  l->SetAmbient(0.0f, 0.0f, 0.0f);
  l->vector = {static_cast<float>(light->vx), static_cast<float>(light->vy),
               static_cast<float>(light->vz)};
  l->AddToScene(0);
  return 0;
}

void GsSetAmbient(int r, int g, int b) {
  SetStageAmbient(static_cast<float>(r) / 4096.0f, static_cast<float>(g) / 4096.0f,
                  static_cast<float>(b) / 4096.0f);
}

const float* GetStageAmbient() {
  return stageAmbient;
}

void SetStageAmbient(float r, float g, float b) {
  stageAmbient[0] = r;
  stageAmbient[1] = g;
  stageAmbient[2] = b;
}

Light* NewSceneLight() {
  Light* l = NewLight();
  if (l == nullptr) return nullptr;
  l->Init();
  l->visible = 1;
  return l;
}

int ReturnZero(...) {
  return 0;
}
