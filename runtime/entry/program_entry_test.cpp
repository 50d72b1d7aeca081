#include "runtime/entry/program_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gameplay/stage/dancers.h"
#include "pc_psx/texture_pages.h"
#include "platform/host/entry.h"
#include "platform/host/headless_host.h"
#include "runtime/draw/sprite_text.h"
#include "runtime/entry/frame_tick.h"
#include "runtime/entry/game_state.h"
#include "runtime/entry/music_folder.h"
#include "tests/e2e/game_folder.h"
#include "tests/support/failure_capture.h"
#include "vrgl/app.h"
#include "vrgl/audio.h"
#include "vrgl/input.h"
#include "workout/key_icons.h"
#include "workout/ranking_options.h"

namespace {

namespace fs = std::filesystem;

// A game folder in a temporary directory, made the working directory for the test.
class ProgramEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pendaro_entry_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_NE(getcwd(oldCwd_, sizeof oldCwd_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    setenv("PENDARO_LOCK_DIR", dir_.c_str(), 1);
    ResetMusicArchiveFolder();
    ResetGameStateRecords();
    ResetFrameTick();
    ResetRankingOptions();
    ResetDancerState();
    vrgl_app.Reset();
    win::ResetWindowState();
  }
  void TearDown() override {
    // A failed start leaves its platform objects up, as the process would end next.
    vrgl_audio.Release();
    vrgl_input.Release();
    host::Shutdown();
    ReleaseInstanceMutex();
    ResetDancerState();
    ASSERT_EQ(chdir(oldCwd_), 0);
    fs::remove_all(dir_);
  }
  void MakeGameFolder() { e2e::MakeGameFolder(dir_); }
  template <typename HostType = host::HeadlessHost>
  HostType* InstallHost(uint32_t frames, bool audio = true) {
    host::HeadlessConfig config;
    config.frameLimit = frames;
    config.audio = audio;
    auto h = std::make_unique<HostType>(config);
    HostType* raw = h.get();
    host::Install(std::move(h));
    return raw;
  }
  std::string dir_;
  char oldCwd_[4096];
};

// Notes the places of the texture pages at each frame, while the game runs: shutdown empties
// the cache.
class PageWatchingHost : public host::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  // Every picture, handed over whole or filled in place, is shown here.
  void PresentTarget() override {
    places.clear();
    for (TexturePage* p = TexturePageList; p != nullptr; p = p->next) {
      places.emplace_back(p->x0, p->y0);
    }
    HeadlessHost::PresentTarget();
  }
  std::vector<std::pair<int, int>> places;
};

TEST_F(ProgramEntryTest, RunsToTheMainGameModeAndShutsDown) {
  MakeGameFolder();
  fs::create_directories(dir_ + "/internet_ranking");
  { std::ofstream(dir_ + "/internet_ranking/index.htm") << "<html></html>\n"; }
  PageWatchingHost* h = InstallHost<PageWatchingHost>(100);
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
  EXPECT_EQ(GetMainState()->mode, 2);
  EXPECT_EQ(GetControlState()->startupDone, 1);
  EXPECT_TRUE(h->MessageBoxes().empty());
  EXPECT_TRUE(fs::is_directory(dir_ + "/data/music"));
  EXPECT_TRUE(h->ScreenSaverEnabled());
  EXPECT_FALSE(h->CursorShown());
  // Frames were presented full screen at 640x480, cleared to the drawing environments' black.
  EXPECT_GT(h->PresentCount(), 10u);
  EXPECT_TRUE(h->Fullscreen());
  ASSERT_EQ(h->LastFrameWidth(), 640);
  ASSERT_EQ(h->LastFrameHeight(), 480);
  EXPECT_EQ(h->LastFrame()[320 * 640 + 100] & 0xFFFFFFu, 0u);
  // The boot images and both icon sets were placed in VRAM, the help pictures made textures.
  // The start-up fonts too: the scaled font's first strip and the PC font.
  for (auto place : {std::pair{0, 480}, {192, 480}, {0, 430}, {128, 382}, {128, 256}, {192, 256}}) {
    EXPECT_NE(std::find(h->places.begin(), h->places.end(), place), h->places.end())
        << place.first << ", " << place.second;
  }
  // The sprite fonts' glyph rectangles were read from the demo data.
  EXPECT_GT(ProportionalWidthTables[0]['A' - 32].w, 0);
  // The dancers: the built-in ones with their select pictures, and the demo plug-in.
  EXPECT_GT(GetCharacterPictureSize(0), 0);
  EXPECT_TRUE(IsCharacterAvailable(24));
  EXPECT_NE(GetCharacterPortrait(24), nullptr);
  // Shutdown released the pages while their device was there.
  EXPECT_EQ(TexturePageList, nullptr);
  EXPECT_NE(KeyboardHelpTexture, nullptr);
  EXPECT_NE(ButtonsHelpTexture, nullptr);
  // The ranking option is on by default: the page is opened at exit (when it is there).
  ASSERT_EQ(h->OpenedPaths().size(), 1u);
  EXPECT_NE(h->OpenedPaths()[0].find("internet_ranking/index.htm"), std::string::npos);
}

