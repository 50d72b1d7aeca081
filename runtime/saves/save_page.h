// Saving the system data: the save-pending flag that the screens set when they change it, the
// save page that writes "system.opt" over the card jobs and shows the card-style messages,
// and the auto-save screen of the screen machine, which runs the page when AUTO SAVE is on and
// something is pending.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/saves/system_data.h"

constexpr size_t kCardSaveHeaderSize = 512;
constexpr size_t kSaveImageSize = kCardSaveHeaderSize + kSystemDataSize;

// The card image of the system data: the console's save-file header, then the record.
extern uint8_t SaveImageBuffer[kSaveImageSize];

// Page states the callers see.
enum SavePageState : uint8_t {
  kSavePageStart = 0,
  kSavePageRetry = 2,     // after "Continue save?" Yes: checking, then writing again
  kSavePageWaitEnd = 16,  // a plain failure message until its wait ends
  kSavePageDecline = 17,  // "File will not be saved. OK?"
  kSavePageWriting = 10,
  kSavePageSaved = 240,
  kSavePageNoCard = 241,
  kSavePageWriteFailed = 242,
  kSavePageOpenFailed = 243,
  kSavePageFormatFailed = 244,
  kSavePageFull = 245,
  kSavePageCancelled = 239,
  kSavePageDone = 255,
};

struct SavePageRecord {
  uint8_t state;
  uint8_t saved;  // the write succeeded
  uint8_t nothingToAsk;
};
extern SavePageRecord SavePage;

// The auto-save screen: the display to the save mode, the save, the display back.
enum class AutoSaveScreenState : uint8_t {
  Start = 0,
  ToSaveDisplay = 2,
  Save = 3,
  FromSaveDisplay = 4,
  ToPlayDisplay = 5,
  Done = 255,
};

struct AutoSaveScreenRecord {
  AutoSaveScreenState state;
  uint8_t messageVisible;
};
extern AutoSaveScreenRecord AutoSaveScreen;

void SetSavePending(int a);
// 1 when AUTO SAVE is on and something is pending.
int IsAutoSaveDue();

void EnterAutoSave();
int RunAutoSave();
int StepAutoSaveSystemData();

void PrepareSystemSave(int slot, int kind);
void BuildSaveImage(uint8_t* buffer);
int StepSystemDataSave();
void SetSavePageState(int state);

// The page, the auto-save screen and the image cleared (tests).
void ResetSavePage();
