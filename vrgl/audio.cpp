/*
 * Plays short sounds from a pool of fully loaded buffers, and music through one looping buffer
 * that is refilled as it plays. Init has to come first, with the application window already made,
 * because the buffers are created on its DirectSound device. For music, CreateStreamSound fills
 * both halves of the buffer and the caller then calls Update regularly. An update adds the play
 * cursor's advance to played and converts another chunk once more than half a buffer has gone by.
 * The stream ends when played plus the start offset reaches the converted size.
 */
#include "vrgl/audio.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "vrgl/app.h"
#include "vrgl/report.h"

VRGL_audio vrgl_audio;

namespace {

// Consecutive polls of the one streamer without progress.
int zeroPollCount = 0;
constexpr int kStallPolls = 10;

// DSBCAPS_LOCDEFER puts off the choice of voice until Play, which is what gives the priority
// argument of Play its meaning. The stream adds DSBCAPS_GETCURRENTPOSITION2 because its clock is
// built from the play cursor.
constexpr DWORD kSingleCaps = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY | DSBCAPS_LOCDEFER;
constexpr DWORD kStreamCaps = kSingleCaps | DSBCAPS_GETCURRENTPOSITION2;

// Copies bytes into the one or two locked parts of a buffer; false when the lock failed.
bool CopyIntoBuffer(LPDIRECTSOUNDBUFFER b, DWORD offset, const uint8_t* src, DWORD bytes) {
  LPVOID p1 = nullptr, p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  if (FAILED(b->Lock(offset, bytes, &p1, &n1, &p2, &n2, 0))) return false;
  std::memcpy(p1, src, n1);
  // The second part exists only when the range runs past the end of the buffer and continues at
  // its start.
  if (p2 != nullptr) std::memcpy(p2, src + n1, n2);
  return SUCCEEDED(b->Unlock(p1, n1, p2, n2));
}

}  // namespace

// ---- VRGL_audio ----

bool VRGL_audio::Init() {
  if (soundList != nullptr || streamer != nullptr || directSound != nullptr) Release();
  ready = 0;
  streamerReady = 0;
  soundList = new (std::nothrow) SingleSound[kSoundCount];
  if (soundList == nullptr) vrgl_report.Append("Failed to create sound list\n");
  streamer = new (std::nothrow) StreamSound;
  if (streamer != nullptr) {
    streamerReady = 1;
  } else {
    vrgl_report.Append("Failed to create streamer\n");
  }
  // One of the two may be missing and the other still works, since the code that uses them tests
  // for null. Only the loss of both ends Init here.
  if (soundList == nullptr && streamer == nullptr) return false;
  // The device is made directly: there is no sound library to import it from by ordinal.
  if (SUCCEEDED(DirectSoundCreate8(nullptr, &directSound, nullptr)) &&
      SUCCEEDED(directSound->SetCooperativeLevel(vrgl_app.window, DSSCL_PRIORITY))) {
    ready = 1;
    return true;
  }
  Release();
  return false;
}

void VRGL_audio::StopAll() {
  if (streamer != nullptr) streamer->Stop();
  if (soundList != nullptr) {
    for (int i = 0; i < kSoundCount; ++i) soundList[i].Stop();
  }
}

// Buffers go before the device that made them. delete[] releases the single sounds through their
// destructors, but StreamSound has none, so its Release is called by hand.
void VRGL_audio::Release() {
  StopAll();
  delete[] soundList;
  soundList = nullptr;
  if (streamer != nullptr) streamer->Release();
  delete streamer;
  streamer = nullptr;
  if (directSound != nullptr) directSound->Release();
  directSound = nullptr;
  ready = 0;
  streamerReady = 0;
}

