#include "frontend/attract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "frontend/frontend_links.h"
#include "pc_psx/vram.h"
#include "runtime/draw/vram_upload_queue.h"
#include "runtime/screens/testdata/screens_fixture.h"
#include "tests/support/demo_data.h"

namespace {

struct Seen {
  std::vector<int> voices;
  std::vector<int> tracks;
  std::vector<int> brightness;
};
Seen seen;

class AttractTest : public testsupport::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ResetAttract();
    ResetFrontendLinks();
    seen = Seen{};
    frontendLinks.RequestVoice = [](int clip) {
      seen.voices.push_back(clip);
      return clip;
    };
    frontendLinks.CdAudioPlayTrack = [](int track, uint32_t) {
      seen.tracks.push_back(track);
      return 0;
    };
    frontendLinks.PlaySoundEffect = [](int) { return 0; };
    screenLinks.SetScreenBrightness = [](int level) { seen.brightness.push_back(level); };
    record_ = std::make_unique<AttractRecord>();
  }
  void TearDown() override {
    ResetAttract();
    ResetFrontendLinks();
    ScreensTest::TearDown();
  }
  // One frame as the screen machine runs it: the frame counter first, then the step.
  void Frame() {
    NewFrame();
    sessionGlobals.screenFrame += 1;
    RunAttract(record_.get());
  }
  int State() const { return record_->state; }
  // The grey of the full-screen logo quad drawn this frame, -1 when none.
  int LogoGrey() const {
    for (void* p = getaddr(&GetMainState()->orderingTable[31]); p != nullptr; p = getaddr(p)) {
      const auto* q = static_cast<const POLY_FT4*>(p);
      if ((q->code & 0xFC) == 0x2C && q->x0 == -320 && q->x3 == 320) return q->r0;
    }
    return -1;
  }
  // The brightness of this frame's title columns, -1 when none.
  int TitleGrey() const {
    void* p = getaddr(&GetMainState()->orderingTable[31]);
    return p != nullptr ? static_cast<const POLY_FT4*>(p)->r0 : -1;
  }
  std::unique_ptr<AttractRecord> record_;
};

// The first logo, frame by frame: uploaded and drawn black, faded in over 16 frames, held for
// 96, faded out over 32.
std::vector<int> OneLogo() {
  std::vector<int> b = {0};
  for (int f = 1; f <= 16; ++f) b.push_back(8 * f);
  for (int f = 1; f <= 96; ++f) b.push_back(128);
  for (int f = 1; f <= 32; ++f) b.push_back(128 - 4 * f);
  return b;
}

TEST_F(AttractTest, LogosAfterStartUpFadeInHoldFadeOutAndEnableStartDuringTheThird) {
  EnterAttract(record_.get());
  EXPECT_EQ(sessionGlobals.scene, kSceneLogos);
  std::vector<int> greys;
  std::vector<int> startFlag;
  while (State() == 0 && greys.size() < 1000) {
    Frame();
    greys.push_back(LogoGrey());
    startFlag.push_back(IsAttractStartEnabled());
  }
  // Four logos of 145 frames, then the frame that releases the last and ends the logos.
  ASSERT_EQ(greys.size(), 4u * 145u + 1u);
  const std::vector<int> logo = OneLogo();
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(std::vector<int>(greys.begin() + 145 * n, greys.begin() + 145 * (n + 1)), logo)
        << "logo " << n;
  }
  // Start is refused until the third logo has faded out.
  const auto firstOn = std::find(startFlag.begin(), startFlag.end(), 1) - startFlag.begin();
  EXPECT_EQ(firstOn, 3 * 145 - 1);
  // The third logo restarts the menu music.
  EXPECT_EQ(seen.tracks, std::vector<int>{1});
  EXPECT_EQ(State(), 3);
  EXPECT_EQ(sessionGlobals.scene, kSceneSongListReset);

  // A later run shows only the last two logos.
  EnterAttract(record_.get());
  int frames = 0;
  while (State() == 0 && frames < 1000) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 2 * 145 + 1);
  EXPECT_EQ(seen.tracks, (std::vector<int>{1, 1}));
}

