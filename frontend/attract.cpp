/*
 * Runs the loop of screens shown while no game is on: logos, song list reset, title, dancer show,
 * demo preparation, demo play, end of cycle, then the logos again. RunAttract calls the current
 * state's step through a table, and when that returns another state it runs the old one's leave
 * and the new one's enter. The steps time themselves by the session's screen frame counter, which
 * each enter resets. The record in the screen work area holds the state, cycle and dancer scene,
 * while attractGlobals keeps the logo step and start permission between visits. EnterAttract must
 * come before RunAttract, and LeaveAttract closes whatever state is current.
 */
#include "frontend/attract.h"

#include <algorithm>

#include "frontend/frontend_links.h"
#include "gameplay/play/play_core.h"
#include "gameplay/play/play_utils.h"
#include "gameplay/play/player_records.h"
#include "gameplay/stage/dancers.h"
#include "pc_psx/cd_audio.h"
#include "pc_psx/texture_pages.h"
#include "runtime/draw/image_directory.h"
#include "runtime/draw/image_drawers.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/draw/texture_lists.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/entry/game_state.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/game_rand.h"
#include "runtime/screens/load_jobs.h"
#include "runtime/screens/main_game_mode.h"
#include "runtime/screens/screen_links.h"
#include "runtime/screens/screen_machine.h"
#include "runtime/screens/select_routines.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_record.h"
#include "runtime/songs/song_table.h"

AttractGlobals attractGlobals;

// Song keys for the demo, drawn from at random when no song pack is current.
const int16_t AttractDemoKeys[kAttractDemoKeyCount] = {11, 9, 7, 14, 19, 15, 39, 6, 13, 0, 12, 16};

static_assert(sizeof(AttractRecord) <= kScreenWorkBytes,
              "the record lives in the screen work area");