SingleSound* CreateSingleSound(int32_t id, const void* image, uint32_t size, int32_t id2) {
  SingleSound* list = vrgl_audio.soundList;
  if (list == nullptr) return nullptr;
  SingleSound* free = nullptr;
  // The scan runs to the end even after a free entry turns up, because a match may sit further on.
  // A match is returned without looking at the image, so callers may then pass null and size 0.
  for (int i = 0; i < VRGL_audio::kSoundCount; ++i) {
    SingleSound& s = list[i];
    if (s.buffer == nullptr) {
      free = &s;
    } else if (s.id == id && s.id2 == id2) {
      return &s;
    }
  }
  if (free == nullptr) return nullptr;
  if (free->Create(image, size, id, id2)) return free;
  vrgl_report.Append("Failed in CreateSingleSound() in VRGL_audio\n");
  return nullptr;
}

StreamSound* CreateStreamSound(const void* image, uint32_t size, uint32_t seconds,
                               uint32_t startOffset) {
  StreamSound* s = vrgl_audio.streamer;
  if (s == nullptr) return nullptr;
  // The old stream is gone from here on, even if the new image turns out to be unusable.
  s->Release();
  if (s->Create(image, size, seconds, startOffset)) return s;
  vrgl_report.Append("Failed in CreateStreamSound() in VRGL_audio\n");
  return nullptr;
}

// ---- SingleSound ----

bool SingleSound::Create(const void* image, uint32_t size, int32_t newId, int32_t newId2) {
  if (buffer != nullptr) Release();
  if (image == nullptr || size == 0) return false;
  if (!ParseWave(image, size, &wave)) return false;
  if (vrgl_audio.directSound == nullptr) return false;
  DSBUFFERDESC desc = {sizeof(desc), kSingleCaps, wave.dataSize, 0, &wave.sourceFormat.wfx};
  if (FAILED(vrgl_audio.directSound->CreateSoundBuffer(&desc, &buffer, nullptr))) {
    // A null buffer marks the entry as free, so a failed creation must leave it null.
    buffer = nullptr;
    return false;
  }
  if (!CopyIntoBuffer(buffer, 0, wave.data, wave.dataSize)) {
    Release();
    return false;
  }
  // The caller's image is not kept: nothing may point into it any more.
  wave.data = nullptr;
  id = newId;
  id2 = newId2;
  return true;
}

void SingleSound::Play(DWORD priority) {
  if (buffer != nullptr) buffer->Play(0, priority, 0);
}

void SingleSound::Stop() {
  if (buffer == nullptr) return;
  buffer->Stop();
  buffer->SetCurrentPosition(0);
}

void SingleSound::Release() {
  if (buffer != nullptr) {
    Stop();
    buffer->Release();
    buffer = nullptr;
  }
  id = 0;
  id2 = 0;
}

// ---- StreamSound ----

bool StreamSound::Create(const void* image, uint32_t size, uint32_t seconds, uint32_t offset) {
  if (image == nullptr || size == 0) return false;
  imageCopy = new (std::nothrow) uint8_t[size];
  if (imageCopy == nullptr) return false;
  std::memcpy(imageCopy, image, size);
  if (!ParseWave(imageCopy, size, &wave)) {
    Release();
    return false;
  }
  // The rate comes from the image: keep the buffer inside what a sound buffer can hold.
  uint64_t rate = wave.sourceFormat.wfx.nSamplesPerSec;
  uint64_t bytes = rate * seconds * 4;
  // At 4 bytes a frame, 44100 Hz and 4 seconds give 705600 bytes, so half is 352800. Zero seconds
  // gives 0 bytes and is refused here; half would otherwise be 0 and Prefill would divide by it.
  if (rate < DSBFREQUENCY_MIN || rate > DSBFREQUENCY_MAX || bytes < 8 || bytes > DSBSIZE_MAX) {
    Release();
    return false;
  }
  bufferSize = static_cast<uint32_t>(bytes);
  staging = new (std::nothrow) uint8_t[bufferSize];
  half = bufferSize / 2;
  if (staging == nullptr || !OpenWaveConverter(half, &wave)) {
    Release();
    return false;
  }
  DSBUFFERDESC desc = {sizeof(desc), kStreamCaps, bufferSize, 0, &wave.pcmFormat};
  if (vrgl_audio.directSound == nullptr ||
      FAILED(vrgl_audio.directSound->CreateSoundBuffer(&desc, &buffer, nullptr))) {
    buffer = nullptr;
    Release();
    return false;
  }
  // total is known before the prefill, so the chunks can be cut at the end of the data.
  total = wave.convertedSize;
  if (!Prefill(offset)) {
    Release();
    return false;
  }
  state = StreamState::Start;
  return true;
}

