/*
 * Loads, animates, lights and releases the two dancer positions for the stage, the attract scene
 * and a character viewer. The scenes share the object slots in dancerState, so whatever one of
 * them loads replaces what stood at that position, and the attract scene keeps its dance panel in
 * position 1. Loading reads a character's header, builds an object and its textures, and resets
 * the motion state; the update functions then choose a motion, move its frame and add the object
 * to scene 0 on each call. Stage and attract playback take their speed from dancerLayer.frameStep,
 * which AdvanceDancerClock derives from the frame clock and the tempo.
 */
#include "gameplay/stage/dancer_layer.h"

#include <cmath>

#include "gameplay/play/player_records.h"
#include "gameplay/stage/dancer_figure.h"
#include "gameplay/stage/dancer_motions.h"
#include "gameplay/stage/dancers.h"
#include "gameplay/stage/scene_calls.h"
#include "pc_psx/pad_predicates.h"
#include "runtime/entry/game_state.h"
#include "vrgl/graphic.h"

DancerLayerState dancerLayer = {1.0f, 0, 1, 0, 0, -1, 0, 0, 0.0f, 1};

namespace {

// Magenta in ARGB order: red and blue at 0xF8, green at 0. The dancer and panel textures are
// created with the same key.
constexpr D3DCOLOR kDancerColourKey = 0xFFF800F8u;
constexpr float kPiFloat = 3.1415927f;

FigureModel* panelModel = nullptr;

// Built on first use and kept from then on, because the record points into the FigureModel's own
// vectors and each panel object is created from that record.
const ModelRecord* PanelModel() {
  if (panelModel == nullptr) {
    panelModel = new FigureModel();
    BuildDancePanelModel(panelModel);
  }
  return &panelModel->record;
}

// Without a main state the clock reads 0, which keeps motionClock at 0 and so holds the frame step
// at 1.
uint16_t FrameClock() {
  const MainState* ms = GetMainState();
  return ms != nullptr ? ms->frameClock : 0;
}

Scene* SceneZero() {
  return vrgl_graphic.pScene != nullptr ? &vrgl_graphic.pScene[0] : nullptr;
}

// Null for an empty position (a slot number at or past kCharacterSlotCount) as well as for a slot
// with no header. The position itself is not checked, so callers do that first.
const CharacterDllHeader* HeaderAt(int position) {
  const int slot = dancerState.current[position];
  return slot < kCharacterSlotCount ? dancerState.header[slot] : nullptr;
}

bool UsesTexture(const Object3D* o, const Texture* t) {
  if (o == nullptr || o->textureTable == nullptr || o->model == nullptr) return false;
  for (int32_t i = 0; i < o->model->textureCount; ++i) {
    if (o->textureTable[i] == t) return true;
  }
  return false;
}

// Releases the position's textures, except those the other position still shows: two dancers
// (or the viewer's figure and its reflection) may share a texture entry.
void ReleaseTextures(int position) {
  Object3D* o = dancerState.object[position];
  if (o == nullptr || o->textureTable == nullptr || o->model == nullptr) return;
  const Object3D* other = dancerState.object[1 - position];
  for (int32_t i = 0; i < o->model->textureCount; ++i) {
    Texture* t = o->textureTable[i];
    if (t != nullptr && !UsesTexture(other, t)) t->Release();
    o->textureTable[i] = nullptr;
  }
}

void MakeTextures(Object3D* o, const CharacterDllHeader* h) {
  if (o->model == nullptr || o->textureTable == nullptr) return;
  for (int32_t i = 0; i < o->model->textureCount; ++i) {
    int32_t size = 0;
    uint8_t* block = ReadCharacterEntry(h, h->textureEntries[i], &size);
    // An entry that cannot be read costs only its own texture; the dancer is still shown with the
    // others.
    if (block == nullptr) continue;
    o->textureTable[i] = CreateTexture(h->textureNames[i], block, static_cast<uint32_t>(size),
                                       kDancerColourKey, h->textureEntries[i], 1, 3);
    delete[] block;
  }
}

void ShowModel(Object3D* o, uint8_t lighting) {
  o->visible = 1;
  o->blendMode = 3;
  o->lighting = lighting;
  o->doubleSided = 1;
}

// Advances the object's frame by the frame step; true when its motion has ended. A motion that
// is not a full bar ends at once.
bool StepFrame(Object3D* o) {
  // With no motion the count is 0, so the frame becomes 0 and the motion counts as ended. Callers
  // set the frame back to 0 themselves.
  const uint32_t count = o->motion != nullptr ? o->motion->frameCount : 0;
  o->frame += dancerLayer.frameStep;
  if (count != static_cast<uint32_t>(kDanceMotionFrames)) o->frame = static_cast<int32_t>(count);
  return o->frame < 0 || static_cast<uint32_t>(o->frame) >= count;
}

// Picks the face from the frame clock, shifted by 25 counts per slot so that different characters
// do not change together. In the first half of every 64 counts k stays 0, a one-count blink every
// 16; in the second half k selects an expression that moves on with each block of 64. For example
// slot 0, position 0, clock 100, without twelve sets: 100 & 63 is 36, k is (1 + 0 + 0) % 5 = 1,
// which is replaced by 2 and gives variant 1.
int ExpressionVariant(int slot, int position, bool twelveSets) {
  const int v = slot * 25 + FrameClock();
  int k = 0;
  if ((v & 63) > 31) {
    k = ((v >> 6) + (twelveSets ? 1 : 0) + position) % 5;
    if (!twelveSets && k == 1) k = (position & 1) + 2;
  }
  switch (k) {
    case 1:
      return (v & 3) >= 2 ? 1 : 0;
    case 2:
      return 1;
    case 3:
      return 2;
    case 4:
      return (v & 31) >= 15 ? 0 : 3;
    default:
      return (v & 15) == 0 ? 1 : 0;
  }
}

void SetVariant(Object3D* o, int variant) {
  if (o == nullptr || o->model == nullptr || o->variantTable == nullptr) return;
  for (int32_t p = 0; p < o->model->partCount; ++p) o->variantTable[p] = variant;
}

}  // namespace

