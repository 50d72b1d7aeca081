/*
 * Emulates the console's root counters and timer events on Windows. No counter runs by itself:
 * GetRCnt works out a reading from a stored start value plus the frames or milliseconds passed
 * since base, so starting a counter only records a new base. Events are slots whose state is
 * shared between the game and a multimedia timer thread: OpenEvent sets up the slot and its timer,
 * EnableEvent lets the handler run, and TestEvent collects a firing.
 */
#include "pc_psx/root_counters.h"

#include <cstdlib>

#include "platform/win_time.h"
#include "vrgl/app.h"
#include "vrgl/report.h"

const uint32_t EventDescriptorTable[kEventSlotCount] = {
    0xF0000001u, 0xF0000002u, 0xF0000003u, 0xF0000004u, 0xF0000005u, 0xF0000006u, 0xF0000007u,
    0xF0000008u, 0xF0000009u, 0xF000000Au, 0xF000000Bu, 0xF0000010u, 0xF0000011u, 0xF0000012u,
    0xF0000013u, 0xF4000001u, 0xF4000002u, 0xF2000000u, 0xF2000001u, 0xF2000002u, 0xF2000003u};

RootCounterState RootCounters[4];
EventSlot EventSlots[kEventSlotCount];
RootCounterTimer RootCounterEventTimer;

namespace {

uint32_t lastVSyncFrame = 0;

int CounterIndex(unsigned long spec) {
  if (spec < RCntCNT0 || spec > RCntCNT3) return -1;
  return static_cast<int>(spec - RCntCNT0);
}

int SlotIndex(unsigned long descriptor) {
  for (int i = 0; i < kEventSlotCount; ++i) {
    if (EventDescriptorTable[i] == descriptor) return i;
  }
  return -1;
}

uint32_t FrameMs() {
  return vrgl_app.elapsed.load();
}
uint32_t FrameCount() {
  return vrgl_app.frameCount.load();
}

// Records the base in the unit GetRCnt will subtract it in, which for counter 1 depends on the
// mode, so the mode has to be stored before this call.
void SetBase(int counter) {
  RootCounterState& c = RootCounters[counter];
  bool byFrames = counter == 3 || (counter == 1 && (c.mode & RCntMdSC) == 0);
  c.base = byFrames ? FrameCount() : FrameMs();
}

// Runs the game's handler of the RCntCNT3 slot; on the timer thread.
void DispatchEvent(EventSlot* slot) {
  EventHandler handler = slot->handler.load();
  // Apart from a null handler, only OPENED holds a tick back. Once enabled, the handler runs on
  // each tick, whether or not TestEvent has collected the last firing.
  if (handler == nullptr || slot->state.load() == EvStOPENED) return;
  slot->state.store(EvStACTIVE);
  handler();
  slot->state.store(EvStALREADY);
}

void TimerProc(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* timer = reinterpret_cast<RootCounterTimer*>(user);
  timer->tickCount.fetch_add(1);
  DispatchEvent(timer->data);
}

}  // namespace

// Does not wait. A negative mode returns the frame count and leaves the mark alone; other modes
// return the frames since the last such call, so with the mark at 100 and the count at 103 the
// answer is 3.
int VSync(int mode) {
  uint32_t frames = FrameCount();
  if (mode < 0) return static_cast<int>(frames);
  int since = static_cast<int>(frames - lastVSyncFrame);
  lastVSyncFrame = frames;
  return since;
}

long GetRCnt(unsigned long spec) {
  int counter = CounterIndex(spec);
  if (counter < 0) return -1;
  const RootCounterState& c = RootCounters[counter];
  // Unsigned subtraction stays right when the millisecond count wraps. For counters whose base is
  // in frames this value means nothing, and those branches do not use it.
  uint32_t elapsed = FrameMs() - c.base;
  bool clock = (c.mode & RCntMdSC) != 0;
  if (counter == 0) {
    if (!clock) {
      vrgl_report.Write("PSX library : GetRCnt() : RCnt0 : drawn pixel cannt be counted.", true);
      return -1;
    }
    return static_cast<long>(c.value + elapsed * 33.8688);
  }
  if (counter == 1 && clock) return static_cast<long>(c.value + elapsed * 33.8688);
  if (counter == 2) return static_cast<long>(c.value + elapsed * 0.42336);
  if (counter == 3) return static_cast<long>(c.value + (FrameCount() - c.base));
  // Counter 1 by lines: 242 a frame, interpolated by the time spent in this frame.
  long lines = static_cast<long>(c.value) + 242L * static_cast<long>(FrameCount() - c.base);
  uint32_t lastFrame = vrgl_app.frameDelta.load();
  if (lastFrame != 0) {  // a zero-length frame has no fraction to add
    uint32_t spent = timeGetTime() - vrgl_app.startTime.load() - FrameMs();
    // For example, 2 frames after base and 8 ms into the current one, with a last frame of 16 ms:
    // 484 + 242 * 8 / 16 = 605 lines on top of value.
    lines += static_cast<long>(242.0 * spent / lastFrame);
  }
  return lines;
}

