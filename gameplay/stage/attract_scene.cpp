/*
 * Runs a scripted demonstration: RunTimeline walks a table of handler and argument pairs, and the
 * handlers change one shared AttractScene, such as its camera target, sprite switches, lamps,
 * chart clock and dancer motion. UpdateAttractDancerScene runs the script first and then acts on
 * the result, so a step shows in the same frame. InitAttractDancerScene has to come before it,
 * because it links the scene to its view and to the two player records; ExitAttractDancerScene
 * puts player 1's dancer back and releases the dancers. Both chart lists and step rows 1 to 15 are
 * overwritten on the way, so a real play cannot share them with the scene.
 */
#include "gameplay/stage/attract_scene.h"

#include <cstring>

#include "frontend/select_draw.h"
#include "gameplay/play/play_core.h"
#include "gameplay/play/play_field.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/play_screen.h"
#include "gameplay/play/player_records.h"
#include "gameplay/stage/dancer_layer.h"
#include "gameplay/stage/dancers.h"
#include "gameplay/stage/stage_links.h"
#include "pc_psx/geometry.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/screens/flow_utils.h"

namespace {

// The whole directory picture stretched over the scene's rectangle; a placement flag of 1
// adds it to what lies behind (the glow under a group of pictures).
void DrawImageRect(int image, int x, int y, int w, int h, int depth, int brightness, int flags) {
  const ImageDescriptor* d = GetImageDescriptor(image);
  if (d == nullptr) return;
  DrawPicturePiece(d, 0, 0, d->w, d->h, x, y, w, h, brightness, depth, (flags & 1) != 0 ? 1 : -1);
}

// ---- the dance-stage words the scene keeps in the player records ----

// The scene keeps its values in the first words of a block's motion and camera area, which
// nothing else reads while the scene runs.
int32_t GetStageValue(PlayerRecord& p, int i) {
  // The words are copied with memcpy because the area is addressed by byte offset: word i starts
  // at byte 4 * i, and a cast pointer would depend on alignment and aliasing.
  int32_t v;
  std::memcpy(&v, p.danceStage.motionAndCamera + 4 * i, 4);
  return v;
}
void SetStageValue(PlayerRecord& p, int i, int32_t v) {
  std::memcpy(p.danceStage.motionAndCamera + 4 * i, &v, 4);
}

constexpr uint8_t kSteadyLamps[20] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
// The second row lights exactly the lamps that are dark in the first, so swapping the rows makes
// neighbouring lamps alternate.
constexpr uint8_t kBlinkLamps[2][20] = {
    {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0},
    {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2},
};

// ---- the sprite objects ----

constexpr AttractPlacement kPlacements[kAttractPlacementCount] = {
    {-120, -60, 240, 48, 30, 0}, {-144, -120, 160, 42, 30, 0}, {-120, -60, 240, 32, 28, 0},
    {0, 8, 160, 60, 1, 0},       {0, 8, 160, 46, 3, 1},        {0, -8, 160, 72, 1, 0},
    {-4, 14, 174, 51, 3, 1},     {0, 1, 160, 63, 1, 0},        {0, 1, 160, 72, 3, 1},
    {32, -56, 64, 64, 0, 0},     {104, -104, 32, 48, 0, 0},    {0, -24, 160, 48, 1, 0},
};
// The picture each placement shows (image-directory indexes).
constexpr int kPlacementImage[kAttractPlacementCount] = {220, 222, 216, 217, 167, 168,
                                                         218, 167, 219, 167, 169, 212};
constexpr int kBlinkGroupPlacement = 8;

// dx and dy shift the picture for this call alone; the stored placement keeps its resting
// position.
void Draw(AttractScene& s, int placement, int dx, int dy, int brightness) {
  const AttractPlacement& p = s.placements[placement];
  DrawImageRect(kPlacementImage[placement], p.x + dx, p.y + dy, p.w, p.h, p.depth, brightness,
                p.flags);
}

// Slides in from the right over 12 frames, and out again once `outFrom` has passed.
int Slide(int frame, int outFrom) {
  // Frame 0 gives 320, frame 6 gives 160 and frame 12 gives 0. The way out uses the same speed
  // with a negative offset, so the picture leaves to the left: six frames after outFrom it is at
  // -160.
  if (frame < 12) return (12 - frame) * 320 / 12;
  if (frame > outFrom) return -(frame - outFrom) * 320 / 12;
  return 0;
}

void TiledBackground(AttractScene& s, int i) {
  // The offset runs from 64 down to 1 and then starts again, a scroll that repeats every 64
  // frames.
  const int o = 64 - static_cast<int>(s.sprites[i].frame % 64);
  DrawTiledBackground(0, 31, 128, o, o, "btile");
}
void HowToLabel(AttractScene& s, int i) {
  Draw(s, 0, Slide(s.sprites[i].frame, 48), 0, 128);
}
void StepLabel(AttractScene& s, int) {
  Draw(s, 1, 0, 0, 128);
}
void PanelLabel(AttractScene& s, int i) {
  Draw(s, 2, Slide(s.sprites[i].frame, 81), 0, 128);
}
void WobbleGroup(AttractScene& s, int i) {
  // A full turn is 4096 in rsin and its result is scaled by 4096, so the group swings up to 32
  // pixels either way. Frame 4 gives angle 1024, a quarter turn, and dy 32.
  const int dy = (32 * rsin(static_cast<int>(s.sprites[i].frame % 20) * 256)) >> 12;
  for (int p = 3; p <= 5; ++p) Draw(s, p, 0, dy, 128);
}
void JitterGroup(AttractScene& s, int i) {
  const int f = s.sprites[i].frame;
  // The shake changes side each frame and dies down: frame 0 gives -8, frame 1 gives 7, and from
  // frame 29 the integer division leaves 0.
  const int left = f < 32 ? (32 - f) / 4 : 0;
  const int dx = (f & 1) != 0 ? left : -left;
  for (int p = 6; p <= 7; ++p) Draw(s, p, dx, 0, 128);
}
void BlinkGroup(AttractScene& s, int i) {
  // Shown for 9 frames and hidden for 5 in each run of 14.
  if (s.sprites[i].frame % 14 >= 9) return;
  for (int p = 8; p <= 10; ++p) Draw(s, p, 0, 0, 128);
}
void Nothing(AttractScene&, int) {}
void TextBar(AttractScene& s, int i) {
  Draw(s, 11, 0, 0, (s.sprites[i].frame / 8) % 2 == 0 ? 128 : 40);
}

// The position in this table is the sprite number that Toggle and Disable take as their argument,
// so reordering it means changing the scripts as well.
constexpr void (*kCallbacks[kAttractSpriteCount])(AttractScene&, int) = {
    TiledBackground, HowToLabel, StepLabel, PanelLabel, WobbleGroup,
    JitterGroup,     BlinkGroup, Nothing,   TextBar};

// ---- the timeline's steps ----

using Step = TimelineStep;

// The argument must point to an int32_t; steps whose handler ignores its argument can carry null
// instead.
int32_t IntArg(const Step* s) {
  return *static_cast<const int32_t*>(s->argument);
}

const Step* Jump(AttractScene&, const Step* s) {
  return static_cast<const Step*>(s->argument);
}
// RunTimeline has just set startFrame to the current frame, so the wait counts from the moment
// this step runs.
const Step* Wait(AttractScene& sc, const Step* s) {
  sc.timeline.waitFrames = IntArg(s);
  return nullptr;
}
struct CameraArg {
  int32_t eye[3];
  int32_t reference[3];
  int32_t frames;
};
const Step* Camera(AttractScene& sc, const Step* s) {
  const auto* a = static_cast<const CameraArg*>(s->argument);
  CameraMoveTo(&sc.camera, a->eye, a->reference, 0, a->frames);
  return nullptr;
}
// Returning the step itself makes RunTimeline call it again, and the wait of one frame stops that
// from looping forever within a single frame, since framesLeft only falls in StepCameraMover,
// after the script has run.
const Step* WaitCamera(AttractScene& sc, const Step* s) {
  if (sc.camera.framesLeft <= 0) return nullptr;
  sc.timeline.waitFrames = 1;
  return s;
}
// Sprites start disabled, so the first Toggle shows one. Its frame count is not reset here, so a
// sprite shown again carries on from where it stopped.
const Step* Toggle(AttractScene& sc, const Step* s) {
  sc.sprites[IntArg(s)].enabled ^= 1;
  return nullptr;
}
const Step* Disable(AttractScene& sc, const Step* s) {
  sc.sprites[IntArg(s)].enabled = 0;
  return nullptr;
}
const Step* LampsOn(AttractScene& sc, const Step*) {
  sc.lamps.on = 1;
  return nullptr;
}
const Step* LampBlink(AttractScene& sc, const Step*) {
  sc.lamps.blinkMode = 1;
  return nullptr;
}
const Step* LampsSteady(AttractScene& sc, const Step*) {
  sc.lamps.blinkMode = 0;
  std::memcpy(sc.lamps.pattern, kSteadyLamps, sizeof kSteadyLamps);
  return nullptr;
}
const Step* DancerReady(AttractScene& sc, const Step*) {
  sc.second.mode = 1;
  return nullptr;
}
const Step* DancerMove(AttractScene& sc, const Step* s) {
  PlayerRecord& p2 = *sc.second.player;
  const int32_t value = IntArg(s);
  sc.second.effect = 0;
  sc.chartClock.paused = 0;
  // The old value has to be saved before a motion of 0 or more clears it below. DancerPlace writes
  // the same word, so it must come after this step to have an effect.
  sc.second.keptValue = GetStageValue(p2, 0);
  sc.second.motionValue = value;
  if (value >= 0) SetStageValue(p2, 0, 0);
  return nullptr;
}
const Step* DancerPlace(AttractScene& sc, const Step* s) {
  const auto* v = static_cast<const int32_t*>(s->argument);
  SetStageValue(*sc.second.player, 0, v[0]);
  sc.scriptValues[0] = v[1];
  sc.scriptValues[1] = v[2];
  return nullptr;
}
const Step* DancerAct(AttractScene& sc, const Step*) {
  PlayerRecord& p2 = *sc.second.player;
  // Pausing holds the chart clock, so the arrows stand still while the instruction sprite is up;
  // UpdateAttractDancer is passed the same flag. DancerRest or the next DancerMove lets the clock
  // run again.
  sc.chartClock.paused = 1;
  sc.second.effect = 1;
  if (sc.second.mode == 0) {
    p2.life = static_cast<int16_t>(p2.life - 30);
  } else {
    p2.life = static_cast<int16_t>(p2.life + 15);
    sc.lampFlags = 0xC2;
    sc.effectFlags[0] = 1;
    // Moves the first picture of BlinkGroup from y 1 to 96. It stays there until
    // InitAttractDancerScene copies the placements afresh.
    sc.placements[kBlinkGroupPlacement].y = 96;
  }
  return nullptr;
}
const Step* DancerRest(AttractScene& sc, const Step*) {
  sc.second.effect = 0;
  sc.chartClock.paused = 0;
  std::memset(sc.effectFlags, 0, sizeof sc.effectFlags);
  sc.lampFlags = 0;
  return nullptr;
}
const Step* StartChart(AttractScene& sc, const Step*) {
  // Starting at 30 leaves 60 frames until the first chart entry at 90, which is the length of the
  // two waits before the first DancerAct.
  sc.chartClock.clock = 30;
  sc.chartClock.running = 1;
  std::memset(sc.lamps.pattern + 10, 0, 10);
  return nullptr;
}
const Step* MarkObject(AttractScene& sc, const Step*) {
  sc.sprites[2].frame = 1;
  return nullptr;
}

// Steps store pointers to their arguments, so even plain numbers need named constants that outlive
// the script.
constexpr int32_t kZero = 0, kOne = 1, kTwo = 2, kThree = 3, kFour = 4, kFive = 5, kSix = 6;
constexpr int32_t kThirty = 30, kEighty = 80;
constexpr int32_t kPlaceHigh[3] = {0, 32, 192}, kPlaceStart[3] = {0, 32, 0};
constexpr int32_t kPlace1[3] = {0, 32, 96}, kPlace2[3] = {0, 28, 84}, kPlace4[3] = {0, 24, 72};
constexpr CameraArg kCloseUp = {{400, -6120, 5940}, {400, -920, 420}, 20};
constexpr CameraArg kWide = {{400, -4350, 9000}, {400, -870, -280}, 20};
// Six straight moves of 5 frames carry the eye about half a turn round the dancer, from z 9000
// past x 9560 to z -9000. Each one starts where the one before ended.
constexpr CameraArg kAround[6] = {
    {{4900, -4350, 8194}, {400, -870, -280}, 5}, {{8274, -4350, 4900}, {480, -870, -168}, 5},
    {{9560, -4350, 0}, {560, -870, -56}, 5},     {{8434, -4350, -4900}, {640, -870, 56}, 5},
    {{5220, -4350, -8194}, {720, -870, 168}, 5}, {{800, -4350, -9000}, {800, -870, 280}, 5},
};

// One round lets the chart clock run for 30 + 30 + 30 frames and holds it for the 80 in between.
// Those 90 match the spacing of the chart entries, so DancerAct falls on an arrow each time: the
// clock is 90 in the first round, 180 in the second. Changing a wait here without the entry times
// in BuildAttractCharts would break that match.
#define ROUND(value, place, object)                                                        \
  {DancerMove, &kZero}, {DancerPlace, kPlaceHigh}, {Wait, &kThirty}, {DancerMove, &value}, \
      {DancerPlace, place}, {Wait, &kThirty}, {DancerAct, nullptr}, {Toggle, &object},     \
      {Wait, &kEighty}, {Disable, &object}, {DancerRest, nullptr}, {                       \
    Wait, &kThirty                                                                         \
  }

// The motion values follow the order of the step pattern in BuildAttractCharts. The null handler
// at the end is what makes RunTimeline report that the script is over.
constexpr Step kSecondPart[] = {
    ROUND(kTwo, kPlace1, kFour),
    ROUND(kOne, kPlace2, kFour),
    ROUND(kFour, kPlace2, kFour),
    ROUND(kThree, kPlace4, kFive),
    {DancerMove, &kZero},
    {DancerPlace, kPlaceHigh},
    {Wait, &kThirty},
    {Wait, &kThirty},
    {DancerAct, nullptr},
    {Toggle, &kSix},
    {Wait, &kEighty},
    {Wait, &kThirty},
    {Disable, &kSix},
    {nullptr, nullptr},
};
#undef ROUND

}  // namespace