TEST_F(ProgramEntryTest, HoldingF1ShowsTheKeyboardPictureOverTheFrame) {
  MakeGameFolder();
  host::HeadlessHost* h = InstallHost(100);
  std::string error;
  ASSERT_TRUE(h->LoadScript("3 down F1\n", &error)) << error;
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
  ASSERT_EQ(h->LastFrameWidth(), 640);
  const std::vector<uint32_t>& frame = h->LastFrame();
  int lit = 0;
  for (int y = 260; y < 450; y += 10) {
    for (int x = 30; x < 610; x += 10) lit += (frame[y * 640 + x] & 0xFFFFFFu) != 0 ? 1 : 0;
  }
  EXPECT_GT(lit, 100);  // the picture covers the lower part of the display
  for (int x = 0; x < 640; x += 10) EXPECT_EQ(frame[100 * 640 + x] & 0xFFFFFFu, 0u) << x;
}

TEST_F(ProgramEntryTest, NoSoundDeviceShowsTheAudioBoxAndRunsSilently) {
  MakeGameFolder();
  host::HeadlessHost* h = InstallHost(100, false);
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
  ASSERT_EQ(h->MessageBoxes().size(), 1u);
  EXPECT_STREQ(h->MessageBoxes()[0].title, kAudioErrorTitle);
  EXPECT_STREQ(h->MessageBoxes()[0].text, kAudioErrorText);
  EXPECT_EQ(GetMainState()->mode, 2);
}

TEST_F(ProgramEntryTest, RankingPageOffOpensNothing) {
  MakeGameFolder();
  SetOpenRankingOnExit(0);
  host::HeadlessHost* h = InstallHost(100);
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
  EXPECT_TRUE(h->OpenedPaths().empty());
}

TEST_F(ProgramEntryTest, MissingDataArchiveEndsBeforeAnyFolderIsMade) {
  MakeGameFolder();
  fs::remove(dir_ + "/data.bin");
  fs::remove_all(dir_ + "/data");
  host::HeadlessHost* h = InstallHost(100);
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 1);
  ASSERT_EQ(h->MessageBoxes().size(), 1u);
  EXPECT_STREQ(h->MessageBoxes()[0].title, "Data load error...");
  EXPECT_STREQ(h->MessageBoxes()[0].text, "The data is corrupt: unable to continue game");
  EXPECT_EQ(h->MessageBoxes()[0].type, MB_TOPMOST | MB_ICONWARNING);
  EXPECT_FALSE(fs::exists(dir_ + "/data"));
  EXPECT_TRUE(h->CursorShown());
  // The failed start switched the screen saver back on.
  EXPECT_TRUE(h->ScreenSaverEnabled());
  BOOL active = FALSE;
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
  EXPECT_TRUE(active);
  EXPECT_TRUE(h->OpenedPaths().empty());
}

TEST_F(ProgramEntryTest, WindowThatCannotBeMadeEndsWithALineAndTheScreenSaverBack) {
  MakeGameFolder();
  fs::remove_all(dir_ + "/data");
  host::HeadlessHost* h = InstallHost(100);
  // A previous-instance handle makes the window fail.
  auto* previous = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(1));
  testsupport::FailureCapture lines;
  EXPECT_EQ(WinMain(nullptr, previous, nullptr, SW_SHOW), 1);
  EXPECT_EQ(lines.Lines(), std::vector<std::string>{"pendaro: the game window could not be made"});
  EXPECT_TRUE(h->MessageBoxes().empty());
  EXPECT_TRUE(h->ScreenSaverEnabled());
  EXPECT_FALSE(fs::exists(dir_ + "/data"));
}

