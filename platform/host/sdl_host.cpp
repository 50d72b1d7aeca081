/*
 * Puts a window, sound, input devices and timers behind the Host interface with SDL2. MakeSdlHost
 * hands out an object only once Start has brought up SDL's video. Pictures go through one
 * streaming texture in one of two ways: PresentFrame copies the caller's pixels into it, while
 * FrameTarget lends out the texture's memory until PresentTarget shows it. Input is served both as
 * events and as snapshots, and PollEvent feeds the snapshots: it gathers wheel movement for
 * ReadMouse and tracks joysticks coming and going. Timer callbacks run on threads of their own and
 * the audio callback on SDL's audio thread, so both run beside the caller's code.
 */
#include "platform/host/sdl_host.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dinput8/dik_codes.h"

// POSIX leaves this declaration to the program. OpenWithDesktop passes it on so that the child
// inherits the environment.
extern char** environ;

namespace host {
namespace {

// SDL scancodes (USB usage numbers) to the keyboard's DirectInput codes.
int DikFromScancode(SDL_Scancode s) {
  // SDL numbers the letters alphabetically, but DirectInput codes follow the rows of the keyboard,
  // so an offset will not do and a table is needed: SDL_SCANCODE_C is entry 2, DIK_C.
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) {
    static constexpr int kLetters[26] = {
        DIK_A, DIK_B, DIK_C, DIK_D, DIK_E, DIK_F, DIK_G, DIK_H, DIK_I, DIK_J, DIK_K, DIK_L, DIK_M,
        DIK_N, DIK_O, DIK_P, DIK_Q, DIK_R, DIK_S, DIK_T, DIK_U, DIK_V, DIK_W, DIK_X, DIK_Y, DIK_Z};
    return kLetters[s - SDL_SCANCODE_A];
  }
  // Both sets place 0 after 9, so one offset covers the row: SDL_SCANCODE_0 is 9 past
  // SDL_SCANCODE_1 and gives DIK_1 + 9, which is DIK_0.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_0) return DIK_1 + (s - SDL_SCANCODE_1);
  // The run stops at F10 because the DirectInput codes of F11 and later do not follow on from it;
  // those are in the switch.
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) return DIK_F1 + (s - SDL_SCANCODE_F1);
  switch (s) {
    case SDL_SCANCODE_RETURN:
      return DIK_RETURN;
    case SDL_SCANCODE_ESCAPE:
      return DIK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
      return DIK_BACK;
    case SDL_SCANCODE_TAB:
      return DIK_TAB;
    case SDL_SCANCODE_SPACE:
      return DIK_SPACE;
    case SDL_SCANCODE_MINUS:
      return DIK_MINUS;
    case SDL_SCANCODE_EQUALS:
      return DIK_EQUALS;
    case SDL_SCANCODE_LEFTBRACKET:
      return DIK_LBRACKET;
    case SDL_SCANCODE_RIGHTBRACKET:
      return DIK_RBRACKET;
    case SDL_SCANCODE_BACKSLASH:
      return DIK_BACKSLASH;
    // Two scancodes share this code, so either key counts as the backslash.
    case SDL_SCANCODE_NONUSHASH:
      return DIK_BACKSLASH;
    case SDL_SCANCODE_SEMICOLON:
      return DIK_SEMICOLON;
    case SDL_SCANCODE_APOSTROPHE:
      return DIK_APOSTROPHE;
    case SDL_SCANCODE_GRAVE:
      return DIK_GRAVE;
    case SDL_SCANCODE_COMMA:
      return DIK_COMMA;
    case SDL_SCANCODE_PERIOD:
      return DIK_PERIOD;
    case SDL_SCANCODE_SLASH:
      return DIK_SLASH;
    case SDL_SCANCODE_CAPSLOCK:
      return DIK_CAPITAL;
    case SDL_SCANCODE_F11:
      return DIK_F11;
    case SDL_SCANCODE_F12:
      return DIK_F12;
    case SDL_SCANCODE_F13:
      return DIK_F13;
    case SDL_SCANCODE_F14:
      return DIK_F14;
    case SDL_SCANCODE_F15:
      return DIK_F15;
    case SDL_SCANCODE_PRINTSCREEN:
      return DIK_SYSRQ;
    case SDL_SCANCODE_SCROLLLOCK:
      return DIK_SCROLL;
    case SDL_SCANCODE_PAUSE:
      return DIK_PAUSE;
    case SDL_SCANCODE_INSERT:
      return DIK_INSERT;
    case SDL_SCANCODE_HOME:
      return DIK_HOME;
    case SDL_SCANCODE_PAGEUP:
      return DIK_PRIOR;
    case SDL_SCANCODE_DELETE:
      return DIK_DELETE;
    case SDL_SCANCODE_END:
      return DIK_END;
    case SDL_SCANCODE_PAGEDOWN:
      return DIK_NEXT;
    case SDL_SCANCODE_RIGHT:
      return DIK_RIGHT;
    case SDL_SCANCODE_LEFT:
      return DIK_LEFT;
    case SDL_SCANCODE_DOWN:
      return DIK_DOWN;
    case SDL_SCANCODE_UP:
      return DIK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return DIK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE:
      return DIK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY:
      return DIK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS:
      return DIK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS:
      return DIK_ADD;
    case SDL_SCANCODE_KP_ENTER:
      return DIK_NUMPADENTER;
    case SDL_SCANCODE_KP_1:
      return DIK_NUMPAD1;
    case SDL_SCANCODE_KP_2:
      return DIK_NUMPAD2;
    case SDL_SCANCODE_KP_3:
      return DIK_NUMPAD3;
    case SDL_SCANCODE_KP_4:
      return DIK_NUMPAD4;
    case SDL_SCANCODE_KP_5:
      return DIK_NUMPAD5;
    case SDL_SCANCODE_KP_6:
      return DIK_NUMPAD6;
    case SDL_SCANCODE_KP_7:
      return DIK_NUMPAD7;
    case SDL_SCANCODE_KP_8:
      return DIK_NUMPAD8;
    case SDL_SCANCODE_KP_9:
      return DIK_NUMPAD9;
    case SDL_SCANCODE_KP_0:
      return DIK_NUMPAD0;
    case SDL_SCANCODE_KP_PERIOD:
      return DIK_DECIMAL;
    case SDL_SCANCODE_KP_EQUALS:
      return DIK_NUMPADEQUALS;
    case SDL_SCANCODE_KP_COMMA:
      return DIK_NUMPADCOMMA;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return DIK_OEM_102;
    case SDL_SCANCODE_APPLICATION:
      return DIK_APPS;
    case SDL_SCANCODE_POWER:
      return DIK_POWER;
    case SDL_SCANCODE_SLEEP:
      return DIK_SLEEP;
    case SDL_SCANCODE_MUTE:
      return DIK_MUTE;
    case SDL_SCANCODE_VOLUMEUP:
      return DIK_VOLUMEUP;
    case SDL_SCANCODE_VOLUMEDOWN:
      return DIK_VOLUMEDOWN;
    case SDL_SCANCODE_STOP:
      return DIK_STOP;
    case SDL_SCANCODE_LCTRL:
      return DIK_LCONTROL;
    case SDL_SCANCODE_LSHIFT:
      return DIK_LSHIFT;
    case SDL_SCANCODE_LALT:
      return DIK_LMENU;
    case SDL_SCANCODE_LGUI:
      return DIK_LWIN;
    case SDL_SCANCODE_RCTRL:
      return DIK_RCONTROL;
    case SDL_SCANCODE_RSHIFT:
      return DIK_RSHIFT;
    case SDL_SCANCODE_RALT:
      return DIK_RMENU;
    case SDL_SCANCODE_RGUI:
      return DIK_RWIN;
    case SDL_SCANCODE_INTERNATIONAL1:
      return DIK_ABNT_C1;
    case SDL_SCANCODE_INTERNATIONAL2:
      return DIK_KANA;
    case SDL_SCANCODE_INTERNATIONAL3:
      return DIK_YEN;
    case SDL_SCANCODE_INTERNATIONAL4:
      return DIK_CONVERT;
    case SDL_SCANCODE_INTERNATIONAL5:
      return DIK_NOCONVERT;
    case SDL_SCANCODE_AUDIONEXT:
      return DIK_NEXTTRACK;
    case SDL_SCANCODE_AUDIOPREV:
      return DIK_PREVTRACK;
    case SDL_SCANCODE_AUDIOSTOP:
      return DIK_MEDIASTOP;
    case SDL_SCANCODE_AUDIOPLAY:
      return DIK_PLAYPAUSE;
    case SDL_SCANCODE_MAIL:
      return DIK_MAIL;
    case SDL_SCANCODE_CALCULATOR:
      return DIK_CALCULATOR;
    case SDL_SCANCODE_COMPUTER:
      return DIK_MYCOMPUTER;
    case SDL_SCANCODE_AC_SEARCH:
      return DIK_WEBSEARCH;
    case SDL_SCANCODE_AC_HOME:
      return DIK_WEBHOME;
    case SDL_SCANCODE_AC_BACK:
      return DIK_WEBBACK;
    case SDL_SCANCODE_AC_FORWARD:
      return DIK_WEBFORWARD;
    case SDL_SCANCODE_AC_STOP:
      return DIK_WEBSTOP;
    case SDL_SCANCODE_AC_REFRESH:
      return DIK_WEBREFRESH;
    case SDL_SCANCODE_AC_BOOKMARKS:
      return DIK_WEBFAVORITES;
    case SDL_SCANCODE_MEDIASELECT:
      return DIK_MEDIASELECT;
    // Negative, so it cannot be mistaken for an index into the 256-byte key state; callers test
    // for it before using the code.
    default:
      return -1;
  }
}

