#include "pc_psx/sound_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pc_psx/cd_audio.h"
#include "pc_psx/sound_tables.h"
#include "pc_psx/testdata/fake_archive.h"
#include "pc_psx/testdata/sound_fixture.h"
#include "platform/acm/ima_adpcm_encoder.h"
#include "vrgl/app.h"
#include "vrgl/audio.h"

namespace {

std::vector<uint8_t> Effect(int16_t value, size_t frames = 2000) {
  std::vector<int16_t> s(frames, value);
  return MakePcmWave(s.data(), s.size() * 2, 1, 22050, 16);
}

class SoundTest : public testsupport::SoundSystemTest {
 protected:
  void SetUp() override {
    SoundSystemTest::SetUp();
    ASSERT_TRUE(vrgl_audio.Init());
  }
  // Gives every effect of the bank an image and loads the bank; returns the calls it took.
  int LoadBank(int bank) {
    for (int i = 0; i < SoundBankTable[bank].count; ++i) {
      int id = SoundBankTable[bank].records[i].id;
      if (EffectEntry(id) >= 0) fakearchive::SetDataBin(EffectEntry(id), Effect(1000));
    }
    OpenSoundBank(bank);
    int calls = 0;
    while (calls < 1000) {
      ++calls;
      if (StepSoundBankLoad() == 0) break;
    }
    return calls;
  }
  static bool Playing(int id) {
    SingleSound* s = EffectSlot(id);
    DWORD status = 0;
    if (s != nullptr && s->buffer != nullptr) s->buffer->GetStatus(&status);
    return (status & DSBSTATUS_PLAYING) != 0;
  }
};

TEST(SoundTables, BanksAndEntries) {
  EXPECT_EQ(1, SoundBankTable[0].count);
  EXPECT_EQ(768, SoundBankTable[0].records[0].id);
  EXPECT_EQ(43, SoundBankTable[1].count);
  EXPECT_EQ(24, SoundBankTable[2].count);
  EXPECT_EQ(814, SoundBankTable[2].records[23].id);
  EXPECT_EQ(0, SoundBankTable[3].records[0].id);
  EXPECT_EQ(-1, EffectEntry(802));
  EXPECT_EQ(-1, EffectEntry(768));
  EXPECT_EQ(-1, EffectEntry(1050));
  // Every entry is used once, and none is a music or voice entry.
  std::vector<int> seen;
  for (int id = 0; id < 1100; ++id) {
    int e = EffectEntry(id);
    if (e < 0) continue;
    EXPECT_EQ(seen.end(), std::find(seen.begin(), seen.end(), e)) << id;
    EXPECT_TRUE(e < 1073 || e > 1143) << id;
    EXPECT_TRUE(e > 1015) << id;
    seen.push_back(e);
  }
  EXPECT_EQ(71u, seen.size());
}

TEST_F(SoundTest, BankLoadTakesOneCallPerRecord) {
  EXPECT_EQ(-1, CheckSoundBankLoaded());  // nothing opened yet: step 0
  int calls = LoadBank(1);
  // 43 records (802 skipped without a read), one call ending the load, one reporting it.
  EXPECT_EQ(43 + 2, calls);
  EXPECT_EQ(0, CheckSoundBankLoaded());
  EXPECT_EQ(0, CheckSoundBankCurrent(1));
  EXPECT_EQ(-1, CheckSoundBankCurrent(2));
  EXPECT_EQ(42, fakearchive::DataBinReads());
  EXPECT_EQ(nullptr, EffectSlot(802));
  for (int id : {769, 807, 813, 1033, 1039, 1040}) {
    SingleSound* s = EffectSlot(id);
    ASSERT_NE(nullptr, s) << id;
    LONG v = 0;
    s->buffer->GetVolume(&v);
    EXPECT_EQ(kSoundVolume, v);
    EXPECT_EQ(EffectEntry(id), s->id);
  }
  EXPECT_EQ(nullptr, soundLoader.readBuffer);
  // Loading again hands back the same sounds.
  SingleSound* before = EffectSlot(780);
  LoadBank(1);
  EXPECT_EQ(before, EffectSlot(780));
}

TEST_F(SoundTest, BankZeroAndFailuresEndTheLoad) {
  OpenSoundBank(0);
  EXPECT_EQ(0, CheckSoundBankLoaded());
  EXPECT_EQ(0, StepSoundBankLoad());
  OpenSoundBank(7);  // not a bank
  EXPECT_EQ(0, CheckSoundBankLoaded());
  // An empty entry ends the load.
  OpenSoundBank(2);
  EXPECT_EQ(-1, StepSoundBankLoad());
  EXPECT_EQ(0, CheckSoundBankLoaded());
  EXPECT_EQ(0, StepSoundBankLoad());
  // A failed read skips the id.
  fakearchive::SetDataBin(EffectEntry(1024), Effect(5));
  fakearchive::FailDataBin(true);
  OpenSoundBank(2);
  EXPECT_EQ(-1, StepSoundBankLoad());
  EXPECT_EQ(1, soundLoader.recordIndex);
  EXPECT_EQ(nullptr, EffectSlot(1024));
}

TEST_F(SoundTest, MuteFiltersSilenceTheirLists) {
  LoadBank(1);
  PlaySound(773);
  EXPECT_TRUE(Playing(773));
  EffectSlot(773)->Stop();
  PlaySound(274);
  EXPECT_EQ(274, musicStreamState.effectFilter);
  PlaySound(773);
  EXPECT_FALSE(Playing(773));
  PlaySound(775);
  EXPECT_TRUE(Playing(775));
  PlaySound(273);
  EXPECT_EQ(273, musicStreamState.effectFilter);
  PlaySound(774);
  EXPECT_FALSE(Playing(774));
  PlaySound(1280);  // listed: no request
  EXPECT_EQ(0, musicStreamState.voiceRequest);
  PlaySound(1281);  // not listed: clip 25
  EXPECT_EQ(1, musicStreamState.voiceRequest);
  EXPECT_EQ(25, musicStreamState.voiceClip);
  PlaySoundEffect(272);
  PlaySound(774);
  EXPECT_TRUE(Playing(774));
  // Filter B lets voice 1283 through, A does not.
  musicStreamState.voiceRequest = 0;
  PlaySound(274);
  PlaySound(1283);
  EXPECT_EQ(1, musicStreamState.voiceRequest);
  EXPECT_EQ(27, musicStreamState.voiceClip);
}

TEST_F(SoundTest, EffectsWithoutASoundPlayNothing) {
  LoadBank(1);
  int counter = voiceState.priorityCounter;
  PlaySoundEffect(802);
  PlaySoundEffect(768);
  PlaySoundEffect(0);
  PlaySoundEffect(1030);  // bank 2 not loaded: empty slot
  EXPECT_EQ(counter, voiceState.priorityCounter);
  PlaySoundEffect(780 + 65536);  // taken as 16 bits
  EXPECT_TRUE(Playing(780));
}

TEST_F(SoundTest, RepeatedEffectRestarts) {
  LoadBank(1);
  PlaySoundEffect(790);
  headless->Advance(30000);
  DWORD play = 0, write = 0;
  EffectSlot(790)->buffer->GetCurrentPosition(&play, &write);
  EXPECT_GT(play, 0u);
  PlaySoundEffect(790);
  EffectSlot(790)->buffer->GetCurrentPosition(&play, &write);
  EXPECT_EQ(0u, play);
  EXPECT_TRUE(Playing(790));
  EXPECT_EQ(2, voiceState.priorityCounter);
}

TEST_F(SoundTest, VoiceRequestLoadsThenPlaysTheClip) {
  fakearchive::SetDataBin(VoiceClipEntries[5], Effect(3000));
  fakearchive::SetDataBin(VoiceClipEntries[6], Effect(3000));
  EXPECT_EQ(5, RequestVoice(5));
  int services = 0;
  while (musicStreamState.voiceRequest && services < 20) {
    CdAudioService();
    ++services;
  }
  // Request step 0, the job's select and read, its create, its done, then the play.
  EXPECT_EQ(5, services);
  ASSERT_NE(nullptr, voiceState.voiceSound);
  EXPECT_EQ(VoiceClipEntries[5], voiceState.voiceSound->id);
  DWORD status = 0;
  voiceState.voiceSound->buffer->GetStatus(&status);
  EXPECT_TRUE(status & DSBSTATUS_PLAYING);
  LONG v = 0;
  voiceState.voiceSound->buffer->GetVolume(&v);
  EXPECT_EQ(kSoundVolume, v);
  // The next clip releases this one when it starts loading.
  SingleSound* first = voiceState.voiceSound;
  RequestVoice(6);
  CdAudioService();
  CdAudioService();
  EXPECT_EQ(nullptr, first->buffer);
  EXPECT_EQ(0, RequestVoice(71));  // no such clip: nothing queued
}

TEST_F(SoundTest, VoiceJobBodyRunsToDone) {
  fakearchive::SetDataBin(VoiceClipEntries[0], Effect(1));
  int32_t step = 0;
  int calls = 0;
  while (RunVoiceClipLoad(step, 0) == 0 && calls < 10) ++calls;
  EXPECT_EQ(2, calls);
  ASSERT_NE(nullptr, voiceState.voiceSound);
  PlayVoiceClip();
  // A missing clip entry ends the load without a sound.
  step = 0;
  calls = 0;
  while (RunVoiceClipLoad(step, 3) == 0 && calls < 10) ++calls;
  EXPECT_EQ(nullptr, voiceState.voiceSound);
  EXPECT_EQ(nullptr, soundLoader.readBuffer);
}

TEST_F(SoundTest, AudioReleasedUnderTheSlots) {
  LoadBank(1);
  fakearchive::SetDataBin(VoiceClipEntries[1], Effect(1));
  int32_t step = 0;
  while (RunVoiceClipLoad(step, 1) == 0) {
  }
  vrgl_audio.Release();
  ASSERT_TRUE(vrgl_audio.Init());
  // The old sounds went with the old sound list; a slot never reaches into freed memory.
  SingleSound* old = EffectSlot(780);
  EXPECT_TRUE(old == nullptr || old->buffer == nullptr);
  PlaySoundEffect(780);
  PlayVoiceClip();
  step = 0;
  while (RunVoiceClipLoad(step, 1) == 0) {
  }
  EXPECT_NE(nullptr, voiceState.voiceSound);
}

using SoundWithoutAudio = testsupport::HeadlessTest;

TEST_F(SoundWithoutAudio, EverythingIsDoneAndSilent) {
  host::HeadlessConfig cfg;
  cfg.audio = false;
  UseHost(cfg);
  ResetSoundEffects();
  ResetMusicStreamState();
  vrgl_app.window = reinterpret_cast<HWND>(0x1000);
  EXPECT_FALSE(vrgl_audio.Init());
  OpenSoundBank(1);
  EXPECT_EQ(0, StepSoundBankLoad());
  EXPECT_EQ(0, CheckSoundBankLoaded());
  EXPECT_EQ(1, VoiceService());
  int32_t step = 0;
  EXPECT_EQ(1, RunVoiceClipLoad(step, 2));
  EXPECT_EQ(0, RequestVoice(4));
  EXPECT_EQ(0, musicStreamState.voiceRequest);
  PlaySoundEffect(273);
  EXPECT_EQ(272, musicStreamState.effectFilter);  // the filter too needs the device
  PlaySound(780);
  vrgl_app.Reset();
}

}  // namespace
