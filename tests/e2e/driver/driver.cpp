/*
 * Plays a scenario coroutine against the headless host, one frame at a time. Run stores the
 * coroutine and hooks OnFrame, which releases due taps, runs the watchers and then starts or
 * resumes the scenario. Until and Frames park the coroutine with a condition and a deadline that
 * OnFrame tests on later frames. Key changes go through SetKey into the key log, and both Fail and
 * the normal end finish through Close.
 */
#include "tests/e2e/driver/driver.h"

#include <algorithm>

namespace scenario {

bool Report::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void Report::Line(const std::string& kind,
                  const std::vector<std::pair<std::string, std::string>>& kv) {
  if (file_ == nullptr) return;
  std::string line = kind;
  for (const auto& [k, v] : kv) line += " " + k + "=" + v;
  std::fprintf(file_, "%s\n", line.c_str());
  // A run killed by its time-out still leaves what it saw.
  std::fflush(file_);
}

void Report::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

Driver::Driver(host::HeadlessHost& host, Report& report, std::string outFolder)
    : host_(host), report_(report), out_(std::move(outFolder)) {}

void Driver::Run(Task scenario) {
  scenario_ = std::make_unique<Task>(std::move(scenario));
  // Nothing of the scenario runs yet: a Task starts suspended and the first OnFrame starts it. The
  // hook keeps `this`, so the driver must outlive the frames.
  host_.SetFrameHook([this](uint32_t frame) { OnFrame(frame); });
}

void Driver::OnFrame(uint32_t frame) {
  frame_ = frame;
  std::erase_if(pendingUps_, [this, frame](const std::pair<uint32_t, int>& up) {
    if (up.first > frame) return false;
    SetKey(up.second, false);
    return true;
  });
  // Watchers added while the others run start with the next frame.
  std::vector<std::function<bool(uint32_t)>> running;
  // The swap also keeps this loop's vector from reallocating when a watcher calls Watch.
  running.swap(watchers_);
  for (auto& w : running) {
    if (w(frame)) watchers_.push_back(std::move(w));
  }
  if (scenario_ == nullptr || closed_) return;
  if (!started_) {
    started_ = true;
    scenario_->Start();
  } else if (waiting_) {
    if (ready_()) {
      // Cleared before resuming, because the scenario may reach its next wait inside resume() and
      // store a new handle here.
      std::coroutine_handle<> h = std::exchange(waiting_, nullptr);
      h.resume();
    } else if (frame >= deadline_) {
      Fail("timed out waiting for " + waitingFor_);
    }
  }
  if (scenario_->Done() && !failed_) {
    report_.Line("done", {{"frame", std::to_string(frame)}});
    Close();
  }
}

void Driver::UntilAwaiter::await_suspend(std::coroutine_handle<> h) {
  driver.waiting_ = h;
  driver.waitingFor_ = what;
  driver.ready_ = ready;
  driver.deadline_ = driver.frame_ + timeout;
}

Driver::UntilAwaiter Driver::Until(std::string what, std::function<bool()> ready,
                                   uint32_t timeoutFrames) {
  return UntilAwaiter{*this, std::move(what), std::move(ready), timeoutFrames};
}

// Called at frame 10 with n = 3, the condition holds at 13 and the deadline is 14, so the wait
// ends before it can time out. Even n = 0 resumes a frame later, since the awaiter never reports
// ready at once.
Driver::UntilAwaiter Driver::Frames(uint32_t n) {
  const uint32_t at = frame_ + n;
  return UntilAwaiter{*this, std::to_string(n) + " frames", [this, at] { return frame_ >= at; },
                      n + 1};
}

void Driver::SetKey(int dik, bool down) {
  dik &= 0xFF;
  if (down_[dik] == down) return;
  down_[dik] = down;
  host_.SetKey(dik, down);
  keyLog_.push_back(std::to_string(frame_) + (down ? " down " : " up ") + std::to_string(dik));
}

void Driver::Down(int dik) {
  SetKey(dik, true);
}

void Driver::Up(int dik) {
  // Drops a tap's pending release, which would otherwise cut short a later Down of the same key.
  pendingUps_.erase(std::remove_if(pendingUps_.begin(), pendingUps_.end(),
                                   [dik](const auto& p) { return p.second == dik; }),
                    pendingUps_.end());
  SetKey(dik, false);
}

void Driver::Tap(int dik) {
  SetKey(dik, true);
  // A tap at frame 10 is released at the start of frame 12, before the watchers and the scenario
  // run.
  pendingUps_.push_back({frame_ + 2, dik});
}

void Driver::Watch(std::function<bool(uint32_t)> watcher) {
  watchers_.push_back(std::move(watcher));
}

void Driver::Fail(const std::string& why) {
  if (failed_) return;
  failed_ = true;
  std::fprintf(stderr, "scenario: FAIL at frame %u: %s\n", frame_, why.c_str());
  report_.Line("fail", {{"frame", std::to_string(frame_)}, {"why", "\"" + why + "\""}});
  Close();
}

void Driver::Close() {
  if (closed_) return;
  closed_ = true;
  host_.PushEvent({host::EventType::CloseRequested, 0});
}

void Driver::SaveFrame(const std::string& name) {
  if (!host_.WriteLastFramePng(out_ + "/" + name + ".png")) Fail("cannot write " + name + ".png");
  report_.Line("picture", {{"frame", std::to_string(frame_)}, {"name", name}});
}

bool Driver::WriteKeyLog() const {
  FILE* f = std::fopen((out_ + "/keys.txt").c_str(), "w");
  if (f == nullptr) return false;
  for (const std::string& line : keyLog_) std::fprintf(f, "%s\n", line.c_str());
  // Closing flushes the buffered lines, so a write error may first show here.
  return std::fclose(f) == 0;
}

}  // namespace scenario