// Clears the state only; loaded objects stay in dancerState and must be released separately. The
// last motion is -1 because 0 is a real motion index and would look as if it were already playing.
void ResetDancerLayer() {
  dancerLayer = {};
  dancerLayer.tempoFactor = 1.0f;
  dancerLayer.frameStep = 1;
  dancerLayer.attractLastMotion = -1;
  dancerLayer.viewerAutoTurn = 1;
  SetStageAmbient(0.0f, 0.0f, 0.0f);
}

// 120 beats per minute gives a factor of about 1, 150 about 1.25. Clearing motionClock makes the
// next advance use a step of 1 rather than a difference taken across two tempos.
void SetDancerTempo(int bpm) {
  dancerLayer.tempoFactor = static_cast<float>(bpm) * 0.008333334f;
  dancerLayer.motionClock = 0;
}

// The step is the difference of two truncated running totals, not a truncated product of the
// delta, so fractions are not lost. At 100 bpm (factor 0.833) clock values 11, 13 and 15 give
// totals 9, 10 and 12, hence steps of 1 and then 2.
void AdvanceDancerClock() {
  DancerLayerState& d = dancerLayer;
  // Written as a negated range test so that a NaN factor also falls back to 120 bpm.
  if (!(d.tempoFactor >= 0.2f && d.tempoFactor <= 2.0f)) SetDancerTempo(120);
  const float f = d.tempoFactor;
  const uint16_t raw = FrameClock();
  const int32_t v = static_cast<int32_t>(static_cast<float>(raw) * f);
  if (d.motionClock == 0) {
    d.frameStep = 1;
  } else {
    // The frame clock is 16 bits wide; across its wrap the step goes on from where it was
    // instead of running back by the whole range.
    const uint16_t delta = static_cast<uint16_t>(raw - d.lastFrameClock);
    // At factor 1, going from 65535 to 1 gives a delta of 2, and 65537 - 65535 is a step of 2.
    const float last = static_cast<float>(d.lastFrameClock);
    d.frameStep = static_cast<int32_t>((last + static_cast<float>(delta)) * f) -
                  static_cast<int32_t>(last * f);
  }
  d.motionClock = v;
  d.lastFrameClock = raw;
}

