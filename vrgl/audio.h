// The audio object: up to 80 single sounds, each a whole PCM WAVE image in its own buffer and
// played once on request (voices and sound effects), and one streamed sound that converts an
// IMA ADPCM WAVE image chunk by chunk into a looping circular buffer (the music). The bytes the
// stream has played are the game's music clock.
#pragma once

#include <cstdint>

#include "platform/dsound8/dsound8.h"
#include "vrgl/wave_data.h"

class SingleSound {
 public:
  SingleSound() = default;
  virtual ~SingleSound() { Release(); }
  SingleSound(const SingleSound&) = delete;
  SingleSound& operator=(const SingleSound&) = delete;

  virtual bool Create(const void* image, uint32_t size, int32_t id, int32_t id2);
  void Play(DWORD priority);
  void Stop();
  void Release();

  int32_t id2 = 0;  // second key, chosen by the caller
  int32_t id = 0;   // first key: the sound's data.bin entry
  WaveData wave = {};
  LPDIRECTSOUNDBUFFER buffer = nullptr;  // null: the entry is free
};

// The stream's step machine.
enum class StreamState : int32_t {
  Start = 0,     // prefilled; the first update starts playback
  Refill = 1,    // one half refilled per half played
  Drain = 2,     // all data queued; waits for the last bytes
  Stopping = 3,  // stops and closes the converter
  Finished = 4,
};

class StreamSound {
 public:
  bool Create(const void* image, uint32_t size, uint32_t seconds, uint32_t startOffset);
  int Update(DWORD priority);
  uint32_t GetPlayedBytes();
  void Stop();
  void Release();
  uint8_t IsPlaying() const { return playing; }

  WaveData wave = {};
  StreamState state = StreamState::Start;
  uint8_t started = 0;         // prefilled; may play
  uint8_t playing = 0;         // counts as playing
  uint32_t writePosition = 0;  // where the next chunk goes in the circular buffer
  uint32_t half = 0;           // half the buffer: the chunk size
  uint32_t bufferSize = 0;
  uint32_t queued = 0;         // converted bytes accounted for, in chunks (skipped and refilled)
  uint32_t total = 0;          // converted size of the whole data
  uint32_t startPosition = 0;  // where in the buffer playback began (start offset mod half)
  uint32_t played = 0;         // bytes played since the start
  uint32_t playedAtRefill = 0;
  uint32_t playCursor = 0;
  uint32_t previousCursor = 0;
  uint8_t* staging = nullptr;    // bufferSize bytes of converted PCM
  uint8_t* imageCopy = nullptr;  // the stream's own copy of the image
  LPDIRECTSOUNDBUFFER buffer = nullptr;
  uint32_t startOffset = 0;  // converted bytes before the first one played

 private:
  bool Prefill(uint32_t offset);
  void SilenceBeyondData(uint8_t* chunk, uint64_t chunkStart);
  int StepStart(DWORD priority);
  int StepRefill();
  int StepDrain();
  int StepStopping();
};

class VRGL_audio {
 public:
  static constexpr int kSoundCount = 80;

  bool Init();
  void Release();
  void StopAll();
  bool IsReady() const { return ready != 0; }
  bool IsStreamerReady() const { return streamerReady != 0; }
  void SetStreamerReady(uint8_t flag) { streamerReady = flag; }

  LPDIRECTSOUND8 directSound = nullptr;
  SingleSound* soundList = nullptr;  // kSoundCount entries
  StreamSound* streamer = nullptr;
  uint8_t ready = 0;          // DirectSound works
  uint8_t streamerReady = 0;  // a streamer exists and has not stalled
};

extern VRGL_audio vrgl_audio;

// The entry for (id, id2): the one already made, or a free entry made from the image.
SingleSound* CreateSingleSound(int32_t id, const void* image, uint32_t size, int32_t id2);

// Replaces the stream with one made from the image, seconds of buffer, starting startOffset
// converted bytes into the data.
StreamSound* CreateStreamSound(const void* image, uint32_t size, uint32_t seconds,
                               uint32_t startOffset);
