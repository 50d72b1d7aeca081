// A music or sound-effect test on a fresh headless host: the archives served by the in-memory
// fake, the music stream and effect records cleared, a window handle for the audio device, and
// everything released and restored afterwards.
#pragma once

#include "pc_psx/cd_audio.h"
#include "pc_psx/sound_effects.h"
#include "pc_psx/testdata/fake_archive.h"
#include "platform/win_types.h"
#include "tests/support/headless_fixture.h"
#include "vrgl/app.h"
#include "vrgl/audio.h"

namespace testsupport {

class SoundSystemTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    fakearchive::Reset();
    ResetMusicStreamState();
    ResetSoundEffects();
    vrgl_app.Reset();
    vrgl_app.window = reinterpret_cast<HWND>(0x1000);
  }
  void TearDown() override {
    vrgl_audio.Release();
    ResetMusicStreamState();
    ResetSoundEffects();
    vrgl_app.Reset();
    fakearchive::Restore();
    HeadlessTest::TearDown();
  }
};

}  // namespace testsupport