// Leaves the position empty if the slot has no character or the object cannot be made, so users of
// dancerState.object must check for null.
void LoadDancer(int position) {
  if (position < 0 || position > 1) return;
  // A dancer already there goes with its textures, so reloading never leaks pool entries.
  ReleaseDancer(position);
  const int slot = dancerState.current[position];
  if (slot >= kCharacterSlotCount || dancerState.header[slot] == nullptr) return;
  const CharacterDllHeader* h = dancerState.header[slot];
  Object3D* o = NewObject3D();
  if (o == nullptr) return;
  if (!o->Create(static_cast<const ModelRecord*>(h->model), nullptr)) {
    o->Release();
    return;
  }
  o->scale = {h->scale, h->scale, h->scale};
  MakeTextures(o, h);
  dancerState.object[position] = o;
  dancerState.motionMode[position] = 0;
  dancerState.motionStep[position] = 0;
  // Slots 0-7 and 12-19 begin at the first entry of their dance order; the others start at 1-7, or
  // 1-11 with twelve sets. Slot 8 without twelve sets gives 24 % 7 + 1 = 4.
  const bool stockOrder = slot <= 7 || (slot >= 12 && slot <= 19);
  dancerState.motionSet[position] = stockOrder ? 0 : (slot * 3) % (h->twelveSets != 0 ? 11 : 7) + 1;
}

void ReleaseDancer(int position) {
  if (position < 0 || position > 1) return;
  Object3D* o = dancerState.object[position];
  if (o == nullptr) return;
  // Must come before the object's release, since the textures are reached through its table and
  // model.
  ReleaseTextures(position);
  o->Release();
  // Emptying the position is also what frees shared textures in a pair release: position 0 skips a
  // shared one, then position 1 finds no other user and releases it.
  dancerState.object[position] = nullptr;
}

void ReleaseDancerPair() {
  ReleaseDancer(0);
  ReleaseDancer(1);
}

void ReleaseAttractDancers() {
  ReleaseDancerPair();
}

void LoadStageDancers() {
  for (int p = 0; p < 2; ++p) {
    LoadDancer(p);
    PlaceStageDancer(p);
  }
  SetStageAmbient(0.0f, 0.0f, 0.0f);
}

void PlaceStageDancer(int position) {
  if (position < 0 || position > 1 || dancerState.object[position] == nullptr) return;
  // The stage coordinates are integers in hundredths of a unit, so 250 becomes 2.5.
  const int32_t* t = playerRecords[position].danceStage.elements[0].local.t;
  dancerState.object[position]->position = {static_cast<float>(t[0]) * 0.01f,
                                            static_cast<float>(t[1]) * 0.01f,
                                            static_cast<float>(t[2]) * 0.01f};
}

