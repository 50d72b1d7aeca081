// A frame drawn by several threads. The device keeps its clears and primitives in order; the
// rows are cut into bands, and each band goes through all of them, by whichever thread holds it
// at the time: one at a time per band, in order, so every pixel sees the same operations in the
// same order as on one thread. The rasterizer's values do not depend on the band, so the picture
// is the same bit for bit. Helper threads start on the bands while the frame is still being
// recorded; the recording thread joins them when it flushes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/d3d8/rasterizer.h"

namespace d3d8 {

class BandRenderer {
 public:
  // `threads` counts the recording thread; `rows` is the target height.
  BandRenderer(int threads, int rows);
  ~BandRenderer();
  BandRenderer(const BandRenderer&) = delete;
  BandRenderer& operator=(const BandRenderer&) = delete;

  int Threads() const { return threads_; }
  int Rows() const { return rows_; }

  // A clear of the rectangle [x1, x2) x [y1, y2) of the given buffers (null: left alone).
  void AddClear(uint32_t* color, uint32_t colorValue, uint32_t* depth, DepthRow* depthRows,
                uint32_t depthValue, int pitch, int x1, int y1, int x2, int y2);
  // A copy of rows [0, Rows()) of `width` pixels from `from` to `to` with the top byte cleared,
  // each band's rows by the thread that drew them: the picture is not read back by another core
  // before it is shown.
  void AddCopy(const uint32_t* from, int fromPitch, uint32_t* to, int toPitch, int width);
  // Primitives drawn with the state given by the last AddState.
  void AddState(const RasterState& state);
  void AddTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
  // Two triangles of a strip: (v0, v1, v2), then (v1, v3, v2).
  void AddStripPair(const RasterVertex& v0, const RasterVertex& v1, const RasterVertex& v2,
                    const RasterVertex& v3);
  void AddLine(const RasterVertex& a, const RasterVertex& b);
  void AddPoint(const RasterVertex& a);
  // Draws everything kept and forgets it; returns when every band is done.
  void Flush();

 private:
  static constexpr int kBlockShift = 10;
  static constexpr int kBlock = 1 << kBlockShift;
  static constexpr int kMaxBlocks = 64;
  static constexpr int kMaxCommands = kBlock * kMaxBlocks;
  static constexpr int kMaxBands = 64;

  // A strip pair keeps its four vertices once: the commands are written on one core and read
  // on others, and each line of them the recording thread writes again next frame has to be
  // taken back from the helpers' caches first.
  enum class Kind : uint8_t { Clear, Copy, Triangle, Pair, Line, Point };
  struct ClearOp {
    uint32_t* color;
    uint32_t* depth;
    DepthRow* depthRows;
    uint32_t colorValue, depthValue;
    int pitch, x1, x2;
  };
  struct CopyOp {
    const uint32_t* from;
    uint32_t* to;
    int fromPitch, toPitch, width;
  };
  struct Command {
    Kind kind;
    int32_t state;       // the state a primitive is drawn with
    int32_t yMin, yMax;  // rows it may touch
    union {
      RasterVertex v[4];
      ClearOp clear;
      CopyOp copy;
    };
  };
  struct alignas(64) Band {
    std::atomic<int> cursor{0};  // commands done
    std::atomic<bool> busy{false};
    std::atomic<bool> done{false};
    int y0 = 0, y1 = 0;
    uint64_t bit = 0;
  };

  Command& Next(int ahead);
  void Publish();
  void WakeSleepers();
  void MakeRoom();
  const Command& At(int i) const { return blocks_[i >> kBlockShift][i & (kBlock - 1)]; }
  // The bands a command touches, one bit each, kept apart from the commands so that a band
  // skips the ones outside it by reading eight bytes each, not a whole command.
  uint64_t MaskAt(int i) const { return maskBlocks_[i >> kBlockShift][i & (kBlock - 1)]; }
  uint64_t& MaskSlot(int ahead);
  void PublishMasks();
  uint64_t BandsOf(int32_t yMin, int32_t yMax) const;
  const RasterState& StateAt(int i) const {
    return stateBlocks_[i >> kBlockShift][i & (kBlock - 1)];
  }
  void Fill(Command& c, Kind kind, const RasterVertex* v, int count) const;
  // Draws bands until the frame is done. `self` is 0 for the recording thread, else the helper's
  // number: while the frame is recorded, a helper draws only its own bands, so their rows stay
  // in its cache; once it is closed, any thread finishes any band.
  void Help(int self);
  int OwnerOf(int band) const { return 1 + band % (threads_ - 1); }
  void Draw(Band& band, int from, int to);
  void Work(int self);

  const int threads_, rows_, bandCount_;
  Band bands_[kMaxBands];
  std::unique_ptr<Command[]> blocks_[kMaxBlocks];
  std::unique_ptr<uint64_t[]> maskBlocks_[kMaxBlocks];
  std::vector<uint8_t> bandOfRow_;  // the band of each row
  std::unique_ptr<RasterState[]> stateBlocks_[kMaxBlocks];
  // The recording thread's own counts, on a line of their own: the helpers keep reading the
  // shared counters below, and a write beside them would take the line from all of them.
  alignas(64) int count_ = 0;
  int stateCount_ = 0;
  // The last distinct states kept, newest first: draws often take turns between a few states,
  // and one kept again costs the helpers' copies of its lines as a command does.
  static constexpr int kRecentStates = 8;
  int recent_[kRecentStates];
  int recentCount_ = 0;
  int current_ = -1;  // the state of the primitives added now, or none
  // The masks of the commands not published yet, written here and copied out when they are: the
  // helpers scan the published masks up to the last one, and their reads would otherwise keep
  // taking the line the next masks are written into.
  static constexpr int kMaskStage = 64;
  int stageBase_ = 0;  // the command of maskStage_[0]
  uint64_t maskStage_[kMaskStage];
  alignas(64) std::atomic<int> published_{0};
  std::atomic<bool> closed_{false};
  std::atomic<int> remaining_{0};  // bands not done

  // The frames' hand-over, under the mutex; helpers between frames watch openFrame_.
  alignas(64) std::mutex mutex_;
  std::condition_variable start_, more_;
  uint64_t frame_ = 0;
  bool open_ = false;
  std::atomic<uint64_t> openFrame_{0};  // the frame open for helpers to join, or 0
  int active_ = 0;                      // helpers inside the frame
  int sleeping_ = 0;                    // helpers asleep between frames
  std::atomic<int> sleepers_{0};        // helpers asleep in a frame, waiting for commands
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace d3d8