TEST_F(AttractTest, TitleBrightnessByFrameAndItsStartWindow) {
  attractGlobals.startEnabled = 1;
  EnterAttract(record_.get());
  while (State() != 4) Frame();
  ASSERT_EQ(sessionGlobals.screenFrame, 5u);
  EXPECT_EQ(sessionGlobals.scene, kSceneTitle);
  EXPECT_EQ(loadJobState.jobId, 5);  // the title pack
  std::vector<int> greys(500, -2), start(500, -2);
  std::vector<int> darkFrames;
  for (uint32_t f = 6; State() == 4 && f < 500; ++f) {
    seen.brightness.clear();
    Frame();
    greys[f] = TitleGrey();
    start[f] = IsAttractStartEnabled();
    if (!seen.brightness.empty()) darkFrames.push_back(static_cast<int>(f));
    if (f == 6) {
      EXPECT_EQ(seen.voices, std::vector<int>{17});
      EXPECT_EQ(RequestedDisplayMode(), 2);
    }
    if (f == 469) {
      EXPECT_EQ(RequestedDisplayMode(), 2);
    }
    if (f == 471) {
      EXPECT_EQ(RequestedDisplayMode(), 0);
    }
  }
  // The title was entered at frame 5: no dark frames of its own after that.
  EXPECT_TRUE(darkFrames.empty());
  struct Case {
    uint32_t frame;
    int grey;
  };
  const Case cases[] = {{7, 0},     {8, 8},     {10, 24},   {23, 128}, {200, 128},
                        {448, 128}, {449, 122}, {450, 116}, {460, 56}, {469, 2}};
  for (const Case& c : cases) EXPECT_EQ(greys[c.frame], c.grey) << c.frame;
  EXPECT_EQ(start[19], 0);
  EXPECT_EQ(start[20], 1);
  EXPECT_EQ(start[479], 1);
  // Ends after frame 480, on to the dancer show.
  EXPECT_EQ(State(), 7);
  EXPECT_EQ(sessionGlobals.scene, kSceneAttractShow);
  EXPECT_EQ(seen.tracks.back(), 8);
}

TEST_F(AttractTest, CycleRunsInItsOrderAndADemoWithoutASongGoesOn) {
  // No song in the table: the demo play finds none.
  SongTable.count = 0;
  for (auto& s : SongTable.songs) s = nullptr;
  attractGlobals.startEnabled = 1;
  EnterAttract(record_.get());
  std::vector<int> states = {State()};
  std::vector<int> scenes = {sessionGlobals.scene};
  for (int i = 0; i < 3000 && states.size() < 8; ++i) {
    Frame();
    if (State() != states.back()) {
      states.push_back(State());
      scenes.push_back(sessionGlobals.scene);
    }
  }
  EXPECT_EQ(states, (std::vector<int>{0, 3, 4, 7, 6, 5, 8, 0}));
  EXPECT_EQ(scenes, (std::vector<int>{30, 33, 34, 36, 32, 35, 37, 30}));
  EXPECT_EQ(record_->cycle, 0);
}

TEST_F(AttractTest, DemoWithoutASongEndsOnItsFirstFrame) {
  SongTable.count = 0;
  for (auto& s : SongTable.songs) s = nullptr;
  attractGlobals.startEnabled = 1;
  EnterAttract(record_.get());
  while (State() != 5) Frame();
  EXPECT_EQ(record_->demoSong, 0);
  Frame();
  EXPECT_EQ(State(), 8);
  for (const PlayerRecord& p : playerRecords) EXPECT_EQ(p.settings.style, 0);
}

TEST_F(AttractTest, DemoPlayersAreSetUpForVersusOrSixPanels) {
  struct Case {
    uint8_t variant;
    uint8_t style0, style1;
    uint8_t flags0, flags1;
  };
  const Case cases[] = {{0, 5, 5, 1, 1}, {1, 10, 7, 1, 0}};
  for (const Case& c : cases) {
    SongTable.count = 0;
    for (auto& s : SongTable.songs) s = nullptr;
    GetMainState()->playVariant = c.variant;
    playerRecords[0].settings.modifiers = 0xFF;
    record_->cycle = 0;
    record_->state = 6;
    Frame();  // demo preparation: on to the demo play
    ASSERT_EQ(State(), 5);
    EXPECT_EQ(sessionGlobals.dancerStyleSlot, 255);  // -1: the pick takes a slot of its own
    EXPECT_EQ(playerRecords[0].settings.style, c.style0);
    EXPECT_EQ(playerRecords[1].settings.style, c.style1);
    EXPECT_EQ(playerRecords[0].takesPart, c.flags0);
    EXPECT_EQ(playerRecords[1].fieldVisible, c.flags1);
    for (const PlayerRecord& p : playerRecords) {
      EXPECT_EQ(p.joinState, 0);
      EXPECT_EQ(p.markers[2], 16);
      EXPECT_EQ(p.settings.difficulty, 1);
      EXPECT_EQ(p.settings.chartChoice, -1);
    }
    EXPECT_EQ(playerRecords[0].settings.modifiers, 0x90u);
    Frame();
    EXPECT_EQ(State(), 8);
  }
}

TEST_F(AttractTest, CautionPictureGoesUpOnlyAfterTheTitlePack) {
  if (!OpenDemoData()) SKIP_WITHOUT_DEMO_DATA() << "the build made no demo folder";
  FreeVramBlocks();
  // The caution picture's colours, which the title pack loads at (0, 487).
  auto caution = [] {
    uint16_t colours[16] = {};
    const RECT r{0, 487, 16, 1};
    StoreImage(&r, colours);
    return std::any_of(std::begin(colours), std::end(colours), [](uint16_t c) { return c != 0; });
  };
  loadJobState.jobId = 11;
  EXPECT_EQ(UploadCautionImages(), 0);
  EXPECT_FALSE(caution());
  loadJobState.jobId = 5;
  EXPECT_EQ(UploadCautionImages(), 0);
  EXPECT_TRUE(caution());
}

}  // namespace
