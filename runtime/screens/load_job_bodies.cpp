#include "runtime/screens/load_job_bodies.h"

#include "gameplay/play/player_records.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/sound_effects.h"
#include "pc_psx/texture_pages.h"
#include "runtime/draw/c_init.h"
#include "runtime/draw/proportional_fonts.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/draw/texture_sets.h"
#include "runtime/entry/boot_images.h"
#include "runtime/game_ids.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/songs/data_archive.h"
#include "vrgl/audio.h"

namespace {

constexpr int kMusicFadeFrames = 6;
constexpr uint8_t kStageMarker = 16;

// Where each screen's fonts go: the course select and stage song grid,
constexpr FontPlacement kCourseFonts[] = {
    {kFontSC1216, 1016, 256, 1008, 464},
    {kFontACXX16, 832, 256, 832, 384},
    {kFontREXX16, 896, 256, 896, 384},
    {kFontNMXX32, 992, 256, 1008, 480},
};

// the music select, beside its pictures,
constexpr FontPlacement kMusicSelectFonts[] = {
    {kFontAC1112, 960, 0, 1008, 0},    {kFontNMXX32, 992, 0, 1008, 16},
    {kFontREXX16, 960, 256, 1008, 32}, {kFontACXX12, 960, 384, 1008, 48},
    {kFontACXX16, 992, 384, 1008, 64},
};

// its wheel variant,
constexpr FontPlacement kWheelVariantFonts[] = {
    {kFontAC1112, 800, 0, 800, 208},   {kFontNMXX32, 816, 0, 800, 224},
    {kFontREXX16, 960, 256, 800, 240}, {kFontACXX12, 960, 384, 816, 208},
    {kFontACXX16, 992, 384, 816, 224},
};

// the results screen,
constexpr FontPlacement kResultsFonts[] = {
    {kFontSC1216, 800, 0, 800, 192}, {kFontNMXX32, 816, 0, 816, 192},
    {kFontACXX12, 832, 0, 832, 128}, {kFontACXX16, 864, 0, 864, 128},
    {kFontREXX16, 896, 0, 896, 128},
};

// the endless mode.
constexpr FontPlacement kEndlessFonts[] = {
    {kFontACXX12, 992, 256, 992, 384},
    {kFontNMXX32, 800, 256, 800, 448},
    {kFontSC1216, 1008, 0, 1008, 192},
};

bool AudioReady() {
  return vrgl_audio.IsReady();
}

// Steps 0 and 1 of most bodies: fade the music out and wait until it has stopped. True when
// the body may go on in this call, false when it waits.
bool StopMusicStep(int step) {
  if (step == 0) {
    NextJobStep();
    if (CdAudioIsPlaying() != 0) {
      CdAudioFadeOut(kMusicFadeFrames);
      return false;
    }
    return true;
  }
  if (CdAudioIsPlaying() != 0) return false;
  NextJobStep();
  return true;
}

// The two opening steps of a body's switch.
#define STOP_MUSIC_STEPS                \
  case 0:                               \
  case 1:                               \
    if (!StopMusicStep(step)) return 0; \
    break;

void Transfer(TexTransList* const* holder) {
  TexTransSub2(holder);
}

void TransferReadResult() {
  TexTransSub2(ReadResultSet());
}

void SetThirdMarkers() {
  for (PlayerRecord& p : playerRecords) p.markers[2] = kStageMarker;
}

// --- 1 and 2: the stage.
int StageJob() {
  JobLevel level;
  for (;;) {
    const int step = GetJobStep();
    switch (step) {
      STOP_MUSIC_STEPS
      case 2:
        if (LoadStageData() == 0) return 0;
        NextJobStep();
        break;
      case 3:
        NextJobStep();
        break;
      default:
        return 1;
    }
  }
}

// --- 3: the menu-music backdrop, and menu music track 1 until it is heard.
int MenuMusicJob() {
  JobLevel level;
  for (;;) {
    const int step = GetJobStep();
    switch (step) {
      STOP_MUSIC_STEPS
      case 2:
        Tim_Trans(&MenuMusicListHolder, 0, 0, 0, 0, -1);
        CdAudioPlayTrack(1, 0);
        NextJobStep();
        break;
      case 3:
        if (CdAudioGetPosition() != 0) NextJobStep();
        return 0;
      default:
        return 1;
    }
  }
}

// --- 4: the title's sounds; its list reference is a dead link.
int TitleSoundJob() {
  JobLevel level;
  for (;;) {
    const int step = GetJobStep();
    switch (step) {
      STOP_MUSIC_STEPS
      case 2:
        if (LoadSoundEffectBankJob(2) == 0) return 0;
        NextJobStep();
        break;
      case 3:
        NextJobStep();
        return 0;
      case 4: {
        static TexTransList* const kDeadLink = kDeadTexTransList;
        MakeReadResult(&kDeadLink);
        TransferReadResult();
        NextJobStep();
        break;
      }
      default:
        return 1;
    }
  }
}

// --- 5: the title pack.
int TitleJob() {
  JobLevel level;
  for (;;) {
    const int step = GetJobStep();
    switch (step) {
      STOP_MUSIC_STEPS
      case 2:
        if (LoadSoundEffectBankJob(2) == 0) return 0;
        NextJobStep();
        break;
      case 3:
        MakeReadResult(&TitleListHolder);
        ReleaseVramArea(640, 0, 384, 512);
        TransferReadResult();
        NextJobStep();
        break;
      default:
        return 1;
    }
  }
}

// --- 6.
int Job6() {
  JobLevel level;
  for (;;) {
    const int step = GetJobStep();
    switch (step) {
      STOP_MUSIC_STEPS
      case 2:
        Transfer(&Job6ListHolder);
        NextJobStep();
        break;
      default:
        return 1;
    }
  }
}

// --- 7: the session texture set, committed once the session gives the go-ahead.
int SessionJob() {
  JobLevel level;
  for (;;) {
    const int step = GetJobStep();
    switch (step) {
      STOP_MUSIC_STEPS
      case 2:
        if (LoadSoundEffectBankJob(2) == 0) return 0;
        NextJobStep();
        break;
      case 3:
        NextJobStep();
        return 0;
      case 4:
        MakeReadResult(SessionTextureSet);
        NextJobStep();
        break;
      case 5:
        if (loadJobState.goAhead == 0) return 0;
        TransferSessionCommonList();
        PlaceTexture(kFontNMXX32, 992, 256, 1008, 480);
        NextJobStep();
        return 0;
      case 6:
        SetThirdMarkers();
        ResetImageSwitches();
        NextJobStep();
        break;
      default:
        return 1;
    }
  }
}

// --- 8: course select and stage song grid.
int CourseJob() {
  JobLevel level;
  for (;;) {
    const int step = GetJobStep();
    switch (step) {
      STOP_MUSIC_STEPS
      case 2:
        Transfer(&CourseListHolder);
        // The grid's labels are in the 16x16 font, whose first glyph row a stage's background
        // slot f covers in the later stages: the display set-up's fonts are placed again.
        TexTransSub2(&BootImageListHolder);
        PlaceFonts(kCourseFonts);
        NextJobStep();
        break;
      default:
        return 1;
    }
  }
}

// --- 9: the music select's pictures, by song group, or the wheel variant's.
int MusicSelectJob() {
  JobLevel level;
  for (;;) {
    const int step = GetJobStep();
    switch (step) {
      STOP_MUSIC_STEPS
      case 2:
        if (playModeFlags.endingFlag != 0) {
          SetJobStep(7);
          break;
        }
        {
          // A group byte outside the nine lists takes the first.
          const int group = sessionGlobals.musicSelectByte;
          MakeReadResult(&MusicSelectListHolders[group < kMusicSelectListCount ? group : 0]);
        }
        NextJobStep();
        break;
      case 3:
        if (GetCdReadState() != 0) return 0;
        NextJobStep();
        break;
      case 4:
        if (loadJobState.goAhead == 0) return 0;
        TransferReadResult();
        PlaceFonts(kMusicSelectFonts);
        ResetImageSwitches();
        SetJobStep(9);
        break;
      case 7:
        if (loadJobState.goAhead == 0) return 0;
        ReleaseVramArea(640, 0, 384, 512);
        PlaceFonts(kWheelVariantFonts);
        TransferTexList(&WheelVariantListHolder);
        ResetImageSwitches();
        NextJobStep();
        break;
      case 8:
        if (GetCdReadState() != 0) return 0;
        NextJobStep();
        break;
      default:
        return 1;
    }
  }
}

// --- 10: the results pictures, or the workout's.
int ResultsJob() {
  JobLevel level;
  for (;;) {
    const int step = GetJobStep();
    switch (step) {
      STOP_MUSIC_STEPS
      case 2:
        if (playModeFlags.workout != 0) {
          Transfer(&WorkoutResultsListHolder);
        } else {
          Transfer(&ResultsListHolder);
          PlaceFonts(kResultsFonts);
          // "BACK TO MAIN MENU" is in the scaled font, which the stage's pictures covered.
          LoadScaledFont();
        }
        NextJobStep();
        break;
      default:
        return 1;
    }
  }
}

// --- 11: the endless-mode pictures, committed once the caution screen gives the go-ahead.
int EndlessJob() {
  JobLevel level;
  for (;;) {
    const int step = GetJobStep();
    switch (step) {
      STOP_MUSIC_STEPS
      case 2:
        if (LoadSoundEffectBankJob(2) == 0) return 0;
        NextJobStep();
        break;
      case 3:
        NextJobStep();
        return 0;
      case 4:
        MakeReadResult(&EndlessListHolder);
        NextJobStep();
        break;
      case 5:
        if (loadJobState.goAhead == 0) return 0;
        TransferReadResult();
        PlaceFonts(kEndlessFonts);
        SetThirdMarkers();
        NextJobStep();
        return 0;
      case 6:
        ResetImageSwitches();
        NextJobStep();
        break;
      default:
        return 1;
    }
  }
}

// --- 12, 13, 14: nothing to load.
int EmptyJob() {
  return 1;
}

// --- 15: the attract dancer scene's pictures; the music goes whether or not it plays.
int AttractDancerJob() {
  JobLevel level;
  for (;;) {
    const int step = GetJobStep();
    switch (step) {
      case 0:
        CdAudioFadeOut(kMusicFadeFrames);
        NextJobStep();
        break;
      case 1:
        if (CdAudioIsPlaying() != 0) return 0;
        NextJobStep();
        break;
      case 2:
        TransferTexList(GetPlayVariantFlag() == 1 ? &InstSListHolder : &InstDListHolder);
        NextJobStep();
        break;
      default:
        return 1;
    }
  }
}

// --- 16, 17: the sound-effect banks.
int SoundBank1Job() {
  return LoadSoundEffectBankJob(1);
}
int SoundBank2Job() {
  return LoadSoundEffectBankJob(2);
}

// --- 18..34: voice clips 0..16.
template <int Clip>
int VoiceJob() {
  return LoadVoiceClipJob(Clip);
}

}  // namespace