// The mutex covers the timer list alone. Window, picture and input members have no lock, so their
// methods belong on one thread.
class SdlHost : public Host {
 public:
  explicit SdlHost(uint32_t frameLimit)
      : start_(std::chrono::steady_clock::now()), frameLimit_(frameLimit) {}
  // Everything that can call back into this object is stopped first, then the SDL objects go, and
  // SDL itself is shut down last.
  ~SdlHost() override {
    // StopTimer takes timerLock_ itself and the mutex is not recursive, so the ids are copied out
    // under the lock and the timers stopped after it is released.
    std::vector<uint32_t> ids;
    {
      std::lock_guard<std::mutex> guard(timerLock_);
      for (auto& t : timers_) ids.push_back(t->id);
    }
    for (uint32_t id : ids) StopTimer(id);
    // Closing the device waits for a running audio callback, so AudioThunk cannot reach this
    // object once its members are being destroyed.
    CloseAudio();
    for (SDL_Joystick*& j : joysticks_) {
      if (j != nullptr) SDL_JoystickClose(j);
      j = nullptr;
    }
    // Reverse order of creation: the texture belongs to the renderer, and the renderer draws into
    // the window.
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // Must succeed before any other SDL work is asked of this object.
  bool Start() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    // The result is not checked: without joystick support the host still starts and simply finds
    // no joysticks.
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    // SDL reads this hint when a texture is created, so it has to be set before TextureFor first
    // runs. It keeps pixel edges hard when the picture is enlarged.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    return true;
  }

