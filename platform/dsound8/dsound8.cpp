/*
 * Mixes PCM sound buffers into one 16-bit stereo stream. CreateSoundBuffer pairs a buffer object,
 * held by the caller, with a MixVoice that joins the device's list. The buffer's methods change
 * that voice under the host's audio lock, through MixerGuard, while the host's callback runs Mix,
 * which picks a routine for each playing voice's format, sums in 32 bits and clips. One device
 * exists at a time, and device and buffers can be released in either order.
 */
#include "platform/dsound8/dsound8.h"

#include <cmath>
#include <cstring>
#include <new>

#include "platform/host/host.h"

// The state the mixer reads. The main thread changes it only under the host's audio lock; the
// sample bytes themselves are written by the owner between Lock and Unlock, into the part of
// the buffer that is not playing, as with any DirectSound buffer.
struct MixVoice {
  IDirectSound8* owner = nullptr;  // null once the device is released
  // Owned by the buffer object, whose destructor frees it; the device's list only borrows the
  // voice.
  uint8_t* data = nullptr;
  DWORD bytes = 0;
  DWORD flags = 0;
  uint32_t channels = 0;
  uint32_t bits = 0;
  uint32_t blockAlign = 0;
  uint32_t formatRate = 0;
  // Whole frames; bytes left over after the last one are never played.
  uint32_t frames = 0;
  uint64_t position = 0;  // frames, 32.32 fixed point
  uint64_t step = 0;      // frames per output frame, 32.32
  DWORD frequency = 0;
  LONG volume = 0;
  LONG pan = 0;
  int32_t gainLeft = 32768;  // Q15
  int32_t gainRight = 32768;
  bool playing = false;
  bool looping = false;
  bool lost = false;
};