// This table has no end marker of its own: it leaves through the Jump, so a step added after that
// would not be reached. DancerReady has to stay ahead of the rounds, because DancerAct adds life
// only once mode is set and takes it away otherwise.
const TimelineStep AttractTimeline[] = {
    {Toggle, &kZero},       {Toggle, &kTwo},       {Wait, &kThirty},
    {LampsOn, nullptr},     {Camera, &kCloseUp},   {WaitCamera, nullptr},
    {Toggle, &kThree},      {Wait, &kThirty},      {LampBlink, nullptr},
    {Wait, &kThirty},       {Wait, &kThirty},      {Disable, &kThree},
    {LampsSteady, nullptr}, {Camera, &kWide},      {WaitCamera, nullptr},
    {DancerReady, nullptr}, {DancerMove, &kZero},  {DancerPlace, kPlaceStart},
    {Wait, &kThirty},       {Camera, &kAround[0]}, {WaitCamera, nullptr},
    {Camera, &kAround[1]},  {WaitCamera, nullptr}, {Camera, &kAround[2]},
    {WaitCamera, nullptr},  {Camera, &kAround[3]}, {WaitCamera, nullptr},
    {Camera, &kAround[4]},  {WaitCamera, nullptr}, {Camera, &kAround[5]},
    {WaitCamera, nullptr},  {Wait, &kThirty},      {StartChart, nullptr},
    {MarkObject, nullptr},  {Jump, kSecondPart},
};

