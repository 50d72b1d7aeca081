// Choosing what to play, end to end on the headless host: the real program from the title into
// a game, the dancer select, the group wheel and the difficulty select steered by scripted key
// presses, until the chosen song's stage is loaded and playing; once with a built-in song, once
// with the demo pack's song as the edition. The dancer select's and the wheel's frames are
// dumped. Then games of the lists: the list-type select leading to the course select, the
// sorted music select and the stage grid, each frame checked by region.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/course_select.h"
#include "frontend/dancer_select.h"
#include "frontend/difficulty_select.h"
#include "frontend/list_select.h"
#include "frontend/music_select_list.h"
#include "frontend/music_wheel.h"
#include "frontend/style_select.h"
#include "gameplay/play/play_links.h"
#include "gameplay/play/player_records.h"
#include "gameplay/session/session_links.h"
#include "platform/host/entry.h"
#include "platform/host/headless_host.h"
#include "platform/win_window.h"
#include "runtime/entry/program_entry.h"
#include "runtime/saves/song_high_score_record.h"
#include "runtime/screens/screen_links.h"
#include "runtime/songs/music_database.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "runtime/songs/stage_grid.h"
#include "tests/support/fresh_program_fixture.h"
#include "workout/ranking_options.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFrameLimit = 4000;

// What the run wants and what it saw.
struct Chooser {
  host::HeadlessHost* host = nullptr;
  std::string script;
  int wantGroup = 0;
  int wantIndex = 0;
  int (*runDancerSelect)() = nullptr;
  int (*runMusicSelect)(void*) = nullptr;
  int (*runDifficultySelect)() = nullptr;
  void (*drawPlayScreen)() = nullptr;
  uint32_t nextPress = 0;  // no press before this frame
  bool dancerChosen = false;
  bool songShown = false;
  bool songChosen = false;
  bool chartChosen = false;
  const SongRecord* played = nullptr;
  int playFrames = 0;
  int dumps = 0;
  uint8_t gradesShown[3] = {};  // the single grades of the chosen song's records, as read
};
Chooser chooser;

// Hands the host the script's lines still to come; `dropTaps` leaves out the pending Start taps
// of the way into the game.
void Reload(bool dropTaps = false) {
  std::string left;
  size_t from = 0;
  while (from < chooser.script.size()) {
    const size_t end = chooser.script.find('\n', from);
    const std::string line = chooser.script.substr(from, end - from);
    const bool tap = line.find(" tap SPACE") != std::string::npos;
    if (std::stoul(line) >= chooser.host->FrameNumber() && !(dropTaps && tap)) left += line + "\n";
    from = end + 1;
  }
  chooser.script = left;
  std::string error;
  EXPECT_TRUE(chooser.host->LoadScript(left, &error)) << error;
}

// A press of `key` (none when empty) on the next frame, whose picture is dumped.
void Press(const std::string& key) {
  const uint32_t at = chooser.host->FrameNumber() + 1;
  if (!key.empty()) chooser.script += std::to_string(at) + " tap " + key + "\n";
  chooser.script += std::to_string(at) + " dump\n";
  Reload();
  chooser.nextPress = at + 4;
  ++chooser.dumps;
}

int SteerTheDancerSelect() {
  const int rc = chooser.runDancerSelect();
  if (!chooser.dancerChosen && dancerSelect.phase == DancerPhase::Browse &&
      chooser.host->FrameNumber() >= chooser.nextPress) {
    chooser.dancerChosen = true;
    Press("SPACE");
  }
  return rc;
}

// In the wheel's browse phase: down to the wanted group, right to the wanted song, Start.
int SteerTheWheel(void* list) {
  const int rc = chooser.runMusicSelect(list);
  if (chooser.songChosen || musicWheelScreen.phase != WheelPhase::Browse ||
      chooser.host->FrameNumber() < chooser.nextPress) {
    return rc;
  }
  const MusicWheelState& w = *musicWheel;
  if (w.currentGroup < chooser.wantGroup) {
    Press("DOWN");
  } else if (w.songIndex != chooser.wantIndex) {
    Press("RIGHT");
  } else if (!chooser.songShown) {
    // The wheel at rest on the song, with its records, before the decision.
    chooser.songShown = true;
    Press("");
  } else {
    chooser.songChosen = true;
    for (int d = 0; d < 3; ++d) chooser.gradesShown[d] = musicWheelScreen.record.grade[d];
    Press("SPACE");
  }
  return rc;
}

