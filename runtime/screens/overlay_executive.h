// The overlay executive: runs the twelve mode overlays (auto-load, options, records, step
// editor, information, lesson, training, nonstop-order editor, challenge, ending, link data,
// pocket device). A mode request starts it; RunSubMode then, one call per frame, changes the
// display for loading (with "NOW LOADING" when loading takes long), stops the sounds, loads the
// overlay's sound bank, runs its pre-load hook, reads its data image into the overlay area,
// sets its display size, runs its main until the main reports done, and restores the display.
#pragma once

#include <cstdint>

constexpr int kOverlayModeCount = 12;

enum class OverlayMode : uint8_t {
  Aload = 0,
  Options = 1,
  Records = 2,
  Edit = 3,
  Info = 4,
  Lesson = 5,
  Training = 6,
  Nonstop = 7,
  Challenge = 8,
  Ending = 9,
  Link = 10,
  Pda = 11,
};

// One row of SubModeTable.
struct SubModeEntry {
  const char* const* name;  // a label only
  int32_t bankKind;         // 0 none, 3 or 4
  int32_t extraLoadBits;    // bit 0 third marker, bit 1 first, bit 2 second
  int (*preLoadHook)();     // non-zero when done; null for none
  uint32_t loadOffset;      // where the data image goes in the overlay area
  int16_t width, height;    // the display the overlay runs in
  uint8_t clearVram;        // ClearVramForMode after the display change
  uint8_t loadingText;      // "NOW LOADING" shows at once
  uint8_t runFlag;          // the run flag once the display is set
  uint8_t spare;
};

extern const SubModeEntry SubModeTable[kOverlayModeCount];

// The data image of mode m is data.bin entry kOverlayImageFirst + m.
constexpr int kOverlayImageFirst = 1246;
// Holds the largest data image, the link overlay's image 573,440 bytes in, the information
// hook's entry 98,304 bytes in and the menu sprite slot's buffer 335,872 bytes in.
constexpr uint32_t kOverlayLinkOffset = 573440;
constexpr uint32_t kOverlayInfoDataOffset = 98304;
constexpr uint32_t kOverlayMenuSlotOffset = 335872;
constexpr uint32_t kOverlayAreaSize = kOverlayLinkOffset + 262144;
extern uint8_t OverlayArea[kOverlayAreaSize];

// Reads of the data image (and of the information hook's entry) tried before the overlay is
// given up as failed.
constexpr int kOverlayReadTries = 8;

// The bytes of the executive in the ControlState: its state, then one sub-state byte per
// task-driven overlay.
enum OverlayByte : int {
  kOverlayStateByte = 0,
  kAloadSubState = 1,
  kOptionsSubState = 2,
  kRecordsSubState = 3,
  kEditSubState = 4,
  kInfoSubState = 5,
  kNonstopSubState = 6,
  kLinkSubState = 7,
  kPdaSubState = 8,
};

// Executive globals beside the ControlState bytes.
struct OverlayExecutiveState {
  uint8_t step;        // step within the executive state
  int32_t result;      // the overlay's result word
  int32_t readTries;   // failed reads of the current data image or hook entry
  uint8_t failed;      // the overlay could not be loaded or is not in the build
  uint8_t showAtOnce;  // the loading text
  uint32_t loadingFrames;
};
extern OverlayExecutiveState overlayExecutive;
// Set to 1 before each call of the records overlay's main, which reads it on its first page.
extern int32_t RecordsEntryWord;

// Mode requests: frameInterval 1, the current overlay, executive state 0, and the overlay's own
// sub-state cleared where it has one.
void RequestModeAload();
void RequestModeOptions();
void RequestModeRecords();
void RequestModeEdit();
void RequestModeInfo();
void RequestModeLesson();
void RequestModeTraining();
void RequestModeNonstop();
void RequestModeChallenge();
void RequestModeEnding();
void RequestModeLink();
void RequestModePda();
void RequestOverlayMode(int mode);

// One frame: 0 while the overlay loads or runs; on the frame it finishes the nonstop-order
// editor's own result (mode 7), else 1.
int RunSubMode();
// True when the last overlay was left because it could not be loaded or is not in the build.
bool OverlayFailed();

void ResetLoadingScreen(int showAtOnce);
void TickLoadingScreen();
void ClearVramForMode();
void SetOverlayMarkers();

// Zeroes the executive state, the current overlay and the sub-state bytes (GameStateReset).
void ClearOverlayExecutiveBytes();
// The first word of the overlay area (start-up).
void ClearOverlayAreaHead();
// Everything back to the start-up state (tests).
void ResetOverlayExecutive();
