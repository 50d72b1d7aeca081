// The scenario driver: plays the real game on the headless host the way a person would, by
// watching the screen it is on and pressing keys, and writes down what it did and saw.
//
// A scenario is a coroutine (`Task`) that waits for the game to reach a state
// (`co_await d.Until(...)`) and then presses keys. The driver runs from the host's frame hook:
// at the start of every frame it runs the watchers, then resumes the scenario when what it
// waits for holds. Every key it sets is written to the key log as an input script, so the
// plain executable can replay the run frame for frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/headless_host.h"

namespace scenario {

// A coroutine that can await another one (the awaiting one resumes when it ends).
class Task {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation = std::noop_coroutine();
    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        return h.promise().continuation;
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
    handle_.promise().continuation = awaiting;
    return handle_;
  }
  void await_resume() const noexcept {}

  bool Done() const { return !handle_ || handle_.done(); }
  void Start() { handle_.resume(); }

 private:
  std::coroutine_handle<promise_type> handle_;
};

// Key-value lines of the scenario report ("<kind> key=value ..."), read back by the tests.
class Report {
 public:
  bool Open(const std::string& path);
  void Line(const std::string& kind, const std::vector<std::pair<std::string, std::string>>& kv);
  void Close();

 private:
  FILE* file_ = nullptr;
};

class Driver {
 public:
  Driver(host::HeadlessHost& host, Report& report, std::string outFolder);

  // The frame hook's body.
  void OnFrame(uint32_t frame);
  void Run(Task scenario);

  // Waits until `ready` holds, at most `timeoutFrames` frames; a time-out fails the run.
  struct UntilAwaiter {
    Driver& driver;
    std::string what;
    std::function<bool()> ready;
    uint32_t timeout;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const {}
  };
  UntilAwaiter Until(std::string what, std::function<bool()> ready, uint32_t timeoutFrames);
  // Waits `n` frames.
  UntilAwaiter Frames(uint32_t n);

  // Keys: held from this frame on (Down), released (Up), or held for two frames (Tap).
  void Down(int dik);
  void Up(int dik);
  void Tap(int dik);
  bool IsDown(int dik) const { return down_[dik & 0xFF]; }

  // A function run at the start of every frame until it returns false.
  void Watch(std::function<bool(uint32_t frame)> watcher);

  // Ends the run as failed: the message goes to stderr and the report, the window closes.
  void Fail(const std::string& why);
  bool Failed() const { return failed_; }
  // The scenario ran to its end.
  bool Finished() const { return scenario_ && scenario_->Done() && !failed_; }
  // Asks the window to close (the program then shuts down as a player's close would).
  void Close();

  // Writes the last presented picture as "<name>.png" into the output folder.
  void SaveFrame(const std::string& name);

  uint32_t Frame() const { return frame_; }
  Report& Out() { return report_; }
  host::HeadlessHost& Host() { return host_; }
  bool WriteKeyLog() const;

 private:
  void SetKey(int dik, bool down);

  host::HeadlessHost& host_;
  Report& report_;
  std::string out_;
  std::vector<std::string> keyLog_;
  std::vector<std::pair<uint32_t, int>> pendingUps_;
  std::vector<std::function<bool(uint32_t)>> watchers_;
  bool down_[256] = {};
  uint32_t frame_ = 0;
  bool failed_ = false;
  bool closed_ = false;
  bool started_ = false;
  std::unique_ptr<Task> scenario_;
  // The wait the scenario is in.
  std::coroutine_handle<> waiting_;
  std::string waitingFor_;
  std::function<bool()> ready_;
  uint32_t deadline_ = 0;
};

// Every scenario by name; null when there is none of that name.
using ScenarioFn = Task (*)(Driver& d, const std::vector<std::string>& args);
ScenarioFn FindScenario(const std::string& name);

}  // namespace scenario
