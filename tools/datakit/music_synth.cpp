/*
 * Synthesizes music and effects from sine waves and seeded noise. For music, RenderBeats walks a
 * plan's beats, turns each position into a time and then a frame, and adds drums, bass and melody
 * into a float Mix, which becomes 16-bit PCM only at the end. Full songs and loops share that
 * path; a preview is cut from a finished song instead. Effects skip the Mix and write mono samples
 * directly. All randomness comes from seeds, so the order of the random draws is part of the
 * result.
 */
#include "tools/datakit/music_synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Equal temperament around note 69 at 440 Hz: twelve notes up doubles the pitch, so note 81 gives
// 880 Hz.
double NoteHz(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Mixing buffer of stereo float frames.
class Mix {
 public:
  explicit Mix(size_t frames) : left_(frames, 0.0f), right_(frames, 0.0f) {}
  size_t Frames() const { return left_.size(); }
  void Add(size_t frame, double v, double pan) {  // pan -1 left .. 1 right
    // Frames past the end are dropped, so a sound may start near the end and ring on without its
    // caller checking the length.
    if (frame >= left_.size()) return;
    left_[frame] += static_cast<float>(v * (1.0 - pan) * 0.5);
    right_[frame] += static_cast<float>(v * (1.0 + pan) * 0.5);
  }
  Pcm ToPcm(double gain) const {
    Pcm out(left_.size() * 2);
    for (size_t i = 0; i < left_.size(); ++i) {
      out[2 * i] = Clip(left_[i] * gain);
      out[2 * i + 1] = Clip(right_[i] * gain);
    }
    return out;
  }

 private:
  static int16_t Clip(double v) {
    // tanh bends loud sums smoothly towards 30000 instead of cutting them off, so overlapping
    // sounds cannot wrap around in 16 bits.
    double s = std::tanh(v) * 30000.0;
    return static_cast<int16_t>(std::lround(std::clamp(s, -32767.0, 32767.0)));
  }
  std::vector<float> left_;
  std::vector<float> right_;
};

size_t FrameAt(double ticks) {
  return static_cast<size_t>(std::llround(ticks * kSamplesPerTick));
}

class Noise {
 public:
  // The lowest bit is forced on, so seeds 2 and 3 give the same sequence.
  explicit Noise(uint32_t seed) : s_(seed | 1u) {}
  double Next() {
    // Unsigned arithmetic wraps at 32 bits by design. Reading the state as signed and dividing by
    // 2^31 gives values from -1 up to just under 1.
    s_ = s_ * 1664525u + 1013904223u;
    return static_cast<int32_t>(s_) / 2147483648.0;
  }

 private:
  uint32_t s_;
};

void Kick(Mix& m, size_t at, double amp) {
  double phase = 0.0;
  size_t n = kSampleRate * 18 / 100;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kSampleRate;
    double f = 48.0 + 110.0 * std::exp(-t * 35.0);
    // The pitch falls from 158 Hz towards 48 Hz, so the phase is summed frame by frame;
    // multiplying the current frequency by t would bend the sweep.
    phase += 2.0 * kPi * f / kSampleRate;
    m.Add(at + i, amp * std::sin(phase) * std::exp(-t * 14.0), 0.0);
  }
}

void Snare(Mix& m, size_t at, double amp, Noise& noise) {
  size_t n = kSampleRate * 15 / 100;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kSampleRate;
    double v = noise.Next() * std::exp(-t * 22.0) +
               0.5 * std::sin(2 * kPi * 185.0 * t) * std::exp(-t * 30.0);
    m.Add(at + i, amp * v, 0.1);
  }
}

void Hat(Mix& m, size_t at, double amp, Noise& noise) {
  size_t n = kSampleRate * 5 / 100;
  double prev = 0.0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kSampleRate;
    double x = noise.Next();
    // The difference between neighbouring noise values weakens the low frequencies and leaves a
    // bright hiss.
    m.Add(at + i, amp * (x - prev) * std::exp(-t * 70.0), 0.45);
    prev = x;
  }
}

void Tone(Mix& m, size_t at, double seconds, double hz, double amp, double pan, int harmonics) {
  size_t n = static_cast<size_t>(seconds * kSampleRate);
  size_t attack = kSampleRate / 400;  // 2.5 ms
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kSampleRate;
    double env = (i < attack ? double(i) / attack : 1.0) * std::exp(-t * 5.0);
    // The last hundredth of a second ramps down towards zero, as the decay alone would leave a
    // step that clicks.
    double release = i + kSampleRate / 100 > n ? double(n - i) / (kSampleRate / 100) : 1.0;
    double v = 0.0;
    // Each harmonic is weakened by its number, so a higher count gives a brighter tone.
    for (int h = 1; h <= harmonics; ++h) v += std::sin(2 * kPi * hz * h * t) / h;
    m.Add(at + i, amp * env * release * v, pan);
  }
}

