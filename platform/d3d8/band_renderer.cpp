#include "platform/d3d8/band_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace d3d8 {
namespace {

// Bands per helper: several small ones balance a frame whose busy rows are not spread evenly,
// at the price of setting up the primitives that cross a band edge once per band. The same
// number for each helper, which draws its own while the frame is recorded.
constexpr int kBandsPerThread = 4;
constexpr int kMinBandRows = 16;
// A helper with nothing to draw keeps looking, yielding, this long before it sleeps: waking a
// sleeping thread can take longer than drawing a frame, and frames follow each other closely.
constexpr auto kLinger = std::chrono::milliseconds(2);
// While the frame is still recorded, a band is taken up only with this many new commands, so
// the cost of taking it stays small against the drawing.
constexpr int kMinBatch = 32;
constexpr int kPublishEvery = 32;  // a power of two
constexpr int kFetchAhead = 6;     // commands of a band asked for before they are drawn

// The rows a coordinate range can reach, wider on each side than any rounding (truncation is
// within one of floor and ceil).
int32_t RowBelow(float y) {
  if (!(y > -1.0e9f)) return INT32_MIN;
  if (y > 1.0e9f) return INT32_MAX;
  return static_cast<int32_t>(y) - 2;
}
int32_t RowAbove(float y) {
  if (!(y < 1.0e9f)) return INT32_MAX;
  if (y < -1.0e9f) return INT32_MIN;
  return static_cast<int32_t>(y) + 2;
}

// Waiting on other threads: a few pause instructions at first, which keep the processor, and
// now and then a yield of it.
void Relax(int& spins) {
  if (++spins % 16 != 0) {
    for (int i = 0; i < 64; ++i) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#elif defined(__aarch64__)
      asm volatile("yield");
#endif
    }
    return;
  }
  std::this_thread::yield();
}

}  // namespace

static_assert(kPublishEvery + 1 <= 64, "the unpublished masks fit their stage");

BandRenderer::BandRenderer(int threads, int rows)
    : threads_(std::max(1, threads)),
      rows_(std::max(1, rows)),
      bandCount_(
          std::clamp(std::min(std::max(threads_ - 1, 1) * kBandsPerThread, rows_ / kMinBandRows), 1,
                     kMaxBands)) {
  for (int b = 0; b < bandCount_; ++b) {
    bands_[b].y0 = static_cast<int>(static_cast<int64_t>(rows_) * b / bandCount_);
    bands_[b].y1 = static_cast<int>(static_cast<int64_t>(rows_) * (b + 1) / bandCount_);
    bands_[b].bit = uint64_t{1} << b;
  }
  bandOfRow_.resize(static_cast<size_t>(rows_));
  for (int b = 0; b < bandCount_; ++b) {
    for (int y = bands_[b].y0; y < bands_[b].y1; ++y)
      bandOfRow_[static_cast<size_t>(y)] = static_cast<uint8_t>(b);
  }
  workers_.reserve(static_cast<size_t>(threads_ - 1));
  for (int i = 1; i < threads_; ++i) workers_.emplace_back([this, i] { Work(i); });
}

BandRenderer::~BandRenderer() {
  Flush();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  start_.notify_all();
  for (std::thread& t : workers_) t.join();
}

// The slot `ahead` places past the last published command.
BandRenderer::Command& BandRenderer::Next(int ahead) {
  int at = count_ + ahead;
  int block = at >> kBlockShift;
  if (!blocks_[block]) blocks_[block] = std::make_unique<Command[]>(kBlock);
  return blocks_[block][at & (kBlock - 1)];
}

uint64_t& BandRenderer::MaskSlot(int ahead) {
  return maskStage_[count_ + ahead - stageBase_];
}

void BandRenderer::PublishMasks() {
  for (int at = stageBase_; at < count_; ++at) {
    int block = at >> kBlockShift;
    if (!maskBlocks_[block]) maskBlocks_[block] = std::make_unique<uint64_t[]>(kBlock);
    maskBlocks_[block][at & (kBlock - 1)] = maskStage_[at - stageBase_];
  }
  stageBase_ = count_;
}

