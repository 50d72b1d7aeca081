/*
 * Converts IMA ADPCM to 16-bit PCM behind the calls of the Windows ACM interface. A caller may ask
 * acmFormatSuggest for the PCM format, opens a stream with it, sizes its buffers with
 * acmStreamSize, prepares a header, converts as often as it likes, then unprepares and closes. The
 * only state kept here is the streams table; whether a header is prepared is recorded in the
 * header's own fdwStatus. Conversion finishes inside acmStreamConvert, so callbacks and the async
 * flag are refused at open.
 */
#include "platform/acm/acm.h"

#include <cstring>

#include "platform/acm/ima_adpcm.h"

namespace {

// Open conversion streams live in a small table; a handle is its slot number + 1, so a stale
// or foreign handle is refused instead of followed.
struct AcmStream {
  // Marks the slot as taken; FromHandle refuses a slot where it is false.
  bool open;
  uint32_t channels;
  uint32_t sampleRate;
  uint32_t blockAlign;
  // PCM size of one full block, worked out once at open and used by both directions of
  // acmStreamSize.
  uint32_t blockPcmBytes;
};

constexpr int kMaxStreams = 16;
AcmStream streams[kMaxStreams];

// Handle 1 is streams[0] and handle 16 the last slot. Null, larger values and closed slots give
// null, which the callers turn into MMSYSERR_INVALHANDLE.
AcmStream* FromHandle(HACMSTREAM has) {
  uintptr_t slot = reinterpret_cast<uintptr_t>(has);
  if (slot == 0 || slot > kMaxStreams) return nullptr;
  AcmStream* s = &streams[slot - 1];
  return s->open ? s : nullptr;
}

// The PCM format an IMA ADPCM source decodes to.
bool IsImaSource(const WAVEFORMATEX* src) {
  // A null source simply counts as not IMA. The block layout is checked here as well, so
  // acmStreamOpen stores only block sizes that passed.
  return src != nullptr && src->wFormatTag == WAVE_FORMAT_IMA_ADPCM && src->wBitsPerSample == 4 &&
         src->nSamplesPerSec > 0 && IsImaBlockLayout(src->nBlockAlign, src->nChannels);
}

void FillPcmFor(const WAVEFORMATEX* src, WAVEFORMATEX* dst) {
  dst->wFormatTag = WAVE_FORMAT_PCM;
  dst->nChannels = src->nChannels;
  dst->nSamplesPerSec = src->nSamplesPerSec;
  dst->wBitsPerSample = 16;
  // Must be set before nAvgBytesPerSec, which multiplies by it: stereo at 44100 gives 4 and then
  // 176400.
  dst->nBlockAlign = static_cast<WORD>(2 * src->nChannels);
  dst->nAvgBytesPerSec = dst->nSamplesPerSec * dst->nBlockAlign;
  dst->cbSize = 0;
}

// PCM bytes of a source span: whole blocks, then a last block of r bytes, which yields
// 4r - 14 x channels bytes (nothing when it cannot hold the headers).
uint64_t PcmBytesFor(const AcmStream& s, uint64_t sourceBytes) {
  uint64_t whole = sourceBytes / s.blockAlign;
  uint64_t rest = sourceBytes % s.blockAlign;
  uint64_t out = whole * s.blockPcmBytes;
  // Each channel's 4-byte header yields one 2-byte sample and each further byte two samples, so
  // 4(r - 4c) + 2c = 4r - 14c. With stereo blocks of 64, 80 source bytes give 228 + (64 - 28) =
  // 264. The header test also keeps the unsigned subtraction from wrapping.
  if (rest >= kImaHeaderBytes * s.channels) out += 4 * rest - 14 * s.channels;
  return out;
}

}  // namespace