void AnimateStageDancer(int position) {
  if (position < 0 || position > 1) return;
  Object3D* o = dancerState.object[position];
  const CharacterDllHeader* h = HeaderAt(position);
  if (o == nullptr || h == nullptr) return;
  const int slot = dancerState.current[position];
  const bool twelve = h->twelveSets != 0;
  const int family = twelve ? 1 : 0;
  const int setCount = twelve ? kTwelveSetCount : kEightSetCount;
  int32_t& mode = dancerState.motionMode[position];
  int32_t& step = dancerState.motionStep[position];
  int32_t& setIndex = dancerState.motionSet[position];
  // Mode 0 starts the intro, 1 plays its motions until IntroMotion has no next one, 2 starts the
  // first dance set, and 3 plays sets without end. Mode 1 falls through into 2 so that the first
  // dance motion is already in place when the object is drawn in this call.
  switch (mode) {
    case 0:
      o->frame = 0;
      step = 0;
      o->motion = IntroMotion(family, 0);
      ShowModel(o, 1);
      mode = 1;
      break;
    case 1:
      o->motion = IntroMotion(family, step);
      if (!StepFrame(o)) break;
      o->frame = 0;
      if (IntroMotion(family, step + 1) != nullptr) {
        ++step;
        o->motion = IntroMotion(family, step);
        break;
      }
      mode = 2;
      [[fallthrough]];
    case 2:
      o->frame = 0;
      step = 0;
      o->motion = SetMotion(DanceSetForSlot(slot, twelve, setIndex), 0);
      mode = 3;
      break;
    default: {
      int set = DanceSetForSlot(slot, twelve, setIndex);
      o->motion = SetMotion(set, step);
      if (!StepFrame(o)) break;
      o->frame = 0;
      // step counts motions within a set and setIndex counts sets in the slot's order. In a set of
      // four motions, the end of step 3 moves setIndex on by one, wrapping at setCount, and the
      // set is looked up again before its first motion is fetched.
      if (++step >= SetListLength(set)) {
        setIndex = (setIndex + 1) % setCount;
        step = 0;
        set = DanceSetForSlot(slot, twelve, setIndex);
      }
      o->motion = SetMotion(set, step);
      break;
    }
  }
  SetVariant(o, ExpressionVariant(slot, position, twelve));
  o->AddToScene(0);
}

// The dancers move before the clock advances, so they use the step worked out in the previous
// call.
void UpdateStageDancers() {
  AnimateStageDancer(0);
  AnimateStageDancer(1);
  AdvanceDancerClock();
  AddDancerAmbientLight();
}

void AddDancerAmbientLight() {
  Scene* s = SceneZero();
  Light* l = NewSceneLight();
  if (l == nullptr || s == nullptr) return;
  // The light is scaled from the stage ambient colour: a component of 0.2 gives diffuse 0.2,
  // specular 0.026 and ambient 0.4. It points along the camera's view, so the side facing the
  // viewer is lit.
  const float* a = GetStageAmbient();
  l->SetDiffuse(a[0], a[1], a[2]);
  l->SetSpecular(0.13f * a[0], 0.13f * a[1], 0.13f * a[2]);
  l->SetAmbient(2.0f * a[0], 2.0f * a[1], 2.0f * a[2]);
  l->vector = {s->at.x - s->eye.x, s->at.y - s->eye.y, s->at.z - s->eye.z};
  l->AddToScene(0);
}

void PickAttractDancer() {
  PickRandomFirstDancer();
  // Phase 0 makes the next UpdateAttractDancer load the chosen dancer and the panel.
  dancerLayer.attractPhase = 0;
  SetDancerTempo(120);
}

int LoadDancePanel(int position) {
  if (position < 0 || position > 1) return 0;
  ReleaseDancer(position);
  Object3D* o = NewObject3D();
  if (o == nullptr) return 0;
  if (!o->Create(PanelModel(), nullptr)) {
    o->Release();
    return 0;
  }
  o->position.z = 1.0f;
  o->scale = {1.1f, 1.1f, 1.1f};
  o->rotation.y = kPiFloat;
  static const char* const kNames[kDancePanelTextureCount] = {"pnl_base.bmp", "pnl_arrow.bmp",
                                                              "pnl_plain.bmp"};
  for (int i = 0; i < kDancePanelTextureCount; ++i) {
    // The panel belongs to no character, so a zeroed header is passed along with the panel's own
    // entry numbers.
    CharacterDllHeader dataBin{};
    int32_t size = 0;
    uint8_t* block = ReadCharacterEntry(&dataBin, kDancePanelTextureEntries[i], &size);
    if (block == nullptr) continue;
    o->textureTable[i] = CreateTexture(kNames[i], block, static_cast<uint32_t>(size),
                                       kDancerColourKey, kDancePanelTextureEntries[i], 1, 3);
    delete[] block;
  }
  ShowModel(o, 0);
  // Kept in a dancer position, so ReleaseDancer, or the next load there, frees the panel like a
  // dancer.
  dancerState.object[position] = o;
  return 1;
}