int RunTimeline(AttractScene* scene) {
  auto& t = scene->timeline;
  const uint32_t now = sessionGlobals.screenFrame;
  // Steps that set no wait run one after another in the same frame; the loop stops at the first
  // one that does. The unsigned difference read as signed stays right when the frame counter
  // wraps.
  while (t.current != nullptr && static_cast<int32_t>(now - t.startFrame) >= t.waitFrames) {
    // Both are reset before the handler is called, so that a wait set by the handler survives.
    t.startFrame = now;
    t.waitFrames = 0;
    if (t.current->handler == nullptr) {
      t.current = nullptr;
      return 1;
    }
    const TimelineStep* next = t.current->handler(*scene, t.current);
    t.current = next != nullptr ? next : t.current + 1;
  }
  return t.current == nullptr ? 1 : 0;
}

void CameraMoveTo(AttractCameraMover* c, const int32_t* eye, const int32_t* reference, int32_t roll,
                  int32_t frames) {
  const GsRVIEW2& v = *c->view;
  // The start is read from the live view, so a move begun before the last one has finished goes on
  // from the current position without a jump.
  c->startEye[0] = v.vpx, c->startEye[1] = v.vpy, c->startEye[2] = v.vpz;
  c->startRef[0] = v.vrx, c->startRef[1] = v.vry, c->startRef[2] = v.vrz;
  c->startRoll = v.rz;
  for (int i = 0; i < 3; ++i) {
    c->endEye[i] = eye != nullptr ? eye[i] : c->startEye[i];
    c->endRef[i] = reference != nullptr ? reference[i] : c->startRef[i];
  }
  c->endRoll = roll;
  c->framesLeft = c->totalFrames = frames;
}

