// Requests to the pocket device (a small handheld that plugs in as a memory card), used by the
// pocket-device and link overlays: device information, the card type, the transfer icon and a
// chunked write. Each is a Start and a Step that returns 0 while running, 1 done, 2 failed.
// The device library never reports idle here, so every request keeps reporting 0.
#pragma once

#include <cstdint>

constexpr int kPocketRequestCount = 4;
constexpr int kPocketWriteChunkBlocks = 960;
constexpr int kPocketBlockSize = 128;

enum PocketRequest : int {
  kPocketInfo = 0,
  kPocketTypeCheck = 1,
  kPocketShowIcon = 2,
  kPocketHideIcon = 3,
};

struct PocketStationJobRecord {
  int32_t port;  // slot x 16
  uint8_t state[kPocketRequestCount];
  int32_t retries[kPocketRequestCount];
  long syncCommand;
  long syncResult;
  // The device information McxAllInfo reports.
  uint32_t infoWord;
  uint8_t infoBytes[2][4];
  // The write request.
  char fileName[64];
  int32_t firstBlock;
  int32_t blockCount;
  const uint8_t* data;
  int32_t blocksDone;
  uint8_t writeState;
};
extern PocketStationJobRecord PocketStationJob;

int IsMcxIdle();
void StartPocketStationInfo(int slot);
int StepPocketStationInfo();
void StartPocketStationTypeCheck(int slot);
int StepPocketStationTypeCheck();
void StartShowTransferIcon(int slot);
int StepShowTransferIcon();
void StartHideTransferIcon(int slot);
int StepHideTransferIcon();
void StartPocketStationWrite(const char* fileName, int firstBlock, int blockCount,
                             const uint8_t* data);
int StepPocketStationWrite();

void ResetPocketRequests();
