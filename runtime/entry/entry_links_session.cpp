// The session globals and player records the entry, the frame tick and the dispatcher touch.
#include <atomic>

#include "gameplay/play/play_utils.h"
#include "gameplay/play/player_records.h"
#include "runtime/entry/entry_links.h"

namespace links {

void SetFrameIntervalByte(uint8_t value) {
  sessionGlobals.frameInterval = value;
}
uint8_t FrameIntervalByte() {
  return sessionGlobals.frameInterval;
}
// Only the timer thread writes the counter; a plain read and write back, as the main thread
// never writes it.
void RaiseSessionFrameCounter() {
  std::atomic<uint32_t>& counter = sessionGlobals.frameCounter;
  counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
uint32_t SessionFrameCounter() {
  return sessionGlobals.frameCounter.load(std::memory_order_relaxed);
}

void MarkPlayersInactive() {
  ResetPlayersInactive();
}
void UpdatePlaySceneFlag() {
  ::UpdatePlaySceneFlag();
}

}  // namespace links
