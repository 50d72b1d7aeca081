/*
 * Runs the pocket device requests as small state machines stepped once per call. Every Start
 * resets its request's state and retry count in the shared PocketStationJob record, and
 * StepRequest takes it through waiting, issuing and completion. The chunked write sits on top: for
 * each piece it shows the transfer icon, runs a card write job and hides the icon again.
 */
#include "runtime/saves/pocket_requests.h"

#include <cstdio>
#include <cstring>

#include "pc_psx/system_stubs.h"
#include "runtime/saves/card_layer.h"

PocketStationJobRecord PocketStationJob;

namespace {

// Twenty refused calls are tolerated; the twenty-first makes the request fail.
constexpr int kRetryLimit = 20;

// Slot 1 becomes port 16. The port is one field for all four requests, so the latest Start decides
// it.
void StartRequest(int request, int slot) {
  PocketStationJob.port = (slot & 1) * 16;
  PocketStationJob.state[request] = 0;
  PocketStationJob.retries[request] = 0;
}

// The three steps every request takes: wait for the library, issue the call (retried), then
// wait for it to complete. `issue` answers 1 when the library took the call; `finish` turns the
// completed request's result into the Step's answer.
template <typename Issue, typename Finish>
int StepRequest(int request, Issue issue, Finish finish) {
  PocketStationJobRecord& j = PocketStationJob;
  switch (j.state[request]) {
    case 0:
      if (IsMcxIdle()) j.state[request] = 1;
      return 0;
    case 1:
      if (issue() == 1) {
        j.state[request] = 2;
      } else if (++j.retries[request] > kRetryLimit) {
        return 2;
      }
      return 0;
    default: {
      // Mode 0 answers 0 while the call still runs and 1 once it has completed, when the result is
      // valid; any other answer counts as failure.
      const long sync = McxSync(0, &j.syncCommand, &j.syncResult);
      if (sync == 0) return 0;
      return sync == 1 ? finish(j.syncResult) : 2;
    }
  }
}

int DoneWhenZero(long result) {
  return result == 0 ? 1 : 2;
}

}  // namespace

int IsMcxIdle() {
  // Mode 1 only asks, and any non-zero answer counts as idle.
  return McxSync(1, &PocketStationJob.syncCommand, &PocketStationJob.syncResult) != 0 ? 1 : 0;
}

void StartPocketStationInfo(int slot) {
  StartRequest(kPocketInfo, slot);
}
int StepPocketStationInfo() {
  return StepRequest(
      kPocketInfo, [] { return McxAllInfo(PocketStationJob.port, &PocketStationJob.infoWord); },
      DoneWhenZero);
}

void StartPocketStationTypeCheck(int slot) {
  StartRequest(kPocketTypeCheck, slot);
}
// Unlike the other steps, a completed check answers 1 to 5 for the kind of card.
int StepPocketStationTypeCheck() {
  return StepRequest(
      kPocketTypeCheck, [] { return McxCardType(PocketStationJob.port); },
      [](long result) {
        // Reported type 0 a pocket device, 2 another card, 1 none, 3 the fourth kind.
        switch (result) {
          case 0:
            return 1;
          case 2:
            return 2;
          case 1:
            return 3;
          case 3:
            return 4;
          default:
            return 5;
        }
      });
}

void StartShowTransferIcon(int slot) {
  StartRequest(kPocketShowIcon, slot);
}
int StepShowTransferIcon() {
  return StepRequest(
      kPocketShowIcon, [] { return McxShowTrans(PocketStationJob.port, 0, 0); }, DoneWhenZero);
}

void StartHideTransferIcon(int slot) {
  StartRequest(kPocketHideIcon, slot);
}
int StepHideTransferIcon() {
  return StepRequest(
      kPocketHideIcon, [] { return McxHideTrans(PocketStationJob.port); }, DoneWhenZero);
}

// Takes no slot: the icon calls use the port left by an earlier Start. Only the data pointer is
// stored, so the bytes must stay alive until the write ends.
void StartPocketStationWrite(const char* fileName, int firstBlock, int blockCount,
                             const uint8_t* data) {
  PocketStationJobRecord& j = PocketStationJob;
  // A null name becomes empty and a long one is cut to the 63 characters that fit.
  std::snprintf(j.fileName, sizeof j.fileName, "%s", fileName != nullptr ? fileName : "");
  j.firstBlock = firstBlock;
  j.blockCount = blockCount;
  j.data = data;
  j.blocksDone = 0;
  j.writeState = 0;
}

// 2000 blocks go out as pieces of 960, 960 and 80, each with its own show and hide of the icon.
int StepPocketStationWrite() {
  PocketStationJobRecord& j = PocketStationJob;
  const int slot = j.port / 16;
  switch (j.writeState) {
    case 0:
      StartShowTransferIcon(slot);
      j.writeState = 1;
      return 0;
    case 1: {
      const int r = StepShowTransferIcon();
      if (r == 2) return 2;
      if (r == 1) j.writeState = 2;
      return 0;
    }
    case 2: {
      const int left = j.blockCount - j.blocksDone;
      const int piece = left < kPocketWriteChunkBlocks ? left : kPocketWriteChunkBlocks;
      // Both the target block and the source move on by the blocks done: after one piece the
      // source offset is 960 x 128 = 122880 bytes.
      StartCardWriteJob(0, j.fileName, j.firstBlock + j.blocksDone, piece,
                        const_cast<uint8_t*>(j.data + j.blocksDone * kPocketBlockSize), 0);
      j.writeState = 3;
      return 0;
    }
    case 3: {
      const int r = StepFileWriteJob();
      if (r == 2) return 2;
      if (r == 1) {
        const int left = j.blockCount - j.blocksDone;
        // Counted only after the piece has succeeded, using the same sum as when it was started.
        j.blocksDone += left < kPocketWriteChunkBlocks ? left : kPocketWriteChunkBlocks;
        StartHideTransferIcon(slot);
        j.writeState = 4;
      }
      return 0;
    }
    default: {
      const int r = StepHideTransferIcon();
      if (r == 2) return 2;
      if (r == 0) return 0;
      // Checked once the icon is hidden, so a finished write never leaves it showing.
      if (j.blocksDone >= j.blockCount) return 1;
      j.writeState = 0;
      return 0;
    }
  }
}

void ResetPocketRequests() {
  std::memset(&PocketStationJob, 0, sizeof PocketStationJob);
}
