/*
 * Plays the game without a display, a sound device or real time. The clock is a counter that moves
 * when it is read or slept on; Advance moves it, firing due timers and pulling sound from the
 * mixer up to the same moment. OnIdle counts the game's frames and applies the script lines due,
 * which change the key, mouse and joystick state and queue events for PollEvent. Pictures end up
 * in one buffer, from which checksums and PNG files are made. The sound file, the checksum list
 * and the last picture are written when the host is destroyed.
 */
#include "platform/host/headless_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/dinput8/dik_codes.h"
#include "platform/host/media_files.h"

namespace host {
namespace {

// What one clock read costs on the virtual clock: small enough not to disturb the game's
// timing, large enough that a 30 ms spin ends after a few hundred reads.
constexpr uint64_t kReadStepMicros = 100;
// Sound is pulled from the mixer in blocks of this many frames, as a device would.
constexpr int kMixBlockFrames = 512;
// At most this much sound is kept for the WAV file (5 minutes of stereo at 44.1 kHz).
constexpr size_t kMaxKeptSamples = 44100u * 60u * 5u * 2u;

// The whole word must be a number; base 0 also admits hexadecimal. The output may be overwritten
// even when the answer is false, so it counts only after a true.
bool ParseInt(const std::string& word, long& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  out = std::strtol(word.c_str(), &end, 0);
  return end != nullptr && *end == '\0';
}

// Cuts text that is too long, still ending it with a zero, and takes null as an empty string.
void CopyText(char* dst, size_t size, const char* src) {
  std::snprintf(dst, size, "%s", src != nullptr ? src : "");
}

}  // namespace

// Built like FNV-1a but fed a whole pixel at a time, so the sums differ from those of a bytewise
// tool. Just the first width pixels of a row count: the same picture gives the same sum whatever
// its pitch. All 32 bits of a pixel enter the sum, the top byte too.
uint64_t FrameChecksum(const uint32_t* pixels, int width, int height, int pitchPixels) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitchPixels);
    for (int x = 0; x < width; ++x) {
      h = (h ^ row[x]) * 0x100000001b3ull;
    }
  }
  return h;
}

HeadlessHost::HeadlessHost(HeadlessConfig config) : config_(std::move(config)) {
  // Works on the member, since the parameter has been moved from. From here on an index below the
  // configured count also fits joys_.
  config_.joysticks = std::clamp(config_.joysticks, 0, kMaxJoysticks);
  // In DirectInput -1 is a centred hat; 0 would mean pushed up.
  for (JoystickState& j : joys_) j.pov = -1;
}

// The sound and checksums are gathered in memory during the run, so a host that is never destroyed
// leaves neither file behind.
HeadlessHost::~HeadlessHost() {
  if (!config_.wavPath.empty()) WriteSoundWav(config_.wavPath);
  if (!config_.checksumPath.empty() && !WriteChecksums(config_.checksumPath)) {
    std::fprintf(stderr, "pendaro: cannot write %s\n", config_.checksumPath.c_str());
  }
  if (!config_.dumpFolder.empty() && !lastFrame_.empty()) {
    WriteLastFramePng(config_.dumpFolder + "/last.png");
  }
}