// The bands holding any of the rows yMin..yMax.
uint64_t BandRenderer::BandsOf(int32_t yMin, int32_t yMax) const {
  if (yMax < 0 || yMin >= rows_ || yMin > yMax) return 0;
  int first = bandOfRow_[static_cast<size_t>(std::max(yMin, 0))];
  int last = bandOfRow_[static_cast<size_t>(std::min(yMax, rows_ - 1))];
  uint64_t upTo = last >= 63 ? ~uint64_t{0} : (uint64_t{2} << last) - 1;
  return upTo & ~((uint64_t{1} << first) - 1);
}

// Makes the command just written visible to the helpers; the first one of a frame wakes them,
// and now and then the ones asleep waiting for more are woken.
void BandRenderer::Publish() {
  bool first = count_ == 0;
  ++count_;
  if (first) {
    remaining_.store(bandCount_, std::memory_order_relaxed);
    PublishMasks();
    published_.store(count_);
    if (!workers_.empty()) {
      bool wake;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++frame_;
        open_ = true;
        openFrame_.store(frame_);
        wake = sleeping_ > 0;
      }
      if (wake) start_.notify_all();
    }
    return;
  }
  // Published a batch at a time: each store takes the line from the helpers reading it.
  if ((count_ & (kPublishEvery - 1)) == 0) {
    PublishMasks();
    published_.store(count_);
    if (sleepers_.load() > 0) WakeSleepers();
  }
}

void BandRenderer::WakeSleepers() {
  { std::lock_guard<std::mutex> lock(mutex_); }
  more_.notify_all();
}

// Draws what is kept when the room is used up, keeping the state of the draw under way.
void BandRenderer::MakeRoom() {
  if (count_ < kMaxCommands && stateCount_ < kMaxCommands) return;
  bool keep = current_ >= 0;
  RasterState state;
  if (keep) state = StateAt(current_);
  Flush();
  if (keep) AddState(state);
}

void BandRenderer::AddClear(uint32_t* color, uint32_t colorValue, uint32_t* depth,
                            DepthRow* depthRows, uint32_t depthValue, int pitch, int x1, int y1,
                            int x2, int y2) {
  if (x1 >= x2 || y1 >= y2 || (!color && !depth)) return;
  MakeRoom();
  Command& c = Next(0);
  c.kind = Kind::Clear;
  c.state = -1;
  c.yMin = y1;
  c.yMax = y2 - 1;
  c.clear = {color, depth, depthRows, colorValue, depthValue, pitch, x1, x2};
  MaskSlot(0) = BandsOf(c.yMin, c.yMax);
  Publish();
}

void BandRenderer::AddCopy(const uint32_t* from, int fromPitch, uint32_t* to, int toPitch,
                           int width) {
  if (!from || !to || width <= 0) return;
  MakeRoom();
  Command& c = Next(0);
  c.kind = Kind::Copy;
  c.state = -1;
  c.yMin = 0;
  c.yMax = rows_ - 1;
  c.copy = {from, to, fromPitch, toPitch, width};
  MaskSlot(0) = BandsOf(c.yMin, c.yMax);
  Publish();
}

void BandRenderer::AddState(const RasterState& state) {
  // Draws often take turns between a few states: refer to the same one when it is kept already.
  for (int k = 0; k < recentCount_; ++k) {
    int at = recent_[k];
    if (!(StateAt(at) == state)) continue;
    std::copy_backward(recent_, recent_ + k, recent_ + k + 1);
    recent_[0] = at;
    current_ = at;
    return;
  }
  if (stateCount_ >= kMaxCommands) Flush();
  int block = stateCount_ >> kBlockShift;
  if (!stateBlocks_[block]) stateBlocks_[block] = std::make_unique<RasterState[]>(kBlock);
  stateBlocks_[block][stateCount_ & (kBlock - 1)] = state;
  current_ = stateCount_++;
  int keep = std::min(recentCount_ + 1, kRecentStates);
  std::copy_backward(recent_, recent_ + keep - 1, recent_ + keep);
  recent_[0] = current_;
  recentCount_ = keep;
}

void BandRenderer::Fill(Command& c, Kind kind, const RasterVertex* v, int count) const {
  c.kind = kind;
  c.state = current_;
  float lo = v[0].y, hi = v[0].y;
  bool finite = true;
  for (int i = 0; i < count; ++i) {
    c.v[i] = v[i];
    lo = std::min(lo, v[i].y);
    hi = std::max(hi, v[i].y);
    finite = finite && std::isfinite(v[i].y);
  }
  c.yMin = finite ? RowBelow(lo) : INT32_MIN;
  c.yMax = finite ? RowAbove(hi) : INT32_MAX;
}

