/*
 * Plays one music stream at a time. A play request only records what to play in musicStreamState;
 * CdAudioService then takes one state per call, reading the entry, creating the stream, and
 * updating it while fades and speed ramps run. When the audio is not ready, a play request sets up
 * a simulated clock instead, and CdAudioGetPosition advances it.
 */
#include "pc_psx/cd_audio.h"

#include <new>

#include "pc_psx/archive_reads.h"
#include "pc_psx/sound_effects.h"
#include "pc_psx/sound_tables.h"
#include "vrgl/app.h"
#include "vrgl/audio.h"

MusicStreamState musicStreamState;

namespace {

MusicStreamState& M() {
  return musicStreamState;
}

// The silent end of both fades: a fade-in climbs from here to 0, a fade-out falls to it.
constexpr int32_t kSilentAttenuation = -3000;
constexpr uint32_t kStreamSeconds = 4;

bool WithAudio() {
  return vrgl_audio.IsReady() && vrgl_audio.IsStreamerReady();
}

// The stream pointer is good only while it is the audio object's streamer (the audio may have
// been released since).
StreamSound* Stream() {
  return M().stream != nullptr && M().stream == vrgl_audio.streamer ? M().stream : nullptr;
}

bool StreamPlays() {
  return Stream() != nullptr && Stream()->IsPlaying() != 0;
}

void SetStreamVolume(int32_t attenuation) {
  if (Stream() != nullptr && Stream()->buffer != nullptr) Stream()->buffer->SetVolume(attenuation);
}

void SetStreamFrequency(int32_t rate) {
  if (Stream() != nullptr && Stream()->buffer != nullptr) {
    Stream()->buffer->SetFrequency(static_cast<DWORD>(rate));
  }
}

void StopStreamSound() {
  if (Stream() != nullptr) Stream()->Stop();
}

// Fade off; the attenuation stays where it is.
void ClearFade() {
  M().fadeActive = 0;
  M().fadeDirection = 0;
  M().fadeFrames = 0;
  M().fadeStep = 0;
  M().fadeCounter = 0;
}

void FreeReadBuffer() {
  delete[] M().readBuffer;
  M().readBuffer = nullptr;
  M().readSize = 0;
}

// Start sectors to bytes. Kept wide, so a start past 32 bits of bytes cannot wrap.
uint32_t StartOffsetOf(uint32_t startSectors) {
  return static_cast<uint32_t>(static_cast<uint64_t>(startSectors) * 176400u / 75u);
}

enum class Request { Track, Play, FadeIn };

int PlayRequest(Request kind, int id, int entry, uint32_t startSectors, int frames) {
  MusicStreamState& m = M();
  uint32_t offset = StartOffsetOf(startSectors);
  // Without audio no state is entered: the simulated clock just restarts at normal rate and speed
  // from the new offset.
  if (!WithAudio()) {
    m.startOffset = offset;
    m.simulatedPosition = 0;
    m.rate = 44100;
    m.speed = 4096;
    return 0;
  }
  // Asking again for what is already loading or playing changes nothing, not even the start
  // offset. Once the state is Idle the same id starts anew.
  if (id == m.currentId && m.state != MusicState::Idle) return 0;
  m.startOffset = offset;
  if (StreamPlays()) {
    if (kind != Request::FadeIn) CdAudioResetFade();
    Stream()->Stop();
    Stream()->Release();
    m.stream = nullptr;
    m.simulatedPosition = 0;
  }
  m.currentId = id;
  m.entry = entry;
  m.speed = 4096;
  m.state = kind == Request::Track ? MusicState::ReadDataBin : MusicState::ReadArchive;
  if (kind != Request::FadeIn) {
    m.attenuation = 0;
  } else if (frames >= 2) {
    m.attenuation = kSilentAttenuation;
    m.fadeActive = 1;
    m.fadeDirection = 1;
    // The fade-in lasts half the frames asked for: 60 frames give 30 steps of 100.
    m.fadeFrames = frames / 2;
    m.fadeStep = -kSilentAttenuation / m.fadeFrames;
    m.fadeCounter = 0;
  }
  // A fade-in of one frame (or fewer) sets up no fade, as 0 does: half of it would be no steps.
  return 0;
}

// The last step sets the end value outright, which absorbs what the integer division lost: 7 steps
// of 428 reach -432 after six, then 0. A finished fade-out goes to Stopping, so the stream itself
// is stopped by the next service call.
void FadeStep() {
  MusicStreamState& m = M();
  ++m.fadeCounter;
  if (m.fadeCounter >= m.fadeFrames) {
    bool out = m.fadeDirection == 2;
    m.attenuation = out ? kSilentAttenuation : 0;
    SetStreamVolume(m.attenuation);
    ClearFade();
    if (out) m.state = MusicState::Stopping;
    return;
  }
  m.attenuation += m.fadeDirection == 1 ? m.fadeStep : -m.fadeStep;
  SetStreamVolume(m.attenuation);
}

// speed keeps its old value during the ramp, only rate moves. The last step takes the exact
// targets and clears rampActive, after which CdAudioSetSpeed accepts a new ramp.
void SpeedStep() {
  MusicStreamState& m = M();
  ++m.rampCounter;
  if (m.rampCounter >= m.rampFrames) {
    m.speed = m.targetSpeed;
    m.rate = m.targetRate;
    SetStreamFrequency(m.rate);
    m.rampActive = 0;
    m.rampDirection = 0;
    m.rampFrames = 0;
    m.rampCounter = 0;
    m.rateStep = 0;
    m.targetSpeed = 0;
    m.targetRate = 0;
    return;
  }
  m.rate += m.rampDirection == 1 ? m.rateStep : -m.rateStep;
  SetStreamFrequency(m.rate);
}

// States 1 and 3: read the entry whole.
void StepRead(bool archive) {
  MusicStreamState& m = M();
  StopStreamSound();
  FreeReadBuffer();
  const ArchiveReader& reader = archive ? MusicArchiveReader : DataBinReader;
  uint32_t size = reader.entrySize(m.entry);
  // An entry without bytes and a failed allocation both end here as a null buffer, and the request
  // is dropped.
  m.readBuffer = size > 0 ? new (std::nothrow) uint8_t[size] : nullptr;
  if (m.readBuffer == nullptr) {
    m.state = MusicState::Idle;
    return;
  }
  m.readSize = size;
  if (archive) {
    if (reader.read(m.entry, m.readBuffer) == 0) {
      FreeReadBuffer();
      m.state = MusicState::Idle;
      return;
    }
    m.state = MusicState::CreateFromArchive;
  } else {
    // The result is not looked at here: a failed read shows in the reader's status, which
    // StepCreate checks first.
    reader.read(m.entry, m.readBuffer);
    m.state = MusicState::CreateFromDataBin;
  }
}

// States 2 and 4: make the stream from the image once the reader is idle.
void StepCreate(bool archive) {
  MusicStreamState& m = M();
  const ArchiveReader& reader = archive ? MusicArchiveReader : DataBinReader;
  if (reader.isFailed()) {
    FreeReadBuffer();
    m.state = MusicState::Idle;
    return;
  }
  // Not ready yet: the state stays, so the next service call asks again.
  if (!reader.isIdle()) return;
  m.stream = CreateStreamSound(m.readBuffer, m.readSize, kStreamSeconds, m.startOffset);
  if (m.stream == nullptr) {
    FreeReadBuffer();
    m.state = MusicState::Idle;
    return;
  }
  // Applies what PlayRequest left: the silent level if a fade-in was set up, so the stream does
  // not begin at full volume.
  SetStreamVolume(m.attenuation);
  // Stands as the rate if the stream has no buffer to ask.
  DWORD frequency = 44100;
  if (m.stream->buffer != nullptr) m.stream->buffer->GetFrequency(&frequency);
  m.rate = static_cast<int32_t>(frequency);
  m.simulatedPosition = 0;
  m.stream->Update(static_cast<DWORD>(-1));
  FreeReadBuffer();
  m.state = MusicState::Playing;
}

void StepPlaying() {
  MusicStreamState& m = M();
  // Covers a stream that ended, was stopped by CdAudioFadeOut, or went away with the audio object.
  // Idle lets the same id be requested again.
  if (!StreamPlays()) {
    m.simulatedPosition = 0;
    m.state = MusicState::Idle;
    return;
  }
  Stream()->Update(static_cast<DWORD>(-1));
  if (m.fadeActive) FadeStep();
  if (m.rampActive) SpeedStep();
}

void StepStopping() {
  StopStreamSound();
  ClearFade();
  M().simulatedPosition = 0;
  M().state = MusicState::Idle;
}

}  // namespace