// Builds a separate list and replaces the script at the very end, so a faulty text leaves the
// earlier script in force. Arguments are checked here because ApplyScript uses them as array
// indices without looking again. "30 tap SPACE # jump" becomes frame 30 with the words tap and
// SPACE.
bool HeadlessHost::LoadScript(const std::string& text, std::string* error) {
  std::vector<ScriptLine> lines;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // Holds lineNo by reference and so names the line being read, blank and comment lines counted.
  // It returns false so that a caller can report and leave in one statement.
  auto fail = [&](const char* why) {
    if (error != nullptr) *error = "input script line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    size_t hash = raw.find('#');
    if (hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    long frame = 0;
    if (!ParseInt(w[0], frame) || frame < 0) return fail("a line starts with its frame number");
    ScriptLine line{static_cast<uint32_t>(frame), std::vector<std::string>(w.begin() + 1, w.end())};
    // Refers into line, so it must not be used once line is moved into the list.
    const auto& a = line.words;
    long n = 0;
    if (a.empty()) return fail("missing action");
    if (a[0] == "down" || a[0] == "up" || a[0] == "tap") {
      if (a.size() != 2 || DikFromName(a[1].c_str()) < 0) return fail("unknown key");
    } else if (a[0] == "joy") {
      // The size is tested before the words are touched. The pad number is held against the size
      // of the array, not the configured count: a script may move a pad that the game is told does
      // not exist.
      if (a.size() < 4 || !ParseInt(a[1], n) || n < 0 || n >= kMaxJoysticks) {
        return fail("joy <n> button|axis|pov ...");
      }
      if (a[2] == "button") {
        if (a.size() != 5 || !ParseInt(a[3], n) || n < 0 || n >= kJoyButtons ||
            (a[4] != "down" && a[4] != "up")) {
          return fail("joy <n> button <b> down|up");
        }
      } else if (a[2] == "axis") {
        // The axis number must be in range because it becomes an index; the value need just be a
        // number, as it is clamped when applied.
        if (a.size() != 5 || !ParseInt(a[3], n) || n < 0 || n >= kJoyAxes || !ParseInt(a[4], n)) {
          return fail("joy <n> axis <a> <value>");
        }
      } else if (a[2] == "pov") {
        if (a.size() != 4 || !ParseInt(a[3], n)) return fail("joy <n> pov <value>");
      } else {
        return fail("joy <n> button|axis|pov ...");
      }
    } else if (a[0] == "mouse") {
      bool move = a.size() == 4 && a[1] == "move" && ParseInt(a[2], n) && ParseInt(a[3], n);
      bool button = a.size() == 4 && a[1] == "button" && ParseInt(a[2], n) && n >= 0 &&
                    n < kMouseButtons && (a[3] == "down" || a[3] == "up");
      if (!move && !button) return fail("mouse move <dx> <dy> | mouse button <b> down|up");
    } else if (a[0] == "dump" || a[0] == "close") {
      if (a.size() != 1) return fail("takes no arguments");
    } else {
      return fail("unknown action");
    }
    lines.push_back(std::move(line));
  }
  // ApplyScript walks the list forward and stops at the first line not yet due, so it must be in
  // frame order. The sort is stable because lines of one frame act in the order written: "5 down
  // A" stays ahead of "5 up A".
  std::stable_sort(lines.begin(), lines.end(),
                   [](const ScriptLine& x, const ScriptLine& y) { return x.frame < y.frame; });
  script_ = std::move(lines);
  scriptPos_ = 0;
  return true;
}

bool HeadlessHost::LoadScriptFile(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error != nullptr) *error = "cannot read input script " + path;
    return false;
  }
  std::stringstream all;
  all << in.rdbuf();
  return LoadScript(all.str(), error);
}

// Gives the time before the cost of this read is added. Without that cost, a loop waiting for the
// clock would never end. Inside a timer or mixer callback the clock stands still, which also keeps
// Advance from being entered twice.
uint64_t HeadlessHost::NowMicros() {
  uint64_t t = now_;
  if (!advancing_) Advance(kReadStepMicros);
  return t;
}

void HeadlessHost::SleepMs(uint32_t ms) {
  // Widened before multiplying: 5,000,000 ms is 5,000,000,000 microseconds, too much for 32 bits.
  // A sleep inside a callback passes no time.
  if (!advancing_) Advance(static_cast<uint64_t>(ms) * 1000u);
}

// Moves the clock in hops from one due timer to the next. With periods of 10 and 15 ms started at
// 0, an advance of 30 ms fires at 10, 15, 20, 30 and 30; on a tie the timer standing earlier in
// the list goes first.
void HeadlessHost::Advance(uint64_t micros) {
  advancing_ = true;
  uint64_t target = now_ + micros;
  for (;;) {
    // Fire the earliest due timer first, so callbacks see the clock in order.
    Timer* next = nullptr;
    for (Timer& t : timers_) {
      if (t.nextDue <= target && (next == nullptr || t.nextDue < next->nextDue)) next = &t;
    }
    if (next == nullptr) break;
    // A timer already overdue must not turn the clock back.
    now_ = std::max(now_, next->nextDue);
    // Sound up to this moment is mixed before the callback runs, so what the callback changes is
    // heard from here on.
    MixUpTo(now_);
    // Set before the call: the callback may start or stop timers and so move the vector's
    // elements, after which this pointer is no longer good. The search begins afresh on the next
    // round.
    next->nextDue += next->periodUs;
    next->cb(next->user);
  }
  now_ = target;
  MixUpTo(now_);
  advancing_ = false;
}