void BandRenderer::AddTriangle(const RasterVertex& a, const RasterVertex& b,
                               const RasterVertex& c) {
  if (current_ < 0) return;
  MakeRoom();
  const RasterVertex v[3] = {a, b, c};
  Command& command = Next(0);
  Fill(command, Kind::Triangle, v, 3);
  MaskSlot(0) = BandsOf(command.yMin, command.yMax);
  Publish();
}

void BandRenderer::AddStripPair(const RasterVertex& v0, const RasterVertex& v1,
                                const RasterVertex& v2, const RasterVertex& v3) {
  if (current_ < 0) return;
  MakeRoom();
  const RasterVertex v[4] = {v0, v1, v2, v3};
  Command& c = Next(0);
  Fill(c, Kind::Pair, v, 4);
  MaskSlot(0) = BandsOf(c.yMin, c.yMax);
  Publish();
}

void BandRenderer::AddLine(const RasterVertex& a, const RasterVertex& b) {
  if (current_ < 0) return;
  MakeRoom();
  const RasterVertex v[2] = {a, b};
  Command& c = Next(0);
  Fill(c, Kind::Line, v, 2);
  MaskSlot(0) = BandsOf(c.yMin, c.yMax);
  Publish();
}

void BandRenderer::AddPoint(const RasterVertex& a) {
  if (current_ < 0) return;
  MakeRoom();
  Command& c = Next(0);
  Fill(c, Kind::Point, &a, 1);
  MaskSlot(0) = BandsOf(c.yMin, c.yMax);
  Publish();
}

void BandRenderer::Flush() {
  if (count_ == 0) {
    stateCount_ = 0;
    recentCount_ = 0;
    current_ = -1;
    return;
  }
  PublishMasks();
  published_.store(count_);
  closed_.store(true);
  WakeSleepers();
  Help(0);
  {
    // The helpers leave once every band is done; only then, with none left inside and none
    // able to come in, is the record cleared.
    std::unique_lock<std::mutex> lock(mutex_);
    open_ = false;
    openFrame_.store(0);
    int spins = 0;
    while (active_ > 0) {
      lock.unlock();
      Relax(spins);
      lock.lock();
    }
  }
  for (int b = 0; b < bandCount_; ++b) {
    bands_[b].cursor.store(0, std::memory_order_relaxed);
    bands_[b].done.store(false, std::memory_order_relaxed);
  }
  count_ = 0;
  stageBase_ = 0;
  stateCount_ = 0;
  recentCount_ = 0;
  current_ = -1;
  published_.store(0, std::memory_order_relaxed);
  closed_.store(false, std::memory_order_relaxed);
}

void BandRenderer::Work(int self) {
  uint64_t seen = 0;
  auto idleSince = std::chrono::steady_clock::now();
  int spins = 0;
  for (;;) {
    // Between frames: look for the next one a while, then sleep until it opens.
    uint64_t open = openFrame_.load();
    if (open == 0 || open == seen) {
      if (spins % 64 != 0 || std::chrono::steady_clock::now() - idleSince < kLinger) {
        Relax(spins);
        continue;
      }
      std::unique_lock<std::mutex> lock(mutex_);
      ++sleeping_;
      start_.wait(lock, [&] { return stop_ || (open_ && frame_ != seen); });
      --sleeping_;
      if (stop_) return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
      if (!open_ || frame_ == seen) continue;  // that frame is over already
      seen = frame_;
      ++active_;
    }
    Help(self);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --active_;
    }
    idleSince = std::chrono::steady_clock::now();
    spins = 0;
  }
}