bool StepCameraMover(AttractCameraMover* c) {
  GsRVIEW2& v = *c->view;
  if (c->framesLeft > 0) --c->framesLeft;
  // A move of no frames is at its end at once.
  const int64_t left = c->totalFrames > 0 ? c->framesLeft : 0;
  const int64_t total = c->totalFrames > 0 ? c->totalFrames : 1;
  auto at = [&](int32_t start, int32_t end) {
    // Each frame is worked out from the fixed start and end, so rounding does not add up and the
    // last frame lands exactly on the end. Going from z 5940 to 9000 in 20 frames, the first step
    // has left 19: 9000 - 3060 * 19 / 20 = 6093. The 64-bit product keeps large distances from
    // overflowing.
    return static_cast<int32_t>(end + (static_cast<int64_t>(start) - end) * left / total);
  };
  v.vpx = at(c->startEye[0], c->endEye[0]);
  v.vpy = at(c->startEye[1], c->endEye[1]);
  v.vpz = at(c->startEye[2], c->endEye[2]);
  v.vrx = at(c->startRef[0], c->endRef[0]);
  v.vry = at(c->startRef[1], c->endRef[1]);
  v.vrz = at(c->startRef[2], c->endRef[2]);
  v.rz = at(c->startRoll, c->endRoll);
  GsSetRefView2(&v);
  return c->framesLeft > 0;
}

