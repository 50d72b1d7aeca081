// The bodies of the 34 load jobs and their shared sub-bodies. Each body returns 1 once it has
// finished (and on every later call) and 0 when a step waits for the next frame.
#pragma once

#include <cstdint>

#include "runtime/draw/texture_transfer.h"

using LoadJobBody = int (*)();
extern const LoadJobBody LoadJobBodies[34];

// Sub-bodies, each resumable at its own nesting level.
int LoadSoundEffectBankJob(int bank);
int LoadVoiceClipJob(int clip);
int TransferTexList(TexTransList* const* list);

// The stage load of jobs 1 and 2: the song's background script, its charts, the play pictures
// and the background set.
int LoadStageData();

// The stage's script buffer (handed to the background player) and the step-chart work buffer.
constexpr int kStageScriptBytes = 5120;
constexpr int kStepChartWorkBytes = 4000;
extern uint8_t StageScriptBuffer[kStageScriptBytes];
extern uint8_t StepChartWorkBuffer[kStepChartWorkBytes];
// The default scripts for songs without their own.
constexpr int kDefaultScriptFirst = 2477;
constexpr int kDefaultScriptCount = 100;
