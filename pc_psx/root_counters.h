// The console's timing calls on this platform: VSync reports frames instead of waiting, the
// four root counters are computed from the frame timer's milliseconds and frame count, and the
// event system keeps one working event, the vertical-blank counter RCntCNT3, fired every 16 ms
// by a multimedia timer. The timer thread shares only atomic words with the main thread.
#pragma once

#include <atomic>
#include <cstdint>

constexpr unsigned long RCntCNT0 = 0xF2000000ul;
constexpr unsigned long RCntCNT1 = 0xF2000001ul;
constexpr unsigned long RCntCNT2 = 0xF2000002ul;
constexpr unsigned long RCntCNT3 = 0xF2000003ul;
constexpr long RCntMdSC = 0x0001;  // mode bit 0: count the system clock
constexpr long RCntMdReset = 0x1000;

// Event slot states.
constexpr uint32_t EvStOPENED = 0x0000;
constexpr uint32_t EvStWAIT = 0x1000;
constexpr uint32_t EvStACTIVE = 0x2000;
constexpr uint32_t EvStALREADY = 0x4000;

using EventHandler = void (*)();

struct RootCounterState {
  uint16_t value;
  uint32_t mode;
  uint32_t base;  // ms, or a frame count for counter 3 and counter 1 outside clock mode
};

constexpr int kEventSlotCount = 21;
extern const uint32_t EventDescriptorTable[kEventSlotCount];

struct EventSlot {
  uint32_t descriptor;
  std::atomic<uint32_t> state;
  uint32_t spec;
  uint32_t mode;
  std::atomic<EventHandler> handler;
};

struct RootCounterTimer {
  std::atomic<uint32_t> tickCount;
  EventSlot* data;
  uint32_t period;
  uint32_t timerId;
};

extern RootCounterState RootCounters[4];
extern EventSlot EventSlots[kEventSlotCount];
extern RootCounterTimer RootCounterEventTimer;

int VSync(int mode);
long GetRCnt(unsigned long spec);
long ResetRCnt(unsigned long spec);
long StartRCnt(unsigned long spec);
long SetRCnt(unsigned long spec, unsigned short value, long mode);
long OpenEvent(unsigned long descriptor, long spec, long mode, EventHandler handler);
long EnableEvent(unsigned long event);
long TestEvent(unsigned long event);

// Stops the 16 ms timer (program exit); the event no longer fires.
void StopRootCounterEvent();
// Stops the timer and clears counters, slots and the VSync memory (tests).
void ResetRootCounters();