long ResetRCnt(unsigned long spec) {
  auto reset = [](int counter) {
    RootCounters[counter].value = 0;
    RootCounters[counter].mode = RCntMdReset;
    RootCounters[counter].base = (counter == 1 || counter == 3) ? FrameCount() : FrameMs();
  };
  if (spec == 0) {
    for (int i = 0; i < 4; ++i) reset(i);
  } else if (int counter = CounterIndex(spec); counter >= 0) {
    reset(counter);
  }
  return 1;
}

long StartRCnt(unsigned long spec) {
  int counter = CounterIndex(spec);
  if (counter >= 0) SetBase(counter);
  return 1;
}

long SetRCnt(unsigned long spec, unsigned short value, long mode) {
  int counter = CounterIndex(spec);
  if (counter >= 0) {
    RootCounters[counter].value = value;
    RootCounters[counter].mode = static_cast<uint32_t>(mode);
    SetBase(counter);
  }
  return 1;
}

long OpenEvent(unsigned long descriptor, long spec, long mode, EventHandler handler) {
  int index = SlotIndex(descriptor);
  if (index < 0) return -1;
  EventSlot& slot = EventSlots[index];
  if (descriptor == RCntCNT3) StopRootCounterEvent();  // one timer, however often it is opened
  slot.descriptor = static_cast<uint32_t>(descriptor);
  slot.state.store(EvStOPENED);
  slot.spec = static_cast<uint32_t>(spec);
  slot.mode = static_cast<uint32_t>(mode);
  slot.handler.store(handler);
  // Other known descriptors are recorded in their slot but get no timer.
  if (descriptor != RCntCNT3) return -1;
  // The timer thread must not outlive the records it writes.
  static const bool stopAtExit = std::atexit(StopRootCounterEvent) == 0;
  (void)stopAtExit;
  // The count and the slot pointer are set before timeSetEvent, because the callback may run as
  // soon as the timer exists.
  RootCounterEventTimer.tickCount.store(0);
  RootCounterEventTimer.data = &slot;
  RootCounterEventTimer.period = 16;
  RootCounterEventTimer.timerId =
      timeSetEvent(16, 0, TimerProc, reinterpret_cast<DWORD_PTR>(&RootCounterEventTimer),
                   TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  return static_cast<long>(descriptor);
}

long EnableEvent(unsigned long event) {
  int index = SlotIndex(event);
  if (index < 0) return 0;
  EventSlots[index].state.store(EvStWAIT);
  return event == RCntCNT3 ? 1 : 0;
}

long TestEvent(unsigned long event) {
  int index = SlotIndex(event);
  if (index < 0) return 0;
  uint32_t fired = EvStALREADY;
  // One atomic step, so a firing is reported once and a store by the timer thread in between is
  // not overwritten. Several firings between two calls count as one.
  return EventSlots[index].state.compare_exchange_strong(fired, EvStWAIT) ? 1 : 0;
}

void StopRootCounterEvent() {
  // An id of 0 means no timer, so a repeated call does nothing; timeSetEvent also returns 0 when
  // it fails.
  if (RootCounterEventTimer.timerId != 0) timeKillEvent(RootCounterEventTimer.timerId);
  RootCounterEventTimer.timerId = 0;
}

void ResetRootCounters() {
  // Comes first because TimerProc works through data and the slots, which are cleared below.
  StopRootCounterEvent();
  for (RootCounterState& c : RootCounters) c = {};
  for (EventSlot& s : EventSlots) {
    s.descriptor = 0;
    s.state.store(EvStOPENED);
    s.spec = 0;
    s.mode = 0;
    s.handler.store(nullptr);
  }
  RootCounterEventTimer.tickCount.store(0);
  RootCounterEventTimer.data = nullptr;
  RootCounterEventTimer.period = 0;
  lastVSyncFrame = 0;
}