void BuildAttractCharts() {
  static constexpr uint8_t kPattern[15] = {1, 4, 8, 3, 1, 1, 4, 8, 3, 1, 1, 4, 8, 3, 1};
  for (int p = 0; p < kPlayerCount; ++p) {
    ChartEntry* list = chartEntries[p];
    for (int j = 0; j < kChartListSize; ++j) list[j] = {};
    for (int j = 0; j < kAttractChartEntries; ++j) {
      ChartEntry& e = list[j];
      e.position = j * 4096;
      // Entry 0 and entry 16 are the first and end markers; entries 1 to 15 use the step row with
      // their own number. The two markers also point at each other through nextTempo, while the
      // rest hold -1.
      e.stepRow =
          j == 0 ? kRowFirst : (j == kAttractChartEntries - 1 ? kRowEnd : static_cast<int16_t>(j));
      e.nextTempo = j == 0 ? kAttractChartEntries - 1 : (j == kAttractChartEntries - 1 ? 0 : -1);
      e.time = static_cast<int16_t>(j * 90);
      e.judged = kUnjudged;
      e.second = kUnjudged;
      e.link = -1;
    }
  }
  for (int j = 1; j <= 15; ++j) {
    uint8_t* row = stepRowTable.rows[j];
    const uint8_t bits = kPattern[j - 1];
    std::memset(row, 0, kPanelCount);
    // The pattern's bits are not in panel order: bit 3 goes to panel 1 and bit 1 to panel 3. The
    // value 3 therefore sets panels 0 and 3, and 8 sets panel 1 alone.
    row[0] = bits & 1;
    row[1] = (bits >> 3) & 1;
    row[2] = (bits >> 2) & 1;
    row[3] = (bits >> 1) & 1;
  }
  InitChartPlayState();
  for (PlayerRecord& r : playerRecords) r.displayedLife = 100;
  InitPlayFieldGraphics();
}