uint32_t HeadlessHost::StartPeriodicTimer(uint32_t periodMs, TimerCallback cb, void* user) {
  // A period of zero would stay due for ever and keep Advance from finishing.
  if (periodMs == 0 || cb == nullptr) return 0;
  uint32_t id = nextTimerId_++;
  uint32_t periodUs = periodMs * 1000u;
  timers_.push_back({id, periodUs, now_ + periodUs, cb, user});
  return id;
}

void HeadlessHost::StopTimer(uint32_t id) {
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; }),
      timers_.end());
}

bool HeadlessHost::OpenWindow(const char*) {
  windowOpen_ = true;
  return true;
}

void HeadlessHost::SetFullscreen(bool fullscreen, int, int) {
  fullscreen_ = fullscreen;
}

bool HeadlessHost::PollEvent(Event& out) {
  if (events_.empty()) return false;
  out = events_.front();
  events_.erase(events_.begin());
  return true;
}

void HeadlessHost::PushEvent(const Event& e) {
  events_.push_back(e);
}

// One call is one game frame. At the limit the frame number and the script stand still and a
// single close request is queued; the game has to act on it to end. With a limit of 100, frames
// below 100 are played.
void HeadlessHost::OnIdle() {
  if (config_.frameLimit != 0 && frame_ >= config_.frameLimit) {
    if (!closeSent_) {
      closeSent_ = true;
      events_.push_back({EventType::CloseRequested, 0});
    }
    return;
  }
  // Comes before the script, so input the hook gives precedes the script's lines for the same
  // frame.
  if (frameHook_) frameHook_(frame_);
  ApplyScript(frame_);
  ++frame_;
}