void UpdateAttractDancer(int motionIndex, bool paused) {
  Scene* s = SceneZero();
  if (s != nullptr) {
    s->eye = {0.0f, 18.0f, 27.0f};
    s->at = {0.0f, 9.0f, 0.0f};
    s->up = {0.0f, 1.0f, 0.0f};
  }
  for (float dx : {1.0f, -1.0f}) {
    Light* l = NewSceneLight();
    if (l == nullptr) break;
    l->SetDiffuse(0.6f, 0.6f, 0.55f);
    l->SetSpecular(0.2f, 0.2f, 0.2f);
    l->SetAmbient(0.0f, 0.0f, 0.0f);
    l->vector = {dx, 0.0f, 1.0f};
    l->AddToScene(0);
  }
  AdvanceDancerClock();
  DancerLayerState& d = dancerLayer;
  if (d.attractPhase == 0) {
    d.attractLastMotion = -1;
    LoadDancer(0);
    if (Object3D* o = dancerState.object[0]) {
      ShowModel(o, 1);
      o->position = {6.0f, 40.0f, 0.0f};
      // Half a turn: the figure is modelled facing -z, while the camera stands at z 27.
      o->rotation.y = 3.1415925f;
    }
    LoadDancePanel(1);
    if (Object3D* panel = dancerState.object[1]) {
      panel->position.x = 6.0f;
      panel->lighting = 0;
    }
    d.attractPhase = 1;
  }
  Object3D* dancer = dancerState.object[0];
  // Without a dancer the panel is not drawn either, and as the phase is already 1, loading is not
  // tried again until the phase returns to 0.
  if (dancer == nullptr) return;
  if (d.attractPhase == 1) {
    // The dancer drops onto the panel.
    dancer->position.y -= 2.0f;
    // From height 40 at 2 per call the dancer reaches 0 on the 20th call and goes below it on the
    // 21st, where it is clamped and the fall ends. Pausing stops the motion but not the fall.
    if (dancer->position.y < 0.0f) {
      dancer->position.y = 0.0f;
      d.attractPhase = 2;
    }
  }
  dancer->motion = AttractMotion(motionIndex);
  if (motionIndex != d.attractLastMotion) {
    SetDancerTempo(motionIndex == 0 ? 120 : 100);
    dancer->frame = 0;
    d.attractLastMotion = motionIndex;
  }
  if (!paused && dancer->motion != nullptr) {
    dancer->frame += d.frameStep;
    if (dancer->frame < 0 || static_cast<uint32_t>(dancer->frame) >= dancer->motion->frameCount) {
      dancer->frame = 0;
    }
  }
  dancer->AddToScene(0);
  if (dancerState.object[1] != nullptr) dancerState.object[1]->AddToScene(0);
}