void ResetMusicStreamState() {
  // Freed first, because the assignment below overwrites the only pointer to it. The stream is not
  // stopped or released here.
  delete[] musicStreamState.readBuffer;
  musicStreamState = MusicStreamState{};
}

int CdAudioPlayTrack(int track, uint32_t startSectors) {
  // Without audio the track number is not checked, since only the clock is started.
  if (!WithAudio()) return PlayRequest(Request::Track, track, 0, startSectors, 0);
  if (track < 0 || track >= kMusicTrackCount) {
    // No such track: the music stops (a stream left playing with no service would loop its
    // buffer for ever).
    MusicStreamState& m = M();
    m.state = MusicState::Idle;
    m.startOffset = 0;
    if (Stream() != nullptr) {
      Stream()->Stop();
      Stream()->Release();
    }
    m.stream = nullptr;
    return 0;
  }
  int entry = MusicTrackEntries[track];
  // An entry of -1 means the default music. The id stays the track number, so two tracks that
  // share the default still count as different requests.
  if (entry == -1) entry = kDefaultMusicTrackEntry;
  return PlayRequest(Request::Track, track, entry, startSectors, 0);
}

int CdAudioPlay(int entry, uint32_t startSectors) {
  return PlayRequest(Request::Play, entry, entry, startSectors, 0);
}

int CdAudioPlayFadeIn(int entry, uint32_t startSectors, int frames) {
  return PlayRequest(Request::FadeIn, entry, entry, startSectors, frames);
}