bool StreamSound::Prefill(uint32_t offset) {
  // With half at 352800, an offset of 377692 skips one chunk and starts 24892 bytes into the
  // buffer. Chunks come out of the converter in order, so skipped ones still have to be stepped
  // over.
  uint32_t skip = offset / half;
  startPosition = offset % half;
  startOffset = offset;
  queued = 0;
  for (uint32_t i = 0; i < skip; ++i) {
    SkipWaveChunk(&wave);
    queued += half;
  }
  // These two chunks are not added to queued. The next chunk to convert therefore begins at queued
  // plus two halves, which StepRefill relies on.
  ConvertWaveChunk(staging, &wave);
  ConvertWaveChunk(staging + half, &wave);
  SilenceBeyondData(staging, static_cast<uint64_t>(skip) * half);
  SilenceBeyondData(staging + half, static_cast<uint64_t>(skip + 1) * half);
  if (!CopyIntoBuffer(buffer, 0, staging, bufferSize)) return false;
  buffer->SetCurrentPosition(startPosition);
  previousCursor = startPosition;
  playCursor = startPosition;
  started = 1;
  return true;
}

// What the converter hands out past the end of the data repeats its last block; the stream
// plays silence there instead.
void StreamSound::SilenceBeyondData(uint8_t* chunk, uint64_t chunkStart) {
  uint64_t end = chunkStart + half;
  if (end <= total) return;
  // With total at 882000, the chunk starting at 705600 keeps its first 176400 bytes and the rest
  // becomes silence. A chunk that starts past the end is silenced whole.
  uint64_t from = total > chunkStart ? total - chunkStart : 0;
  std::memset(chunk + from, 0, static_cast<size_t>(half - from));
}

uint32_t StreamSound::GetPlayedBytes() {
  uint32_t cursor = previousCursor;
  if (buffer != nullptr) {
    DWORD play = 0, write = 0;
    if (SUCCEEDED(buffer->GetCurrentPosition(&play, &write))) {
      cursor = play;
      // A cursor behind the previous one has wrapped: in a 705600-byte buffer, going from 700000
      // to 4400 adds 5600 + 4400 = 10000 bytes. A full lap between two polls can't be seen, so
      // polls must come more often than that.
      played +=
          cursor >= previousCursor ? cursor - previousCursor : bufferSize - previousCursor + cursor;
    } else {
      ++zeroPollCount;
    }
  } else {
    played = 0;
  }
  playCursor = cursor;
  previousCursor = cursor;
  // Only a stream whose played count is still 0 can be declared stalled here. The first Update
  // polls twice, so eight more polls without progress reach the limit.
  if (played == 0 && ++zeroPollCount >= kStallPolls) {
    vrgl_audio.SetStreamerReady(0);
    playing = 0;
  }
  return played;
}

// The result does not tell whether music is playing: Finished returns 1, while the step from
// Stopping to Finished returns 0. Callers that need the end should look at state.
int StreamSound::Update(DWORD priority) {
  if (buffer == nullptr) return 0;
  switch (state) {
    case StreamState::Start:
      return StepStart(priority);
    case StreamState::Refill:
      return StepRefill();
    case StreamState::Drain:
      return StepDrain();
    case StreamState::Stopping:
      return StepStopping();
    case StreamState::Finished:
      return 1;
  }
  return 0;
}

int StreamSound::StepStart(DWORD priority) {
  zeroPollCount = 0;
  playing = 1;
  // Stop clears started, so a stream stopped before its first update stays in Start and makes no
  // sound.
  if (!started) return 0;
  buffer->Play(0, priority, DSBPLAY_LOOPING);
  playedAtRefill = 0;
  state = StreamState::Refill;
  GetPlayedBytes();
  return StepRefill();
}

