/*
 * Saves the system data to "system.opt" and runs the automatic save screen around it. RunAutoSave
 * switches to the 512x480 display, steps StepAutoSaveSystemData until it is done and switches back
 * to 320x240. That step prepares the card job, then drives StepSystemDataSave and draws the
 * message box each frame. SetSavePageState performs the entry actions of a page state, while
 * StepSystemDataSave decides when to leave it. EnterAutoSave must come first, because it resets
 * the screen and step states these functions continue from.
 */
#include "runtime/saves/save_page.h"

#include <cstring>

#include "gameplay/play/player_records.h"
#include "overlays/menu_sprite_slots.h"
#include "runtime/draw/proportional_fonts.h"
#include "runtime/entry/boot_images.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/card_layer.h"
#include "runtime/saves/message_box.h"
#include "runtime/saves/saves_links.h"
#include "workout/key_profiles.h"
#include "workout/ranking_options.h"
#include "workout/workout_diary.h"

uint8_t SaveImageBuffer[kSaveImageSize];
SavePageRecord SavePage;
AutoSaveScreenRecord AutoSaveScreen;

namespace {

constexpr const char kSystemFileName[] = "system.opt";
constexpr int kAutoSaveKind = 3;
constexpr int kAutoSaveMessageX = 0;
constexpr int kAutoSaveMessageY = 0;
constexpr int kCardBoxFrameX = 960;
constexpr int kCardBoxFrameY = 256;
constexpr int kCardBoxBrightness = 128;
constexpr int kCardBoxDepth = 10;

// The stored form of the live record, as the write job writes it to "system.opt".
uint8_t systemFileImage[kSystemDataSize];

// Kinds 3, the automatic save, and 4 ask the player what to do; the others show a timed message
// and end.
bool AsksAboutFailures() {
  return cardJob->kind == 3 || cardJob->kind == 4;
}

// The answer is where the cursor starts. 0 is NO, so the 1 passed by the callers here starts on
// YES.
void ShowQuestion(int row, int answer) {
  ShowCardMessage(row);
  StartYesNo(answer);
}

// The settings kept outside the record, and the diary's head, go into it before a save.
void CopyOutsideSettingsIn() {
  SystemData& d = *LiveSystemData;
  d.options[kOptRankingHtml] = static_cast<uint8_t>(IsRankingHtmlEnabled());
  d.options[kOptOpenRankingOnExit] = static_cast<uint8_t>(IsOpenRankingOnExit());
  d.options[kOptJoyProfile] = static_cast<uint8_t>(GetJoyProfile());
  d.options[kOptKeyProfile] = static_cast<uint8_t>(GetKeyProfile());
  // A raw copy of the diary's first bytes, so the head must stay at the front of the live diary
  // and keep its size.
  std::memcpy(d.diaryHead, &LiveWorkoutDiary, kDiaryHeadSize);
}

}  // namespace

// Any value but 1 clears the flag.
void SetSavePending(int a) {
  GetControlState()->savePending = a == 1 ? 1 : 0;
}

// Needs both the option and a pending save; a pending save alone stays pending.
int IsAutoSaveDue() {
  return GetOptionByte(kOptAutoSave) == 1 && GetControlState()->savePending == 1 ? 1 : 0;
}

void EnterAutoSave() {
  GetControlState()->runFlag = 0;
  // One for the length of the save screen; RunAutoSave sets it back to 2 when it reaches its end.
  sessionGlobals.frameInterval = 1;
  GetControlState()->autoSaveState = AutoSaveStep::Prepare;
  AutoSaveScreen = AutoSaveScreenRecord{};
}

