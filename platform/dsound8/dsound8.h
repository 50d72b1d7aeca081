// The DirectSound 8 subset the audio object uses: a device made on the host's audio output and
// secondary sound buffers (8 or 16 bits, mono or stereo, any rate) with lock and unlock over
// the two regions of a wrap, play (once or looping), stop, position, volume in hundredths of a
// decibel, pan and frequency. Every playing buffer is mixed into the host's 44.1 kHz 16-bit
// stereo output with clipping. Names, arguments and results follow the Windows interface; the
// objects are plain classes released with Release.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/wave_format.h"
#include "platform/win_types.h"

namespace host {
class Host;
}

#define DS_OK S_OK
#define DSERR_ALLOCATED static_cast<HRESULT>(0x8878000Au)
#define DSERR_CONTROLUNAVAIL static_cast<HRESULT>(0x8878001Eu)
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL static_cast<HRESULT>(0x88780032u)
#define DSERR_GENERIC E_FAIL
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_BADFORMAT static_cast<HRESULT>(0x88780064u)
#define DSERR_NODRIVER static_cast<HRESULT>(0x88780078u)
#define DSERR_BUFFERLOST static_cast<HRESULT>(0x88780096u)

#define DSSCL_NORMAL 0x1u
#define DSSCL_PRIORITY 0x2u
#define DSSCL_EXCLUSIVE 0x3u
#define DSSCL_WRITEPRIMARY 0x4u

#define DSBCAPS_PRIMARYBUFFER 0x00000001u
#define DSBCAPS_STATIC 0x00000002u
#define DSBCAPS_LOCHARDWARE 0x00000004u
#define DSBCAPS_LOCSOFTWARE 0x00000008u
#define DSBCAPS_CTRL3D 0x00000010u
#define DSBCAPS_CTRLFREQUENCY 0x00000020u
#define DSBCAPS_CTRLPAN 0x00000040u
#define DSBCAPS_CTRLVOLUME 0x00000080u
#define DSBCAPS_CTRLPOSITIONNOTIFY 0x00000100u
#define DSBCAPS_CTRLFX 0x00000200u
#define DSBCAPS_STICKYFOCUS 0x00004000u
#define DSBCAPS_GLOBALFOCUS 0x00008000u
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000u
#define DSBCAPS_LOCDEFER 0x00040000u

#define DSBPLAY_LOOPING 0x00000001u

#define DSBSTATUS_PLAYING 0x00000001u
#define DSBSTATUS_BUFFERLOST 0x00000002u
#define DSBSTATUS_LOOPING 0x00000004u

#define DSBLOCK_FROMWRITECURSOR 0x00000001u
#define DSBLOCK_ENTIREBUFFER 0x00000002u

#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
#define DSBPAN_LEFT (-10000)
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000
#define DSBFREQUENCY_ORIGINAL 0u
#define DSBFREQUENCY_MIN 100u
#define DSBFREQUENCY_MAX 200000u
#define DSBSIZE_MIN 4u
#define DSBSIZE_MAX 0x0FFFFFFFu

// The rate of the mixed output.
constexpr int kDirectSoundMixRate = 44100;

// A buffer description. The 3D algorithm identifier of the Windows record is left out: no 3D
// buffers exist here.
struct DSBUFFERDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwReserved;
  LPWAVEFORMATEX lpwfxFormat;
};
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

class IDirectSound8;
struct MixVoice;

class IDirectSoundBuffer {
 public:
  HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor);
  HRESULT GetFrequency(LPDWORD frequency);
  HRESULT GetPan(LONG* pan);
  HRESULT GetStatus(LPDWORD status);
  HRESULT GetVolume(LONG* volume);
  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2,
               LPDWORD bytes2, DWORD flags);
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
  HRESULT Restore();
  HRESULT SetCurrentPosition(DWORD position);
  HRESULT SetFrequency(DWORD frequency);
  HRESULT SetPan(LONG pan);
  HRESULT SetVolume(LONG volume);
  HRESULT Stop();
  HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2);
  ULONG Release();

  // The output was taken away (as when another program claims the device): the buffer stops
  // and reports DSERR_BUFFERLOST until Restore; its samples are lost.
  void Lose();

 private:
  friend class IDirectSound8;
  explicit IDirectSoundBuffer(MixVoice* voice) : voice_(voice) {}
  ~IDirectSoundBuffer();
  MixVoice* voice_;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

class IDirectSound8 {
 public:
  HRESULT SetCooperativeLevel(HWND window, DWORD level);
  HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, void* outer);
  ULONG Release();

  // Mixes every playing buffer into `frames` interleaved stereo frames (the host's callback).
  void Mix(int16_t* stereo, int frames);

 private:
  friend class IDirectSoundBuffer;
  friend class MixerGuard;
  friend HRESULT DirectSoundCreate8(const void*, IDirectSound8**, void*);
  explicit IDirectSound8(host::Host* host);
  ~IDirectSound8();
  void LockMixer();
  void UnlockMixer();
  void Detach(MixVoice* voice);

  host::Host* host_;
  bool audioOpen_ = false;
  DWORD level_ = 0;
  std::vector<MixVoice*> voices_;  // changed only under the mixer lock
};
typedef IDirectSound8* LPDIRECTSOUND8;

// Makes the device on the default output (device must be null). DSERR_NODRIVER when the host
// has no audio output; DSERR_ALLOCATED while another device exists.
HRESULT DirectSoundCreate8(const void* device, LPDIRECTSOUND8* out, void* outer);
