// Wave format descriptions shared by the sound buffers and the compression manager: the
// WAVEFORMATEX record with its packed Windows layout and the IMA ADPCM extension.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

#define WAVE_FORMAT_PCM 1
#define WAVE_FORMAT_IMA_ADPCM 17

#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag;        // 0x00
  WORD nChannels;         // 0x02
  DWORD nSamplesPerSec;   // 0x04
  DWORD nAvgBytesPerSec;  // 0x08
  WORD nBlockAlign;       // 0x0C
  WORD wBitsPerSample;    // 0x0E
  WORD cbSize;            // 0x10: bytes of format-specific data after this record
};

struct IMAADPCMWAVEFORMAT {
  WAVEFORMATEX wfx;       // 0x00
  WORD wSamplesPerBlock;  // 0x12
};
#pragma pack(pop)

static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(IMAADPCMWAVEFORMAT) == 20);

typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;