// Call once a frame until it answers 1. If no save is due, the first call goes straight to Done
// and the second answers 1.
int RunAutoSave() {
  AutoSaveScreenRecord& s = AutoSaveScreen;
  switch (s.state) {
    case AutoSaveScreenState::Start:
      StartResolutionChange(512, 480);
      // Nothing to save: the display change is never stepped and nothing is shown.
      s.state = IsAutoSaveDue() ? AutoSaveScreenState::ToSaveDisplay : AutoSaveScreenState::Done;
      // The message boxes' words are in the scaled font and their answers in the 16x16 font,
      // which the session's stage pictures covered: both are placed again.
      if (s.state == AutoSaveScreenState::ToSaveDisplay) {
        LoadScaledFont();
        TexTransSub2(&BootImageListHolder);
      }
      return 0;
    case AutoSaveScreenState::ToSaveDisplay:
      if (StepResolutionChange() == 1) s.state = AutoSaveScreenState::Save;
      return 0;
    case AutoSaveScreenState::Save:
      // A finished resolution change raises the run flag, so it is lowered again on each frame of
      // the save.
      GetControlState()->runFlag = 0;
      if (StepAutoSaveSystemData() == 1) s.state = AutoSaveScreenState::FromSaveDisplay;
      return 0;
    case AutoSaveScreenState::FromSaveDisplay:
      StartResolutionChange(320, 240);
      s.state = AutoSaveScreenState::ToPlayDisplay;
      return 0;
    case AutoSaveScreenState::ToPlayDisplay:
      if (StepResolutionChange() == 1) s.state = AutoSaveScreenState::Done;
      return 0;
    default:
      sessionGlobals.frameInterval = 2;
      return 1;
  }
}

// The first call only prepares and draws nothing. Later calls step the save before drawing, so the
// box shows the message the step has just chosen.
int StepAutoSaveSystemData() {
  ControlState* cs = GetControlState();
  int result = 0;
  switch (cs->autoSaveState) {
    case AutoSaveStep::Prepare:
      LoadMenuSpriteSlot(0);
      LoadMenuSpriteSlot(1);
      AutoSaveScreen.messageVisible = 0;
      PrepareSystemSave(0, kAutoSaveKind);
      cs->autoSaveState = AutoSaveStep::Save;
      break;
    case AutoSaveStep::Save:
      AutoSaveScreen.messageVisible = 1;
      if (StepSystemDataSave() == 1) cs->autoSaveState = AutoSaveStep::Done;
      break;
    default:
      result = 1;
      break;
  }
  if (AutoSaveScreen.messageVisible != 0) {
    DrawCardMessageBox(kAutoSaveMessageX, kAutoSaveMessageY, kCardBoxFrameX, kCardBoxFrameY,
                       nullptr, kCardBoxBrightness, kCardBoxDepth);
    // Ticked only on frames where the box is drawn.
    TickMessageWait();
  }
  return result;
}

// Starts from zeroed page and job records, so the page begins in its start state and nothing of an
// earlier job remains.
void PrepareSystemSave(int slot, int kind) {
  SavePage = SavePageRecord{};
  std::memset(cardJob, 0, sizeof *cardJob);
  CardJob& j = *cardJob;
  j.slot = static_cast<uint8_t>(slot & 1);
  j.kind = static_cast<uint8_t>(kind);
  // The size includes the terminating zero.
  std::memcpy(j.fileName, kSystemFileName, sizeof kSystemFileName);
  BuildSaveImage(SaveImageBuffer);
  j.buffer = SaveImageBuffer;
  j.blocks = 1;
  // An automatic save never asks before overwriting.
  j.askOverwrite = kind != kAutoSaveKind ? 1 : 0;
  j.kind1Byte = kind == 1 ? 1 : 0;
  j.snapshot = kind == 1 ? 1 : 0;
}

void BuildSaveImage(uint8_t* buffer) {
  // The console's save-file header: magic, icon display, block count, title; no icon here.
  std::memset(buffer, 0, kCardSaveHeaderSize);
  buffer[0] = 'S';
  buffer[1] = 'C';
  buffer[2] = 0x11;
  buffer[3] = 1;
  static constexpr char kTitle[] = "PENDARO SYSTEM DATA";
  // Copies 19 characters without the terminator; the zeroed header already supplies the zeros
  // after them.
  std::memcpy(buffer + 4, kTitle, sizeof kTitle - 1);
  SystemDataToBytes(*LiveSystemData, buffer + kCardSaveHeaderSize, kSystemDataSize);
  // Must follow SystemDataToBytes, since the tag is written over the first bytes of the stored
  // record.
  CopyWords(kSystemDataVersionTag, buffer + kCardSaveHeaderSize, kVersionTagSize);
}