namespace {

IDirectSound8* liveDevice = nullptr;

constexpr int kMixChunk = 1024;

// Turns hundredths of a decibel into a Q15 factor, 10^(h / 2000) * 32768: -600 gives about 0.501,
// or 16423. Volume and pan are added before the call, so values below DSBVOLUME_MIN do arrive and
// count as silence.
int32_t GainOf(LONG hundredthsDb) {
  if (hundredthsDb <= DSBVOLUME_MIN) return 0;
  double g = std::pow(10.0, static_cast<double>(hundredthsDb) / 2000.0);
  return static_cast<int32_t>(g * 32768.0 + 0.5);
}

// Pan lowers the side it moves away from and leaves the other at the volume: volume -600 with pan
// 2000 gives left -2600 and right -600.
void UpdateGains(MixVoice& v) {
  LONG left = v.volume + (v.pan > 0 ? -v.pan : 0);
  LONG right = v.volume + (v.pan < 0 ? v.pan : 0);
  v.gainLeft = GainOf(left);
  v.gainRight = GainOf(right);
}

void UpdateStep(MixVoice& v) {
  // Shifting before the division keeps the fraction: 22050 Hz gives 0x80000000, half a frame, and
  // 44100 Hz exactly 1 << 32, which MixerFor tests for.
  v.step = (static_cast<uint64_t>(v.frequency) << 32) / kDirectSoundMixRate;
}

template <uint32_t Bits>
inline int32_t SampleAt(const uint8_t* p) {
  // 8-bit samples are unsigned around 128 and are widened to the 16-bit range: 0xC0 becomes 64 *
  // 256 = 16384.
  if constexpr (Bits == 8) {
    return (static_cast<int32_t>(p[0]) - 128) << 8;
  } else {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  }
}

template <uint32_t Bits, uint32_t Channels>
inline void FrameAt(const MixVoice& v, uint32_t frame, int32_t& l, int32_t& r) {
  const uint8_t* p = v.data + static_cast<size_t>(frame) * v.blockAlign;
  l = SampleAt<Bits>(p);
  r = Channels == 2 ? SampleAt<Bits>(p + Bits / 8) : l;
}

// Adds up to n frames of the voice into acc; stops a voice that is not looping at its end.
template <uint32_t Bits, uint32_t Channels, bool Resample>
void MixVoiceInto(MixVoice& v, int32_t* acc, int n) {
  const uint64_t end = static_cast<uint64_t>(v.frames) << 32;
  const int32_t gl = v.gainLeft;
  const int32_t gr = v.gainRight;
  uint64_t pos = v.position;
  for (int i = 0; i < n; ++i) {
    // Checked before a frame is read, not after the step, so a one-shot that ends exactly with a
    // request still counts as playing until the next mix.
    if (pos >= end) {
      if (!v.looping) {
        v.playing = false;
        pos = 0;
        break;
      }
      // A modulo, because one step can pass a very short loop more than once: at 200000 Hz it is
      // about 4.5 frames. CreateSoundBuffer requires a full frame, so end is above 0.
      pos %= end;
    }
    uint32_t frame = static_cast<uint32_t>(pos >> 32);
    int32_t l, r;
    FrameAt<Bits, Channels>(v, frame, l, r);
    if constexpr (Resample) {
      uint32_t next = frame + 1;
      // Past the last frame a loop blends into its first frame, while a one-shot repeats its last
      // one.
      if (next >= v.frames) next = v.looping ? 0 : frame;
      int32_t l2, r2;
      FrameAt<Bits, Channels>(v, next, l2, r2);
      // The top 15 fraction bits: half a frame gives 16384. With 15 bits the largest product,
      // 65535 * 32767, still fits an int32_t.
      int32_t frac = static_cast<int32_t>((pos >> 17) & 0x7FFF);  // Q15
      l += ((l2 - l) * frac) >> 15;
      r += ((r2 - r) * frac) >> 15;
    }
    acc[2 * i] += (l * gl) >> 15;
    acc[2 * i + 1] += (r * gr) >> 15;
    pos += v.step;
  }
  v.position = pos;
}

using MixFn = void (*)(MixVoice&, int32_t*, int);

// Turns the run-time choice into a template argument, so the sample loop has no format tests.
template <uint32_t Bits, uint32_t Channels>
MixFn Pick(bool resample) {
  return resample ? &MixVoiceInto<Bits, Channels, true> : &MixVoiceInto<Bits, Channels, false>;
}

MixFn MixerFor(const MixVoice& v) {
  bool resample = v.step != (uint64_t{1} << 32);
  if (v.bits == 8) return v.channels == 1 ? Pick<8, 1>(resample) : Pick<8, 2>(resample);
  return v.channels == 1 ? Pick<16, 1>(resample) : Pick<16, 2>(resample);
}

void AudioCallback(void* user, int16_t* stereo, int frames) {
  static_cast<IDirectSound8*>(user)->Mix(stereo, frames);
}

bool ValidPcmFormat(const WAVEFORMATEX* f) {
  if (f == nullptr || f->wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f->nChannels < 1 || f->nChannels > 2) return false;
  if (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) return false;
  if (f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8) return false;
  return f->nSamplesPerSec >= DSBFREQUENCY_MIN && f->nSamplesPerSec <= DSBFREQUENCY_MAX;
}

}  // namespace

// ---- device ----

HRESULT DirectSoundCreate8(const void* device, LPDIRECTSOUND8* out, void* outer) {
  if (out == nullptr) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (device != nullptr || outer != nullptr) return DSERR_INVALIDPARAM;
  if (liveDevice != nullptr) return DSERR_ALLOCATED;
  IDirectSound8* ds = new (std::nothrow) IDirectSound8(&host::Current());
  if (ds == nullptr) return DSERR_OUTOFMEMORY;
  // Set before OpenAudio so that Release on the failure path clears it again; audioOpen_ is still
  // false there, so nothing is closed.
  liveDevice = ds;
  if (!ds->host_->OpenAudio(kDirectSoundMixRate, &AudioCallback, ds)) {
    ds->Release();
    return DSERR_NODRIVER;
  }
  ds->audioOpen_ = true;
  *out = ds;
  return DS_OK;
}

IDirectSound8::IDirectSound8(host::Host* host) : host_(host) {
  voices_.reserve(128);
}