// Releases owed by earlier taps come first. A key tapped again on the frame of its release thus
// goes up and then down, and the game sees two presses.
void HeadlessHost::ApplyScript(uint32_t frame) {
  for (size_t i = 0; i < pendingUps_.size();) {
    if (pendingUps_[i].first <= frame) {
      SetKey(pendingUps_[i].second, false);
      // The next entry has moved into slot i, so i stays.
      pendingUps_.erase(pendingUps_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // Lines for frames already past are played as well; otherwise one of them would block all that
  // follow.
  while (scriptPos_ < script_.size() && script_[scriptPos_].frame <= frame) {
    const auto& a = script_[scriptPos_++].words;
    long n = 0, v = 0;
    if (a[0] == "down" || a[0] == "tap") {
      SetKey(DikFromName(a[1].c_str()), true);
      // A tap on frame 30 holds the key for frames 30 and 31 and releases it on 32.
      if (a[0] == "tap") pendingUps_.push_back({frame + 2, DikFromName(a[1].c_str())});
    } else if (a[0] == "up") {
      SetKey(DikFromName(a[1].c_str()), false);
    } else if (a[0] == "joy") {
      ParseInt(a[1], n);
      JoystickState& j = joys_[n];
      if (a[2] == "button") {
        ParseInt(a[3], v);
        j.buttons[v] = a[4] == "down" ? 0x80 : 0;
      } else if (a[2] == "axis") {
        long value = 0;
        ParseInt(a[3], v);
        ParseInt(a[4], value);
        j.axes[v] = static_cast<int32_t>(std::clamp(value, -32768L, 32767L));
      } else {
        ParseInt(a[3], v);
        j.pov = static_cast<int32_t>(v);
      }
    } else if (a[0] == "mouse") {
      if (a[1] == "move") {
        ParseInt(a[2], n);
        ParseInt(a[3], v);
        // Adds up until ReadMouse collects it: moves of 3 and 4 between two reads arrive as 7.
        mouse_.dx += static_cast<int32_t>(n);
        mouse_.dy += static_cast<int32_t>(v);
      } else {
        ParseInt(a[2], n);
        bool down = a[3] == "down";
        mouse_.buttons[n] = down ? 0x80 : 0;
        events_.push_back(
            {down ? EventType::MouseButtonDown : EventType::MouseButtonUp, static_cast<int>(n)});
      }
    } else if (a[0] == "dump") {
      // Stays set until the next picture is presented.
      dumpNext_ = true;
    } else if (a[0] == "close") {
      events_.push_back({EventType::CloseRequested, 0});
    }
  }
}

// The state is set in any case, but an event is queued just on a change: two "down" lines in a row
// give one KeyDown.
void HeadlessHost::SetKey(int dik, bool down) {
  if (dik < 0 || dik > 255) return;
  bool was = keys_[dik] != 0;
  keys_[dik] = down ? 0x80 : 0;
  if (was != down) events_.push_back({down ? EventType::KeyDown : EventType::KeyUp, dik});
}

void HeadlessHost::GetKeyboard(uint8_t state[256]) {
  std::memcpy(state, keys_, 256);
}

// Movement is handed out once and then cleared; the buttons keep their state.
void HeadlessHost::ReadMouse(MouseState& out) {
  out = mouse_;
  mouse_.dx = mouse_.dy = mouse_.dz = 0;
}

bool HeadlessHost::GetJoystickInfo(int index, JoystickInfo& out) {
  if (index < 0 || index >= config_.joysticks) return false;
  std::snprintf(out.name, sizeof(out.name), "Pendaro virtual pad %d", index + 1);
  out.axisCount = 3;
  out.buttonCount = 16;
  out.hasPov = true;
  return true;
}

bool HeadlessHost::ReadJoystick(int index, JoystickState& out) {
  if (index < 0 || index >= config_.joysticks) return false;
  out = joys_[index];
  return true;
}

// Accepts a pad above the configured count too, though ReadJoystick goes on refusing it.
void HeadlessHost::SetJoystick(int index, const JoystickState& state) {
  if (index >= 0 && index < kMaxJoysticks) joys_[index] = state;
}

// Copies through FrameTarget and PresentTarget, so a finished picture and one drawn straight into
// the buffer are counted, summed and dumped alike.
void HeadlessHost::PresentFrame(const uint32_t* pixels, int width, int height, int pitchPixels) {
  if (pixels == nullptr || width <= 0 || height <= 0 || pitchPixels < width) return;
  int pitch = 0;
  uint32_t* target = FrameTarget(width, height, pitch);
  // Kept as 0x00RRGGBB: the top byte is not part of the picture.
  for (int y = 0; y < height; ++y) {
    uint32_t* to = target + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    const uint32_t* from = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitchPixels);
    for (int x = 0; x < width; ++x) to[x] = from[x] & 0x00FFFFFFu;
  }
  PresentTarget();
}

// Lends out the host's own buffer with its rows packed, so pitch equals width. A later call with
// another size may move the buffer, which ends the use of the earlier pointer. PresentTarget
// completes the picture.
uint32_t* HeadlessHost::FrameTarget(int width, int height, int& pitchPixels) {
  if (width <= 0 || height <= 0) return nullptr;
  lastFrame_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  lastWidth_ = width;
  lastHeight_ = height;
  pitchPixels = width;
  targetOut_ = true;
  return lastFrame_.data();
}

void HeadlessHost::PresentTarget() {
  // Only a picture asked for is shown, once.
  if (!targetOut_) return;
  targetOut_ = false;
  ++presents_;
  if (!config_.checksumPath.empty()) {
    // Labelled with the game frame, not the picture count: two pictures presented within one frame
    // give two entries with the same number.
    checksums_.push_back(
        {frame_, FrameChecksum(lastFrame_.data(), lastWidth_, lastHeight_, lastWidth_)});
  }
  // Counts pictures, so a setting of 10 picks the 10th, 20th and so on.
  bool every = config_.dumpEvery != 0 && presents_ % config_.dumpEvery == 0;
  if (!config_.dumpFolder.empty() && (dumpNext_ || every)) {
    char name[64];
    std::snprintf(name, sizeof(name), "/frame_%06u.png", frame_);
    WriteLastFramePng(config_.dumpFolder + name);
  }
  // Cleared even when there is no dump folder, so a request does not carry over to a later
  // picture.
  dumpNext_ = false;
}

bool HeadlessHost::WriteChecksums(const std::string& path) const {
  FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  bool ok = true;
  for (const auto& [frame, sum] : checksums_) {
    // The print stands left of "&& ok", so the remaining entries are still written after a
    // failure.
    ok = std::fprintf(f, "%u %016llx\n", frame, static_cast<unsigned long long>(sum)) > 0 && ok;
  }
  // Buffered text may reach the disk only at the close, so its result counts too.
  return std::fclose(f) == 0 && ok;
}

bool HeadlessHost::WriteLastFramePng(const std::string& path) const {
  if (lastFrame_.empty()) return false;
  if (WritePng(path, lastFrame_.data(), lastWidth_, lastHeight_, lastWidth_)) return true;
  if (!frameWriteFailed_) {
    std::fprintf(stderr, "pendaro: cannot write %s\n", path.c_str());
    frameWriteFailed_ = true;  // said once, not for every frame
  }
  return false;
}

bool HeadlessHost::OpenAudio(int sampleRate, AudioCallback cb, void* user) {
  if (!config_.audio || cb == nullptr || sampleRate <= 0) return false;
  audioCb_ = cb;
  audioUser_ = user;
  audioRate_ = sampleRate;
  // Starts at the present moment, so the mixer is not asked for the time before. Opened at 2
  // seconds with 44100 Hz, the count begins at 88200.
  audioFramesMixed_ = now_ * static_cast<uint64_t>(sampleRate) / 1000000u;
  if (config_.keepSound) sound_.reserve(static_cast<size_t>(sampleRate) * 2u * 120u);
  return true;
}

// With no callback MixUpTo does nothing. The rate and the kept samples stay for the WAV file.
void HeadlessHost::CloseAudio() {
  audioCb_ = nullptr;
  audioUser_ = nullptr;
}

// Works from the absolute time, so rounding does not build up, and mixes whole blocks only. At
// 44100 Hz, 30 ms make 1323 frames: two blocks of 512 are pulled and 299 frames wait for a later
// call.
void HeadlessHost::MixUpTo(uint64_t micros) {
  if (audioCb_ == nullptr) return;
  uint64_t due = micros * static_cast<uint64_t>(audioRate_) / 1000000u;
  int16_t block[kMixBlockFrames * 2];
  while (due >= audioFramesMixed_ + kMixBlockFrames) {
    // A callback that writes nothing leaves silence instead of the previous block.
    std::memset(block, 0, sizeof(block));
    audioCb_(audioUser_, block, kMixBlockFrames);
    audioFramesMixed_ += kMixBlockFrames;
    // Past the limit the mixer is still called, so the game's course does not depend on how much
    // is kept.
    if (config_.keepSound && sound_.size() + kMixBlockFrames * 2 <= kMaxKeptSamples) {
      sound_.insert(sound_.end(), block, block + kMixBlockFrames * 2);
    }
  }
}

bool HeadlessHost::WriteSoundWav(const std::string& path) const {
  // Samples are interleaved stereo, so half their number is the number of frames.
  return WriteWav(path, sound_.data(), sound_.size() / 2, audioRate_);
}

// Records the box and returns at once, as nobody is there to answer it.
void HeadlessHost::ShowMessageBox(const char* title, const char* text, unsigned type) {
  MessageBoxRecord r;
  CopyText(r.title, sizeof(r.title), title);
  CopyText(r.text, sizeof(r.text), text);
  r.type = type;
  boxes_.push_back(r);
}

// Notes the path and reports success without opening anything; null is noted as an empty string.
bool HeadlessHost::OpenWithDesktop(const char* path) {
  opened_.emplace_back(path != nullptr ? path : "");
  return true;
}

}  // namespace host
