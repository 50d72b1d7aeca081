/*
 * Holds the bodies of the numbered load jobs, each a small state machine that is called again and
 * again until it returns 1. The current step lives in the job state, not in the body: a break runs
 * on into the next step within the same call, while return 0 gives up the call and resumes at the
 * stored step. Most bodies first silence the music, then load a sound bank or choose a texture
 * list, and finally transfer it and place the fonts it needs. Some hold the transfer back until
 * loadJobState.goAhead is set.
 */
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

// The length handed to CdAudioFadeOut; the bodies still wait for CdAudioIsPlaying to report 0 and
// do not count these frames themselves.
constexpr int kMusicFadeFrames = 6;
constexpr uint8_t kStageMarker = 16;

// Where each screen's fonts go. The course select and the stage song grid:
constexpr FontPlacement kCourseFonts[] = {
    {kFontSC1216, 1016, 256, 1008, 464},
    {kFontACXX16, 832, 256, 832, 384},
    {kFontREXX16, 896, 256, 896, 384},
    {kFontNMXX32, 992, 256, 1008, 480},
};

// The music select, beside its pictures:
constexpr FontPlacement kMusicSelectFonts[] = {
    {kFontAC1112, 960, 0, 1008, 0},    {kFontNMXX32, 992, 0, 1008, 16},
    {kFontREXX16, 960, 256, 1008, 32}, {kFontACXX12, 960, 384, 1008, 48},
    {kFontACXX16, 992, 384, 1008, 64},
};

// Its wheel variant:
constexpr FontPlacement kWheelVariantFonts[] = {
    {kFontAC1112, 800, 0, 800, 208},   {kFontNMXX32, 816, 0, 800, 224},
    {kFontREXX16, 960, 256, 800, 240}, {kFontACXX12, 960, 384, 816, 208},
    {kFontACXX16, 992, 384, 816, 224},
};

// The results screen:
constexpr FontPlacement kResultsFonts[] = {
    {kFontSC1216, 800, 0, 800, 192}, {kFontNMXX32, 816, 0, 816, 192},
    {kFontACXX12, 832, 0, 832, 128}, {kFontACXX16, 864, 0, 864, 128},
    {kFontREXX16, 896, 0, 896, 128},
};

// The endless mode:
constexpr FontPlacement kEndlessFonts[] = {
    {kFontACXX12, 992, 256, 992, 384},
    {kFontNMXX32, 800, 256, 800, 448},
    {kFontSC1216, 1008, 0, 1008, 192},
};

// Each body's steps, by name. Most bodies open with the same two: the music fades out, then
// the body waits until it has stopped.
enum class StageJobStep : int32_t {
  // StopMusicStep tests the plain number, so FadeMusic has to stay 0 in each enum used with
  // STOP_MUSIC_STEPS, with MusicStopped right behind it.
  FadeMusic = 0,
  MusicStopped = 1,
  LoadStage = 2,
  Finish = 3,
  Done = 4
};
enum class MenuMusicJobStep : int32_t {
  FadeMusic = 0,
  MusicStopped = 1,
  StartTrack = 2,
  WaitForTrack = 3,
  Done = 4
};
enum class TitleSoundJobStep : int32_t {
  FadeMusic = 0,
  MusicStopped = 1,
  LoadBank = 2,
  Pause = 3,
  DeadLink = 4,
  Done = 5
};
enum class TitleJobStep : int32_t {
  FadeMusic = 0,
  MusicStopped = 1,
  LoadBank = 2,
  Transfer = 3,
  Done = 4
};
enum class Job6Step : int32_t { FadeMusic = 0, MusicStopped = 1, Transfer = 2, Done = 3 };
enum class SessionJobStep : int32_t {
  FadeMusic = 0,
  MusicStopped = 1,
  LoadBank = 2,
  Pause = 3,
  Read = 4,
  Commit = 5,
  Markers = 6,
  Done = 7
};
enum class CourseJobStep : int32_t { FadeMusic = 0, MusicStopped = 1, Transfer = 2, Done = 3 };
// Two paths share this enum: 2, 3, 4 and then a jump to 9 for the normal pictures, or a jump from
// 2 to 7, then 8 and 9, for the wheel variant. The numbers 5 and 6 have no case of their own and
// would end the job.
enum class MusicSelectJobStep : int32_t {
  FadeMusic = 0,
  MusicStopped = 1,
  Read = 2,
  WaitForRead = 3,
  Commit = 4,
  WheelVariant = 7,
  WaitForWheelRead = 8,
  Done = 9
};
enum class ResultsJobStep : int32_t { FadeMusic = 0, MusicStopped = 1, Transfer = 2, Done = 3 };
enum class EndlessJobStep : int32_t {
  FadeMusic = 0,
  MusicStopped = 1,
  LoadBank = 2,
  Pause = 3,
  Read = 4,
  Commit = 5,
  ResetSwitches = 6,
  Done = 7
};
enum class AttractDancerJobStep : int32_t {
  FadeMusic = 0,
  MusicStopped = 1,
  Transfer = 2,
  Done = 3
};
enum class BankLoadStep : int32_t { Open = 0, Load = 1, Done = 2 };