// Start on the standard chart under the cursor once the opening curtain is up.
int SteerTheDifficultySelect() {
  const int rc = chooser.runDifficultySelect();
  if (!chooser.chartChosen && difficultySelect.intro[0] == 0 &&
      chooser.host->FrameNumber() >= chooser.nextPress) {
    chooser.chartChosen = true;
    Press("SPACE");
  }
  return rc;
}

// The play screen's frames: the song being played, and the run ends after a second of it.
void WatchThePlay() {
  chooser.drawPlayScreen();
  if (sessionGlobals.scene != kScenePlay) return;
  chooser.played = sessionGlobals.songRecord;
  if (++chooser.playFrames == 30) {
    const uint32_t at = chooser.host->FrameNumber() + 1;
    std::string error;
    EXPECT_TRUE(chooser.host->LoadScript(
        std::to_string(at) + " dump\n" + std::to_string(at + 1) + " close\n", &error));
  }
}

// The list-type select and the course select in a game whose style select chose a list
// (play mode other than 1): frame 63 of each (everything slid in, no input yet) is kept, left
// picks the nonstop course and Start decides; once the course select's frame is kept the run
// ends. The frames go to the build folder ("pictures/list_select.png", "course_select.png").
struct ListRun {
  int (*runStyleSelect)(void*) = nullptr;
  int (*runListSelect)(void*) = nullptr;
  int (*runCourseSelect)(void*) = nullptr;
  std::vector<uint32_t> listFrame, courseFrame, rankingFrame, gridFrame;
  int wantCursor = 1;  // 1 nonstop course, 2 ranking songs (the cursor at entry), 3 stage list
  int listCursor = 0;  // the cursor when Start was pressed
  int sortedFrames = 0;
  bool moved = false, startPressed = false;
};
ListRun listRun;

void KeepFrame(const char* name, std::vector<uint32_t>& into) {
  into = chooser.host->LastFrame();
  const fs::path out = fs::path(PENDARO_BINARY_DIR) / "pictures";
  fs::create_directories(out);
  chooser.host->WriteLastFramePng((out / name).string());
}

// Mean red, green and blue of a rectangle of a kept 640 x 480 frame.
struct Rgb {
  long r, g, b;
};
Rgb Mean(const std::vector<uint32_t>& f, int x0, int y0, int w, int h) {
  Rgb sum{0, 0, 0};
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      const uint32_t p = f[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
      sum.r += (p >> 16) & 255;
      sum.g += (p >> 8) & 255;
      sum.b += p & 255;
    }
  }
  const long n = static_cast<long>(w) * h;
  return {sum.r / n, sum.g / n, sum.b / n};
}
// Pixels of a rectangle whose every channel is at least `level`.
int Bright(const std::vector<uint32_t>& f, int x0, int y0, int w, int h, int level) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      const uint32_t p = f[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
      n += static_cast<int>((p >> 16 & 255) >= static_cast<uint32_t>(level) &&
                            (p >> 8 & 255) >= static_cast<uint32_t>(level) &&
                            (p & 255) >= static_cast<uint32_t>(level));
    }
  }
  return n;
}

// The frame kept, and the run closed on the next frame.
void KeepFrameAndClose(const char* name, std::vector<uint32_t>& into) {
  KeepFrame(name, into);
  std::string error;
  EXPECT_TRUE(chooser.host->LoadScript(std::to_string(chooser.host->FrameNumber() + 1) + " close\n",
                                       &error));
}

int ChooseAList(void* context) {
  const int rc = listRun.runStyleSelect(context);
  sessionGlobals.playMode = 2;
  return rc;
}

int SteerTheListSelect(void* context) {
  const int rc = listRun.runListSelect(context);
  const ListSelectContext* c = static_cast<const ListSelectContext*>(context);
  if (sessionGlobals.screenFrame == 63 && listRun.listFrame.empty())
    KeepFrame("list_select.png", listRun.listFrame);
  // Input is taken from frame 64 (the frame may be held there while the timer is off), and a
  // move only once the screen has settled for 15 frames.
  if (sessionGlobals.screenFrame < 64 || c->settle <= 15 ||
      chooser.host->FrameNumber() < chooser.nextPress)
    return rc;
  if (listRun.wantCursor != 2 && !listRun.moved) {
    listRun.moved = true;
    Press(listRun.wantCursor == 1 ? "LEFT" : "RIGHT");
  } else if (!listRun.startPressed && c->cursor == listRun.wantCursor) {
    listRun.startPressed = true;
    listRun.listCursor = c->cursor;
    Press("SPACE");
  }
  return rc;
}