namespace {

using S = AttractState;

constexpr int kTitleJob = 5;
constexpr int kDemoLoadJob = 1;
constexpr int kLogoMusicTrack = 1;
constexpr int kShowMusicTrack = 8;
constexpr int kTitleVoice = 17;
constexpr int kShowVoice = 18;
constexpr uint8_t kDemoMarker = 16;

// Frames of the title, the show and the demo (the session frame counter).
constexpr uint32_t kTitleFirstFrame = 5;
constexpr uint32_t kTitleShown = 6;
constexpr uint32_t kTitleStartFrame = 20;
constexpr uint32_t kTitleFadeOut = 448;
constexpr uint32_t kTitleEnd = 480;
constexpr uint32_t kShowVoiceFrame = 45;
// The music fade starts 14 frames before the picture goes dark, and the dark then lasts 16 frames.
// The demo's three values below are spaced the same way.
constexpr uint32_t kShowMusicFade = 1080;
constexpr uint32_t kShowDark = 1094;
constexpr uint32_t kShowEnd = 1110;
constexpr uint32_t kDemoMusicFade = 2070;
constexpr uint32_t kDemoDark = 2084;
constexpr uint32_t kDemoEnd = 2100;

// The work area is only cast, not constructed, so the fields mean nothing until EnterAttract has
// set them.
AttractRecord* Record(void* record) {
  return static_cast<AttractRecord*>(record);
}

// Returns a reference, so assigning to it moves the counter the whole session shares. Steps that
// copy it into f go on with the old value after such an assignment.
uint32_t& Frame() {
  return sessionGlobals.screenFrame;
}

void EnterScene(int16_t scene) {
  sessionGlobals.scene = scene;
  Frame() = 0;
}

// --- Logos: four of them after start-up, the last two in every later cycle.
void DrawLogo(int b) {
  // The fades may overshoot when the counter runs past their last frame: 8 * 17 would be 136.
  b = std::clamp(b, 0, 128);
  AddSpriteQuad(-320, -240, 640, 480, 640, 0, 640, 480, 0, 0, 128, 256, b, b, b, 31, 1);
}

// Sub-states: 0 release; per logo n (0..3) 1 + 4n upload, 2 + 4n fade in, 3 + 4n hold,
// 4 + 4n fade out; 17 release and end.
bool StepLogos() {
  // Step 0 falls through, so the release and the first upload happen in one call. Otherwise step -
  // 1 splits into logo and phase: step 9 is logo 2, phase 0, and step 16 is logo 3, phase 3, after
  // which 17 ends the sequence on the next call.
  int32_t& step = attractGlobals.logoStep;
  if (step == 0) {
    ReleaseVramArea(640, 0, 384, 512);
    step = 1;
  }
  if (step >= 17) {
    ReleaseVramArea(640, 0, 128, 256);
    return true;
  }
  const int logo = (step - 1) / 4;
  const uint32_t f = Frame();
  switch ((step - 1) % 4) {
    case 0:
      RequestDisplayMode(2);
      TexTransSub2(&AttractLogoLists[logo]);
      // Step 9 is the upload of the third logo, where later cycles begin, so the music starts in
      // short and full runs alike.
      if (step == 9) frontendLinks.CdAudioPlayTrack(kLogoMusicTrack, 0);
      Frame() = 0;
      ++step;
      DrawLogo(0);
      break;
    case 1:
      DrawLogo(static_cast<int>(8 * f));
      // Sixteen frames at 8 a frame reach the full 128. The hold lasts 96 frames, and the fade out
      // takes 32 at 4 a frame.
      if (f >= 16) {
        Frame() = 0;
        ++step;
      }
      break;
    case 2:
      DrawLogo(128);
      if (f >= 96) {
        Frame() = 0;
        ++step;
      }
      break;
    default:
      DrawLogo(128 - 4 * static_cast<int>(f));
      if (f >= 32) {
        Frame() = 0;
        // Start is first allowed once the third logo has faded out.
        if (step == 12 || step == 16) attractGlobals.startEnabled = 1;
        ++step;
      }
      break;
  }
  return false;
}

void EnterLogos(AttractRecord*, int32_t) {
  EnterScene(kSceneLogos);
  SetRunFlag(0);
  // The start flag doubles as the sign that the logos have been shown before, and then the first
  // two are skipped. ResetAttract clears it and so brings them back.
  attractGlobals.logoStep = attractGlobals.startEnabled != 0 ? 9 : 0;
}
int32_t StepLogoState(AttractRecord*) {
  return StepLogos() ? static_cast<int32_t>(S::SongListReset) : static_cast<int32_t>(S::Logos);
}

// --- Song list back to its first order.
void EnterSongListReset(AttractRecord*, int32_t) {
  EnterScene(kSceneSongListReset);
  SetSongSortMode(0);
  SetActiveSongWork(0);
}
int32_t StepSongListReset(AttractRecord*) {
  screenLinks.SetScreenBrightness(128);
  return static_cast<int32_t>(S::Title);
}

// --- Title.
void EnterTitle(AttractRecord*, int32_t) {
  EnterScene(kSceneTitle);
  // Starting at 5 leaves a short wait before frame 6, where the voice and display mode are
  // requested. Those requests test for that exact frame, so the counter must not start beyond it.
  Frame() = kTitleFirstFrame;
  ClearGameFlowFlags();
  StartTitleLoadJob();
}
int32_t StepTitle(AttractRecord*) {
  const uint32_t f = Frame();
  if (f < kTitleShown) {
    screenLinks.SetScreenBrightness(64);
    return static_cast<int32_t>(S::Title);
  }
  if (f == kTitleShown) {
    frontendLinks.RequestVoice(kTitleVoice);
    RequestDisplayMode(2);
  }
  // Rises from -8 at frame 6 through 0 at 7 to 128 at 23, then keeps growing and relies on the
  // clamp in DrawTitleImage. The fade out starts at 122 on frame 449 and goes below zero at 470,
  // which turns the display off ten frames before the title ends.
  const int b = f <= kTitleFadeOut ? 8 * static_cast<int>(f) - 56 : 2816 - 6 * static_cast<int>(f);
  attractGlobals.startEnabled = f >= kTitleStartFrame ? 1 : 0;
  DrawTitleImage(b);
  if (f > kTitleFadeOut && b < 0) RequestDisplayMode(0);
  return f >= kTitleEnd ? static_cast<int32_t>(S::DancerShow) : static_cast<int32_t>(S::Title);
}
void LeaveTitle(AttractRecord*, int32_t) {
  RequestDisplayMode(0);
  ReleaseTitleVram();
}

// --- Dancer show.
void EnterShow(AttractRecord* r, int32_t) {
  EnterScene(kSceneAttractShow);
  // The remainder keeps its sign, so cycle 0 passes -1, while cycles 1 to 16 pass 0 to 15.
  InitAttractDancerScene(&r->scene, (r->cycle - 1) % 16);
  CdAudioSetSpeed(0, 4096);
  frontendLinks.CdAudioPlayTrack(kShowMusicTrack, 0);
}
int32_t StepShow(AttractRecord* r) {
  const uint32_t f = Frame();
  if (f == kShowVoiceFrame) frontendLinks.RequestVoice(kShowVoice);
  if (f == kShowMusicFade) StartMusicFadeOut();
  // Past this frame the scene is no longer updated. A scene that ends sooner moves the counter to
  // 1095, so the dark stretch still follows; the return value reads the counter again for that
  // reason.
  if (f > kShowDark) {
    screenLinks.SetScreenBrightness(99);
  } else if (UpdateAttractDancerScene(&r->scene) != 0 && f < kShowDark + 1) {
    Frame() = kShowDark + 1;
  }
  return Frame() >= kShowEnd ? static_cast<int32_t>(S::DemoPreparation)
                             : static_cast<int32_t>(S::DancerShow);
}
void LeaveShow(AttractRecord* r, int32_t) {
  ExitAttractDancerScene(&r->scene);
}

// --- Demo preparation and play.
void EnterDemoPreparation(AttractRecord*, int32_t) {
  EnterScene(kSceneDemoPreparation);
  SetSongSortMode(1);
  SetActiveSongWork(0);
}
int32_t StepDemoPreparation(AttractRecord*) {
  return static_cast<int32_t>(S::DemoPlay);
}

// On six panels two cycles share a style slot and differ in variant: cycles 3 and 4 both give slot
// 1, with variants 1 and 0. Otherwise each cycle has its own slot, and the two players take
// variants 0 and 1.
void SetUpDemoPlayers(const AttractRecord* r) {
  for (PlayerRecord& p : playerRecords) p.joinState = 0;
  const int cycle = r->cycle;
  const bool sixPanels = GetPlayVariantFlag() != 0;
  // The style slot is -1 with the cycle counter at 0: PickCharacter then takes a slot of its own.
  const int slot = sixPanels ? ((cycle - 1) >> 1) % 8 : (cycle - 1) % 8;
  // The byte turns -1 into 255, while PickCharacter below still gets the signed value.
  sessionGlobals.dancerStyleSlot = static_cast<uint8_t>(slot);
  for (int i = 0; i < kPlayerCount; ++i) {
    PlayerRecord& p = playerRecords[i];
    const int variant = sixPanels ? cycle & 1 : i;
    p.dancerVariant = static_cast<uint8_t>(variant);
    p.dancer = static_cast<uint8_t>(PickCharacter(slot, variant));
    p.dancerStyleSlot = static_cast<uint8_t>(slot);
    // On six panels only the first player dances and has a field.
    const uint8_t flags = sixPanels && i == 1 ? 0 : 1;
    p.takesPart = p.dancerVisible = p.fieldVisible = flags;
    p.settings.style = sixPanels ? (i == 0 ? kStyleSixPanels : kStyleDoubleSecond) : kStyleVersus;
    p.markers[2] = kDemoMarker;
    p.settings.difficulty = kDifficultyBasic;
    p.settings.arrowRemap = 1;
    p.settings.showChartName = 0;
    p.settings.showUserChartName = 0;
    p.settings.chartChoice = -1;
    // Clears bits 0 to 3, 5 and 6, sets bit 4 and keeps the rest: 0xEF becomes 0x90.
    p.settings.modifiers = (p.settings.modifiers & ~0x6Fu) | 0x10u;
  }
}

// A current pack supplies its first song. Either lookup may give null, which EnterDemo handles.
const SongRecord* PickDemoSong() {
  const int pack = GetCurrentPackIndex();
  if (pack != -1) return GetPackSong(pack, 0);
  return FindSongByKey(AttractDemoKeys[Rand() % kAttractDemoKeyCount]);
}

// The order matters: players and song are set before the load job, which is run to its end here,
// and only then does play start. Without a song it returns early with demoSong at 0, which tells
// StepDemo to move on and LeaveDemo not to end a play that never began.
void EnterDemo(AttractRecord* r, int32_t) {
  EnterScene(kSceneAttractPlay);
  ClearGameFlowFlags();
  SetUpDemoPlayers(r);
  const SongRecord* song = PickDemoSong();
  r->demoSong = song != nullptr ? 1 : 0;
  if (song == nullptr) return;
  sessionGlobals.songRecord = song;
  sessionGlobals.songIndex = static_cast<int16_t>(GetSongKey(song));
  StartLoadJob(kDemoLoadJob, kJobAsync);
  loadJobState.goAhead = 1;
  RunLoadJobToEnd();
  ResetBgmRestart();
  PickRandomDancers();
  StartPlay();
}
int32_t StepDemo(AttractRecord* r) {
  // Without a song there is nothing to wait for: the cycle goes on.
  if (r->demoSong == 0) return static_cast<int32_t>(S::EndOfCycle);
  const SongRecord* song = sessionGlobals.songRecord;
  // Holds the counter at 0 until the music restart reports 4, so the demo's length is counted from
  // there.
  if (StepBgmRestart(song != nullptr ? song->musicEntry : 0) != 4) Frame() = 0;
  WaitFrames(50, 40);
  const uint32_t f = Frame();
  if (f == kDemoMusicFade) StartMusicFadeOut();
  if (f > kDemoDark) {
    // When play ends early the counter jumps to 2085, and the demo closes with the same dark
    // frames as a full one.
    screenLinks.SetScreenBrightness(96);
  } else if (UpdatePlay() == kPlayEnded && f < kDemoDark + 1) {
    Frame() = kDemoDark + 1;
  }
  return Frame() >= kDemoEnd ? static_cast<int32_t>(S::EndOfCycle)
                             : static_cast<int32_t>(S::DemoPlay);
}
void LeaveDemo(AttractRecord* r, int32_t) {
  if (r->demoSong != 0) EndPlay();
  CdAudioFadeOut(20);
  for (PlayerRecord& p : playerRecords) p.settings.style = kStyleNone;
}

// --- End of the cycle.
void EnterEndOfCycle(AttractRecord*, int32_t) {
  EnterScene(kSceneAttractEnd);
}
int32_t StepEndOfCycle(AttractRecord*) {
  screenLinks.SetScreenBrightness(128);
  return static_cast<int32_t>(S::Logos);
}

void Nothing(AttractRecord*, int32_t) {}
// Returns the current state, so a table slot without a screen never moves on by itself.
int32_t Stay(AttractRecord* r) {
  return r->state;
}

// All three arrays are indexed by the AttractState value, not by the order of play, so demo play
// stands before its preparation. A new state needs an entry in each; one left out would be a null
// pointer.
struct AttractStateTable {
  void (*enter[kAttractStateCount])(AttractRecord*, int32_t);
  int32_t (*step[kAttractStateCount])(AttractRecord*);
  void (*leave[kAttractStateCount])(AttractRecord*, int32_t);
};

constexpr AttractStateTable kAttractStates = {
    {EnterLogos, Nothing, Nothing, EnterSongListReset, EnterTitle, EnterDemo, EnterDemoPreparation,
     EnterShow, EnterEndOfCycle},
    {StepLogoState, Stay, Stay, StepSongListReset, StepTitle, StepDemo, StepDemoPreparation,
     StepShow, StepEndOfCycle},
    {Nothing, Nothing, Nothing, Nothing, LeaveTitle, LeaveDemo, Nothing, LeaveShow, Nothing},
};

bool ValidState(int32_t s) {
  return s >= 0 && s < kAttractStateCount;
}

}  // namespace