IDirectSound8::~IDirectSound8() = default;

void IDirectSound8::LockMixer() {
  if (audioOpen_) host_->LockAudio();
}

void IDirectSound8::UnlockMixer() {
  if (audioOpen_) host_->UnlockAudio();
}

HRESULT IDirectSound8::SetCooperativeLevel(HWND window, DWORD level) {
  if (window == nullptr || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) {
    return DSERR_INVALIDPARAM;
  }
  level_ = level;
  return DS_OK;
}

HRESULT IDirectSound8::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer,
                                         void* outer) {
  if (buffer == nullptr) return DSERR_INVALIDPARAM;
  *buffer = nullptr;
  if (desc == nullptr || outer != nullptr || desc->dwSize < sizeof(DSBUFFERDESC)) {
    return DSERR_INVALIDPARAM;
  }
  if (desc->dwFlags & (DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLFX)) {
    return DSERR_INVALIDCALL;
  }
  if (desc->lpwfxFormat == nullptr) return DSERR_INVALIDPARAM;
  if (!ValidPcmFormat(desc->lpwfxFormat)) return DSERR_BADFORMAT;
  const WAVEFORMATEX& f = *desc->lpwfxFormat;
  if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX ||
      desc->dwBufferBytes < f.nBlockAlign) {
    return DSERR_INVALIDPARAM;
  }
  MixVoice* v = new (std::nothrow) MixVoice;
  uint8_t* data = new (std::nothrow) uint8_t[desc->dwBufferBytes];
  IDirectSoundBuffer* b = v != nullptr ? new (std::nothrow) IDirectSoundBuffer(v) : nullptr;
  if (v == nullptr || data == nullptr || b == nullptr) {
    delete v;
    delete[] data;
    delete b;
    return DSERR_OUTOFMEMORY;
  }
  std::memset(data, f.wBitsPerSample == 8 ? 0x80 : 0, desc->dwBufferBytes);
  v->owner = this;
  v->data = data;
  v->bytes = desc->dwBufferBytes;
  v->flags = desc->dwFlags;
  v->channels = f.nChannels;
  v->bits = f.wBitsPerSample;
  v->blockAlign = f.nBlockAlign;
  v->formatRate = f.nSamplesPerSec;
  v->frames = desc->dwBufferBytes / f.nBlockAlign;
  v->frequency = f.nSamplesPerSec;
  UpdateStep(*v);
  UpdateGains(*v);
  // The voice joins the list last, fully set up, because the callback may mix it at once.
  LockMixer();
  voices_.push_back(v);
  UnlockMixer();
  *buffer = b;
  return DS_OK;
}

// Fills the gap with the last voice, as order does not matter to a sum. Once it returns, the mixer
// no longer holds the pointer and the caller may free the voice.
void IDirectSound8::Detach(MixVoice* voice) {
  LockMixer();
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i] == voice) {
      voices_[i] = voices_.back();
      voices_.pop_back();
      break;
    }
  }
  UnlockMixer();
}

ULONG IDirectSound8::Release() {
  // The stream is closed before the list and the device go away, since the callback uses both.
  if (audioOpen_) host_->CloseAudio();
  audioOpen_ = false;
  // Buffers still held by their owners stay usable but are no longer heard.
  for (MixVoice* v : voices_) v->owner = nullptr;
  voices_.clear();
  if (liveDevice == this) liveDevice = nullptr;
  delete this;
  return 0;
}

// Works in chunks, 2500 frames as 1024, 1024 and 452, with each voice's position carrying over. It
// takes no lock itself.
void IDirectSound8::Mix(int16_t* stereo, int frames) {
  int32_t acc[2 * kMixChunk];
  while (frames > 0) {
    int n = frames < kMixChunk ? frames : kMixChunk;
    std::memset(acc, 0, sizeof(int32_t) * 2 * static_cast<size_t>(n));
    for (MixVoice* v : voices_) {
      if (v->playing && !v->lost) MixerFor (*v)(*v, acc, n);
    }
    for (int i = 0; i < 2 * n; ++i) {
      int32_t s = acc[i];
      // Clipping comes after the whole sum, so voices of opposite sign can cancel first; 10000 +
      // 30000 gives 32767.
      stereo[i] = static_cast<int16_t>(s > 32767 ? 32767 : (s < -32768 ? -32768 : s));
    }
    stereo += 2 * n;
    frames -= n;
  }
}

