/*
 * Runs the CD music service frame by frame on a headless host and checks its state, volume, rate
 * and position. Songs are generated WAVE images put in the in-memory archive. A request only sets
 * the state; the next service pass reads the image, the one after it creates the stream, and later
 * passes carry out fades and speed ramps. Tests therefore make two passes before they look at the
 * stream. Host time and the frame timer have to move together, because the host mixes by the first
 * and the simulated clock steps by the second.
 */
#include "pc_psx/cd_audio.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc_psx/sound_effects.h"
#include "pc_psx/testdata/fake_archive.h"
#include "pc_psx/testdata/sound_fixture.h"
#include "platform/acm/ima_adpcm_encoder.h"
#include "vrgl/app.h"
#include "vrgl/audio.h"

namespace {

// At 30 frames per second, one frame is 2.5 sectors of music.
constexpr uint64_t kFrameMicros = 33333;

// Builds a stereo song of the given length as an ADPCM WAVE image. The samples run from -10000 to
// 9999, so they fit 16 bits. The vector holds two samples per frame: 1.5 seconds gives 66150
// frames and 132300 samples.
std::vector<uint8_t> Song(double seconds) {
  size_t frames = static_cast<size_t>(seconds * 44100);
  std::vector<int16_t> pcm(frames * 2);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
  return MakeImaAdpcmWave(pcm.data(), frames, 2, 44100);
}

// Starting the audio is left to each test, so that one of them can first swap in a host without a
// device.
class MusicTest : public testsupport::SoundSystemTest {
 protected:
  void StartAudio() { ASSERT_TRUE(vrgl_audio.Init()); }

