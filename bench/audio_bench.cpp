// The mixer under a busy load: 16 single sounds of mixed formats and rates playing at once with
// the music stream, for 10 seconds of audio pulled by the headless host's clock, the stream
// refilled (and its IMA ADPCM decoded) frame by frame as the game does.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/acm/ima_adpcm_encoder.h"
#include "platform/host/headless_host.h"
#include "vrgl/app.h"
#include "vrgl/audio.h"

namespace {

std::vector<uint8_t> SongImage(double seconds) {
  size_t frames = static_cast<size_t>(seconds * 44100);
  std::vector<int16_t> pcm(frames * 2);
  uint32_t seed = 1;
  for (size_t i = 0; i < pcm.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    pcm[i] = static_cast<int16_t>((seed >> 18) - 8192);
  }
  return MakeImaAdpcmWave(pcm.data(), frames, 2, 44100);
}

std::vector<uint8_t> EffectImage(int n) {
  uint32_t channels = 1 + n % 2;
  uint32_t bits = n % 4 < 2 ? 16 : 8;
  uint32_t rate = n % 3 == 0 ? 22050 : 44100;
  std::vector<uint8_t> samples(rate * channels * bits / 8);  // one second
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * (n + 3));
  return MakePcmWave(samples.data(), samples.size(), channels, rate, bits);
}

void BM_MixSixteenSoundsAndStream(benchmark::State& state) {
  host::HeadlessHost* headless = new host::HeadlessHost();
  host::Install(std::unique_ptr<host::Host>(headless));
  vrgl_app.window = reinterpret_cast<HWND>(0x1000);
  if (!vrgl_audio.Init()) {
    state.SkipWithError("no audio device");
    return;
  }
  std::vector<uint8_t> song = SongImage(12);
  for (int n = 0; n < 16; ++n) {
    std::vector<uint8_t> image = EffectImage(n);
    SingleSound* s =
        CreateSingleSound(1000 + n, image.data(), static_cast<uint32_t>(image.size()), 0);
    if (s == nullptr) {
      state.SkipWithError("single sound");
      return;
    }
    s->buffer->SetVolume(-300 * (n % 4));
    if (n % 5 == 4) s->buffer->SetFrequency(30000);  // a pitched sound
    s->buffer->Play(0, 0, DSBPLAY_LOOPING);
  }
  for (auto _ : state) {
    StreamSound* stream = CreateStreamSound(song.data(), static_cast<uint32_t>(song.size()), 4, 0);
    if (stream == nullptr) {
      state.SkipWithError("stream");
      break;
    }
    stream->Update(static_cast<DWORD>(-1));
    for (int frame = 0; frame < 300; ++frame) {  // 10 s at 30 frames a second
      headless->Advance(33334);
      stream->Update(static_cast<DWORD>(-1));
    }
    benchmark::DoNotOptimize(stream->played);
  }
  vrgl_audio.Release();
  vrgl_app.Reset();
  host::Shutdown();
}

BENCHMARK(BM_MixSixteenSoundsAndStream)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
