// The game's two global state records (MainState, ControlState), reached through the pointer
// table, the double-buffered frame storage (packet buffers, ordering tables, display and
// drawing environments), the per-frame pad reading, and the top-level mode dispatcher that
// the frame tick runs once per frame: boot, display set-up, start-up, main game mode.
#pragma once

#include <cstdint>

#include "pc_psx/gpu_packets.h"

// Top-level modes (MainState::mode).
enum class GameMode : int16_t {
  Boot = 0,
  MainGame = 2,
  Startup = 4,
  DisplaySetup = 16,  // also taken for any value not listed
  DebugMenu = 32,     // entered only through the development switch
};

// Switches of a development run, read from the program's command line: "--debug-menu" sends the
// first start-up into the debug menu instead of the main game mode.
struct DevelopmentSwitches {
  bool debugMenu;
};
extern DevelopmentSwitches developmentSwitches;
// Takes the switches named on the command line; anything else there is left alone.
void ReadDevelopmentSwitches(const char* commandLine);

// One console pad's or one player's button words.
struct PadRecord {
  uint32_t previous;
  uint32_t held;
  uint32_t pressed;
  uint32_t released;
};

struct MainState {
  uint8_t bufferByte;      // display-buffer index of the frame being built
  int16_t screenWidth;     // 320, 512 or 640
  int16_t screenHeight;    // 240 or 480
  uint8_t textBrightness;  // 0..128 colour scale of the text drawers
  uint16_t frameClock;     // whole 33-ms periods, wrapping
  int16_t bootCountdown;
  int16_t mode;
  int16_t subMode;
  int16_t step;
  int16_t subStep;
  uint8_t padConnectedMask;   // bit 0 pad 0, bit 1 pad 1
  PadRecord rawPads[2];       // per console pad
  PadRecord gameButtons[2];   // per player, after the option-dependent mapping
  uint8_t pulseBrightness;    // 64..128 triangle
  uint8_t pulseDirection;     // 0 rising, 1 falling
  uint8_t* packetBuffer;      // this frame's packet buffer
  GsOT* orderingTableHeader;  // this frame's header
  GsOT_TAG* orderingTable;    // this frame's entry array
  uint8_t editBytes[2];       // kept by the edit screens
  uint8_t inputSwitches[2];   // [0] read by the pad vibration, [1] by the pad mapping
  uint8_t playSceneByte;
  uint8_t selectHoldCounters[2];
  uint8_t frozen;  // set by FreezeDisplay
  uint8_t selectArmed[2];
  uint8_t playVariant;  // 0 or 1
  uint8_t padMapVariant;
};

// The auto-save's system-data save.
enum class AutoSaveStep : uint8_t { Prepare = 0, Save = 1, Done = 2 };

struct ControlState {
  uint8_t runFlag;
  uint8_t displayHold;       // 1 = keep showing the held buffer
  uint8_t startupDone;       // 1 after the first start-up has finished
  int16_t textDepth;         // ordering-table index of text
  uint8_t backgroundDim;     // cleared each GameMainTick, set by the play screen
  uint8_t overlayBytes[16];  // the overlay executive's state and per-overlay sub-states
  uint8_t savePending;       // the system data has changed; an auto-save is due
  uint8_t currentOverlay;    // 0..11
  uint8_t heldBuffer;        // buffer shown while the display is held
  uint32_t workMemoryTop;
  AutoSaveStep autoSaveState;  // the system-data save of the auto-save
};

// The console's 32768 bytes, grown by half: on a 64-bit host every packet's link is a full
// pointer, four bytes longer than the console's.
constexpr int kPacketBufferSize = 49152;
constexpr int kOrderingTableLength = 5;  // log2 of the entry count
constexpr int kOrderingTableEntries = 32;

// The pointer table through which all game code reaches the records and the frame storage.
struct GamePointerTable {
  MainState* mainState;
  ControlState* controlState;
  uint8_t* packetBuffers[2];
  GsOT* orderingTableHeaders[2];
  GsOT_TAG* orderingTableEntries[2];
  uint8_t padConnectedBits[2];  // {1, 2}
};
extern GamePointerTable gamePointers;

// The frame storage, one of each per display buffer.
// The two packet buffers are two objects, not one array: a packet written past the end of one
// lands outside any object, where the address sanitizer sees it, never in the other buffer.
alignas(8) extern uint8_t PacketBuffer0[kPacketBufferSize];
alignas(8) extern uint8_t PacketBuffer1[kPacketBufferSize];
extern uint8_t* const PacketBuffers[2];
extern GsOT OrderingTables[2];
extern GsOT_TAG OrderingTableEntries[2][kOrderingTableEntries];
extern DISPENV DisplayEnvironments[2];
extern DRAWENV DrawEnvironments[2];

inline MainState* GetMainState() {
  return gamePointers.mainState;
}
inline ControlState* GetControlState() {
  return gamePointers.controlState;
}

// Copy of the four pad records, taken at the end of ReadPads.
struct PadSnapshotRecord {
  PadRecord rawPads[2];
  PadRecord gameButtons[2];
};
extern PadSnapshotRecord PadSnapshot;

// Raw console pad buffers: byte 0 status, byte 1 type in the high nibble, bytes 2-3 buttons,
// active low. Nothing on this platform fills them.
extern uint8_t RawPadBuffers[2][34];

// Start-up.
void GameSystemInit();
void GameStateReset();

// Frame storage and screen environments.
void SetupFrameStorage();
void SetupScreenEnvironments();
void InitGeometryForScreen();
void ResetScreenEnvironments();
void ClearScreenArea(int width);
void ResetScreenAndClear();
void ClearWholeVram();
void SetFramePacketBuffers();

// Per frame.
void ReadPads();
void GameMainTick();

// Mode words.
void SetGameMode(int mode);
void SetGameSubMode(int subMode);
void NextGameSubMode();

int SetRunFlag(int value);
bool FreezeDisplay();
void UpdatePulse();
void ClearInputLatches();

// Steps of the top-level modes.
void BootStep();
void DisplaySetupStep();
void StartupStep();

// Clears both records and the frame storage pointers (tests).
void ResetGameStateRecords();
