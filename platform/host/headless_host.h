// The headless host: no window and no sound device. Its clock is virtual: it moves on only
// when the program reads it (a small step per read, so spins end), sleeps, or when the
// message loop goes idle between frames. Runs are therefore deterministic and as fast as the
// machine allows. Pictures and sound are kept in memory and written as PNG and WAV on request;
// keys, mouse and joysticks come from a per-frame input script.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace host {

struct HeadlessConfig {
  // Stop after this many frames (0: no limit). The host asks the window to close.
  uint32_t frameLimit = 0;
  // Write presented frames as PNG into this folder ("" = none): every `dumpEvery`-th
  // presented frame, and each frame the script asks for with "dump".
  std::string dumpFolder;
  uint32_t dumpEvery = 0;
  // Write the mixed sound as WAV at shutdown ("" = none).
  std::string wavPath;
  // Keep the mixed sound in memory (for the WAV file and `Sound()`); off, a long run does not
  // hold minutes of sound it will never write.
  bool keepSound = true;
  // Open an audio device (the virtual one). Off makes the game take its no-device paths.
  bool audio = true;
  // Joysticks the script can drive.
  int joysticks = 0;
  // Write a checksum of every presented frame into this file at shutdown ("" = none), one
  // line per frame: "<frame> <16 hex digits>". Two runs that agree here showed the same
  // pictures.
  std::string checksumPath;
};

// The checksum of a picture as the checksum file writes it (64-bit FNV-1a over the pixels).
uint64_t FrameChecksum(const uint32_t* pixels, int width, int height, int pitchPixels);

// One line of the input script: at frame `frame`, `action` with its arguments.
//   <frame> down <KEY>          key down (DIK name without the prefix, or a number)
//   <frame> up <KEY>            key up
//   <frame> tap <KEY>           down at this frame, up two frames later
//   <frame> joy <n> button <b> down|up
//   <frame> joy <n> axis <a> <value>
//   <frame> joy <n> pov <hundredths of a degree | -1>
//   <frame> mouse move <dx> <dy> | mouse button <b> down|up
//   <frame> dump                 write the next presented frame as PNG
//   <frame> close                ask the window to close
struct ScriptLine {
  uint32_t frame;
  std::vector<std::string> words;
};

