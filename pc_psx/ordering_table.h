// Ordering tables and the packet walk: once a frame DrawOTagEnv walks the frame's table from
// its last entry to entry 0 and turns every packet it understands into a 2D primitive of
// scene 0, with positions scaled to the 640x480 screen by display mode, the console's colour
// and semi-transparency rules, and textures from the texture-page cache. Also the display
// and drawing environments, the spare table and ClearImage.
#pragma once

#include <cstdint>

#include "pc_psx/gpu_packets.h"

// Rows of the platform's blend table the walk uses.
constexpr uint8_t kBlendOpaque = 3;      // source alpha, inverse source alpha
constexpr uint8_t kBlendAdd = 1;         // one, one
constexpr uint8_t kBlendAddQuarter = 2;  // source alpha, one
constexpr uint8_t kBlendSubtract = 5;    // one, one, background minus foreground

struct GpuEmulationState {
  DRAWENV drawEnv;  // its tpage is the current texture page of the untextured kinds and SPRT
  DISPENV dispEnv;
  int16_t offsetX, offsetY;
  int32_t displayMode;  // 1: 320x240 and others, 2: 512x480, 3: 640x480
  int32_t entryCount;   // of the last ClearOTagR
  int32_t reversed;     // set by the first ClearOTagR, never cleared
  uint8_t walkFlag;     // copied into each primitive's behind3D flag
};
extern GpuEmulationState GpuEmulation;

constexpr int kAuxOrderingTableLength = 8;
extern GsOT AuxOrderingTable;
extern GsOT_TAG AuxOrderingTableEntries[1 << kAuxOrderingTableLength];

int ClearOTagR(GsOT_TAG* ot, int n);
void DrawOTagEnv(GsOT_TAG* ot, DRAWENV* env);
DISPENV* PutDispEnv(DISPENV* env);
DRAWENV* PutDrawEnv(DRAWENV* env);
DISPENV* SetDefDispEnv(DISPENV* env, int x, int y, int w, int h);
DRAWENV* SetDefDrawEnv(DRAWENV* env, int x, int y, int w, int h);
void* SetDrawArea(void* p, const RECT* r);
int ClearImage(const RECT* rect, uint8_t r, uint8_t g, uint8_t b);
void InitAuxOrderingTable();
void ClearGsOtEntries(GsOT* header);

// The screen position of a packet coordinate in the current display mode.
float ScreenX(int x);
float ScreenY(int y);

// Back to the state before the first frame (tests).
void ResetGpuEmulation();
