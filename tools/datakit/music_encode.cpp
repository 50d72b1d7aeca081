/*
 * Turns song plans into WAVE images: each worker synthesizes a song, cuts the preview from its PCM
 * and encodes both.
 */
#include "tools/datakit/music_encode.h"

#include <thread>

#include "platform/acm/ima_adpcm.h"
#include "platform/acm/ima_adpcm_encoder.h"

Bytes EncodeMusic(Pcm pcm) {
  PadToWholeBlocks(pcm, ImaSamplesPerBlock(kImaDefaultBlockAlign, 2));
  return MakeImaAdpcmWave(pcm.data(), pcm.size() / 2, 2, kSampleRate, kImaDefaultBlockAlign);
}

std::vector<SongMusic> EncodeSongs(int first, int count, int threads) {
  std::vector<SongMusic> out(static_cast<size_t>(count));
  if (threads < 1) threads = 1;
  // Each thread writes only its own songs' slots, so the result does not depend on timing.
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      // Songs are dealt out in turn: of 6 songs on 4 threads, thread 0 takes 0 and 4.
      for (int i = t; i < count; i += threads) {
        SongPlan plan = MakeSongPlan(first + i);
        Pcm pcm = SynthesizeSong(plan);
        // The preview comes first because the next statement moves the PCM away.
        out[static_cast<size_t>(i)].preview =
            EncodeMusic(MakePreviewClip(plan, pcm, kPreviewSeconds));
        out[static_cast<size_t>(i)].full = EncodeMusic(std::move(pcm));
      }
    });
  }
  for (std::thread& th : pool) th.join();
  return out;
}
