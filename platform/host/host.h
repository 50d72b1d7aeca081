// The seam between the platform layer and the machine it runs on. Two hosts implement it:
// sdl (a real window, audio device, keyboard, mouse and joysticks) and headless (a virtual
// clock, frames and sound kept in memory, input from a per-frame script). Only the platform
// layer talks to the host; the game never knows which one runs.
#pragma once

#include <cstdint>
#include <memory>

namespace host {

enum class EventType : uint8_t { CloseRequested, KeyDown, KeyUp, MouseButtonDown, MouseButtonUp };

struct Event {
  EventType type;
  int code;  // DIK key code or mouse button
};

constexpr int kMaxJoysticks = 4;
constexpr int kJoyAxes = 8;  // X, Y, Z, Rx, Ry, Rz, slider 0, slider 1
constexpr int kJoyButtons = 128;
constexpr int kMouseButtons = 8;

struct JoystickState {
  int32_t axes[kJoyAxes];        // raw device range -32768..32767
  uint8_t buttons[kJoyButtons];  // 0x80 when pressed
  int32_t pov;                   // hundredths of a degree clockwise from north, -1 when centred
};

struct MouseState {
  int32_t dx, dy, dz;  // movement since the previous read
  uint8_t buttons[kMouseButtons];
};

struct JoystickInfo {
  char name[64];
  int axisCount;
  int buttonCount;
  bool hasPov;
};

// Fills `frames` stereo frames of 16-bit samples at the rate the host opened.
using AudioCallback = void (*)(void* user, int16_t* stereo, int frames);
using TimerCallback = void (*)(void* user);

struct MessageBoxRecord {
  char title[128];
  char text[512];
  unsigned type;
};

class Host {
 public:
  virtual ~Host() = default;
  virtual const char* Name() const = 0;
  virtual bool IsHeadless() const = 0;

  // Clock: microseconds since the host started. On the headless host a read moves the
  // virtual clock on by a small step, so a program spinning on the clock still progresses.
  virtual uint64_t NowMicros() = 0;
  virtual void SleepMs(uint32_t ms) = 0;

  // Periodic timers (the multimedia timer). The callback runs on a timer thread (sdl) or
  // on the virtual clock inside the main thread (headless). Returns 0 on failure.
  virtual uint32_t StartPeriodicTimer(uint32_t periodMs, TimerCallback cb, void* user) = 0;
  virtual void StopTimer(uint32_t id) = 0;

  // Window.
  virtual bool OpenWindow(const char* title) = 0;
  virtual bool HasWindow() const = 0;
  virtual void ShowWindow(bool show) = 0;
  virtual void RaiseWindow() = 0;
  virtual void SetFullscreen(bool fullscreen, int width, int height) = 0;
  virtual void ShowCursor(bool show) = 0;
  virtual void SetScreenSaverEnabled(bool enabled) = 0;

  // Events and frames. PollEvent drains what the machine reported; OnIdle marks the end of
  // a pass of the message loop with nothing waiting (the start of the next frame).
  virtual bool PollEvent(Event& out) = 0;
  virtual void OnIdle() = 0;

  // Input state.
  virtual void GetKeyboard(uint8_t state[256]) = 0;  // indexed by DIK code, 0x80 = down
  virtual void ReadMouse(MouseState& out) = 0;
  virtual int JoystickCount() = 0;
  virtual bool GetJoystickInfo(int index, JoystickInfo& out) = 0;
  virtual bool ReadJoystick(int index, JoystickState& out) = 0;

  // Video: one finished picture, 32-bit 0xXXRRGGBB pixels; the top byte is not part of the
  // picture (the renderer leaves its alpha there), and hosts ignore it.
  virtual void PresentFrame(const uint32_t* pixels, int width, int height, int pitchPixels) = 0;
  // For a renderer that draws on several threads: the host's own place for the next picture,
  // `width` x `height` at `pitchPixels`, which any thread may fill with 0x00RRGGBB pixels
  // until PresentTarget shows it. Null where the host has none; then PresentFrame is the way.
  virtual uint32_t* FrameTarget(int width, int height, int& pitchPixels) {
    (void)width, (void)height, (void)pitchPixels;
    return nullptr;
  }
  virtual void PresentTarget() {}

  // Audio: the host pulls mixed sound through the callback. False when there is no device.
  virtual bool OpenAudio(int sampleRate, AudioCallback cb, void* user) = 0;
  virtual void CloseAudio() = 0;
  virtual void LockAudio() = 0;
  virtual void UnlockAudio() = 0;

  // Desktop services.
  virtual void ShowMessageBox(const char* title, const char* text, unsigned type) = 0;
  virtual bool OpenWithDesktop(const char* path) = 0;
};

// The host in use. Chosen on first use: headless when PENDARO_HOST=headless or there is no
// display, sdl otherwise.
Host& Current();
// Replaces the host (start-up of the executable, tests). Takes ownership.
void Install(std::unique_ptr<Host> host);
// Stops the host's timers and devices; called at exit.
void Shutdown();

}  // namespace host
