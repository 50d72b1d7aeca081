/*
 * Sets up the dance stage and moves it on by one frame at a time. The set-up clears the view,
 * sends the starting lights, then places the dancers and starts the camera; the view has to come
 * first, since clearing it later would wipe the camera's values. Each frame the lights are worked
 * out afresh from the players' life, the chart position and the frame counter, and StageLights
 * keeps a copy of what was sent.
 */
#include "gameplay/stage/dance_stage.h"

#include <algorithm>

#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/stage/dancer_layer.h"
#include "gameplay/stage/stage_camera.h"
#include "pc_psx/geometry.h"

StageLightsRecord StageLights;

namespace {

constexpr int kBgEffectsOption = 116;  // 0: the background effects are on

bool StyleActive(uint8_t style) {
  return style != kStyleNone && style != kStyleDoubleSecond;
}

// rsin of a * b * F, taken modulo a turn: F grows all run long.
int SinOfProduct(uint32_t a, uint32_t f) {
  // The unsigned product may wrap without a jump in the angle, because 2^32 is a whole number of
  // 4096-unit turns.
  return rsin(static_cast<int>((a * f) & 0xFFF));
}

}  // namespace

void InitStageView() {
  // The console stage's projection distance (480) and its fog have nothing to set here: the
  // stage keeps the platform's projection and draws without fog.
  StageView = {};
  StageView.vpz = 5000;
}

void InitStageLights() {
  for (int j = 0; j < 3; ++j) {
    GsF_LIGHT& l = StageLights.light[j];
    l.vx = 40, l.vy = 60, l.vz = 80;
    const uint8_t c = j == 0 ? 255 : 0;
    l.r = l.g = l.b = c;
    GsSetFlatLight(j, &l);
  }
  for (uint16_t& a : StageLights.ambient) a = 1600;
  GsSetAmbient(1600, 1600, 1600);
}

void InitStageDancers() {
  const bool both =
      StyleActive(playerRecords[0].settings.style) && StyleActive(playerRecords[1].settings.style);
  for (int p = 0; p < kPlayerCount; ++p) {
    DanceStageBlock& block = playerRecords[p].danceStage;
    for (int e = 0; e < 18; ++e) {
      StageElement& el = block.elements[e];
      el.flags = 0;
      el.world = {};
      for (int i = 0; i < 3; ++i) el.world.m[i][i] = 4096;
    }
    MATRIX& local = block.elements[0].local;
    local = {};
    for (int i = 0; i < 3; ++i) local.m[i][i] = 4096;
    local.t[0] = both ? (p == 0 ? 700 : -700) : 0;
  }
  LoadStageDancers();
  InitStageCamera();
}

void UpdateStageLights() {
  const PlayerRecord* players = playerRecords;
  const uint32_t f = sessionGlobals.flowFrame;
  // Full level is kept in event mode, with practiceMarker at 1, and when no player has an active
  // style.
  int level = 127;
  if (sessionGlobals.practiceMarker != 1 && sessionGlobals.eventMode == 0) {
    int sum = 0, count = 0;
    for (int p = 0; p < kPlayerCount; ++p) {
      if (!StyleActive(players[p].settings.style)) continue;
      sum += players[p].life;
      ++count;
    }
    // A mean life of 381 or more gives the full 127; a mean of 150 gives 50.
    if (count > 0) level = std::clamp(sum / (3 * count), 0, 127);
  }
  int bright = 127;
  if (sessionGlobals.course == 0 || sessionGlobals.stageIndex == 0) {
    // The lights come up over the first 1016 position units; before position 0 they are dark.
    bright = std::clamp(std::max(players[0].displayPosition, 0) >> 3, 0, 127);
  }
  const int calm = 127 - level;
  // At full level calm is 0 and red is a steady 128. At level 0 it swings between 1 and 128, and
  // the swing gets faster as life falls.
  const int red = level + 1 + ((calm * ((SinOfProduct(3u * calm, f) + 4096) >> 1)) >> 12);
  for (int j = 0; j < 3; ++j) {
    GsF_LIGHT& l = StageLights.light[j];
    int v[3] = {SinOfProduct(6u * (j + 8), f), SinOfProduct(6u * (j + 9), f),
                SinOfProduct(6u * (10 - j), f)};
    v[j] = 1200;
    l.vx = v[0], l.vy = v[1], l.vz = v[2];
    int c[3];
    // At full brightness light 0 gets 254, 31 and 63; the largest product, 254 * 128 >> 7, is
    // still 254 and fits a byte.
    c[j] = 2 * bright;
    c[(j + 1) % 3] = bright >> 2;
    c[(j + 2) % 3] = bright >> 1;
    l.r = static_cast<uint8_t>((c[0] * red) >> 7);
    l.g = static_cast<uint8_t>((c[1] * (level + 1)) >> 7);
    l.b = static_cast<uint8_t>((c[2] * (level + 1)) >> 7);
  }
  const int a = (players[0].musicTime > 0 ? 300 : 0) + ((1800 * bright) >> 7);
  int ambient[3] = {(a * red) >> 7, (a * (level + 1)) >> 7, (a * (level + 1)) >> 7};
  const bool fullLife = players[0].life == 1000 || players[1].life == 1000;
  if (playLinks.SystemDataByte(kBgEffectsOption) == 0 && playModeFlags.workout == 0 && fullLife) {
    // Alternates between 6048 on odd frames and 3071 on even ones at full brightness.
    const int flash = ((f & 1) != 0 ? 6096 : 3096) * bright >> 7;
    ambient[0] = ambient[1] = ambient[2] = flash;
  }
  for (int j = 0; j < 3; ++j) {
    StageLights.ambient[j] = static_cast<uint16_t>(ambient[j]);
    GsSetFlatLight(j, &StageLights.light[j]);
  }
  GsSetAmbient(ambient[0], ambient[1], ambient[2]);
}

void UpdateStage() {
  UpdateStageDancers();
  UpdateStageLights();
  if (!(sessionGlobals.scene == kSceneStageEnd && sessionGlobals.gameOver != 0)) {
    UpdateStageCamera();
  }
}

void CloseStage() {
  ReleaseDancerPair();
}