// The sorted music select of the internet-ranking songs: a frame once it takes input is kept,
// then the run ends.
int WatchTheSortedList(void* list) {
  const int rc = chooser.runMusicSelect(list);
  // The frame stays at 64 while the select timer is off: ten frames of the running screen.
  if (sessionGlobals.screenFrame >= 64 && ++listRun.sortedFrames == 10) {
    KeepFrameAndClose("music_select_ranking.png", listRun.rankingFrame);
  }
  return rc;
}

// The stage song grid of the official stage list: its frame 64 (every cell faded in) is kept,
// then the run ends.
int WatchTheGrid(void* context) {
  // Player 1 plays LITTLE, so the option line has a label to show.
  playerRecords[0].settings.modifiers |= kModLittle;
  const int rc = StepStageSongGrid(context);
  if (sessionGlobals.screenFrame == 64 && listRun.gridFrame.empty()) {
    KeepFrameAndClose("stage_grid_list_game.png", listRun.gridFrame);
  }
  return rc;
}

int WatchTheCourseSelect(void* context) {
  const int rc = listRun.runCourseSelect(context);
  if (sessionGlobals.screenFrame == 63 && listRun.courseFrame.empty()) {
    KeepFrameAndClose("course_select.png", listRun.courseFrame);
  }
  return rc;
}

class MusicSelectE2eTest : public testsupport::FreshProgramTest {
 protected:
  // No dancer of an earlier run's device; no sound-effect slot or music stream pointing into an
  // earlier run's released sounds.
  MusicSelectE2eTest() : FreshProgramTest({.dancers = true, .sounds = true}) {}
  void SetUp() override {
    FreshProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    chooser = Chooser{};
    listRun = ListRun{};
    chooser.runDancerSelect = screenLinks.RunDancerSelect;
    screenLinks.RunDancerSelect = SteerTheDancerSelect;
    chooser.runMusicSelect = screenLinks.RunMusicSelect;
    screenLinks.RunMusicSelect = SteerTheWheel;
    chooser.runDifficultySelect = screenLinks.RunDifficultySelect;
    screenLinks.RunDifficultySelect = SteerTheDifficultySelect;
    // The way into the game: Start every few frames until the style select has taken it (the
    // logos refuse it, the title takes it, the menu's first item is the game, the style
    // select's first SINGLE); then the pending taps go.
    screenLinks.LeaveStyleSelect = [] {
      Reload(true);
      LeaveStyleSelect();
    };
    chooser.drawPlayScreen = playLinks.DrawPlayScreen;
    playLinks.DrawPlayScreen = WatchThePlay;
  }
  void Run(int group, int index) {
    chooser.wantGroup = group;
    chooser.wantIndex = index;
    host::HeadlessConfig config;
    config.frameLimit = kFrameLimit;
    config.dumpFolder = dir_ + "/frames";
    fs::create_directories(config.dumpFolder);
    chooser.host = InstallHost(config);
    chooser.script.clear();
    for (uint32_t f = 90; f < 2000; f += 10) chooser.script += std::to_string(f) + " tap SPACE\n";
    std::string error;
    EXPECT_TRUE(chooser.host->LoadScript(chooser.script, &error)) << error;
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
    if (const char* keep = std::getenv("PENDARO_MUSIC_FRAMES")) {
      fs::copy(dir_ + "/frames", keep,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
  }
  // A game whose style select chose a list; the list-type select's cursor is steered to
  // `cursor` (1 course, 2 ranking songs, 3 stage list) and Start pressed there.
  void SteerAListGame(int cursor) {
    listRun.wantCursor = cursor;
    listRun.runStyleSelect = screenLinks.RunStyleSelect;
    screenLinks.RunStyleSelect = ChooseAList;
    listRun.runListSelect = screenLinks.RunListSelect;
    screenLinks.RunListSelect = SteerTheListSelect;
  }
  int Frames() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir_ + "/frames"))
      n += e.path().extension() == ".png";
    return n;
  }
};