// Chord roots of the four-bar loop, in semitones above the key: I V vi IV.
constexpr int kProgression[4] = {0, 7, 9, 5};
// Semitone steps of the melody's scale within one octave.
constexpr int kPentatonic[5] = {0, 2, 4, 7, 9};

void RenderBeats(Mix& m, const SongPlan& plan, int32_t lastBeat, bool withTail) {
  Noise noise(plan.seed);
  // The melody draws from its own generator, so changing how much noise the drums use does not
  // alter the tune.
  KitRandom rng(plan.seed ^ 0x3E10D1u);
  int melodyStep = 2;
  for (int32_t beat = 0; beat < lastBeat; ++beat) {
    double t0 = TimeAtPosition(plan, double(beat) * kChartUnitsPerBeat);
    // The half beat is found by position, not by halving the time, so the off-beat follows the
    // tempo map.
    double t1 = TimeAtPosition(plan, (beat + 0.5) * kChartUnitsPerBeat);
    double t2 = TimeAtPosition(plan, double(beat + 1) * kChartUnitsPerBeat);
    size_t f0 = FrameAt(t0);
    size_t f1 = FrameAt(t1);
    double eighth = (t1 - t0) / kTicksPerSecond;
    Kick(m, f0, 0.9);
    Hat(m, f0, 0.25, noise);
    Hat(m, f1, 0.35, noise);
    // Lead-in beats get only the kick and hats, and take no draws from the melody's generator.
    if (beat < kLeadInBeats) continue;
    if (beat % 2 == 1) Snare(m, f0, 0.45, noise);
    int bar = beat / 4;
    // Beat 9 is in bar 2, so its root lies 9 semitones above the key. On even beats the second
    // bass note jumps up an octave.
    int root = plan.rootNote + kProgression[bar % 4];
    Tone(m, f0, eighth * 0.9, NoteHz(root), 0.35, -0.1, 4);
    Tone(m, f1, eighth * 0.9, NoteHz(root + (beat % 2 == 0 ? 12 : 0)), 0.3, -0.1, 4);
    for (size_t e = 0; e < 2; ++e) {
      // A rest also skips the move, so the melody resumes from the step it last held.
      if (!rng.Chance(e == 0 ? 85 : 55)) continue;
      int move = static_cast<int>(rng.Below(3)) - 1;
      melodyStep = std::clamp(melodyStep + move, 0, 9);
      // Steps 0 to 9 span two octaves of the scale: step 7 gives 24 + 12 + 4 = 40 semitones above
      // the root note. The clamp above keeps the table index in range.
      int note = plan.rootNote + 24 + (melodyStep / 5) * 12 + kPentatonic[melodyStep % 5];
      Tone(m, e == 0 ? f0 : f1, eighth * 1.6, NoteHz(note), 0.16, -0.5, 2);
    }
    (void)t2;
  }
  if (withTail) {
    // The ending falls on the beat after the last one played: a kick and a major chord an octave
    // above the root.
    size_t end = FrameAt(TimeAtPosition(plan, double(lastBeat) * kChartUnitsPerBeat));
    Kick(m, end, 0.9);
    int root = plan.rootNote;
    for (int n : {0, 4, 7}) Tone(m, end, 1.8, NoteHz(root + 12 + n), 0.15, 0.0, 3);
  }
}

}  // namespace

Pcm SynthesizeSong(const SongPlan& plan) {
  Mix m(static_cast<size_t>(MusicLengthTicks(plan)) * kSamplesPerTick);
  RenderBeats(m, plan, plan.beats, true);
  return m.ToPcm(1.0);
}

Pcm MakePreviewClip(const SongPlan& plan, const Pcm& song, int seconds) {
  // Integer division rounds down to a multiple of four beats: 100 beats give 33, then 8 bars, so
  // beat 32.
  int32_t startBeat = plan.beats / 3 / 4 * 4;
  size_t from = FrameAt(TimeAtPosition(plan, double(startBeat) * kChartUnitsPerBeat));
  size_t frames = static_cast<size_t>(seconds) * kSampleRate;
  size_t songFrames = song.size() / 2;
  // A start beyond the music falls back to its beginning, which also keeps the subtraction below
  // from wrapping. A short song gives a shorter clip.
  if (from > songFrames) from = 0;
  frames = std::min(frames, songFrames - from);
  Pcm out(song.begin() + static_cast<ptrdiff_t>(2 * from),
          song.begin() + static_cast<ptrdiff_t>(2 * (from + frames)));
  size_t fadeIn = kSampleRate / 4;
  size_t fadeOut = kSampleRate * 3 / 2;
  for (size_t i = 0; i < frames; ++i) {
    double g = 1.0;
    if (i < fadeIn) g = double(i) / fadeIn;
    // In a clip so short that the fades overlap, the lower gain wins.
    if (i + fadeOut > frames) g = std::min(g, double(frames - i) / fadeOut);
    out[2 * i] = static_cast<int16_t>(out[2 * i] * g);
    out[2 * i + 1] = static_cast<int16_t>(out[2 * i + 1] * g);
  }
  return out;
}