TEST_F(ProgramEntryTest, NoMusicArchiveAsksForTheCd) {
  MakeGameFolder();
  fs::remove_all(dir_ + "/music");
  host::HeadlessHost* h = InstallHost(100);
  testsupport::FailureCapture lines;
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 1);
  EXPECT_EQ(lines.Lines(),
            std::vector<std::string>{"pendaro: " + dir_ +
                                     "/music: no music archive (a file named *_data.bin) in it"});
  ASSERT_EQ(h->MessageBoxes().size(), 1u);
  EXPECT_STREQ(h->MessageBoxes()[0].title, "ERROR!");
  EXPECT_STREQ(h->MessageBoxes()[0].text, "Please Insert Pendaro\n     CD and restart the game.");
  EXPECT_TRUE(h->ScreenSaverEnabled());
}

TEST_F(ProgramEntryTest, MusicFolderSettingIsFollowed) {
  MakeGameFolder();
  fs::create_directories(dir_ + "/cd");
  fs::rename(dir_ + "/music", dir_ + "/cd/audio");
  FILE* f = std::fopen((dir_ + "/music_folder.txt").c_str(), "wb");
  std::fputs("elsewhere\\..\\cd\\audio\n", f);  // ".." is followed too
  std::fclose(f);
  host::HeadlessHost* h = InstallHost(100);
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
  EXPECT_TRUE(h->MessageBoxes().empty());
  EXPECT_EQ(GetMainState()->mode, 2);
}

TEST_F(ProgramEntryTest, SecondInstanceEndsAtOnce) {
  MakeGameFolder();
  fs::remove_all(dir_ + "/data");
  ASSERT_FALSE(CheckAlreadyRunning(kProductName));  // this process holds the lock already
  host::HeadlessHost* h = InstallHost(100);
  h->SetScreenSaverEnabled(true);
  // A second copy run from the same lock folder.
  std::string cmd = "cd " + dir_ + " && PENDARO_LOCK_DIR=" + dir_ + " " + PENDARO_EXE +
                    " --headless --frames 20 2> second.txt";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(fs::exists(dir_ + "/data"));
  std::ifstream in(dir_ + "/second.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "pendaro: another copy of the game is running; this one ends\n");
}

// The lock's folder missing, or a file: the lock cannot be made, so the game cannot tell a
// second copy apart. It says why and does not start; nothing is made in the game folder.
TEST_F(ProgramEntryTest, LockThatCannotBeMadeEndsTheStart) {
  MakeGameFolder();
  fs::remove_all(dir_ + "/data");
  { std::ofstream(dir_ + "/a_file") << "x"; }
  for (const std::string& lockDir : {dir_ + "/missing", dir_ + "/a_file"}) {
    setenv("PENDARO_LOCK_DIR", lockDir.c_str(), 1);
    ReleaseInstanceMutex();
    win::ResetWindowState();
    host::HeadlessHost* h = InstallHost(100);
    testsupport::FailureCapture lines;
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 1) << lockDir;
    EXPECT_EQ(lines.Lines(), std::vector<std::string>{"pendaro: the game does not start without "
                                                      "its single-instance lock"});
    EXPECT_EQ(h->PresentCount(), 0u);
    EXPECT_FALSE(fs::exists(dir_ + "/data")) << lockDir;
  }
  EXPECT_FALSE(fs::exists(dir_ + "/missing"));
}

// Both demo plug-ins cut short at the lengths that ended the game inside the loader: the game
// starts without them, says which it skipped, and runs to the main game mode.
TEST_F(ProgramEntryTest, CutShortPluginsAreSkippedAndTheGameStarts) {
  MakeGameFolder();
  for (uintmax_t cut : {1000u, 4096u, 12288u}) {
    for (const char* plugin : {"/demo05.dll", "/character_dll/demodancer.dll"}) {
      fs::copy_file(std::string(PENDARO_BINARY_DIR) + "/demo" + plugin, dir_ + plugin,
                    fs::copy_options::overwrite_existing);
      fs::resize_file(dir_ + plugin, cut);
    }
    ResetGameStateRecords();
    ResetFrameTick();
    ResetDancerState();
    ReleaseInstanceMutex();
    vrgl_app.Reset();
    win::ResetWindowState();
    host::HeadlessHost* h = InstallHost(60);
    testsupport::FailureCapture lines;
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0) << cut;
    EXPECT_EQ(GetMainState()->mode, 2) << cut;
    EXPECT_FALSE(IsCharacterAvailable(24)) << cut;
    EXPECT_TRUE(h->MessageBoxes().empty()) << cut;
    EXPECT_EQ(lines.Lines(),
              (std::vector<std::string>{"pendaro: demo05.dll: not a song pack that loads; skipped",
                                        "pendaro: character_dll/demodancer.dll: not a dancer "
                                        "plug-in that loads; skipped"}))
        << cut;
    vrgl_audio.Release();
    vrgl_input.Release();
    host::Shutdown();
  }
}

}  // namespace