// Returns 0 while running, 1 when there is nothing to show, and 3 when flag 1 closes it. State 3
// takes one further call, which returns 1 and goes back to state 0, before the viewer can open
// again.
int RunDancerViewer(int flag) {
  DancerLayerState& d = dancerLayer;
  uint8_t* current = dancerState.current;
  switch (d.viewerState) {
    case 0: {
      dancerState.previous[0] = current[0];
      dancerState.previous[1] = current[1];
      int shown =
          current[0] < kCharacterSlotCount ? 0 : (current[1] < kCharacterSlotCount ? 1 : -1);
      if (shown < 0) {
        d.viewerState = 3;
        return 1;
      }
      // Both positions show the same character, one as the reflection; the original choices wait
      // in dancerState.previous until the viewer closes.
      current[1 - shown] = current[shown];
      d.viewerState = 1;
      return 0;
    }
    case 1:
      for (int p = 0; p < 2; ++p) {
        LoadDancer(p);
        Object3D* o = dancerState.object[p];
        if (o == nullptr) continue;
        o->motion = IntroMotion(0, 0);
        ShowModel(o, 1);
        o->scale = {1.0f, 1.0f, 1.0f};
        o->rotation.y = 0.5f;
        o->position.x = 15.0f;
      }
      // Turns the second figure upside down to serve as the reflection.
      if (dancerState.object[1] != nullptr) dancerState.object[1]->rotation.z = kPiFloat;
      d.viewerPulseLevel = 1.0f;
      d.viewerPulseFalling = 1;
      d.viewerAutoTurn = 1;
      d.viewerState = 2;
      [[fallthrough]];
    case 2:
      break;
    default:
      d.viewerState = 0;
      return 1;
  }
  if (flag == 1) {
    // Both figures show one character: the release keeps a shared texture until its last user
    // goes.
    ReleaseDancerPair();
    current[0] = dancerState.previous[0];
    current[1] = dancerState.previous[1];
    d.viewerState = 3;
    return 3;
  }
  Object3D* o0 = dancerState.object[0];
  Object3D* o1 = dancerState.object[1];
  for (Object3D* o : {o0, o1}) {
    if (o == nullptr || o->motion == nullptr) continue;
    // The viewer advances one frame per call and ignores the tempo.
    if (static_cast<uint32_t>(++o->frame) >= o->motion->frameCount) o->frame = 0;
  }
  if (o0 != nullptr) {
    float scale = o0->scale.x;
    if (IsPadUpHeld(0) || IsPadUpHeld(1)) {
      scale = std::fmax(scale - 0.01f, 0.5f);
    } else if (IsPadDownHeld(0) || IsPadDownHeld(1)) {
      scale = std::fmin(scale + 0.01f, 1.5f);
    }
    // The automatic turn is added before the pads are read, so the first call with right held
    // turns by 0.04 and one with left held by 0. Either stops the automatic turn until the viewer
    // is opened again.
    if (d.viewerAutoTurn != 0) o0->rotation.y += 0.02f;
    if (IsPadRightHeld(0) || IsPadRightHeld(1)) {
      o0->rotation.y += 0.02f;
      d.viewerAutoTurn = 0;
    } else if (IsPadLeftHeld(0) || IsPadLeftHeld(1)) {
      o0->rotation.y -= 0.02f;
      d.viewerAutoTurn = 0;
    }
    for (Object3D* o : {o0, o1}) {
      if (o != nullptr) o->scale = {scale, scale, scale};
    }
    if (o1 != nullptr) o1->rotation.y = o0->rotation.y;
  }
  // The eyes change for 4 of every 64 clock counts. Slot 2 adds 50, so the change starts at clock
  // 10, where the sum is 60.
  const int blink = ((current[0] * 25 + (FrameClock() & 0xFF)) & 63) >= 60 ? 1 : 0;
  SetVariant(o0, blink);
  SetVariant(o1, blink);
  if (o0 != nullptr) o0->AddToScene(0);
  if (o1 != nullptr) o1->AddToScene(0);
  if (Scene* s = SceneZero()) {
    const float a = kPiFloat * 0.5f;
    s->eye = {40.0f * std::cos(a), 10.0f, 40.0f * std::sin(a)};
    s->at.y = 10.0f;
  }
  // The light level swings between 1.0 and 0.2 in steps of 0.05, about 16 calls each way; clamping
  // at both ends keeps rounding errors from building up.
  if (d.viewerPulseFalling != 0) {
    d.viewerPulseLevel -= 0.05f;
    if (d.viewerPulseLevel <= 0.2f) d.viewerPulseLevel = 0.2f, d.viewerPulseFalling = 0;
  } else {
    d.viewerPulseLevel += 0.05f;
    if (d.viewerPulseLevel >= 1.0f) d.viewerPulseLevel = 1.0f, d.viewerPulseFalling = 1;
  }
  if (Light* l = NewSceneLight()) {
    const float v = d.viewerPulseLevel;
    l->SetDiffuse(v, v, v);
    l->SetSpecular(0.2f, 0.2f, 0.2f);
    l->SetAmbient(0.0f, 0.0f, 0.0f);
    l->vector = {0.0f, 0.0f, 1.0f};
    l->AddToScene(0);
  }
  return 0;
}