  const char* Name() const override { return "sdl"; }
  bool IsHeadless() const override { return false; }

  // Counted from construction on the steady clock, so the value never steps back when the system
  // time is changed.
  uint64_t NowMicros() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - start_)
                                     .count());
  }

  void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  // Gives each timer its own thread, which calls cb for the first time one period after the start.
  // Returns 0 for a zero period, a null callback or a thread that cannot be started; ids count up
  // from 1 to keep 0 free for that.
  uint32_t StartPeriodicTimer(uint32_t periodMs, TimerCallback cb, void* user) override {
    if (periodMs == 0 || cb == nullptr) return 0;
    auto t = std::make_unique<Timer>();
    Timer* raw = t.get();
    // Held until the timer is in the list, so another thread cannot search the list while the
    // entry is still on its way in.
    std::lock_guard<std::mutex> guard(timerLock_);
    raw->id = nextTimerId_++;
    try {
      // The raw pointer stays good when the unique_ptr moves into the list, since the Timer itself
      // does not move. StopTimer joins this thread before freeing it.
      raw->thread = std::thread([raw, periodMs, cb, user] {
        auto next = std::chrono::steady_clock::now();
        while (!raw->stop.load()) {
          // Each deadline is built on the last one, not on the current time, so the callback's own
          // run time does not add up. With a period of 10 ms and a callback taking 3 ms, calls
          // still fall at about 10, 20 and 30 ms. After an overrun the sleeps return at once until
          // the deadlines are caught up.
          next += std::chrono::milliseconds(periodMs);
          std::this_thread::sleep_until(next);
          // Stop may have been requested during the sleep; without this second test the callback
          // would run once more.
          if (raw->stop.load()) break;
          cb(user);
        }
      });
    } catch (...) {
      return 0;
    }
    timers_.push_back(std::move(t));
    return raw->id;
  }

  // Once this returns, the callback is not running and will not run again. It can wait for the
  // rest of a period, as the thread looks at the flag only after its sleep. It must not be called
  // from the timer's own callback, where the thread would be joining itself. An unknown id does
  // nothing.
  void StopTimer(uint32_t id) override {
    std::unique_ptr<Timer> victim;
    {
      std::lock_guard<std::mutex> guard(timerLock_);
      for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if ((*it)->id == id) {
          victim = std::move(*it);
          timers_.erase(it);
          break;
        }
      }
    }
    // The join happens with the lock released. A callback that is just starting or stopping
    // another timer needs that lock to finish, and would otherwise deadlock with this wait.
    if (victim) {
      victim->stop.store(true);
      if (victim->thread.joinable()) victim->thread.join();
    }
  }

  bool OpenWindow(const char* title) override {
    if (window_ != nullptr) return true;
    // Created hidden, so nothing appears until ShowWindow(true). The size equals the logical size
    // set in TextureFor, so the picture starts out unscaled.
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    // Without an accelerated driver, as on many virtual displays, drawing falls back to software.
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) return false;
    // The colour SDL_RenderClear uses, and so the colour of the bars beside a picture that does
    // not fill the window.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    return true;
  }
  bool HasWindow() const override { return window_ != nullptr; }
  void ShowWindow(bool show) override {
    if (window_ == nullptr) return;
    if (show) {
      SDL_ShowWindow(window_);
    } else {
      SDL_HideWindow(window_);
    }
  }
  void RaiseWindow() override {
    if (window_ != nullptr) SDL_RaiseWindow(window_);
  }
  // The requested size is ignored: the desktop keeps its display mode and the renderer scales the
  // picture to it. Flag 0 returns to a plain window.
  void SetFullscreen(bool fullscreen, int, int) override {
    if (window_ != nullptr) {
      SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
  }
  void ShowCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
  void SetScreenSaverEnabled(bool enabled) override {
    if (enabled) {
      SDL_EnableScreenSaver();
    } else {
      SDL_DisableScreenSaver();
    }
  }

  // Delivers at most one event per call and false once the queue is empty. Events with no
  // counterpart in Event are dealt with or dropped inside the loop, so false really means there is
  // nothing left.
  bool PollEvent(Event& out) override {
    // The close asked for by OnIdle comes ahead of SDL's own queue, and clearing the flag makes it
    // a single event.
    if (closePending_) {
      closePending_ = false;
      out = {EventType::CloseRequested, 0};
      return true;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          out = {EventType::CloseRequested, 0};
          return true;
        case SDL_WINDOWEVENT:
          // SDL can send both this and SDL_QUIT when the last window is closed, so callers must
          // accept CloseRequested twice.
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            out = {EventType::CloseRequested, 0};
            return true;
          }
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          int dik = DikFromScancode(e.key.keysym.scancode);
          // Auto-repeat is dropped, so a held key gives one KeyDown. The break leaves only the
          // switch, and the loop goes on to the next event.
          if (dik < 0 || e.key.repeat) break;
          out = {e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp, dik};
          return true;
        }
        case SDL_MOUSEWHEEL:
          // 120 units per notch, the Windows convention. Movement adds up until ReadMouse collects
          // it: two notches up before the next read give 240.
          wheel_ += e.wheel.y * 120;
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          // SDL counts buttons from 1 and the event from 0: left 1, middle 2 and right 3 become 0,
          // 1 and 2, the same order ReadMouse uses.
          out = {
              e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseButtonDown : EventType::MouseButtonUp,
              e.button.button - 1};
          return true;
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
          RefreshJoysticks();
          break;
        default:
          break;
      }
    }
    return false;
  }

  // Counts calls against the frame limit. With a limit of 3 the third call sets the flag and the
  // next PollEvent reports the close. Testing for equality makes it happen once, and a limit of 0
  // turns it off.
  void OnIdle() override {
    if (frameLimit_ != 0 && ++frames_ == frameLimit_) closePending_ = true;
  }

  // Fills the array by DirectInput code, with 0x80 for a key that is down. SDL updates its key
  // table while handling events, so the snapshot is only as fresh as the last PollEvent.
  void GetKeyboard(uint8_t state[256]) override {
    std::memset(state, 0, 256);
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int s = 0; s < count; ++s) {
      if (!keys[s]) continue;
      int dik = DikFromScancode(static_cast<SDL_Scancode>(s));
      if (dik >= 0) state[dik] = 0x80;
    }
  }

  // Reading consumes the movement: SDL restarts its relative count and wheel_ is cleared, so a
  // second read straight after gives zeros unless the mouse has moved again.
  void ReadMouse(MouseState& out) override {
    std::memset(&out, 0, sizeof(out));
    int dx = 0, dy = 0;
    Uint32 buttons = SDL_GetRelativeMouseState(&dx, &dy);
    out.dx = dx;
    out.dy = dy;
    out.dz = wheel_;
    wheel_ = 0;
    for (int b = 0; b < kMouseButtons; ++b)
      out.buttons[b] = (buttons & SDL_BUTTON(b + 1)) ? 0x80 : 0;
  }

  int JoystickCount() override {
    if (!joysticksScanned_) RefreshJoysticks();
    int n = 0;
    for (SDL_Joystick* j : joysticks_) n += j != nullptr ? 1 : 0;
    return n;
  }

  bool GetJoystickInfo(int index, JoystickInfo& out) override {
    SDL_Joystick* j = Joystick(index);
    if (j == nullptr) return false;
    const char* name = SDL_JoystickName(j);
    std::snprintf(out.name, sizeof(out.name), "%s", name != nullptr ? name : "Joystick");
    // Capped by the same limits ReadJoystick applies, so the reported counts match the entries it
    // fills.
    out.axisCount = std::min(SDL_JoystickNumAxes(j), kJoyAxes);
    out.buttonCount = std::min(SDL_JoystickNumButtons(j), kJoyButtons);
    out.hasPov = SDL_JoystickNumHats(j) > 0;
    return true;
  }

  bool ReadJoystick(int index, JoystickState& out) override {
    SDL_Joystick* j = Joystick(index);
    // An unplugged joystick keeps its slot until the next RefreshJoysticks, so being open does not
    // prove it is still there.
    if (j == nullptr || !SDL_JoystickGetAttached(j)) return false;
    SDL_JoystickUpdate();
    std::memset(&out, 0, sizeof(out));
    int axes = std::min(SDL_JoystickNumAxes(j), kJoyAxes);
    for (int a = 0; a < axes; ++a) out.axes[a] = SDL_JoystickGetAxis(j, a);
    int buttons = std::min(SDL_JoystickNumButtons(j), kJoyButtons);
    for (int b = 0; b < buttons; ++b) out.buttons[b] = SDL_JoystickGetButton(j, b) ? 0x80 : 0;
    // The cleared 0 would mean "up", so a centred hat, or no hat at all, needs its own value.
    // Directions are hundredths of a degree clockwise from up: right is 90 degrees, 9000.
    out.pov = -1;
    if (SDL_JoystickNumHats(j) > 0) {
      switch (SDL_JoystickGetHat(j, 0)) {
        case SDL_HAT_UP:
          out.pov = 0;
          break;
        case SDL_HAT_RIGHTUP:
          out.pov = 4500;
          break;
        case SDL_HAT_RIGHT:
          out.pov = 9000;
          break;
        case SDL_HAT_RIGHTDOWN:
          out.pov = 13500;
          break;
        case SDL_HAT_DOWN:
          out.pov = 18000;
          break;
        case SDL_HAT_LEFTDOWN:
          out.pov = 22500;
          break;
        case SDL_HAT_LEFT:
          out.pov = 27000;
          break;
        case SDL_HAT_LEFTUP:
          out.pov = 31500;
          break;
        default:
          break;
      }
    }
    return true;
  }

  void PresentFrame(const uint32_t* pixels, int width, int height, int pitchPixels) override {
    // While FrameTarget's lock is out, TextureFor must not run: a new size would destroy the
    // texture whose memory the caller is writing to.
    if (pixels == nullptr || locked_ || !TextureFor(width, height)) return;
    // SDL wants the row length in bytes: 640 pixels of 4 bytes make 2560.
    SDL_UpdateTexture(texture_, nullptr, pixels, pitchPixels * 4);
    Show();
  }

  // The streaming texture's own memory, locked until the picture is shown.
  uint32_t* FrameTarget(int width, int height, int& pitchPixels) override {
    if (locked_ || !TextureFor(width, height)) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return nullptr;
    // Callers step through rows in whole pixels, so a pitch that is not a multiple of 4 or is
    // shorter than a row cannot be used. For width 640 it must be at least 2560 bytes. The texture
    // is unlocked again before refusing.
    if (pixels == nullptr || pitch % 4 != 0 || pitch / 4 < width) {
      SDL_UnlockTexture(texture_);
      return nullptr;
    }
    locked_ = true;
    pitchPixels = pitch / 4;
    return static_cast<uint32_t*>(pixels);
  }

  void PresentTarget() override {
    if (!locked_) return;
    locked_ = false;
    // Unlocking hands the written pixels to the renderer, so it has to come before Show draws the
    // texture.
    SDL_UnlockTexture(texture_);
    Show();
  }

  bool OpenAudio(int sampleRate, AudioCallback cb, void* user) override {
    if (audioDevice_ != 0 || cb == nullptr) return false;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Set before the device exists, because the audio thread may call AudioThunk as soon as it is
    // unpaused.
    audioCb_ = cb;
    audioUser_ = user;
    SDL_AudioSpec want = {};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;  // about 12 ms, so sounds start on time
    want.callback = &SdlHost::AudioThunk;
    want.userdata = this;
    SDL_AudioSpec got = {};
    // The final 0 allows no changes to the format, so SDL converts for the hardware and AudioThunk
    // can count on 16-bit stereo.
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (audioDevice_ == 0) return false;
    // SDL opens devices paused; 0 starts playback.
    SDL_PauseAudioDevice(audioDevice_, 0);
    return true;
  }

  void CloseAudio() override {
    if (audioDevice_ != 0) SDL_CloseAudioDevice(audioDevice_);
    // Zero marks the device as closed, which makes a second close harmless and lets OpenAudio
    // succeed again.
    audioDevice_ = 0;
  }
  // Keeps the audio callback from running until UnlockAudio, so data shared with it can be
  // changed. Pair the calls, and keep the span short or the sound will break up.
  void LockAudio() override {
    if (audioDevice_ != 0) SDL_LockAudioDevice(audioDevice_);
  }
  void UnlockAudio() override {
    if (audioDevice_ != 0) SDL_UnlockAudioDevice(audioDevice_);
  }

  void ShowMessageBox(const char* title, const char* text, unsigned type) override {
    // An unattended run (one with a frame limit) has nobody to click the box away; the text
    // is on stderr already.
    if (frameLimit_ != 0) return;
    // Only bits 4 to 7 choose the icon: 0x31 masks to 0x30 and shows a warning, and values other
    // than 0x10 and 0x30 show as information.
    Uint32 flags = (type & 0xF0) == 0x10   ? SDL_MESSAGEBOX_ERROR
                   : (type & 0xF0) == 0x30 ? SDL_MESSAGEBOX_WARNING
                                           : SDL_MESSAGEBOX_INFORMATION;
    SDL_ShowSimpleMessageBox(flags, title, text, window_);
  }

  bool OpenWithDesktop(const char* path) override {
    // The opener is started directly, never through a shell.
    char opener[] = "xdg-open";
    // argv needs writable strings, hence the copy. The path travels as one argument, so spaces in
    // it do no harm.
    std::string arg(path);
    char* argv[] = {opener, arg.data(), nullptr};
    pid_t pid = 0;
    // Success means the opener was started, not that it managed to open the path.
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) return false;
    return true;
  }

 private:
  // One running timer. The flag is atomic because one thread sets it and another reads it.
  // Destroying a std::thread that is still joinable ends the program, so a started Timer must go
  // through StopTimer.
  struct Timer {
    uint32_t id = 0;
    std::atomic<bool> stop{false};
    std::thread thread;
  };

  // SDL takes a plain function, so the object arrives as user data. A stereo frame is two 16-bit
  // samples, 4 bytes, so 2048 bytes are 512 frames. The buffer is silenced first, so frames the
  // callback leaves alone are quiet.
  static void AudioThunk(void* self, Uint8* stream, int len) {
    auto* host = static_cast<SdlHost*>(self);
    std::memset(stream, 0, static_cast<size_t>(len));
    host->audioCb_(host->audioUser_, reinterpret_cast<int16_t*>(stream), len / 4);
  }

  // Closes joysticks that have gone, then opens new ones in free slots. Those already open keep
  // their slots, and devices beyond kMaxJoysticks stay closed.
  void RefreshJoysticks() {
    joysticksScanned_ = true;
    for (SDL_Joystick*& j : joysticks_) {
      if (j != nullptr && !SDL_JoystickGetAttached(j)) {
        SDL_JoystickClose(j);
        j = nullptr;
      }
    }
    int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) {
      // Device indexes shift as joysticks come and go, so an open one is recognised by its
      // instance id, which stays the same while it is attached.
      SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
      bool open = false;
      for (SDL_Joystick* j : joysticks_)
        open = open || (j != nullptr && SDL_JoystickInstanceID(j) == id);
      if (open) continue;
      for (SDL_Joystick*& j : joysticks_) {
        if (j == nullptr) {
          j = SDL_JoystickOpen(i);
          break;
        }
      }
    }
  }

  // Counts open joysticks, skipping empty slots: with slots A, empty, B, index 1 is B. An index
  // out of range gives null. Unplugging one therefore shifts the index of those behind it.
  SDL_Joystick* Joystick(int index) {
    if (!joysticksScanned_) RefreshJoysticks();
    int n = 0;
    for (SDL_Joystick* j : joysticks_) {
      if (j == nullptr) continue;
      if (n++ == index) return j;
    }
    return nullptr;
  }

  // The texture pictures of this size go through, made when the size changes.
  bool TextureFor(int width, int height) {
    if (renderer_ == nullptr || width <= 0 || height <= 0) return false;
    if (texture_ != nullptr && width == texWidth_ && height == texHeight_) return true;
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    // texture_ is null now, so the next call tries again even for the size remembered from before.
    if (texture_ == nullptr) return false;
    texWidth_ = width;
    texHeight_ = height;
    // Drawing uses 640 by 480 coordinates, which SDL scales to the window while keeping the shape
    // and leaving bars where needed.
    SDL_RenderSetLogicalSize(renderer_, 640, 480);
    return true;
  }
  void Show() {
    SDL_RenderClear(renderer_);
    // The null rectangles stretch the whole texture over the logical area, so a 320 by 240 picture
    // is doubled each way.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  std::chrono::steady_clock::time_point start_;
  uint32_t frameLimit_ = 0;
  uint32_t frames_ = 0;
  bool closePending_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // True from a successful FrameTarget until PresentTarget; new pictures are refused in between.
  bool locked_ = false;
  int texWidth_ = 0;
  int texHeight_ = 0;
  int wheel_ = 0;
  // Guards timers_ and nextTimerId_.
  std::mutex timerLock_;
  std::vector<std::unique_ptr<Timer>> timers_;
  uint32_t nextTimerId_ = 1;
  SDL_AudioDeviceID audioDevice_ = 0;
  AudioCallback audioCb_ = nullptr;
  void* audioUser_ = nullptr;
  // Owned open joysticks. Null slots may lie between used ones.
  SDL_Joystick* joysticks_[kMaxJoysticks] = {};
  bool joysticksScanned_ = false;
};

}  // namespace

std::unique_ptr<Host> MakeSdlHost(uint32_t frameLimit) {
  auto h = std::make_unique<SdlHost>(frameLimit);
  // On failure h is destroyed here, and its destructor shuts down whatever part of SDL had
  // started.
  if (!h->Start()) return nullptr;
  return h;
}

}  // namespace host