Pcm MakeMusicLoop(const SongPlan& plan, int seconds) {
  int32_t ticks = seconds * kTicksPerSecond;
  int32_t beats = 0;
  // Counts only beats that end more than 40 ticks before the cut, and never more than the plan
  // has.
  while (beats < plan.beats &&
         TimeAtPosition(plan, double(beats + 1) * kChartUnitsPerBeat) < ticks - 40)
    ++beats;
  Mix m(static_cast<size_t>(ticks) * kSamplesPerTick);
  RenderBeats(m, plan, beats, false);
  Pcm out = m.ToPcm(1.0);
  size_t frames = out.size() / 2;
  size_t fade = kSampleRate;
  // Fades over the last second; shorter music is faded from its first frame, starting below full
  // gain.
  for (size_t i = frames > fade ? frames - fade : 0; i < frames; ++i) {
    double g = double(frames - i) / fade;
    out[2 * i] = static_cast<int16_t>(out[2 * i] * g);
    out[2 * i + 1] = static_cast<int16_t>(out[2 * i + 1] * g);
  }
  return out;
}

void PadToWholeBlocks(Pcm& stereo, uint32_t framesPerBlock) {
  if (framesPerBlock == 0) return;
  size_t frames = stereo.size() / 2;
  // Rounds up: 1000 frames in blocks of 505 become 1010, while an exact multiple stays as it is.
  size_t whole = (frames + framesPerBlock - 1) / framesPerBlock * framesPerBlock;
  stereo.resize(whole * 2, 0);
}

std::vector<int16_t> SynthesizeEffect(EffectSound kind, int variant, int32_t rate) {
  // Variants step up by semitones and start over after twelve. Clap, Swish and Tick do not use the
  // pitch; for the first two, the variant changes the noise seed instead.
  double pitch = std::pow(2.0, (variant % 12) / 12.0);
  double seconds = 0.08;
  switch (kind) {
    case EffectSound::Click:
      seconds = 0.03;
      break;
    case EffectSound::Clap:
      seconds = 0.18;
      break;
    case EffectSound::Swish:
      seconds = 0.30;
      break;
    case EffectSound::Chime:
      seconds = 0.60;
      break;
    case EffectSound::Tick:
      seconds = 0.02;
      break;
    case EffectSound::Tone:
      seconds = 0.45;
      break;
  }
  size_t n = static_cast<size_t>(seconds * rate);
  std::vector<int16_t> out(n);
  Noise noise(0xEFFEC7u + static_cast<uint32_t>(variant) * 31u + static_cast<uint32_t>(kind));
  double lp = 0.0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    double v = 0.0;
    switch (kind) {
      case EffectSound::Click:
        v = std::sin(2 * kPi * 1800.0 * pitch * t) * std::exp(-t * 150.0);
        break;
      case EffectSound::Clap:
        // A second burst centred 20 ms in makes the clap sound doubled.
        v = noise.Next() * (std::exp(-t * 30.0) + 0.6 * std::exp(-std::fabs(t - 0.02) * 200.0));
        break;
      case EffectSound::Swish: {
        double x = noise.Next();
        double k = 0.05 + 0.4 * (t / seconds);
        // A one-pole low-pass whose coefficient rises from 0.05 towards 0.45, so the noise
        // brightens as it goes.
        lp += k * (x - lp);
        v = lp * std::sin(kPi * t / seconds) * 1.5;
        break;
      }
      case EffectSound::Chime:
        v = (std::sin(2 * kPi * 880.0 * pitch * t) + 0.5 * std::sin(2 * kPi * 1320.0 * pitch * t)) *
            std::exp(-t * 6.0) * 0.6;
        break;
      case EffectSound::Tick:
        v = std::sin(2 * kPi * 2400.0 * t) * std::exp(-t * 250.0);
        break;
      case EffectSound::Tone: {
        // A two-note call standing in for a spoken line.
        double f = (t < seconds / 2 ? 520.0 : 660.0) * pitch;
        v = std::sin(2 * kPi * f * t) * std::sin(kPi * t / seconds) * 0.7;
        break;
      }
    }
    // The last 64 samples ramp down, so a sound that has not died away by then does not end in a
    // click.
    double release = i + 64 > n ? double(n - i) / 64.0 : 1.0;
    out[i] = static_cast<int16_t>(std::lround(std::clamp(v * release, -1.0, 1.0) * 24000.0));
  }
  return out;
}