void ResetAttract() {
  attractGlobals = AttractGlobals{};
}

// Leaves attractGlobals as it is, so coming back after the logos have run once starts at the third
// logo.
void EnterAttract(void* record) {
  AttractRecord* r = Record(record);
  SetRunFlag(0);
  ApplySoundEffectSetOption();
  ResetSessionPlayers();
  sessionGlobals.songRecord = GetFirstSong();
  r->cycle = 0;
  r->state = static_cast<int32_t>(S::Logos);
  r->demoSong = 0;
  StopMusicFade();
  kAttractStates.enter[r->state](r, r->state);
}

void RunAttract(void* record) {
  AttractRecord* r = Record(record);
  // A state out of range is replaced by the logos without calling their enter.
  if (!ValidState(r->state)) r->state = static_cast<int32_t>(S::Logos);
  const int32_t old = r->state;
  const int32_t next = kAttractStates.step[old](r);
  // Leave runs before enter, so what the old state releases cannot hit what the new one sets up.
  // The record still names the old state during both calls, and an invalid next state is ignored.
  if (next != old && ValidState(next)) {
    kAttractStates.leave[old](r, next);
    kAttractStates.enter[next](r, old);
    r->state = next;
  }
  StepMusicFade();
}

// Runs the current state's leave even when it is cut short, so title memory is released and a demo
// in progress is ended.
void LeaveAttract(void* record) {
  AttractRecord* r = Record(record);
  if (ValidState(r->state)) kAttractStates.leave[r->state](r, r->state);
  StopMusicFade();
}

int IsAttractStartEnabled() {
  return attractGlobals.startEnabled;
}

void StartTitleLoadJob() {
  StartLoadJob(kTitleJob, 0);
}

// Frees x 320 to 639 over 480 lines and x 640 to 1023 over 512.
void ReleaseTitleVram() {
  ReleaseVramArea(320, 0, 320, 480);
  ReleaseVramArea(640, 0, 384, 512);
}

// The clamp is needed because StepTitle passes values from -8 up to 3528 at frame 448.
void DrawTitleImage(int brightness) {
  const ImageDescriptor* title = GetImageDescriptor(FindImageIndex("title_25"));
  DrawBackgroundColumns(0, 31, std::clamp(brightness, 0, 128), title);
}

// Uploads only while the title job is the current one; the result is 0 either way.
int UploadCautionImages() {
  if (loadJobState.jobId == kTitleJob) TexTransSub2(&TitleListHolder);
  return 0;
}

// Brightness is passed on unclamped, so the caller has to keep it between 0 and 128.
void DrawCautionScreen(int brightness) {
  const ImageDescriptor* caution = GetImageDescriptor(FindImageIndex("caut_25"));
  DrawBackgroundColumns(0, 31, brightness, caution);
}