void BandRenderer::Help(int self) {
  auto idleSince = std::chrono::steady_clock::now();
  bool idle = false;
  int spins = 0;
  for (;;) {
    // Closed is read first: once it is seen, every command is published.
    bool closed = closed_.load();
    int published = published_.load();
    if (closed && remaining_.load() == 0) return;
    // The free band of its own furthest behind; once closed, also one that only needs
    // finishing, its own first, then anyone's.
    Band* pick = nullptr;
    bool own = false;
    int least = closed ? published : published - kMinBatch + 1;
    for (int b = 0; b < bandCount_; ++b) {
      Band& band = bands_[b];
      bool mine = self != 0 && OwnerOf(b) == self;
      if (!mine && !closed) continue;
      if (band.done.load(std::memory_order_relaxed) || band.busy.load(std::memory_order_relaxed)) {
        continue;
      }
      int cursor = band.cursor.load(std::memory_order_relaxed);
      if (!pick || (mine && !own) || (mine == own && cursor < least)) {
        if (!closed && cursor >= least) continue;
        pick = &band;
        least = cursor;
        own = mine;
      }
    }
    if (pick && !pick->busy.exchange(true, std::memory_order_acquire)) {
      // Holding the band: its cursor and done flag are ours to move.
      if (!pick->done.load(std::memory_order_relaxed)) {
        bool last = closed_.load();
        int to = published_.load();
        Draw(*pick, pick->cursor.load(std::memory_order_relaxed), to);
        pick->cursor.store(to, std::memory_order_relaxed);
        if (last) {
          pick->done.store(true, std::memory_order_relaxed);
          remaining_.fetch_sub(1);
        }
      }
      pick->busy.store(false, std::memory_order_release);
      idle = false;
      continue;
    }
    if (pick) continue;  // another thread took it first
    // Nothing to draw yet: spin a while, then sleep until more is recorded.
    if (!idle) {
      idle = true;
      idleSince = std::chrono::steady_clock::now();
      spins = 0;
    }
    if (closed || spins % 64 != 0 || std::chrono::steady_clock::now() - idleSince < kLinger) {
      Relax(spins);
      continue;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    sleepers_.fetch_add(1);
    more_.wait(lock, [&] { return closed_.load() || published_.load() != published; });
    sleepers_.fetch_sub(1);
    idle = false;
  }
}

void BandRenderer::Draw(Band& band, int from, int to) {
  const int y0 = band.y0, y1 = band.y1;
  int lastState = -1;
  RasterState state;
  const uint64_t bit = band.bit;
  // The commands were written on another core: ask for the next few of this band ahead of
  // drawing them, so their lines travel while this one is drawn.
  int ahead = from, queued = 0;
  auto fetchAhead = [&] {
    while (ahead < to && !(MaskAt(ahead) & bit)) ++ahead;
    if (ahead >= to) return;
    const char* p = reinterpret_cast<const char*>(&At(ahead));
    for (size_t k = 0; k < sizeof(Command); k += 64) __builtin_prefetch(p + k);
    __builtin_prefetch(p + sizeof(Command) - 1);
    ++ahead;
    ++queued;
  };
  for (int i = from; i < to; ++i) {
    if (!(MaskAt(i) & bit)) continue;
    while (queued < kFetchAhead && ahead < to) fetchAhead();
    --queued;
    const Command& c = At(i);
    if (c.kind == Kind::Clear) {
      const ClearOp& op = c.clear;
      int first = std::max(c.yMin, y0), end = std::min(c.yMax + 1, y1);
      if (op.color) {
        for (int y = first; y < end; ++y) {
          std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * op.pitch;
          std::fill(op.color + row + op.x1, op.color + row + op.x2, op.colorValue);
        }
      }
      if (op.depth) {
        ClearDepth(op.depth, op.depthRows, op.pitch, op.x1, first, op.x2, end, op.depthValue);
      }
      continue;
    }
    if (c.kind == Kind::Copy) {
      // Held in locals: a store through `to` could change the command as far as the compiler
      // knows, which would keep the loop one pixel at a time.
      const CopyOp op = c.copy;
      for (int y = y0; y < y1; ++y) {
        const uint32_t* from = op.from + static_cast<std::ptrdiff_t>(y) * op.fromPitch;
        uint32_t* to = op.to + static_cast<std::ptrdiff_t>(y) * op.toPitch;
        for (int x = 0; x < op.width; ++x) to[x] = from[x] & 0x00FFFFFFu;
      }
      continue;
    }
    if (c.state != lastState) {
      state = StateAt(c.state);
      state.bandY0 = std::max(state.bandY0, y0);
      state.bandY1 = std::min(state.bandY1, y1);
      lastState = c.state;
    }
    switch (c.kind) {
      case Kind::Triangle:
        DrawTriangle(state, c.v[0], c.v[1], c.v[2]);
        break;
      case Kind::Pair:
        DrawTrianglePair(state, c.v[0], c.v[1], c.v[2], c.v[1], c.v[3], c.v[2]);
        break;
      case Kind::Line:
        DrawLine(state, c.v[0], c.v[1]);
        break;
      default:
        DrawPoint(state, c.v[0]);
        break;
    }
  }
}

}  // namespace d3d8