// ---- buffers ----

IDirectSoundBuffer::~IDirectSoundBuffer() {
  if (voice_ != nullptr) delete[] voice_->data;
  delete voice_;
}

ULONG IDirectSoundBuffer::Release() {
  // Detach comes first so that the callback cannot reach the voice being deleted. The owner is
  // null once the device is gone.
  if (voice_->owner != nullptr) voice_->owner->Detach(voice_);
  delete this;
  return 0;
}

// Holds the mixer away from a voice while its state changes.
class MixerGuard {
 public:
  // Keeps the device from construction so that the same one is unlocked. With a null owner no
  // mixer reads the voice, and no lock is taken.
  explicit MixerGuard(const MixVoice* v) : device_(v->owner) {
    if (device_ != nullptr) device_->LockMixer();
  }
  ~MixerGuard() {
    if (device_ != nullptr) device_->UnlockMixer();
  }
  MixerGuard(const MixerGuard&) = delete;
  MixerGuard& operator=(const MixerGuard&) = delete;

 private:
  IDirectSound8* device_;
};

HRESULT IDirectSoundBuffer::GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) {
  DWORD play, write;
  {
    MixerGuard guard(voice_);
    const MixVoice& v = *voice_;
    play = static_cast<DWORD>(v.position >> 32) * v.blockAlign;
    // The wrap happens at the next mixed frame, so between mixes the position can sit at the end;
    // that reads as 0.
    if (play >= v.bytes) play = 0;
    write = play;
    if (v.playing) {
      // The mixer has taken about 10 ms past the play cursor.
      DWORD lead = (v.frequency / 100) * v.blockAlign;
      // At 44100 Hz in 16-bit stereo the lead is 441 * 4 = 1764 bytes; from play 800 in a
      // 1000-byte buffer it wraps to 564.
      write = static_cast<DWORD>((static_cast<uint64_t>(play) + lead) % v.bytes);
    }
  }
  if (playCursor != nullptr) *playCursor = play;
  if (writeCursor != nullptr) *writeCursor = write;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFrequency(LPDWORD frequency) {
  if (frequency == nullptr) return DSERR_INVALIDPARAM;
  if (!(voice_->flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  *frequency = voice_->frequency;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetPan(LONG* pan) {
  if (pan == nullptr) return DSERR_INVALIDPARAM;
  if (!(voice_->flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  *pan = voice_->pan;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* volume) {
  if (volume == nullptr) return DSERR_INVALIDPARAM;
  if (!(voice_->flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  *volume = voice_->volume;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(LPDWORD status) {
  if (status == nullptr) return DSERR_INVALIDPARAM;
  // The guard matters for a read too: the mixer clears playing itself when a one-shot ends.
  MixerGuard guard(voice_);
  DWORD s = 0;
  if (voice_->lost) s |= DSBSTATUS_BUFFERLOST;
  if (voice_->playing) s |= DSBSTATUS_PLAYING | (voice_->looping ? DSBSTATUS_LOOPING : 0);
  *status = s;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1,
                                 LPVOID* part2, LPDWORD bytes2, DWORD flags) {
  if (part1 == nullptr || bytes1 == nullptr) return DSERR_INVALIDPARAM;
  *part1 = nullptr;
  *bytes1 = 0;
  if (part2 != nullptr) *part2 = nullptr;
  if (bytes2 != nullptr) *bytes2 = 0;
  MixVoice& v = *voice_;
  if (v.lost) return DSERR_BUFFERLOST;
  // The write cursor replaces the caller's offset. Combined with DSBLOCK_ENTIREBUFFER this gives
  // the whole buffer, starting at that cursor.
  if (flags & DSBLOCK_FROMWRITECURSOR) {
    DWORD play = 0;
    GetCurrentPosition(&play, &offset);
  }
  if (flags & DSBLOCK_ENTIREBUFFER) bytes = v.bytes;
  if (offset >= v.bytes || bytes == 0 || bytes > v.bytes) return DSERR_INVALIDPARAM;
  // Splits at the end: offset 800 and 500 bytes of 1000 give 200 bytes there and 300 from the
  // start.
  DWORD first = v.bytes - offset < bytes ? v.bytes - offset : bytes;
  DWORD second = bytes - first;
  if (second > 0 && (part2 == nullptr || bytes2 == nullptr)) return DSERR_INVALIDPARAM;
  *part1 = v.data + offset;
  *bytes1 = first;
  if (second > 0) {
    *part2 = v.data;
    *bytes2 = second;
  }
  return DS_OK;
}

// Checks that both parts lie within the buffer and does nothing else, since the samples were
// written in place. A null second part passes with 0 bytes.
HRESULT IDirectSoundBuffer::Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) {
  const MixVoice& v = *voice_;
  auto inside = [&](LPVOID p, DWORD n) {
    if (p == nullptr) return n == 0;
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return b >= v.data && b <= v.data + v.bytes && n <= static_cast<DWORD>(v.data + v.bytes - b);
  };
  if (part1 == nullptr || !inside(part1, bytes1) || !inside(part2, bytes2)) {
    return DSERR_INVALIDPARAM;
  }
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
  if (reserved != 0) return DSERR_INVALIDPARAM;
  if (priority != 0 && !(voice_->flags & DSBCAPS_LOCDEFER)) return DSERR_INVALIDPARAM;
  if (voice_->lost) return DSERR_BUFFERLOST;
  {
    MixerGuard guard(voice_);
    // The position is left alone, so Play resumes where Stop left off, and on a playing buffer it
    // just updates looping.
    voice_->playing = true;
    voice_->looping = (flags & DSBPLAY_LOOPING) != 0;
  }
  return DS_OK;
}

// Refills a lost buffer with silence and leaves it stopped; the caller must write the samples and
// call Play again.
HRESULT IDirectSoundBuffer::Restore() {
  {
    MixerGuard guard(voice_);
    if (voice_->lost) {
      std::memset(voice_->data, voice_->bits == 8 ? 0x80 : 0, voice_->bytes);
      voice_->lost = false;
    }
  }
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD position) {
  if (position >= voice_->bytes) return DSERR_INVALIDPARAM;
  {
    MixerGuard guard(voice_);
    // Rounds down to a whole frame and drops the fraction: byte 241 with 4-byte frames is frame
    // 60.
    voice_->position = static_cast<uint64_t>(position / voice_->blockAlign) << 32;
  }
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFrequency(DWORD frequency) {
  if (!(voice_->flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  // DSBFREQUENCY_ORIGINAL is 0, so it must be replaced before the range check, which would refuse
  // it.
  if (frequency == DSBFREQUENCY_ORIGINAL) frequency = voice_->formatRate;
  if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  {
    MixerGuard guard(voice_);
    voice_->frequency = frequency;
    UpdateStep(*voice_);
  }
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetPan(LONG pan) {
  if (!(voice_->flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  {
    MixerGuard guard(voice_);
    voice_->pan = pan;
    UpdateGains(*voice_);
  }
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(LONG volume) {
  if (!(voice_->flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  {
    MixerGuard guard(voice_);
    voice_->volume = volume;
    UpdateGains(*voice_);
  }
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop() {
  {
    MixerGuard guard(voice_);
    voice_->playing = false;
  }
  return DS_OK;
}

void IDirectSoundBuffer::Lose() {
  {
    MixerGuard guard(voice_);
    // The samples stay in memory until Restore overwrites them, but Lock and Play refuse
    // meanwhile.
    voice_->lost = true;
    voice_->playing = false;
  }
}
