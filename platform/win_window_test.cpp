/*
 * Checks the Win32 window, message, desktop, mutex, shell and library calls against a headless
 * host. Tests inject events or a key script through the headless object, make the calls as a
 * program would, and compare the results with what the host recorded. Window messages land in the
 * shared list seen through RecordingProc, so a test that wants only the messages after window
 * creation clears the list again.
 */
#include "platform/win_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/support/headless_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<UINT> seen;

LRESULT RecordingProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  seen.push_back(message);
  // 7 is the exit code that the close test looks for in WM_QUIT's wParam. The rest is left to
  // DefWindowProcA, which answers WM_CLOSE by destroying the window.
  if (message == WM_DESTROY) PostQuitMessage(7);
  return DefWindowProcA(w, message, wp, lp);
}

class WinWindow : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    seen.clear();
  }
  // Registers the class on each call, so a test can call this once; a second registration of the
  // same name gives 0.
  HWND MakeWindow() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "Pendaro";
    EXPECT_NE(RegisterClassA(&wc), 0);
    return CreateWindowExA(0, "Pendaro", "Pendaro", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr,
                           nullptr);
  }
};

TEST_F(WinWindow, CloseRequestBecomesDestroyThenQuit) {
  HWND w = MakeWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(FindWindowA("pendaro", "Pendaro"), w);
  EXPECT_EQ(FindWindowA("Other", nullptr), nullptr);
  headless->PushEvent({host::EventType::CloseRequested, 0});
  MSG msg;
  // PM_NOREMOVE leaves the message in the queue, which is why GetMessageA below takes the same
  // WM_CLOSE.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  DispatchMessageA(&msg);
  // One dispatched WM_CLOSE brings WM_DESTROY inside the same call. WM_QUIT is not in the list: it
  // belongs to the thread's queue and reaches no window procedure.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_CREATE, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

// The message loop of the program: a message is handled, else a frame runs. Keys that the
// script gives at a frame arrive as messages before that frame runs and do not count as a frame
// of their own, so script frame n is the program's frame n.
TEST_F(WinWindow, KeysOfAFrameArriveBeforeItAndCountNoFrameOfTheirOwn) {
  host::HeadlessConfig config;
  UseHost(config);
  ASSERT_TRUE(headless->LoadScript("1 tap SPACE\n2 down RETURN\n4 up RETURN\n", nullptr));
  HWND w = MakeWindow();
  ASSERT_NE(w, nullptr);
  seen.clear();
  std::vector<uint32_t> framesRun;
  MSG msg;
  while (framesRun.size() < 6) {
    // A frame is noted only when the peek finds nothing, so messages due at a frame are handled
    // first and add no number to the list.
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
      DispatchMessageA(&msg);
    } else {
      framesRun.push_back(headless->FrameNumber());
    }
  }
  EXPECT_EQ(framesRun, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
  // SPACE's tap gives a press and a release. Two presses before a release show that the tap is let
  // go only after RETURN goes down at frame 2.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_KEYUP}));
}

TEST_F(WinWindow, ClassMustBeRegisteredOnce) {
  EXPECT_EQ(CreateWindowExA(0, "Nope", "x", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "Twice";
  EXPECT_NE(RegisterClassA(&wc), 0);
  EXPECT_EQ(RegisterClassA(&wc), 0);
}

TEST_F(WinWindow, MessageBoxesAreRecordedAndDesktopStateFollows) {
  EXPECT_EQ(MessageBoxA(nullptr, "The data is corrupt", "Data load error...",
                        MB_TOPMOST | MB_ICONWARNING),
            IDOK);
  ASSERT_EQ(headless->MessageBoxes().size(), 1u);
  EXPECT_STREQ(headless->MessageBoxes()[0].title, "Data load error...");
  EXPECT_STREQ(headless->MessageBoxes()[0].text, "The data is corrupt");

  // Starts at the opposite of the expected answer, so a call that succeeds without writing the
  // value fails the test.
  BOOL active = FALSE;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0));
  EXPECT_TRUE(active);
  ASSERT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0));
  EXPECT_FALSE(headless->ScreenSaverEnabled());
  BOOL wasRunning = TRUE;
  ASSERT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, TRUE, &wasRunning, 0));
  EXPECT_FALSE(wasRunning);
  ASSERT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0));
  EXPECT_TRUE(headless->ScreenSaverEnabled());

  // ShowCursor returns a display count, not a state: FALSE takes it from 0 to -1 and hides the
  // cursor, TRUE brings it back to 0.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_FALSE(headless->CursorShown());
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_TRUE(headless->CursorShown());
}

TEST_F(WinWindow, NamedMutexIsHeldUntilClosed) {
  testsupport::TempDir dir;
  setenv("PENDARO_LOCK_DIR", dir.path().c_str(), 1);
  HANDLE first = CreateMutexA(nullptr, TRUE, "Pendaro:VRG_Mutex");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE second = CreateMutexA(nullptr, TRUE, "Pendaro:VRG_Mutex");
  ASSERT_NE(second, nullptr);
  // A name in use still gives a handle, so only the last error tells a second holder from the
  // first.
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  HANDLE other = CreateMutexA(nullptr, TRUE, "Other/../name");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(dir.Exists("pendaro-Other_.._name.lock"));  // the name cannot leave the folder
  CloseHandle(second);
  CloseHandle(first);
  CloseHandle(other);
  HANDLE again = CreateMutexA(nullptr, TRUE, "Pendaro:VRG_Mutex");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(again);
  unsetenv("PENDARO_LOCK_DIR");
}

TEST_F(WinWindow, ShellOpenPassesAPathTheOpenerCannotTakeAsAnOption) {
  testsupport::TempDir dir;
  dir.Write("internet_ranking/index.htm", "<html></html>");
  HINSTANCE r =
      ShellExecuteA(nullptr, "open", "./internet_ranking/index.htm", nullptr, nullptr, SW_SHOW);
  EXPECT_GT(reinterpret_cast<intptr_t>(r), 32);
  // A file really named -n has to exist, otherwise the call would end as not found. The opener is
  // then given ./-n instead.
  dir.Write("-n", "");
  ShellExecuteA(nullptr, "open", "-n", nullptr, nullptr, SW_SHOW);
  EXPECT_EQ(reinterpret_cast<intptr_t>(
                ShellExecuteA(nullptr, "open", "missing.htm", nullptr, nullptr, SW_SHOW)),
            static_cast<intptr_t>(ERROR_FILE_NOT_FOUND));
  ASSERT_EQ(headless->OpenedPaths().size(), 2u);
  EXPECT_EQ(headless->OpenedPaths()[0], "./internet_ranking/index.htm");
  EXPECT_EQ(headless->OpenedPaths()[1], "./-n");
  EXPECT_LE(reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "print", "x", nullptr, nullptr, 0)),
            32);
}

TEST_F(WinWindow, LibrariesThatDoNotExistFailCleanly) {
  testsupport::TempDir dir;
  // This file exists but is no library, so it tests the load failure apart from the missing-file
  // case.
  dir.Write("broken.dll", "not a shared object");
  EXPECT_EQ(LoadLibraryA("missing.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibraryA("broken.dll"), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "dll_header"), nullptr);
}

}  // namespace
