// The front end's choosing screens under test: the screens' reset state with the built-in
// songs, player 1 playing single, the front end's own records reset, and a frame helper that
// holds keys, draws into a fresh ordering table and counts the session frame.
#pragma once

#include <initializer_list>

#include "frontend/course_select.h"
#include "frontend/dancer_select.h"
#include "frontend/music_select_list.h"
#include "frontend/music_wheel.h"
#include "overlays/nonstop_order.h"
#include "platform/dinput8/dik_codes.h"
#include "practice/edit_catalogue.h"
#include "runtime/screens/select_routines.h"
#include "runtime/screens/testdata/screens_fixture.h"

namespace testsupport {

class FrontendTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ResetSelectRoutines();
    ResetMusicWheel();
    ResetMusicSelect();
    ResetDancerSelect();
    ResetCourseSelect();
    ResetEditCatalogue();
    ResetNonstopOrderList();
    SetSystemDataDefaults();
    PlayerRecord& p = playerRecords[0];
    p.joinState = 2;
    p.framesSinceJoin = 100;
    p.settings.style = kStyleSingle;
    playModeFlags.mainPlayer = 0;
  }
  void TearDown() override {
    ResetMusicWheel();
    ScreensTest::TearDown();
  }
  // One frame with only these keys held: `step` runs in a fresh frame, then the session frame
  // counter moves on as the frame tick moves it.
  template <typename Step>
  auto Frame(std::initializer_list<int> keys, Step step) {
    Keys(keys);
    NewFrame();
    auto result = step();
    sessionGlobals.screenFrame += 1;
    sessionGlobals.frameCounter.fetch_add(1);
    return result;
  }
};

}  // namespace testsupport