TEST_F(MusicSelectE2eTest, ABuiltInSongChosenOnTheWheelIsPlayed) {
  // The song's stored results: the wheel shows them as medals (best, a middle and the last).
  SongHighScoreRecord record{};
  record.grade[0] = 1;
  record.grade[1] = 4;
  record.grade[2] = 9;
  uint8_t bytes[kSongHighScoreRecordSize];
  ASSERT_TRUE(SongHighScoreToBytes(record, bytes, sizeof bytes));
  {
    const std::string folder = game_ + "/data/music/" + MusicDatabase.songs[17].shortName;
    ASSERT_TRUE(fs::is_directory(folder));
    std::ofstream out(folder + "/records.rec", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  // Group 3 (table slots 16..23), its second song: two groups down, one song right.
  Run(2, 1);
  EXPECT_TRUE(chooser.dancerChosen);
  EXPECT_TRUE(chooser.songChosen);
  ASSERT_NE(chooser.played, nullptr) << "no stage was played";
  EXPECT_EQ(chooser.played, GetSongByIndex(17));
  EXPECT_TRUE(IsBaseGameSong(chooser.played));
  EXPECT_GE(chooser.playFrames, 30);
  EXPECT_GE(Frames(), chooser.dumps);
  EXPECT_EQ(chooser.gradesShown[0], 1);
  EXPECT_EQ(chooser.gradesShown[1], 4);
  EXPECT_EQ(chooser.gradesShown[2], 9);
}

TEST_F(MusicSelectE2eTest, TheDemoPacksSongChosenOnTheWheelIsPlayed) {
  // Without the base edition's archive the demo pack is the edition: its songs make the table.
  fs::remove(game_ + "/music/original_data.bin");
  Run(0, 1);
  ASSERT_NE(chooser.played, nullptr) << "no stage was played";
  EXPECT_FALSE(IsBaseGameSong(chooser.played));
  EXPECT_EQ(chooser.played, GetSongByIndex(1));
  EXPECT_STREQ(chooser.played->title, "Pack Sunset Run");
  EXPECT_GE(chooser.playFrames, 30);
}

TEST_F(MusicSelectE2eTest, AListGameShowsTheListTypeAndCourseSelects) {
  SteerAListGame(1);
  listRun.runCourseSelect = screenLinks.RunCourseSelect;
  screenLinks.RunCourseSelect = WatchTheCourseSelect;
  Run(0, 0);
  ASSERT_FALSE(listRun.listFrame.empty()) << "the list-type select was not reached";
  EXPECT_EQ(listRun.listCursor, 1) << "left picks the nonstop course";
  ASSERT_FALSE(listRun.courseFrame.empty()) << "the course select was not reached";
  EXPECT_FALSE(chooser.dancerChosen) << "a list game has no dancer select";

  // The list-type select: the shared backdrop (dark blue), the three type strips in their own
  // colours (nonstop red, ranking blue, official green) and the countdown's white digits.
  const std::vector<uint32_t>& list = listRun.listFrame;
  ASSERT_EQ(list.size(), 640u * 480u);
  const Rgb ground = Mean(list, 40, 280, 560, 120);
  EXPECT_GT(ground.b, ground.r + 20) << "backdrop";
  EXPECT_LT(ground.r + ground.g + ground.b, 450) << "backdrop, not a white patch";
  const Rgb nonstop = Mean(list, 80, 204, 180, 36);
  EXPECT_GT(nonstop.r, nonstop.b + 40);
  const Rgb ranking = Mean(list, 230, 150, 180, 36);
  EXPECT_GT(ranking.b, ranking.r + 40);
  const Rgb official = Mean(list, 380, 96, 180, 36);
  EXPECT_GT(official.g, official.r + 30);
  EXPECT_GT(Bright(list, 555, 30, 50, 34, 200), 40) << "countdown";
  int orange = 0;  // digits drawn from another picture's page show its orange plates
  for (int y = 30; y < 64; ++y) {
    for (int x = 555; x < 605; ++x) {
      const uint32_t p = list[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
      orange += static_cast<int>((p >> 16 & 255) > (p & 255) + 80);
    }
  }
  EXPECT_LT(orange, 10) << "countdown digits from their own font";

  // The course select: the top band, the centre course's stage banners and its name.
  const std::vector<uint32_t>& course = listRun.courseFrame;
  ASSERT_EQ(course.size(), 640u * 480u);
  const Rgb band = Mean(course, 0, 0, 640, 90);
  EXPECT_GT(band.r + band.g + band.b, 120) << "top band";
  for (int stage = 0; stage < 5; ++stage) {
    const Rgb banner = Mean(course, 230, 112 + 60 * stage, 180, 50);
    EXPECT_GT(banner.r + banner.g + banner.b, 150) << "banner of stage " << stage;
    // The current course pulses: its titles are light, not always white.
    EXPECT_GT(Bright(course, 240, 112 + 60 * stage, 160, 50, 140), 200) << "title " << stage;
  }
  EXPECT_GT(Bright(course, 255, 57, 128, 16, 200), 40) << "course name";
  // The violet name plate stands behind the name (x 245..501, y 40..80), not empty at the
  // top left where only the blue band shows.
  const Rgb plate = Mean(course, 400, 46, 90, 28);
  EXPECT_GT(plate.r, plate.g + 30) << "the name's plate";
  const Rgb topLeft = Mean(course, 20, 40, 180, 30);
  EXPECT_LT(topLeft.r + 20, topLeft.b) << "the band at the top left";
  // Each stage's rating stands against its own banner (the centre column from x 224): its
  // foot and digit at x 200..222, and the gap after the left column (x 166..196) empty.
  auto lit = [&](int x0, int w) {
    int n = 0;
    for (int y = 100; y < 400; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        const uint32_t p = course[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
        n += static_cast<int>(std::max({p >> 16 & 255, p >> 8 & 255, p & 255}) >= 120);
      }
    }
    return n;
  };
  EXPECT_GT(lit(200, 22), 5 * 40) << "the centre course's ratings";
  EXPECT_LT(lit(166, 30), 10) << "nothing between the columns";
  // The key icons of the stage-count hint are drawn from their picture, not a white patch.
  EXPECT_LT(Bright(course, 558, 412, 60, 18, 250), 60 * 18 / 2) << "key icons";
  // Each hint has its own keys: up/down beside "STAGE MAX", left/right beside "SELECT".
  EXPECT_GT(Bright(course, 68, 410, 50, 24, 200), 40) << "the keys of the course choice";
}

TEST_F(MusicSelectE2eTest, TheRankingListIsTheSortedMusicSelect) {
  SteerAListGame(2);
  screenLinks.RunMusicSelect = WatchTheSortedList;
  Run(0, 0);
  EXPECT_EQ(listRun.listCursor, 2);
  ASSERT_FALSE(listRun.rankingFrame.empty()) << "the sorted music select was not reached";
  EXPECT_EQ(WheelVariantFlag(), 0) << "the list-type select chose the sorted list";
  // The large banner of the song under the cursor, with its title in light type, and the
  // countdown.
  const std::vector<uint32_t>& f = listRun.rankingFrame;
  ASSERT_EQ(f.size(), 640u * 480u);
  const Rgb banner = Mean(f, 170, 125, 300, 80);
  EXPECT_GT(banner.r + banner.g + banner.b, 200);
  EXPECT_GT(Bright(f, 240, 140, 230, 50, 220), 300) << "title";
  EXPECT_GT(Bright(f, 555, 30, 50, 34, 200), 40) << "countdown";
  // The side list: seven strips, each in its own place 88 pixels apart along the band (x 14 +
  // 88 i), all slid in although the select timer holds the frame at 64.
  for (int i = 0; i < 7; ++i) {
    int shown = 0;
    for (int y = 374; y < 396; ++y) {
      for (int x = 30 + 88 * i; x < 70 + 88 * i; ++x) {
        const uint32_t p = f[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
        shown += static_cast<int>(std::max({p >> 16 & 255, p >> 8 & 255, p & 255}) >= 90);
      }
    }
    EXPECT_GT(shown, 150) << "strip " << i;
  }
}

TEST_F(MusicSelectE2eTest, TheStageListShowsTheGridWithThePlayersOptions) {
  SteerAListGame(3);
  screenLinks.StepStageSongGrid = WatchTheGrid;
  Run(0, 0);
  EXPECT_EQ(listRun.listCursor, 3);
  ASSERT_FALSE(listRun.gridFrame.empty()) << "the stage song grid was not reached";
  // Player 1's option line at the left: its row plate and the label "LITTLE" in the option
  // labels' blue, drawn from the select sheet (without it the plate reads as a grey patch and
  // the label is missing).
  const std::vector<uint32_t>& f = listRun.gridFrame;
  ASSERT_EQ(f.size(), 640u * 480u);
  int label = 0;
  for (int y = 172; y < 194; ++y) {
    for (int x = 8; x < 60; ++x) {
      const uint32_t p = f[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
      label += static_cast<int>((p & 255) > 100 && (p & 255) > (p >> 16 & 255) + 40);
    }
  }
  EXPECT_GT(label, 20) << "option label";
  EXPECT_LT(Bright(f, 0, 160, 62, 16, 180), 62 * 16 / 2) << "option plate, not a grey patch";
  // The plate names its row in dark letters.
  int name = 0;
  for (int y = 162; y < 174; ++y) {
    for (int x = 4; x < 58; ++x) {
      const uint32_t p = f[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
      name += static_cast<int>(std::max({p >> 16 & 255, p >> 8 & 255, p & 255}) < 70);
    }
  }
  EXPECT_GT(name, 30) << "the row's name on its plate";
}

}  // namespace