// Sets the state and does its entry work once: the message, the question, the wait or the write
// job. Moving to a state by assigning SavePage.state alone would skip this.
void SetSavePageState(int state) {
  CardJob& j = *cardJob;
  SavePage.state = static_cast<uint8_t>(state);
  switch (state) {
    case kSavePageRetry:
      j.questionActive = 0;
      ShowCardMessage(1);
      break;
    case kSavePageWriting:
      StartCardWriteJob(j.slot, j.fileName, 0, j.blocks, j.buffer, j.snapshot);
      ShowCardMessage(28);
      break;
    case kSavePageDecline:
      ShowQuestion(29, 1);
      break;
    case kSavePageSaved:
      j.slotCardBytes[j.slot] = 0;
      // Cleared only after a successful write, so a failed or declined save remains due.
      GetControlState()->savePending = 0;
      j.questionActive = 0;
      ShowCardMessage(21);
      // The automatic save passes the shorter 60 in place of 240, so play resumes sooner.
      StartMessageWait(30, j.kind == kAutoSaveKind ? 60 : 240);
      SavePage.saved = 1;
      break;
    case kSavePageNoCard:
    case kSavePageWriteFailed:
    case kSavePageOpenFailed:
    case kSavePageFormatFailed:
    case kSavePageFull: {
      static constexpr int kQuestionRows[5] = {31, 33, 33, 34, 32};
      static constexpr int kMessageRows[5] = {2, 22, 22, 27, 24};
      // Indexes both tables, so the five states must be numbered in a row in the order of the
      // cases above. Write failed gives 1: question row 33, or message row 22 when nothing is
      // asked.
      const int k = state - kSavePageNoCard;
      if (AsksAboutFailures()) {
        ShowQuestion(kQuestionRows[k], 1);
      } else {
        j.questionActive = 0;
        ShowCardMessage(kMessageRows[k]);
        StartMessageWait(30, 480);
        // Replaces the failure state set at the top, so the step waits out the message and does
        // not look for an answer.
        SavePage.state = kSavePageWaitEnd;
      }
      break;
    }
    case kSavePageDone:
    case kSavePageCancelled:
      j.questionActive = 0;
      j.message = 0;
      break;
    default:
      break;
  }
}

// Returns 1 only from a finished state, so every ending takes one more call after the state
// changes.
int StepSystemDataSave() {
  switch (SavePage.state) {
    case kSavePageStart:
      // Has to run before the record is turned into bytes, or the file would hold the previous
      // outside settings.
      CopyOutsideSettingsIn();
      SystemDataToBytes(*LiveSystemData, systemFileImage, sizeof systemFileImage);
      PrepareFileWrite(kSystemFileName, systemFileImage, sizeof systemFileImage, 1);
      SetSavePageState(kSavePageWriting);
      return 0;
    case kSavePageWriting:
      switch (StepFileWriteJob()) {
        case 1:
          SetSavePageState(kSavePageSaved);
          break;
        case 2:
          SetSavePageState(kSavePageWriteFailed);
          break;
        default:
          break;
      }
      return 0;
    case kSavePageSaved:
    case kSavePageWaitEnd:
      if (StepMessageWait() == 1) SetSavePageState(kSavePageDone);
      return 0;
    case kSavePageNoCard:
    case kSavePageWriteFailed:
    case kSavePageOpenFailed:
    case kSavePageFormatFailed:
    case kSavePageFull:
      // "Continue save?": Yes writes again, No asks whether to leave the data unsaved.
      switch (StepYesNo()) {
        case kAnswerYes:
          SetSavePageState(kSavePageRetry);
          break;
        case kAnswerNo:
        case kAnswerBack:
          SetSavePageState(kSavePageDecline);
          break;
        default:
          break;
      }
      return 0;
    case kSavePageRetry:
      // Going through the start state rebuilds the file bytes from the live record before writing
      // again.
      SetSavePageState(kSavePageStart);
      return 0;
    case kSavePageDecline:
      // Yes ends the page with the save still pending; No goes back to "Continue save?".
      switch (StepYesNo()) {
        case kAnswerYes:
          SetSavePageState(kSavePageDone);
          break;
        case kAnswerNo:
        case kAnswerBack:
          // Returns to the write failure question whatever the first failure was: after a missing
          // card, row 31 and the row 29 question are followed by row 33.
          SetSavePageState(kSavePageWriteFailed);
          break;
        default:
          break;
      }
      return 0;
    case kSavePageDone:
    case kSavePageCancelled:
      return 1;
    default:
      // A state of the card-based flow this page does not step: end rather than stay.
      SetSavePageState(kSavePageDone);
      return 0;
  }
}

// Also clears both byte images, so no data of an earlier save is left in them.
void ResetSavePage() {
  SavePage = SavePageRecord{};
  AutoSaveScreen = AutoSaveScreenRecord{};
  std::memset(SaveImageBuffer, 0, sizeof SaveImageBuffer);
  std::memset(systemFileImage, 0, sizeof systemFileImage);
}
