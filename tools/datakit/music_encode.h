// Songs' music as the stream plays it: synthesized, cut to whole IMA ADPCM blocks and wrapped
// as WAVE images, with the preview clip beside the full music.
#pragma once

#include <vector>

#include "tools/datakit/byte_writer.h"
#include "tools/datakit/music_synth.h"

struct SongMusic {
  Bytes full;
  Bytes preview;
};

constexpr int kPreviewSeconds = 12;

// Stereo 44.1 kHz PCM as a whole-block IMA ADPCM WAVE image.
Bytes EncodeMusic(Pcm pcm);

// Music and preview of plans first .. first + count - 1, on up to `threads` threads.
std::vector<SongMusic> EncodeSongs(int first, int count, int threads);
