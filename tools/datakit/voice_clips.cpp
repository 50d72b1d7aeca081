/*
 * Turns a clip number into a WAVE image held in memory. MakeVoiceClip picks the line, has the
 * speech program write it to a temporary file, reads the samples back from that file and wraps
 * them in a fresh WAVE header. When there is no speaker or one of those steps fails, it falls
 * through to a synthesized tone. BuildSpeaker gives the program path a caller can pass in.
 */
#include "tools/datakit/voice_clips.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/acm/ima_adpcm_encoder.h"
#include "tools/datakit/music_synth.h"

#ifndef DATAKIT_ESPEAK
#define DATAKIT_ESPEAK ""
#endif

namespace {

// Used both to synthesize the tone and to fill its WAVE header; if the two differed, the tone
// would play at the wrong pitch and length.
constexpr int32_t kToneRate = 22050;

const char* const kLines[] = {
    "Here we go!",
    "Let's dance!",
    "Ready?",
    "Go!",
    "Perfect!",
    "Great!",
    "Good!",
    "All right!",
    "Keep it up!",
    "Excellent!",
    "Nice moves!",
    "Stage clear!",
    "Final stage!",
    "Try again!",
    "Game over.",
    "Congratulations!",
    "Welcome!",
    "Select your music.",
    "Choose your style.",
    "New record!",
    "Full combo!",
    "You did it!",
    "Come on!",
    "One more time!",
};

// Runs the speaker without a shell; its arguments are the kit's own.
bool Speak(const std::string& speaker, const std::string& text, const std::string& wavPath) {
  std::vector<std::string> args = {speaker, "-v", "en", "-s", "165", "-w", wavPath, text};
  // These pointers lead into the strings of args, so args must stay unchanged until the spawn;
  // posix_spawn needs the null at the end.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, speaker.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // Waiting for the child to end means the file is finished before it is read.
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The 16-bit mono samples and rate of a plain PCM WAVE file, or nothing.
bool ReadPcmWave(const std::string& path, std::vector<int16_t>* samples, uint32_t* rate) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  Bytes file(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (file.size() < 12 || std::string(file.begin(), file.begin() + 4) != "RIFF") return false;
  size_t pos = 12;
  bool format = false;
  while (pos + 8 <= file.size()) {
    std::string id(file.begin() + static_cast<ptrdiff_t>(pos),
                   file.begin() + static_cast<ptrdiff_t>(pos + 4));
    uint32_t size = GetU32(file, pos + 4);
    size_t body = pos + 8;
    if (id == "fmt " && size >= 16) {
      // Format tag 1 is PCM. Any other tag, channel count or sample width leaves format false, so
      // the data chunk is skipped and the read fails.
      format =
          GetU16(file, body) == 1 && GetU16(file, body + 2) == 1 && GetU16(file, body + 14) == 16;
      *rate = GetU32(file, body + 4);
    } else if (id == "data" && format) {
      // espeak-ng leaves the size open when it writes to a file it cannot seek; take what is there.
      size_t n = std::min<size_t>(size, file.size() - body) / 2;
      samples->resize(n);
      for (size_t i = 0; i < n; ++i)
        (*samples)[i] = static_cast<int16_t>(GetU16(file, body + 2 * i));
      return n > 0;
    }
    // Chunks are padded to an even length: a body at 20 with size 5 puts the next header at 26.
    pos = body + size + (size & 1);
  }
  return false;
}

}  // namespace

const char* VoiceClipLine(int clip) {
  constexpr int n = static_cast<int>(sizeof(kLines) / sizeof(kLines[0]));
  return kLines[((clip % n) + n) % n];
}

Bytes MakeVoiceClip(int clip, const std::string& speaker) {
  if (!speaker.empty()) {
    char pattern[] = "/tmp/datakit_voice_XXXXXX";
    // mkstemp fills in the X's in place, so pattern must be a writable array. Only the name is
    // needed afterwards.
    int fd = mkstemp(pattern);
    if (fd >= 0) {
      close(fd);
      std::vector<int16_t> samples;
      uint32_t rate = 0;
      bool ok = Speak(speaker, VoiceClipLine(clip), pattern) &&
                ReadPcmWave(pattern, &samples, &rate) && rate > 0;
      std::remove(pattern);
      if (ok) return MakePcmWave(samples.data(), samples.size() * 2, 1, rate, 16);
    }
  }
  std::vector<int16_t> tone = SynthesizeEffect(EffectSound::Tone, clip, kToneRate);
  return MakePcmWave(tone.data(), tone.size() * 2, 1, kToneRate, 16);
}

std::string BuildSpeaker() {
  std::string path = DATAKIT_ESPEAK;
  // The path was fixed at build time, so it is tested again on the machine that runs the kit.
  if (path.empty() || access(path.c_str(), X_OK) != 0) return {};
  return path;
}