// With 0 frames, or when a fade-out is already running, the stream stops at once. During a fade-in
// the music goes straight to Stopping, with no fade down. Otherwise a playing stream starts to
// fade from its present attenuation: from 0 over 60 frames, 50 a step.
int CdAudioFadeOut(int frames) {
  MusicStreamState& m = M();
  if (frames == 0 || (m.fadeActive && m.fadeDirection == 2)) {
    ClearFade();
    StopStreamSound();
  } else if (m.fadeActive && m.fadeDirection == 1) {
    m.state = MusicState::Stopping;
    ClearFade();
  } else if (!m.fadeActive && StreamPlays()) {
    m.fadeFrames = frames;
    m.fadeActive = 1;
    m.fadeDirection = 2;
    m.fadeCounter = 0;
    m.fadeStep = (m.attenuation - kSilentAttenuation) / frames;
  }
  return 0;
}

// Speed 4096 is the normal 44100: a speed of 2048 gives 22050, and over 10 frames the rate falls
// by 2205 a step. A request during a running ramp is ignored, not queued.
int CdAudioSetSpeed(int frames, int speed) {
  MusicStreamState& m = M();
  if (speed == m.speed || m.rampActive) return 0;
  m.targetSpeed = speed;
  m.targetRate = static_cast<int32_t>(static_cast<uint32_t>(speed) * 44100u / 4096u);
  m.rampActive = 1;
  m.rampFrames = frames;
  m.rampCounter = 0;
  uint32_t rate = static_cast<uint32_t>(m.rate);
  uint32_t target = static_cast<uint32_t>(m.targetRate);
  // With 0 frames the divisor must not be 0; the first SpeedStep then jumps straight to the
  // target.
  uint32_t steps = frames != 0 ? static_cast<uint32_t>(frames) : 1u;
  if (m.speed < m.targetSpeed) {
    m.rampDirection = 1;
    m.rateStep = static_cast<int32_t>((target - rate) / steps);
  } else {
    m.rampDirection = 2;
    m.rateStep = static_cast<int32_t>((rate - target) / steps);
  }
  return 0;
}

int CdAudioGetPosition() {
  MusicStreamState& m = M();
  if (WithAudio()) {
    if (!StreamPlays()) return 0;
    // The stream counts from where it started, so the start offset is added to give a position
    // within the entry. The sum is 64 bits wide to keep it from wrapping.
    uint64_t bytes = static_cast<uint64_t>(Stream()->GetPlayedBytes()) + m.startOffset;
    return static_cast<int>(bytes / kCdSectorBytes);
  }
  // The simulated clock moves once per frame, by that frame's duration, however often it is
  // read in the frame.
  uint32_t frame = vrgl_app.frameCount.load();
  // simulatedStarted lets the first read advance the clock even if the frame number happens to
  // equal the stored one.
  if (!m.simulatedStarted || frame != m.simulatedFrame) {
    // simulatedPosition counts ten-thousandths of a sector. At rate 44100 and speed 4096, q is
    // 12537; a frameDelta of 16 then adds 12035, about 1.2 sectors.
    int64_t q = static_cast<int64_t>(m.rate) * m.speed / 44100 * 12537 / 4096;
    int64_t step = q * static_cast<int64_t>(vrgl_app.frameDelta.load()) * 60 / 1000;
    m.simulatedPosition += static_cast<uint32_t>(step);
    m.simulatedFrame = frame;
    m.simulatedStarted = 1;
  }
  return static_cast<int>(m.startOffset / kCdSectorBytes + m.simulatedPosition / 10000u);
}

int CdAudioReadPosition() {
  return CdAudioGetPosition();
}

int CdAudioIsPlaying() {
  return StreamPlays() ? 1 : 0;
}

// Unlike CdAudioIsPlaying, this answers 1 when there is no audio.
int CdAudioIsRunning() {
  if (!vrgl_audio.IsReady() || !vrgl_audio.IsStreamerReady()) return 1;
  return CdAudioIsPlaying();
}

// A request needs one call to read and at least one more to create the stream; fades and ramps
// first step in the call after that. The voice request is stepped before the music and stays
// pending until StepVoiceRequest reports it done.
void CdAudioService() {
  MusicStreamState& m = M();
  if (!vrgl_audio.IsReady()) m.state = MusicState::Idle;
  if (m.voiceRequest && StepVoiceRequest()) {
    m.voiceRequest = 0;
    m.voiceClip = 0;
  }
  switch (m.state) {
    case MusicState::Idle:
    case MusicState::Unused:
      break;
    case MusicState::ReadDataBin:
      StepRead(false);
      break;
    case MusicState::CreateFromDataBin:
      StepCreate(false);
      break;
    case MusicState::ReadArchive:
      StepRead(true);
      break;
    case MusicState::CreateFromArchive:
      StepCreate(true);
      break;
    case MusicState::Playing:
      StepPlaying();
      break;
    case MusicState::Stopping:
      StepStopping();
      break;
  }
}

// Changes the state only: a playing buffer keeps its volume until the next SetStreamVolume.
void CdAudioResetFade() {
  ClearFade();
  M().attenuation = 0;
}
