/*
 * Checks the effect filter choice and the overlay bank loader against the sound system fixture.
 * The loader tests count calls with StepsToDone, because the number of calls tells which path
 * through the states was taken. The last test plays generated music to hold the loader in its
 * first state, then fades it out and lets the load finish.
 */
#include "runtime/screens/menu_sounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc_psx/testdata/sound_fixture.h"
#include "platform/acm/ima_adpcm_encoder.h"

namespace {

// A few seconds of stereo music as the music tracks are stored.
std::vector<uint8_t> MakeMusicImage() {
  const size_t frames = 44100 * 3;
  std::vector<int16_t> pcm(frames * 2);
  // The remainder keeps samples within -10000 to 9999, which fits 16 bits: index 0 gives -10000,
  // index 1 gives -2081.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
  return MakeImaAdpcmWave(pcm.data(), frames, 2, 44100);
}

class MenuSoundsTest : public testsupport::SoundSystemTest {
 protected:
  void SetUp() override {
    SoundSystemTest::SetUp();
    ResetOverlayBankLoad();
    ASSERT_TRUE(vrgl_audio.Init());
  }
  // Steps of the bank load until it reports done (at most `limit`).
  int StepsToDone(int limit = 100) {
    for (int n = 1; n <= limit; ++n) {
      // The call that returns 1 is counted too, so an immediate finish gives 1; -1 means the limit
      // ran out.
      if (StepOverlayBankLoad() == 1) return n;
    }
    return -1;
  }
};

TEST_F(MenuSoundsTest, EffectSetsSelectTheMuteFilter) {
  struct Case {
    int set;
    int filter;
  };
  const Case cases[] = {{0, kEffectFilterA},
                        {1, kEffectFilterB},
                        {2, kEffectFilterNone},
                        {3, kEffectFilterA},
                        {-1, kEffectFilterA}};
  for (const Case& c : cases) {
    // Cleared for each case so that the filter set by the previous one cannot satisfy the check.
    musicStreamState.effectFilter = 0;
    SelectSoundEffectSet(c.set);
    EXPECT_EQ(musicStreamState.effectFilter, c.filter) << c.set;
  }
}

TEST_F(MenuSoundsTest, BankKindsWithoutABankFinishAtOnceAndTheCurrentBankIsKept) {
  for (int kind : {0, 1, 2, 5, -3}) {
    StartOverlayBankLoad(kind, nullptr);
    EXPECT_EQ(OverlayBankName(kind), nullptr);
    EXPECT_EQ(StepsToDone(), 1) << kind;
  }
  EXPECT_STREQ(OverlayBankName(3), "../data/v9csmode.vab");
  EXPECT_STREQ(OverlayBankName(4), "../data/v9challe.vab");
  StartOverlayBankLoad(3, nullptr);
  const int loading = StepsToDone();
  // A full load passes through seven state changes and a final call, eight at least, so more than
  // 4 rules out the three-call shortcut.
  EXPECT_GT(loading, 4);
  EXPECT_EQ(CheckSoundBankCurrent(3), 0);
  // The bank is current now: the next load skips opening it.
  StartOverlayBankLoad(3, nullptr);
  EXPECT_EQ(StepsToDone(), 3);
  StartOverlayBankLoad(4, nullptr);
  // Kind 4 is not the current bank, so it takes the full path again with the same number of calls
  // as kind 3.
  EXPECT_EQ(StepsToDone(), loading);
}

TEST_F(MenuSoundsTest, TheLoadWaitsWhileTheMusicPlays) {
  fakearchive::SetDataBin(1009, MakeMusicImage());
  CdAudioPlayTrack(1, 0);
  for (int i = 0; i < 5 && CdAudioIsPlaying() == 0; ++i) CdAudioService();
  ASSERT_EQ(IsBgmPlaying(), 1);
  StartOverlayBankLoad(3, nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(StepOverlayBankLoad(), 0);
  EXPECT_EQ(overlayBankLoad.state, 0);
  StopSoundsAndPlay264();
  // The fade needs the service calls to progress; the bound of 30 rounds makes a stuck fade fail
  // the check below instead of hanging.
  for (int i = 0; i < 30 && IsBgmPlaying() == 1; ++i) {
    headless->Advance(33333);
    CdAudioService();
  }
  EXPECT_EQ(IsBgmPlaying(), 0);
  EXPECT_GT(StepsToDone(), 4);
}

}  // namespace