int StreamSound::StepRefill() {
  GetPlayedBytes();
  // The stream ends where its data ends, whatever offset it started at.
  if (static_cast<uint64_t>(played) + startOffset >= total) {
    Stop();
    CloseWaveConverter(&wave);
    state = StreamState::Stopping;
    return 1;
  }
  uint32_t delta = played - playedAtRefill;
  // Strictly more than half must have played, so the cursor has left the half about to be
  // overwritten, even when playback began partway into it.
  if (delta <= half) return 1;
  playedAtRefill = played;
  uint32_t over = delta - half;
  if (over >= half) {
    // Whole chunks went by unrefilled: skip them, so the music catches up with the cursor.
    uint32_t n = over / half;
    for (uint32_t i = 0; i < n; ++i) SkipWaveChunk(&wave);
    queued += n * half;
  }
  ConvertWaveChunk(staging, &wave);
  SilenceBeyondData(staging, static_cast<uint64_t>(queued) + 2ull * half);
  LPVOID p1 = nullptr, p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  // writePosition moves by half and bufferSize is twice half, so the range starts at 0 or at the
  // middle. A lost buffer is restored and the lock tried once more.
  HRESULT hr = buffer->Lock(writePosition, half, &p1, &n1, &p2, &n2, 0);
  if (hr == DSERR_BUFFERLOST) {
    buffer->Restore();
    hr = buffer->Lock(writePosition, half, &p1, &n1, &p2, &n2, 0);
  }
  if (FAILED(hr)) {
    // The buffer is still looping at this point; the next Update stops it and closes the converter
    // in StepStopping.
    state = StreamState::Stopping;
    return 1;
  }
  std::memcpy(p1, staging, n1);
  writePosition += n1;
  if (writePosition >= bufferSize) writePosition = 0;
  if (p2 != nullptr) {
    std::memcpy(p2, staging + n1, n2);
    writePosition += n2;
    if (writePosition >= bufferSize) writePosition = 0;
  }
  if (FAILED(buffer->Unlock(p1, n1, p2, n2))) {
    state = StreamState::Stopping;
    return 1;
  }
  queued += half;
  if (queued < total) return 1;
  DWORD play = 0, write = 0;
  buffer->GetCurrentPosition(&play, &write);
  if (play <= writePosition) {
    // Silence the rest of the buffer, so a wrap past the last data is quiet.
    uint32_t rest = bufferSize - writePosition;
    std::memset(staging, 0, rest);
    CopyIntoBuffer(buffer, writePosition, staging, rest);
  }
  state = StreamState::Drain;
  return 1;
}

int StreamSound::StepDrain() {
  GetPlayedBytes();
  if (static_cast<uint64_t>(played) + startOffset < total) return 1;
  Stop();
  CloseWaveConverter(&wave);
  state = StreamState::Stopping;
  return 1;
}

int StreamSound::StepStopping() {
  Stop();
  // The converter is already closed when the data ran out, but still open after a failed lock or
  // unlock.
  if (wave.converter != nullptr || wave.blockBuffer != nullptr) CloseWaveConverter(&wave);
  state = StreamState::Finished;
  return 0;
}

// Leaves state and played alone, so the final count can still be read afterwards.
void StreamSound::Stop() {
  playing = 0;
  started = 0;
  if (buffer != nullptr) {
    buffer->Stop();
    buffer->SetCurrentPosition(0);
  }
}

void StreamSound::Release() {
  if (buffer != nullptr) {
    buffer->Stop();
    buffer->Release();
  }
  // The converter is closed before imageCopy is freed, because wave was parsed from that copy. The
  // reset that follows nulls the pointers, so Release can be called again.
  if (wave.converter != nullptr || wave.blockBuffer != nullptr) CloseWaveConverter(&wave);
  delete[] imageCopy;
  delete[] staging;
  *this = StreamSound{};
  zeroPollCount = 0;
}