class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(HeadlessConfig config = {});
  ~HeadlessHost() override;

  // Parses a script; false with a message naming the line when it is malformed.
  bool LoadScript(const std::string& text, std::string* error);
  bool LoadScriptFile(const std::string& path, std::string* error);

  const char* Name() const override { return "headless"; }
  bool IsHeadless() const override { return true; }

  uint64_t NowMicros() override;
  void SleepMs(uint32_t ms) override;
  uint32_t StartPeriodicTimer(uint32_t periodMs, TimerCallback cb, void* user) override;
  void StopTimer(uint32_t id) override;

  bool OpenWindow(const char* title) override;
  bool HasWindow() const override { return windowOpen_; }
  void ShowWindow(bool show) override { windowShown_ = show; }
  void RaiseWindow() override { ++raiseCount_; }
  void SetFullscreen(bool fullscreen, int width, int height) override;
  void ShowCursor(bool show) override { cursorShown_ = show; }
  void SetScreenSaverEnabled(bool enabled) override { screenSaverEnabled_ = enabled; }

  bool PollEvent(Event& out) override;
  void OnIdle() override;

  void GetKeyboard(uint8_t state[256]) override;
  void ReadMouse(MouseState& out) override;
  int JoystickCount() override { return config_.joysticks; }
  bool GetJoystickInfo(int index, JoystickInfo& out) override;
  bool ReadJoystick(int index, JoystickState& out) override;

  void PresentFrame(const uint32_t* pixels, int width, int height, int pitchPixels) override;
  // PresentFrame copies into the target and shows it: every picture ends in PresentTarget.
  uint32_t* FrameTarget(int width, int height, int& pitchPixels) override;
  void PresentTarget() override;

  bool OpenAudio(int sampleRate, AudioCallback cb, void* user) override;
  void CloseAudio() override;
  void LockAudio() override {}
  void UnlockAudio() override {}

  void ShowMessageBox(const char* title, const char* text, unsigned type) override;
  bool OpenWithDesktop(const char* path) override;

  // What a run produced, for tests and the dump options.
  uint32_t FrameNumber() const { return frame_; }
  uint32_t PresentCount() const { return presents_; }
  const std::vector<uint32_t>& LastFrame() const { return lastFrame_; }
  int LastFrameWidth() const { return lastWidth_; }
  int LastFrameHeight() const { return lastHeight_; }
  bool WriteLastFramePng(const std::string& path) const;
  const std::vector<int16_t>& Sound() const { return sound_; }
  bool WriteSoundWav(const std::string& path) const;
  const std::vector<MessageBoxRecord>& MessageBoxes() const { return boxes_; }
  const std::vector<std::string>& OpenedPaths() const { return opened_; }
  bool ScreenSaverEnabled() const { return screenSaverEnabled_; }
  bool CursorShown() const { return cursorShown_; }
  bool Fullscreen() const { return fullscreen_; }
  int RaiseCount() const { return raiseCount_; }

  // Called at the start of every frame, before the script's lines for it, with the frame
  // number: a test that plays by watching the game sets its keys here.
  void SetFrameHook(std::function<void(uint32_t frame)> hook) { frameHook_ = std::move(hook); }
  // Per presented frame: the frame number and the picture's checksum (kept only when a
  // checksum file is asked for).
  const std::vector<std::pair<uint32_t, uint64_t>>& FrameChecksums() const { return checksums_; }
  bool WriteChecksums(const std::string& path) const;

  // Direct input for tests that bypass the script.
  void SetKey(int dik, bool down);
  void SetJoystick(int index, const JoystickState& state);
  void PushEvent(const Event& e);

  // Moves the virtual clock on, firing timers and pulling sound on the way.
  void Advance(uint64_t micros);

 private:
  struct Timer {
    uint32_t id;
    uint32_t periodUs;
    uint64_t nextDue;
    TimerCallback cb;
    void* user;
  };
  void ApplyScript(uint32_t frame);
  void MixUpTo(uint64_t micros);

  HeadlessConfig config_;
  uint64_t now_ = 0;
  bool advancing_ = false;
  std::vector<Timer> timers_;
  uint32_t nextTimerId_ = 1;
  bool windowOpen_ = false;
  bool windowShown_ = false;
  bool cursorShown_ = true;
  bool screenSaverEnabled_ = true;
  bool fullscreen_ = false;
  bool closeSent_ = false;
  int raiseCount_ = 0;
  uint32_t frame_ = 0;
  uint32_t presents_ = 0;
  bool dumpNext_ = false;
  mutable bool frameWriteFailed_ = false;
  std::vector<ScriptLine> script_;
  size_t scriptPos_ = 0;
  std::vector<std::pair<uint32_t, int>> pendingUps_;  // frame, key
  std::vector<Event> events_;
  uint8_t keys_[256] = {};
  MouseState mouse_ = {};
  JoystickState joys_[kMaxJoysticks] = {};
  std::vector<uint32_t> lastFrame_;
  bool targetOut_ = false;  // a picture asked for by FrameTarget and not shown yet
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  AudioCallback audioCb_ = nullptr;
  void* audioUser_ = nullptr;
  int audioRate_ = 44100;
  uint64_t audioFramesMixed_ = 0;
  std::vector<int16_t> sound_;
  std::vector<MessageBoxRecord> boxes_;
  std::vector<std::string> opened_;
  std::function<void(uint32_t)> frameHook_;
  std::vector<std::pair<uint32_t, uint64_t>> checksums_;
};

// The headless host in use, or null when another host runs.
HeadlessHost* CurrentHeadless();

}  // namespace host