  // One frame of the program: time moves on, the frame timer ticks, the service runs.
  void Frame() {
    // Host time moves before the service runs, so the stream has been mixed further by the time it
    // is polled. Polls with no mixing between them make the stream count as stalled.
    headless->Advance(kFrameMicros);
    vrgl_app.frameCount = vrgl_app.frameCount.load() + 1;
    vrgl_app.frameDelta = 33;
    CdAudioService();
  }
  // Needs an existing stream, so call it only between creation and release. The initial 1 lies
  // above the attenuation range -3000..0, so a failed read cannot pass for an expected volume.
  LONG Volume() {
    LONG v = 1;
    musicStreamState.stream->buffer->GetVolume(&v);
    return v;
  }
  DWORD Frequency() {
    DWORD f = 0;
    musicStreamState.stream->buffer->GetFrequency(&f);
    return f;
  }
  // Starts song entry 41 and runs the service until it plays.
  void PlaySong(uint32_t startSectors = 0, double seconds = 8) {
    fakearchive::SetEdition(41, Song(seconds));
    CdAudioPlay(41, startSectors);
    // The request has read nothing yet. The first pass below fills the read buffer and the second
    // hands it to a new stream.
    ASSERT_EQ(MusicState::ReadArchive, musicStreamState.state);
    CdAudioService();
    ASSERT_EQ(MusicState::CreateFromArchive, musicStreamState.state);
    CdAudioService();
    ASSERT_EQ(MusicState::Playing, musicStreamState.state);
    ASSERT_EQ(1, CdAudioIsPlaying());
  }
};

TEST_F(MusicTest, TrackRequestForTheCurrentTrackIsIgnored) {
  StartAudio();
  fakearchive::SetDataBin(1012, Song(3));
  CdAudioPlayTrack(3, 0);
  EXPECT_EQ(MusicState::ReadDataBin, musicStreamState.state);
  EXPECT_EQ(3, musicStreamState.currentId);
  EXPECT_EQ(1012, musicStreamState.entry);
  CdAudioPlayTrack(3, 0);  // while loading
  EXPECT_EQ(MusicState::ReadDataBin, musicStreamState.state);
  Frame();
  Frame();
  ASSERT_EQ(MusicState::Playing, musicStreamState.state);
  EXPECT_EQ(nullptr, musicStreamState.readBuffer);
  // Ten frames move the position to about sector 25, so a restart from 0 would show as a smaller
  // position below.
  for (int i = 0; i < 10; ++i) Frame();
  int before = CdAudioGetPosition();
  CdAudioPlayTrack(3, 0);  // while playing
  EXPECT_EQ(MusicState::Playing, musicStreamState.state);
  EXPECT_GE(CdAudioGetPosition(), before);
  // A single read proves that neither repeated request loaded the track again.
  EXPECT_EQ(1, fakearchive::DataBinReads());
}

TEST_F(MusicTest, TrackTableAndTracksBeyondIt) {
  StartAudio();
  fakearchive::SetDataBin(1009, Song(3));
  CdAudioPlayTrack(0, 0);  // -1 in the table stands for 1009
  EXPECT_EQ(1009, musicStreamState.entry);
  Frame();
  Frame();
  ASSERT_EQ(1, CdAudioIsPlaying());
  // A track past the table stops the music rather than leaving a stream nobody refills.
  CdAudioPlayTrack(9, 20);
  EXPECT_EQ(MusicState::Idle, musicStreamState.state);
  // The refused request asked for sector 20, which would be 47040 bytes; the offset stays 0.
  EXPECT_EQ(0u, musicStreamState.startOffset);
  EXPECT_EQ(0, CdAudioIsPlaying());
  CdAudioPlayTrack(-1, 0);
  EXPECT_EQ(MusicState::Idle, musicStreamState.state);
}

TEST_F(MusicTest, PositionCountsFromTheStartSector) {
  StartAudio();
  PlaySong(75);
  // 75 sectors x 2352 bytes = 176400 bytes, one second of music.
  EXPECT_EQ(176400u, musicStreamState.startOffset);
  // No host time has passed since the stream was created, so the position is exactly the start
  // sector.
  EXPECT_EQ(75, CdAudioGetPosition());
  for (int i = 0; i < 30; ++i) Frame();
  // 30 frames of 33.3 ms: 75 sectors played, give or take one mixing block of the host.
  int p = CdAudioGetPosition();
  EXPECT_GE(p, 75 + 74);
  EXPECT_LE(p, 75 + 76);
  EXPECT_EQ(p, CdAudioReadPosition());  // reading again in the frame does not move it
}

TEST_F(MusicTest, FadeOutTakesItsFramesThenStops) {
  StartAudio();
  PlaySong();
  // The full range of 3000 over 60 frames is 50 per frame, so 59 frames reach -2950 and the 60th
  // reaches -3000.
  CdAudioFadeOut(60);
  EXPECT_EQ(50, musicStreamState.fadeStep);
  for (int i = 0; i < 59; ++i) Frame();
  EXPECT_EQ(-2950, musicStreamState.attenuation);
  EXPECT_EQ(-2950, Volume());
  Frame();
  EXPECT_EQ(-3000, musicStreamState.attenuation);
  EXPECT_EQ(-3000, Volume());
  // The last step only marks the music as stopping; the following service pass brings it to Idle.
  EXPECT_EQ(MusicState::Stopping, musicStreamState.state);
  EXPECT_EQ(0, musicStreamState.fadeActive);
  Frame();
  EXPECT_EQ(MusicState::Idle, musicStreamState.state);
  EXPECT_EQ(0, CdAudioIsPlaying());
  EXPECT_EQ(0, CdAudioGetPosition());
}

TEST_F(MusicTest, FadeOutOfZeroOrDuringAFadeOutStopsAtOnce) {
  StartAudio();
  PlaySong();
  CdAudioFadeOut(0);
  // The music is silent before any service pass has run, while the state reaches Idle only with
  // the next one.
  EXPECT_EQ(0, CdAudioIsPlaying());
  Frame();
  EXPECT_EQ(MusicState::Idle, musicStreamState.state);

  PlaySong();
  CdAudioFadeOut(30);
  Frame();
  EXPECT_EQ(1, CdAudioIsPlaying());
  // The first fade still has 29 of its frames to go; the second request cuts it short.
  CdAudioFadeOut(30);
  EXPECT_EQ(0, CdAudioIsPlaying());
  EXPECT_EQ(0, musicStreamState.fadeActive);
}

TEST_F(MusicTest, FadeInRisesOverHalfItsFrames) {
  StartAudio();
  fakearchive::SetEdition(42, Song(8));
  // Half of 300 is 150 frames, and 3000 / 150 = 20 per frame.
  CdAudioPlayFadeIn(42, 0, 300);
  EXPECT_EQ(-3000, musicStreamState.attenuation);
  EXPECT_EQ(150, musicStreamState.fadeFrames);
  EXPECT_EQ(20, musicStreamState.fadeStep);
  CdAudioService();
  CdAudioService();
  ASSERT_EQ(MusicState::Playing, musicStreamState.state);
  // The two loading passes take no fade step. After 149 frames the volume is -3000 + 149 x 20 =
  // -20.
  EXPECT_EQ(-3000, Volume());
  for (int i = 0; i < 149; ++i) Frame();
  EXPECT_EQ(-20, Volume());
  Frame();
  EXPECT_EQ(0, Volume());
  EXPECT_EQ(0, musicStreamState.fadeActive);
  // A fade-out during a fade-in stops the music at the next step.
  CdAudioPlayFadeIn(43, 0, 300);
  // The song may be stored after the request, since the archive is read only in the service pass.
  fakearchive::SetEdition(43, Song(4));
  Frame();
  Frame();
  ASSERT_EQ(MusicState::Playing, musicStreamState.state);
  CdAudioFadeOut(60);
  EXPECT_EQ(MusicState::Stopping, musicStreamState.state);
  Frame();
  EXPECT_EQ(0, CdAudioIsPlaying());
  // One frame is no fade at all.
  CdAudioPlayFadeIn(44, 0, 1);
  EXPECT_EQ(0, musicStreamState.fadeActive);
}

TEST_F(MusicTest, SpeedRampStepsToItsRate) {
  StartAudio();
  PlaySong();
  EXPECT_EQ(44100, musicStreamState.rate);
  // 44100 x 3072 / 4096 = 33075 Hz. The difference of 11025 over 120 frames is 91.875, cut to 91.
  CdAudioSetSpeed(120, 3072);
  EXPECT_EQ(33075, musicStreamState.targetRate);
  EXPECT_EQ(91, musicStreamState.rateStep);
  CdAudioSetSpeed(60, 2048);  // ignored during the ramp
  EXPECT_EQ(3072, musicStreamState.targetSpeed);
  for (int i = 0; i < 119; ++i) Frame();
  EXPECT_EQ(44100u - 119u * 91u, Frequency());
  // The speed keeps its old value until the ramp ends.
  EXPECT_EQ(4096, musicStreamState.speed);
  Frame();
  // 120 steps of 91 would stop at 33180, so the last frame has to set the target rate itself.
  EXPECT_EQ(33075u, Frequency());
  EXPECT_EQ(3072, musicStreamState.speed);
  EXPECT_EQ(0, musicStreamState.rampActive);
  CdAudioSetSpeed(0, 4096);  // frames 0: the whole step at once
  EXPECT_EQ(11025, musicStreamState.rateStep);
  Frame();
  EXPECT_EQ(44100u, Frequency());
  CdAudioSetSpeed(10, 4096);  // the current speed: ignored
  EXPECT_EQ(0, musicStreamState.rampActive);
}

TEST_F(MusicTest, WithoutAudioTheClockIsSimulatedOncePerFrame) {
  host::HeadlessConfig cfg;
  cfg.audio = false;
  UseHost(cfg);
  EXPECT_FALSE(vrgl_audio.Init());
  CdAudioPlay(41, 0);
  // Without a device nothing is loaded and the state stays Idle, yet the music counts as running
  // so that play has a clock.
  EXPECT_EQ(MusicState::Idle, musicStreamState.state);
  EXPECT_EQ(1, CdAudioIsRunning());
  EXPECT_EQ(0, CdAudioIsPlaying());
  int p = 0;
  for (int i = 0; i < 30; ++i) {
    Frame();
    p = CdAudioGetPosition();
    // A second read in the same frame must not move the clock on.
    EXPECT_EQ(p, CdAudioReadPosition());
  }
  // Each frame adds 2.4823 sectors; 30 of them make 74.469, read back as 74.
  EXPECT_EQ(30u * 24823u, musicStreamState.simulatedPosition);
  EXPECT_EQ(74, p);
  CdAudioPlay(41, 750);
  EXPECT_EQ(750, CdAudioGetPosition());  // this frame's step was taken before the request
  Frame();
  EXPECT_EQ(752, CdAudioGetPosition());
}

TEST_F(MusicTest, StreamEndingByItselfReturnsToIdle) {
  StartAudio();
  PlaySong(0, 1.5);
  int frames = 0;
  // The limit of 200 frames keeps the test from hanging if the stream does not end; 1.5 seconds
  // should take 45.
  while (musicStreamState.state == MusicState::Playing && frames < 200) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(MusicState::Idle, musicStreamState.state);
  EXPECT_NEAR(45, frames, 3);
  EXPECT_EQ(0, CdAudioGetPosition());
  EXPECT_EQ(0, CdAudioIsRunning());
}

TEST_F(MusicTest, AudioReleasedUnderThePlayingStream) {
  StartAudio();
  PlaySong();
  vrgl_audio.Release();
  // The state is still Playing, but without the device the stream no longer counts as playing,
  // only as running.
  EXPECT_EQ(0, CdAudioIsPlaying());
  EXPECT_EQ(1, CdAudioIsRunning());
  CdAudioFadeOut(0);
  CdAudioService();
  EXPECT_EQ(MusicState::Idle, musicStreamState.state);
}

TEST_F(MusicTest, FailedLoadsGoBackToIdle) {
  StartAudio();
  CdAudioPlay(50, 0);  // an empty entry
  // The fake archive reports size 0 for an entry it lacks, so the first pass already gives up.
  CdAudioService();
  EXPECT_EQ(MusicState::Idle, musicStreamState.state);
  fakearchive::SetEdition(51, Song(1));
  // The entry keeps its size while its read fails, so this covers a failure after the size is
  // known; the read buffer must not be left behind.
  fakearchive::FailEdition(true);
  CdAudioPlay(51, 0);
  CdAudioService();
  EXPECT_EQ(MusicState::Idle, musicStreamState.state);
  EXPECT_EQ(nullptr, musicStreamState.readBuffer);
  fakearchive::FailEdition(false);
  fakearchive::SetDataBin(1011, std::vector<uint8_t>(100, 7));  // not a WAVE image
  CdAudioPlayTrack(4, 0);
  CdAudioService();
  // The read succeeds and only creating the stream fails, hence the second pass.
  CdAudioService();
  EXPECT_EQ(MusicState::Idle, musicStreamState.state);
  EXPECT_EQ(nullptr, musicStreamState.readBuffer);
}

TEST_F(MusicTest, StalledStreamHandsTheClockToTheSimulation) {
  StartAudio();
  PlaySong(150);
  EXPECT_EQ(1, CdAudioIsRunning());
  // Polls without the host mixing: the stream is taken as stalled.
  for (int i = 0; i < 10; ++i) CdAudioService();
  EXPECT_FALSE(vrgl_audio.IsStreamerReady());
  EXPECT_EQ(1, CdAudioIsRunning());
  // A new frame number lets the simulated clock take one step of 2.4823 sectors on from sector
  // 150.
  vrgl_app.frameCount = 100;
  vrgl_app.frameDelta = 33;
  EXPECT_EQ(150 + 2, CdAudioGetPosition());
}

}  // namespace