bool AudioReady() {
  return vrgl_audio.IsReady();
}

// Steps 0 and 1 of most bodies: fade the music out and wait until it has stopped. True when
// the body may go on in this call, false when it waits.
bool StopMusicStep(int step) {
  // The step moves on before the music is checked, so the fade is requested only once and later
  // calls just wait. With no music playing, true sends the body round its loop to step 1, which
  // checks again and passes in the same call.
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
#define STOP_MUSIC_STEPS                                  \
  case Step::FadeMusic:                                   \
  case Step::MusicStopped:                                \
    if (!StopMusicStep(static_cast<int>(step))) return 0; \
    break;

void Transfer(TexTransList* const* holder) {
  TexTransSub2(holder);
}

// Takes whatever set the last MakeReadResult left, so a body has to make its own result before it
// calls this.
void TransferReadResult() {
  TexTransSub2(ReadResultSet());
}

// Writes the marker into the third slot of every player record, whether or not that player takes
// part.
void SetThirdMarkers() {
  for (PlayerRecord& p : playerRecords) p.markers[2] = kStageMarker;
}

// --- 1 and 2: the stage.
int StageJob() {
  using Step = StageJobStep;
  // Declared before the step is read, as in the other bodies that keep steps.
  JobLevel level;
  for (;;) {
    const auto step = CurrentStep<Step>();
    switch (step) {
      STOP_MUSIC_STEPS
      case Step::LoadStage:
        // A result of 0 means the stage is not complete yet; the step stays, so the next call asks
        // again.
        if (LoadStageData() == 0) return 0;
        NextJobStep();
        break;
      case Step::Finish:
        NextJobStep();
        break;
      // Done and any unlisted number end up here, so a further call on a finished job reports 1
      // again.
      default:
        return 1;
    }
  }
}

// --- 3: the menu-music backdrop, and menu music track 1 until it is heard.
int MenuMusicJob() {
  using Step = MenuMusicJobStep;
  JobLevel level;
  for (;;) {
    const auto step = CurrentStep<Step>();
    switch (step) {
      STOP_MUSIC_STEPS
      case Step::StartTrack:
        // The backdrop is sent before the track starts, so it does not depend on the wait that
        // follows.
        Tim_Trans(&MenuMusicListHolder, 0, 0, 0, 0, -1);
        // Goes to the CD layer directly and not through PlayMusicTrack, which is where the flow
        // utilities record the current music.
        CdAudioPlayTrack(1, 0);
        NextJobStep();
        break;
      case Step::WaitForTrack:
        // Waits for a position other than 0. Even then this call returns 0, so the job reports its
        // end one call later.
        if (CdAudioGetPosition() != 0) NextJobStep();
        return 0;
      default:
        return 1;
    }
  }
}

// --- 4: the title's sounds; its list reference is a dead link.
int TitleSoundJob() {
  using Step = TitleSoundJobStep;
  JobLevel level;
  for (;;) {
    const auto step = CurrentStep<Step>();
    switch (step) {
      STOP_MUSIC_STEPS
      case Step::LoadBank:
        // Returns 1 at once when audio is not ready, so a machine without sound still gets through
        // the job.
        if (LoadSoundEffectBankJob(2) == 0) return 0;
        NextJobStep();
        break;
      // The step is advanced before the return, so this gives up exactly one call and does not
      // wait for any condition.
      case Step::Pause:
        NextJobStep();
        return 0;
      case Step::DeadLink: {
        // Static, so the address handed to MakeReadResult stays valid after this call returns.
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
  using Step = TitleJobStep;
  JobLevel level;
  for (;;) {
    const auto step = CurrentStep<Step>();
    switch (step) {
      STOP_MUSIC_STEPS
      case Step::LoadBank:
        if (LoadSoundEffectBankJob(2) == 0) return 0;
        NextJobStep();
        break;
      case Step::Transfer:
        MakeReadResult(&TitleListHolder);
        // The area runs from x = 640 to 1023 over all 512 lines. It is released before the
        // transfer so that the new pictures go into freed space.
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
  using Step = Job6Step;
  JobLevel level;
  for (;;) {
    const auto step = CurrentStep<Step>();
    switch (step) {
      STOP_MUSIC_STEPS
      case Step::Transfer:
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
  using Step = SessionJobStep;
  JobLevel level;
  for (;;) {
    const auto step = CurrentStep<Step>();
    switch (step) {
      STOP_MUSIC_STEPS
      case Step::LoadBank:
        if (LoadSoundEffectBankJob(2) == 0) return 0;
        NextJobStep();
        break;
      case Step::Pause:
        NextJobStep();
        return 0;
      case Step::Read:
        MakeReadResult(SessionTextureSet);
        NextJobStep();
        break;
      case Step::Commit:
        // The choice of the set is already made; only the transfer waits here, polled once per
        // call until the flag is set.
        if (loadJobState.goAhead == 0) return 0;
        TransferSessionCommonList();
        PlaceTexture(kFontNMXX32, 992, 256, 1008, 480);
        NextJobStep();
        // Ends the call after the transfer, so the markers and image switches change no earlier
        // than the next call.
        return 0;
      case Step::Markers:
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
  using Step = CourseJobStep;
  JobLevel level;
  for (;;) {
    const auto step = CurrentStep<Step>();
    switch (step) {
      STOP_MUSIC_STEPS
      case Step::Transfer:
        // The order matters wherever areas overlap: the course pictures go first, then the boot
        // images, and the fonts last so that they stay on top.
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
  using Step = MusicSelectJobStep;
  JobLevel level;
  for (;;) {
    const auto step = CurrentStep<Step>();
    switch (step) {
      STOP_MUSIC_STEPS
      case Step::Read:
        // The path is chosen once, here; a later change of the flag does not move a job that is
        // already past this step.
        if (playModeFlags.endingFlag != 0) {
          GoToStep(Step::WheelVariant);
          break;
        }
        {
          // A group byte outside the nine lists takes the first.
          const int group = sessionGlobals.musicSelectByte;
          MakeReadResult(&MusicSelectListHolders[group < kMusicSelectListCount ? group : 0]);
        }
        NextJobStep();
        break;
      case Step::WaitForRead:
        // Any state but 0 counts as a read still under way.
        if (GetCdReadState() != 0) return 0;
        NextJobStep();
        break;
      case Step::Commit:
        if (loadJobState.goAhead == 0) return 0;
        TransferReadResult();
        PlaceFonts(kMusicSelectFonts);
        ResetImageSwitches();
        // Jumps over the wheel steps, which NextJobStep would otherwise lead towards.
        GoToStep(Step::Done);
        break;
      case Step::WheelVariant:
        if (loadJobState.goAhead == 0) return 0;
        // The release comes first, because the fonts and the pictures that follow both go into
        // video memory; released later, the area would include what had just been placed.
        ReleaseVramArea(640, 0, 384, 512);
        PlaceFonts(kWheelVariantFonts);
        TransferTexList(&WheelVariantListHolder);
        ResetImageSwitches();
        NextJobStep();
        break;
      case Step::WaitForWheelRead:
        // On this path the read is waited for after the transfer call, not before it as on the
        // normal path.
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
  using Step = ResultsJobStep;
  JobLevel level;
  for (;;) {
    const auto step = CurrentStep<Step>();
    switch (step) {
      STOP_MUSIC_STEPS
      case Step::Transfer:
        // The workout pictures come without the results fonts and without reloading the scaled
        // font.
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
  using Step = EndlessJobStep;
  JobLevel level;
  for (;;) {
    const auto step = CurrentStep<Step>();
    switch (step) {
      STOP_MUSIC_STEPS
      case Step::LoadBank:
        if (LoadSoundEffectBankJob(2) == 0) return 0;
        NextJobStep();
        break;
      case Step::Pause:
        NextJobStep();
        return 0;
      case Step::Read:
        MakeReadResult(&EndlessListHolder);
        NextJobStep();
        break;
      case Step::Commit:
        if (loadJobState.goAhead == 0) return 0;
        TransferReadResult();
        PlaceFonts(kEndlessFonts);
        // Set in the same call as the transfer, while the image switches wait for the next call.
        SetThirdMarkers();
        NextJobStep();
        return 0;
      case Step::ResetSwitches:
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
  using Step = AttractDancerJobStep;
  JobLevel level;
  for (;;) {
    const auto step = CurrentStep<Step>();
    switch (step) {
      case Step::FadeMusic:
        // Requested without asking whether music plays, which is why this body does not use
        // STOP_MUSIC_STEPS. The next step is tried in the same call.
        CdAudioFadeOut(kMusicFadeFrames);
        NextJobStep();
        break;
      case Step::MusicStopped:
        if (CdAudioIsPlaying() != 0) return 0;
        NextJobStep();
        break;
      case Step::Transfer:
        // Variant 1 takes the first list; any other value takes the second.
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

// Serves both as a job of its own and as a step inside other bodies, which call it until it
// returns 1. It declares its own JobLevel before reading a step, since the calling body is in the
// middle of its own steps.
int LoadSoundEffectBankJob(int bank) {
  if (!AudioReady()) return 1;
  using Step = BankLoadStep;
  JobLevel level;
  for (;;) {
    switch (CurrentStep<Step>()) {
      case Step::Open:
        // A result of 0 means this bank is already the current one, so opening and loading are
        // skipped.
        if (CheckSoundBankCurrent(bank) == 0) {
          GoToStep(Step::Done);
          break;
        }
        OpenSoundBank(bank);
        NextJobStep();
        break;
      case Step::Load:
        // Anything but 0 means more is left to load; the step stays and the next call continues.
        if (StepSoundBankLoad() != 0) return 0;
        NextJobStep();
        break;
      default:
        return 1;
    }
  }
}

// The clip loader works on a local copy of the step, and a changed copy is written back so that
// the next call resumes there.
int LoadVoiceClipJob(int clip) {
  if (!AudioReady()) return 1;
  JobLevel level;
  int32_t step = GetJobStep();
  const int done = RunVoiceClipLoad(step, clip);
  if (step != GetJobStep()) SetJobStep(step);
  return done;
}

// Accepts a null holder, which is passed on as a null list. The callee gets the address of a local
// copy, valid only during the call.
int TransferTexList(TexTransList* const* list) {
  TexTransList* const copy = list != nullptr ? *list : nullptr;
  TexTransSub2(&copy);
  return 1;
}

// Job n sits at index n - 1: job 1 is the first StageJob, job 18 at index 17 is voice clip 0, and
// job 34 at index 33 is clip 16. The empty jobs hold places 12 to 14, so removing one would
// renumber all the jobs behind it.
const LoadJobBody LoadJobBodies[34] = {
    StageJob,     StageJob,     MenuMusicJob,     TitleSoundJob, TitleJob,      Job6,
    SessionJob,   CourseJob,    MusicSelectJob,   ResultsJob,    EndlessJob,    EmptyJob,
    EmptyJob,     EmptyJob,     AttractDancerJob, SoundBank1Job, SoundBank2Job, VoiceJob<0>,
    VoiceJob<1>,  VoiceJob<2>,  VoiceJob<3>,      VoiceJob<4>,   VoiceJob<5>,   VoiceJob<6>,
    VoiceJob<7>,  VoiceJob<8>,  VoiceJob<9>,      VoiceJob<10>,  VoiceJob<11>,  VoiceJob<12>,
    VoiceJob<13>, VoiceJob<14>, VoiceJob<15>,     VoiceJob<16>,
};