int LoadSoundEffectBankJob(int bank) {
  if (!AudioReady()) return 1;
  JobLevel level;
  for (;;) {
    switch (GetJobStep()) {
      case 0:
        if (CheckSoundBankCurrent(bank) == 0) {
          SetJobStep(2);
          break;
        }
        OpenSoundBank(bank);
        NextJobStep();
        break;
      case 1:
        if (StepSoundBankLoad() != 0) return 0;
        NextJobStep();
        break;
      default:
        return 1;
    }
  }
}

int LoadVoiceClipJob(int clip) {
  if (!AudioReady()) return 1;
  JobLevel level;
  int32_t step = GetJobStep();
  const int done = RunVoiceClipLoad(step, clip);
  if (step != GetJobStep()) SetJobStep(step);
  return done;
}

int TransferTexList(TexTransList* const* list) {
  TexTransList* const copy = list != nullptr ? *list : nullptr;
  TexTransSub2(&copy);
  return 1;
}

const LoadJobBody LoadJobBodies[34] = {
    StageJob,     StageJob,     MenuMusicJob,     TitleSoundJob, TitleJob,      Job6,
    SessionJob,   CourseJob,    MusicSelectJob,   ResultsJob,    EndlessJob,    EmptyJob,
    EmptyJob,     EmptyJob,     AttractDancerJob, SoundBank1Job, SoundBank2Job, VoiceJob<0>,
    VoiceJob<1>,  VoiceJob<2>,  VoiceJob<3>,      VoiceJob<4>,   VoiceJob<5>,   VoiceJob<6>,
    VoiceJob<7>,  VoiceJob<8>,  VoiceJob<9>,      VoiceJob<10>,  VoiceJob<11>,  VoiceJob<12>,
    VoiceJob<13>, VoiceJob<14>, VoiceJob<15>,     VoiceJob<16>,
};
