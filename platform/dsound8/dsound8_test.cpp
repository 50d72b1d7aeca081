/*
 * Tests the sound device and its buffers by comparing mixed samples and cursor positions with
 * computed values. The fixture installs a headless host with audio, then creates the device on it.
 * Tests fill buffers through Lock and Unlock and usually call Mix directly, so the result does not
 * depend on a clock. Make records its buffers for TearDown, which releases them before the device.
 */
#include "platform/dsound8/dsound8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/host/headless_host.h"

namespace {

WAVEFORMATEX Pcm(WORD channels, WORD bits, DWORD rate) {
  WAVEFORMATEX f = {};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.wBitsPerSample = bits;
  f.nSamplesPerSec = rate;
  // Derived so that the frame size agrees with the other fields, as ValidPcmFormat demands; 2
  // channels of 16 bits give 4 bytes.
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// Pan is left out, so a test that pans adds DSBCAPS_CTRLPAN itself.
constexpr DWORD kControls = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY | DSBCAPS_LOCDEFER;

class DirectSoundTest : public testing::Test {
 protected:
  void SetUp() override {
    auto h = std::make_unique<host::HeadlessHost>();
    headless = h.get();
    host::Install(std::move(h));
    ASSERT_EQ(DS_OK, DirectSoundCreate8(nullptr, &ds, nullptr));
    // The handle is checked for null and otherwise unused, so a made-up non-null value will do.
    ASSERT_EQ(DS_OK, ds->SetCooperativeLevel(reinterpret_cast<HWND>(1), DSSCL_PRIORITY));
  }
  void TearDown() override {
    // Buffers go first, while the device they detach from still exists. A test that releases the
    // device itself must set ds to null.
    for (LPDIRECTSOUNDBUFFER b : buffers) b->Release();
    if (ds != nullptr) ds->Release();
  }

  LPDIRECTSOUNDBUFFER Make(WAVEFORMATEX f, DWORD bytes, DWORD flags = kControls) {
    // Points at the by-value parameter f, which is enough because CreateSoundBuffer copies what it
    // needs before returning.
    DSBUFFERDESC d = {sizeof(d), flags, bytes, 0, &f};
    LPDIRECTSOUNDBUFFER b = nullptr;
    EXPECT_EQ(DS_OK, ds->CreateSoundBuffer(&d, &b, nullptr));
    if (b != nullptr) buffers.push_back(b);
    return b;
  }

  // A 16-bit buffer holding one value in every sample.
  LPDIRECTSOUNDBUFFER Constant(WORD channels, DWORD frames, int16_t value, DWORD rate = 44100) {
    LPDIRECTSOUNDBUFFER b = Make(Pcm(channels, 16, rate), frames * 2 * channels);
    Fill(b, [&](size_t) { return value; });
    return b;
  }

  // Writes 16-bit samples; sampleAt gets a sample index, so a stereo frame uses two. Locking the
  // whole buffer from offset 0 puts all of it in the first part, and the second is empty.
  template <typename F>
  void Fill(LPDIRECTSOUNDBUFFER b, F sampleAt) {
    LPVOID p1, p2;
    DWORD n1, n2;
    ASSERT_EQ(DS_OK, b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER));
    for (size_t i = 0; i < n1 / 2; ++i) {
      int16_t s = sampleAt(i);
      std::memcpy(static_cast<uint8_t*>(p1) + 2 * i, &s, 2);
    }
    ASSERT_EQ(DS_OK, b->Unlock(p1, n1, p2, n2));
  }

  // Runs the mixer without the host's clock. Frame i is at out[2 * i] on the left and out[2 * i +
  // 1] on the right.
  std::vector<int16_t> Mix(int frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    ds->Mix(out.data(), frames);
    return out;
  }

  DWORD PlayCursor(LPDIRECTSOUNDBUFFER b) {
    DWORD play = 0, write = 0;
    EXPECT_EQ(DS_OK, b->GetCurrentPosition(&play, &write));
    return play;
  }

  host::HeadlessHost* headless = nullptr;
  LPDIRECTSOUND8 ds = nullptr;
  std::vector<LPDIRECTSOUNDBUFFER> buffers;
};

TEST(DirectSound, NoAudioOutputMeansNoDriver) {
  host::HeadlessConfig cfg;
  cfg.audio = false;
  host::Install(std::make_unique<host::HeadlessHost>(cfg));
  LPDIRECTSOUND8 ds = reinterpret_cast<LPDIRECTSOUND8>(1);
  EXPECT_EQ(DSERR_NODRIVER, DirectSoundCreate8(nullptr, &ds, nullptr));
  EXPECT_EQ(nullptr, ds);
  // The failed attempt leaves nothing behind: the next host with audio gets a device.
  host::Install(std::make_unique<host::HeadlessHost>());
  ASSERT_EQ(DS_OK, DirectSoundCreate8(nullptr, &ds, nullptr));
  LPDIRECTSOUND8 second = nullptr;
  EXPECT_EQ(DSERR_ALLOCATED, DirectSoundCreate8(nullptr, &second, nullptr));
  ds->Release();
}

TEST_F(DirectSoundTest, BufferDescriptionsAreChecked) {
  // The 7-byte case passes because an 8-bit mono frame is one byte and 7 is above the 4-byte
  // minimum; 3 bytes falls below both the minimum and a 16-bit stereo frame.
  struct Case {
    const char* what;
    WAVEFORMATEX format;
    DWORD bytes, flags;
    HRESULT result;
  } cases[] = {
      {"16-bit stereo", Pcm(2, 16, 44100), 4096, kControls, DS_OK},
      {"8-bit mono at 11025 Hz", Pcm(1, 8, 11025), 7, kControls, DS_OK},
      {"24-bit", Pcm(2, 24, 44100), 4096, kControls, DSERR_BADFORMAT},
      {"three channels", Pcm(3, 16, 44100), 4096, kControls, DSERR_BADFORMAT},
      {"rate too low", Pcm(1, 16, 50), 4096, kControls, DSERR_BADFORMAT},
      {"size 0", Pcm(2, 16, 44100), 0, kControls, DSERR_INVALIDPARAM},
      {"size below one frame", Pcm(2, 16, 44100), 3, kControls, DSERR_INVALIDPARAM},
      {"primary", Pcm(2, 16, 44100), 4096, DSBCAPS_PRIMARYBUFFER, DSERR_INVALIDCALL},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    DSBUFFERDESC d = {sizeof(d), c.flags, c.bytes, 0, &c.format};
    LPDIRECTSOUNDBUFFER b = nullptr;
    EXPECT_EQ(c.result, ds->CreateSoundBuffer(&d, &b, nullptr));
    EXPECT_EQ(c.result == DS_OK, b != nullptr);
    if (b != nullptr) b->Release();
  }
  WAVEFORMATEX ima = Pcm(2, 16, 44100);
  // The other fields stay valid PCM, so the tag alone causes the refusal.
  ima.wFormatTag = WAVE_FORMAT_IMA_ADPCM;
  DSBUFFERDESC d = {sizeof(d), kControls, 4096, 0, &ima};
  LPDIRECTSOUNDBUFFER b = nullptr;
  EXPECT_EQ(DSERR_BADFORMAT, ds->CreateSoundBuffer(&d, &b, nullptr));
}

TEST_F(DirectSoundTest, LockGivesTheTwoPartsOfAWrap) {
  LPDIRECTSOUNDBUFFER b = Make(Pcm(2, 16, 44100), 1000);
  LPVOID p1, p2;
  DWORD n1, n2;
  ASSERT_EQ(DS_OK, b->Lock(800, 500, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(200u, n1);
  EXPECT_EQ(300u, n2);
  EXPECT_EQ(static_cast<uint8_t*>(p2) + 800, static_cast<uint8_t*>(p1));
  EXPECT_EQ(DS_OK, b->Unlock(p1, n1, p2, n2));
  ASSERT_EQ(DS_OK, b->Lock(0, 1000, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(1000u, n1);
  EXPECT_EQ(nullptr, p2);
  EXPECT_EQ(0u, n2);
  EXPECT_EQ(DSERR_INVALIDPARAM, b->Unlock(p1, 1001, nullptr, 0));
  // Refused in turn: an offset equal to the size, a length one byte over it, and a wrap with
  // nowhere to return the second part.
  EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(1000, 4, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(0, 1001, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(DSERR_INVALIDPARAM, b->Lock(900, 200, &p1, &n1, nullptr, nullptr, 0));
}

TEST_F(DirectSoundTest, MixesAtVolumeWithClipping) {
  LPDIRECTSOUNDBUFFER a = Constant(2, 4096, 10000);
  ASSERT_EQ(DS_OK, a->Play(0, 0, DSBPLAY_LOOPING));
  // Index 7 is the right sample of frame 3; at full volume the Q15 factor is 32768, so 10000 comes
  // out unchanged.
  EXPECT_EQ(10000, Mix(16)[7]);

  // Expected values are 10000 times 10^(volume / 2000): -600 gives 0.5012 and -2000 gives 0.1. The
  // bottom of the range is true silence.
  struct Case {
    LONG volume;
    int expected;
  } cases[] = {{0, 10000}, {-600, 5012}, {-2000, 1000}, {-10000, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(DS_OK, a->SetVolume(c.volume));
    EXPECT_NEAR(c.expected, Mix(4)[2], 2) << c.volume;
  }
  EXPECT_EQ(DSERR_INVALIDPARAM, a->SetVolume(1));
  LONG v = 0;
  EXPECT_EQ(DS_OK, a->GetVolume(&v));
  EXPECT_EQ(-10000, v);

  ASSERT_EQ(DS_OK, a->SetVolume(0));
  LPDIRECTSOUNDBUFFER b = Constant(1, 4096, 30000);
  ASSERT_EQ(DS_OK, b->Play(0, 0, DSBPLAY_LOOPING));
  std::vector<int16_t> out = Mix(8);
  // 10000 + 30000 is 40000, clipped to the 16-bit maximum.
  EXPECT_EQ(32767, out[0]);
  EXPECT_EQ(32767, out[1]);
  ASSERT_EQ(DS_OK, a->Stop());
  out = Mix(8);
  EXPECT_EQ(30000, out[0]);
  EXPECT_EQ(30000, out[1]);  // mono goes to both sides
}

TEST_F(DirectSoundTest, EightBitSamplesAreCentredOn128) {
  LPDIRECTSOUNDBUFFER b = Make(Pcm(1, 8, 44100), 64);
  LPVOID p1, p2;
  DWORD n1, n2;
  ASSERT_EQ(DS_OK, b->Lock(0, 64, &p1, &n1, &p2, &n2, 0));
  std::memset(p1, 0xC0, 32);
  std::memset(static_cast<uint8_t*>(p1) + 32, 0x00, 32);
  ASSERT_EQ(DS_OK, b->Unlock(p1, n1, p2, n2));
  ASSERT_EQ(DS_OK, b->Play(0, 0, 0));
  std::vector<int16_t> out = Mix(64);
  // 0xC0 is 192, and 192 - 128 = 64. Frame 40 lies in the second half, filled with 0, the lowest
  // value.
  EXPECT_EQ(64 * 256, out[0]);
  EXPECT_EQ(-128 * 256, out[2 * 40]);
}

TEST_F(DirectSoundTest, FrequencyResamples) {
  // A ramp at 22050 Hz played at its own rate moves half a frame per output frame.
  LPDIRECTSOUNDBUFFER b = Make(Pcm(1, 16, 22050), 2 * 1000);
  Fill(b, [](size_t i) { return static_cast<int16_t>(i * 10); });
  DWORD f = 0;
  ASSERT_EQ(DS_OK, b->GetFrequency(&f));
  EXPECT_EQ(22050u, f);
  ASSERT_EQ(DS_OK, b->Play(0, 0, DSBPLAY_LOOPING));
  std::vector<int16_t> out = Mix(100);
  EXPECT_EQ(0, out[0]);
  EXPECT_EQ(5, out[2]);  // halfway between frames 0 and 1
  EXPECT_EQ(10, out[4]);
  // 100 output frames at half a frame each move 50 source frames of 2 bytes.
  EXPECT_EQ(2u * 50, PlayCursor(b));

  ASSERT_EQ(DS_OK, b->SetFrequency(44100));
  Mix(100);
  // At 44100 Hz the step is a whole frame, so 100 more frames follow the first 50.
  EXPECT_EQ(2u * 150, PlayCursor(b));
  ASSERT_EQ(DS_OK, b->SetFrequency(DSBFREQUENCY_ORIGINAL));
  ASSERT_EQ(DS_OK, b->GetFrequency(&f));
  EXPECT_EQ(22050u, f);
  EXPECT_EQ(DSERR_INVALIDPARAM, b->SetFrequency(99));
  EXPECT_EQ(DSERR_INVALIDPARAM, b->SetFrequency(200001));
}

TEST_F(DirectSoundTest, OneShotStopsAtItsEndAndLoopsWrap) {
  LPDIRECTSOUNDBUFFER once = Constant(2, 100, 1000);
  LPDIRECTSOUNDBUFFER loop = Constant(2, 100, 2000);
  ASSERT_EQ(DS_OK, once->Play(0, 0, 0));
  ASSERT_EQ(DS_OK, loop->SetCurrentPosition(4 * 60));
  ASSERT_EQ(DS_OK, loop->Play(0, 0, DSBPLAY_LOOPING));
  std::vector<int16_t> out = Mix(150);
  // Frame 99 is the one-shot's last, so both sound; from frame 100 the loop is alone.
  EXPECT_EQ(3000, out[2 * 99]);
  EXPECT_EQ(2000, out[2 * 100]);
  DWORD status = 0;
  ASSERT_EQ(DS_OK, once->GetStatus(&status));
  // The mix ran past frame 100, so the mixer itself cleared the playing state and rewound the
  // position to 0.
  EXPECT_EQ(0u, status);
  EXPECT_EQ(0u, PlayCursor(once));
  ASSERT_EQ(DS_OK, loop->GetStatus(&status));
  EXPECT_EQ(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING, status);
  EXPECT_EQ(4u * 10, PlayCursor(loop));  // 60 + 150 frames in a 100-frame loop
  ASSERT_EQ(DS_OK, loop->Stop());
  EXPECT_EQ(4u * 10, PlayCursor(loop));
  EXPECT_EQ(DSERR_INVALIDPARAM, loop->SetCurrentPosition(400));
}

TEST_F(DirectSoundTest, ControlsNeedTheirCapabilities) {
  LPDIRECTSOUNDBUFFER b = Make(Pcm(2, 16, 44100), 400, 0);
  DWORD f;
  EXPECT_EQ(DSERR_CONTROLUNAVAIL, b->SetVolume(-100));
  EXPECT_EQ(DSERR_CONTROLUNAVAIL, b->SetFrequency(22050));
  EXPECT_EQ(DSERR_CONTROLUNAVAIL, b->GetFrequency(&f));
  // 0 is a valid pan, so the refusal comes from the missing capability, which is checked before
  // the value.
  EXPECT_EQ(DSERR_CONTROLUNAVAIL, b->SetPan(0));
  EXPECT_EQ(DSERR_INVALIDPARAM, b->Play(0, 5, 0));  // a priority needs deferred location
  EXPECT_EQ(DS_OK, b->Play(0, 0, 0));
}

TEST_F(DirectSoundTest, PanAttenuatesTheOtherSide) {
  LPDIRECTSOUNDBUFFER b = Make(Pcm(1, 16, 44100), 800, kControls | DSBCAPS_CTRLPAN);
  Fill(b, [](size_t) { return int16_t{8000}; });
  ASSERT_EQ(DS_OK, b->SetPan(2000));
  ASSERT_EQ(DS_OK, b->Play(0, 0, DSBPLAY_LOOPING));
  std::vector<int16_t> out = Mix(4);
  // Pan 2000 takes 20 dB off the left: 8000 * 0.1 = 800. The right keeps its full level.
  EXPECT_NEAR(800, out[0], 1);
  EXPECT_EQ(8000, out[1]);
}

TEST_F(DirectSoundTest, LostBufferRefusesUntilRestored) {
  LPDIRECTSOUNDBUFFER b = Constant(2, 100, 1234);
  ASSERT_EQ(DS_OK, b->Play(0, 0, DSBPLAY_LOOPING));
  b->Lose();
  EXPECT_EQ(0, Mix(4)[0]);
  LPVOID p1, p2;
  DWORD n1, n2;
  EXPECT_EQ(DSERR_BUFFERLOST, b->Lock(0, 4, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(DSERR_BUFFERLOST, b->Play(0, 0, 0));
  DWORD status = 0;
  ASSERT_EQ(DS_OK, b->GetStatus(&status));
  // Exactly this bit: Lose also stopped the buffer, so neither playing nor looping is reported.
  EXPECT_EQ(DSBSTATUS_BUFFERLOST, status);
  ASSERT_EQ(DS_OK, b->Restore());
  ASSERT_EQ(DS_OK, b->Lock(0, 4, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(0, static_cast<int16_t*>(p1)[0]);  // the samples did not survive
  ASSERT_EQ(DS_OK, b->Play(0, 0, 0));
}

TEST_F(DirectSoundTest, HeadlessHostPullsTheMixOnItsClock) {
  // One second long, so the 100 ms below never reach the loop point and the cursor equals the
  // bytes pulled.
  LPDIRECTSOUNDBUFFER b = Constant(2, 44100, 4321);
  ASSERT_EQ(DS_OK, b->Play(0, 0, DSBPLAY_LOOPING));
  size_t before = headless->Sound().size();
  headless->Advance(100000);  // 100 ms: 4410 frames, pulled in whole host blocks
  size_t got = (headless->Sound().size() - before) / 2;
  // Leaves room for a last block that has not come due.
  EXPECT_GE(got, 4410u - 512u);
  EXPECT_LE(got, 4410u);
  EXPECT_EQ(4321, headless->Sound().back());
  EXPECT_EQ(4 * got, PlayCursor(b));
}

TEST_F(DirectSoundTest, BuffersOutliveTheDevice) {
  LPDIRECTSOUNDBUFFER b = Constant(2, 100, 1);
  ds->Release();
  ds = nullptr;
  // The buffer has no owner now, so these calls change the voice without taking a lock.
  EXPECT_EQ(DS_OK, b->Play(0, 0, 0));
  EXPECT_EQ(DS_OK, b->SetVolume(-100));
  LPDIRECTSOUND8 again = nullptr;
  ASSERT_EQ(DS_OK, DirectSoundCreate8(nullptr, &again, nullptr));
  std::vector<int16_t> out(8);
  // The new device starts with an empty list; the old buffer does not join it.
  again->Mix(out.data(), 4);
  EXPECT_EQ(0, out[0]);
  again->Release();
}

}  // namespace