void StepAttractCharts(AttractScene* scene) {
  auto& clock = scene->chartClock;
  if (clock.running != 0) {
    // A paused clock still goes through the code below, so the positions are written again with
    // the same value and the arrows hold their place.
    if (clock.paused == 0) ++clock.clock;
    constexpr int64_t kEndPosition = (kAttractChartEntries - 1) * 4096;
    constexpr int64_t kEndTime = (kAttractChartEntries - 1) * 90;
    for (int p = 0; p < kPlayerCount; ++p) {
      PlayerRecord& r = playerRecords[p];
      r.musicTime = clock.clock;
      r.tempoRow = r.firstUnjudgedRow = r.firstVisibleRow = 0;
      r.prevDisplayPosition = r.displayPosition;
      // The end position is 65536 and the end time 1440, so clock 90 gives 4096, exactly the
      // position of entry 1. The constants are 64-bit, which keeps the product from overflowing.
      r.chartPosition = r.displayPosition =
          static_cast<int32_t>(clock.clock * kEndPosition / kEndTime);
      for (int j = 1; j < kAttractChartEntries - 1; ++j) {
        ChartEntry& e = chartEntries[p][j];
        // Storing the entry's time in judged marks it as done, so its step is pushed once, on the
        // first frame that reaches its time. The loop leaves out the first and end markers.
        if (e.time <= clock.clock && e.judged == kUnjudged) {
          e.judged = e.time;
          playLinks.PushStepFlagsHistory(p, j, 1);
        }
      }
    }
  }
  // Drawn even before StartChart, when the clock is not yet running.
  DrawPlayField();
}