// Each flag turns a field of pwfxDst into a demand that must match; fields without a flag are
// ignored on input. On success the whole record is overwritten, on failure it is left as it was.
MMRESULT acmFormatSuggest(HACMDRIVER had, LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst,
                          DWORD cbwfxDst, DWORD fdwSuggest) {
  if (had != nullptr) return MMSYSERR_INVALHANDLE;
  if (pwfxSrc == nullptr || pwfxDst == nullptr || cbwfxDst < sizeof(WAVEFORMATEX)) {
    return MMSYSERR_INVALPARAM;
  }
  const DWORD known = ACM_FORMATSUGGESTF_WFORMATTAG | ACM_FORMATSUGGESTF_NCHANNELS |
                      ACM_FORMATSUGGESTF_NSAMPLESPERSEC | ACM_FORMATSUGGESTF_WBITSPERSAMPLE;
  if ((fdwSuggest & ~known) != 0) return MMSYSERR_INVALFLAG;
  if (!IsImaSource(pwfxSrc)) return ACMERR_NOTPOSSIBLE;
  WAVEFORMATEX pcm;
  FillPcmFor(pwfxSrc, &pcm);
  if ((fdwSuggest & ACM_FORMATSUGGESTF_WFORMATTAG) && pwfxDst->wFormatTag != pcm.wFormatTag) {
    return ACMERR_NOTPOSSIBLE;
  }
  if ((fdwSuggest & ACM_FORMATSUGGESTF_NCHANNELS) && pwfxDst->nChannels != pcm.nChannels) {
    return ACMERR_NOTPOSSIBLE;
  }
  if ((fdwSuggest & ACM_FORMATSUGGESTF_NSAMPLESPERSEC) &&
      pwfxDst->nSamplesPerSec != pcm.nSamplesPerSec) {
    return ACMERR_NOTPOSSIBLE;
  }
  if ((fdwSuggest & ACM_FORMATSUGGESTF_WBITSPERSAMPLE) &&
      pwfxDst->wBitsPerSample != pcm.wBitsPerSample) {
    return ACMERR_NOTPOSSIBLE;
  }
  std::memcpy(pwfxDst, &pcm, sizeof(pcm));
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamOpen(LPHACMSTREAM phas, HACMDRIVER had, LPWAVEFORMATEX pwfxSrc,
                       LPWAVEFORMATEX pwfxDst, LPWAVEFILTER pwfltr, DWORD_PTR dwCallback,
                       DWORD_PTR dwInstance, DWORD fdwOpen) {
  (void)dwInstance;
  // Cleared before any check, so a failed open or a mere query leaves the caller with a null
  // handle.
  if (phas != nullptr) *phas = nullptr;
  if (had != nullptr) return MMSYSERR_INVALHANDLE;
  if (pwfxSrc == nullptr || pwfxDst == nullptr || pwfltr != nullptr || dwCallback != 0) {
    return MMSYSERR_INVALPARAM;
  }
  if (fdwOpen & ACM_STREAMOPENF_ASYNC) return MMSYSERR_INVALFLAG;
  if (!IsImaSource(pwfxSrc)) return ACMERR_NOTPOSSIBLE;
  WAVEFORMATEX pcm;
  FillPcmFor(pwfxSrc, &pcm);
  // nAvgBytesPerSec and cbSize are not compared, so a destination that differs only there is
  // accepted.
  if (pwfxDst->wFormatTag != pcm.wFormatTag || pwfxDst->nChannels != pcm.nChannels ||
      pwfxDst->nSamplesPerSec != pcm.nSamplesPerSec ||
      pwfxDst->wBitsPerSample != pcm.wBitsPerSample || pwfxDst->nBlockAlign != pcm.nBlockAlign) {
    return ACMERR_NOTPOSSIBLE;
  }
  // A query ends here, before phas is required and before a slot is taken.
  if (fdwOpen & ACM_STREAMOPENF_QUERY) return MMSYSERR_NOERROR;
  if (phas == nullptr) return MMSYSERR_INVALPARAM;
  // The first free slot wins; with all 16 in use the call ends in MMSYSERR_NOMEM.
  for (int i = 0; i < kMaxStreams; ++i) {
    if (streams[i].open) continue;
    AcmStream& s = streams[i];
    s.open = true;
    s.channels = pwfxSrc->nChannels;
    s.sampleRate = pwfxSrc->nSamplesPerSec;
    s.blockAlign = pwfxSrc->nBlockAlign;
    s.blockPcmBytes = 4 * s.blockAlign - 14 * s.channels;
    *phas = reinterpret_cast<HACMSTREAM>(static_cast<uintptr_t>(i + 1));
    return MMSYSERR_NOERROR;
  }
  return MMSYSERR_NOMEM;
}

// Resetting the whole slot clears open, which frees it for the next acmStreamOpen and makes this
// handle invalid.
MMRESULT acmStreamClose(HACMSTREAM has, DWORD fdwClose) {
  AcmStream* s = FromHandle(has);
  if (s == nullptr) return MMSYSERR_INVALHANDLE;
  if (fdwClose != 0) return MMSYSERR_INVALFLAG;
  *s = AcmStream{};
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamSize(HACMSTREAM has, DWORD cbInput, LPDWORD pdwOutputBytes, DWORD fdwSize) {
  AcmStream* s = FromHandle(has);
  if (s == nullptr) return MMSYSERR_INVALHANDLE;
  if (pdwOutputBytes == nullptr) return MMSYSERR_INVALPARAM;
  *pdwOutputBytes = 0;
  uint64_t out;
  if (fdwSize == ACM_STREAMSIZEF_SOURCE) {
    out = PcmBytesFor(*s, cbInput);
  } else if (fdwSize == ACM_STREAMSIZEF_DESTINATION) {
    // Rounds up to whole blocks, giving the source size that covers cbInput PCM bytes. With 228
    // PCM bytes per 64-byte block, 500 becomes (500 + 227) / 228 = 3 blocks, or 192 bytes.
    out =
        (static_cast<uint64_t>(cbInput) + s->blockPcmBytes - 1) / s->blockPcmBytes * s->blockAlign;
  } else {
    return MMSYSERR_INVALFLAG;
  }
  // Too large for a DWORD: the call fails and the output stays at the 0 stored earlier.
  if (out > 0xFFFFFFFFu) return ACMERR_NOTPOSSIBLE;
  *pdwOutputBytes = static_cast<DWORD>(out);
  return MMSYSERR_NOERROR;
}

// Checks the header and marks it, nothing more; the stream keeps no record of it. Assigning the
// status rather than ORing it drops a DONE left from earlier use.
MMRESULT acmStreamPrepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwPrepare) {
  if (FromHandle(has) == nullptr) return MMSYSERR_INVALHANDLE;
  if (pash == nullptr || pash->cbStruct < sizeof(ACMSTREAMHEADER) || pash->pbSrc == nullptr ||
      pash->pbDst == nullptr) {
    return MMSYSERR_INVALPARAM;
  }
  if (fdwPrepare != 0) return MMSYSERR_INVALFLAG;
  pash->fdwStatus = ACMSTREAMHEADER_STATUSF_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwUnprepare) {
  if (FromHandle(has) == nullptr) return MMSYSERR_INVALHANDLE;
  if (pash == nullptr || pash->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
  if (fdwUnprepare != 0) return MMSYSERR_INVALFLAG;
  // Since success sets the status to 0, unpreparing twice fails here the second time.
  if (!(pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
  pash->fdwStatus = 0;
  return MMSYSERR_NOERROR;
}

// Decodes block by block until the source, the room in the destination or the usable data runs
// out. Stopping early is no error, so callers must read cbSrcLengthUsed and cbDstLengthUsed to
// learn how far it got.
MMRESULT acmStreamConvert(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwConvert) {
  AcmStream* s = FromHandle(has);
  if (s == nullptr) return MMSYSERR_INVALHANDLE;
  if (pash == nullptr || pash->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
  // START and END are accepted but change nothing in the loop below.
  const DWORD known =
      ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_END;
  if ((fdwConvert & ~known) != 0) return MMSYSERR_INVALFLAG;
  if (!(pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
  pash->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_DONE;
  const uint32_t frameBytes = 2 * s->channels;
  const uint32_t header = kImaHeaderBytes * s->channels;
  DWORD srcUsed = 0;
  DWORD dstUsed = 0;
  while (srcUsed < pash->cbSrcLength) {
    DWORD piece = pash->cbSrcLength - srcUsed;
    if (piece > s->blockAlign) piece = s->blockAlign;
    // A tail too short for the channel headers cannot be decoded; it stays out of cbSrcLengthUsed.
    if (piece < header) break;
    if ((fdwConvert & ACM_STREAMCONVERTF_BLOCKALIGN) && piece < s->blockAlign) break;
    // Counts whole frames only, so a destination length that is not a multiple of frameBytes
    // leaves its last bytes unused.
    size_t framesLeft = (pash->cbDstLength - dstUsed) / frameBytes;
    if (framesLeft == 0) break;
    size_t frames = ImaDecodeBlock(pash->pbSrc + srcUsed, piece, s->channels, pash->pbDst + dstUsed,
                                   framesLeft);
    // Advances by the whole piece, which is at least one header long, so the loop moves on with
    // every pass.
    srcUsed += piece;
    dstUsed += static_cast<DWORD>(frames * frameBytes);
  }
  pash->cbSrcLengthUsed = srcUsed;
  pash->cbDstLengthUsed = dstUsed;
  pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
  return MMSYSERR_NOERROR;
}