void InitAttractDancerScene(AttractScene* scene, int dancerIndex) {
  *scene = {};
  AttractScene& s = *scene;
  // Stage lights; the console's projection distance (900) sets nothing here.
  for (int j = 0; j < 3; ++j) {
    // Light 0 is white; the other two keep colour 0 and add nothing.
    GsF_LIGHT l{40, 60, 80, 0, 0, 0};
    if (j == 0) l.r = l.g = l.b = 255;
    GsSetFlatLight(j, &l);
  }
  GsSetAmbient(1600, 1600, 1600);
  PickAttractDancer();
  PickAttractDancer();

  s.timeline.current = AttractTimeline;
  s.timeline.startFrame = sessionGlobals.screenFrame;
  s.timeline.owner = scene;
  s.variant = 0;

  const int32_t x = GetPlayVariantFlag() != 0 ? -150 : 400;
  s.view = {x, -1700, 10000, x, -1000, 0, 0, nullptr};
  // The mover points into the scene itself, so the scene must not be copied or moved while it
  // runs.
  s.camera.view = &s.view;
  // A move of no frames with null targets makes start and end equal to the current view. Without
  // it the end would still be all zeros, and StepCameraMover would pull the view there on the
  // first update.
  CameraMoveTo(&s.camera, nullptr, nullptr, 0, 0);
  GsSetRefView2(&s.view);

  for (int i = 0; i < kAttractSpriteCount; ++i) s.sprites[i] = {kCallbacks[i], 0, 0};
  std::memcpy(s.placements, kPlacements, sizeof kPlacements);

  PlayerRecord& p1 = playerRecords[0];
  s.lamps.player = &p1;
  s.lamps.savedDancer = p1.dancer;
  // The old dancer is saved on the line before, as ExitAttractDancerScene restores it from there.
  p1.dancer = kNoDancer;
  p1.fieldVisible = 0;
  stageLinks.RunLoadJob(15);
  SetStageValue(p1, 0, 400);
  SetStageValue(p1, 1, 820);
  SetStageValue(p1, 2, 0);
  std::memcpy(s.lamps.pattern, kSteadyLamps, sizeof kSteadyLamps);

  PlayerRecord& p2 = playerRecords[1];
  s.second.player = &p2;
  // Reads the 400 stored in player 1's block above, so player 1 has to be set up first.
  s.second.copied = GetStageValue(p1, 0);
  s.second.verticalOffset = -10000;
  s.second.savedDancer = p2.dancer;
  p2.dancer = static_cast<uint8_t>(dancerIndex);
  if (p2.dancerStyleSlot > 15) p2.dancerStyleSlot = 0;
  p2.fieldVisible = 1;
  p2.life = 100;
  stageLinks.RunLoadJob(13);
  MATRIX& m = p2.danceStage.elements[0].local;
  m = {};
  // 4096 stands for 1.0 in this fixed-point matrix, which makes the rotation an identity.
  for (int i = 0; i < 3; ++i) m.m[i][i] = 4096;
  m.t[0] = -97;
  m.t[1] = s.second.verticalOffset;
  m.t[2] = 220;

  BuildAttractCharts();
  s.chartClock = {0, 0, 0};
  s.lampFlags = 0;
}

int UpdateAttractDancerScene(AttractScene* scene) {
  // Once the script has ended this returns before anything is drawn, and further calls do the
  // same.
  if (RunTimeline(scene) != 0) return 1;
  AttractScene& s = *scene;
  AddDancerAmbientLight();
  StepCameraMover(&s.camera);
  if (s.lamps.on != 0) {
    ++s.lamps.frame;
    if (s.lamps.blinkMode != 0) {
      // The frame count divided by 16 picks the row: frames 16 to 31 use the second, 32 to 47 the
      // first again. LampsSteady has to copy the steady pattern back, since this overwrites it.
      std::memcpy(s.lamps.pattern, kBlinkLamps[(s.lamps.frame / 16) & 1], 20);
    }
  }
  if (s.lamps.blinkMode == 2) s.lampFlags |= 0x3F;
  for (int i = 0; i < kAttractSpriteCount; ++i) {
    AttractSprite& sp = s.sprites[i];
    if (sp.enabled == 0) continue;
    sp.callback(s, i);
    // Counts only frames in which the sprite is enabled, so its animation is timed from when it is
    // shown and not from the start of the scene.
    ++sp.frame;
  }
  StepAttractCharts(scene);
  // The pad lamps behind the lamp flags have nothing to light on this platform.
  UpdateAttractDancer(s.second.motionValue, s.chartClock.paused != 0);
  // Added last on purpose: within an ordering-table entry later packets are drawn first, so this
  // screen-wide tile lies under what was put there before it.
  if (PacketCursor != nullptr && CurrentOrderingTable != nullptr) {
    AddTile(-320, -240, 640, 480, 0, 0, 0, 128, 31);
  }
  return 0;
}

void ExitAttractDancerScene(AttractScene* scene) {
  // The player pointer is null in a zeroed scene that was never initialised, and then there is no
  // saved dancer to put back.
  if (scene->lamps.player != nullptr) scene->lamps.player->dancer = scene->lamps.savedDancer;
  scene->lampFlags = 0;
  ReleaseAttractDancers();
}
