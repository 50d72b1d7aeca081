/*
 * Checks the card jobs by stepping them until they answer, against a temporary folder, simulated
 * keys and recorded sounds. The fixture resets the layer and the system data around each of its
 * tests, and its helpers write a system file, feed one input frame or count the steps of a job.
 * Expected call counts are exact in places, so adding or removing a state in a job changes them.
 * The message table and the event wait are tested without the fixture.
 */
#include "runtime/saves/card_layer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pc_psx/pad_predicates.h"
#include "pc_psx/root_counters.h"
#include "platform/dinput8/dik_codes.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/saves/saves_links.h"
#include "runtime/saves/system_data.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "tests/support/temp_dir.h"
#include "vrgl/input.h"
#include "vrgl/testdata/input_fixture.h"
#include "workout/workout_diary.h"

namespace {

// At file scope so that the sound hooks, lambdas that capture nothing, can reach them.
std::vector<int> sounds;
int shutterSounds = 0;

// A card test in an empty game folder, with keyboard input and the sounds recorded.
class CardLayerTest : public testsupport::InputDeviceTest {
 protected:
  // The hooks are set after ResetSavesLinks and the defaults after ResetSystemData, so that the
  // resets do not undo them.
  void SetUp() override {
    InputDeviceTest::SetUp();
    Start(0);
    ResetButtonAssignments();
    ResetSongTable();
    ResetSongQueries();
    ResetSystemData();
    ResetGameStateRecords();
    ResetCardLayer();
    ResetSavesLinks();
    sounds.clear();
    shutterSounds = 0;
    savesLinks.PlaySoundEffect = [](int id) {
      sounds.push_back(id);
      return 0;
    };
    savesLinks.ShutterSoundOn = [] { ++shutterSounds; };
    SetSystemDataDefaults();
  }
  // Resetting the links here keeps the recording hooks from staying installed for later tests.
  void TearDown() override {
    ResetCardLayer();
    ResetSavesLinks();
    ResetSystemData();
    ResetGameStateRecords();
    InputDeviceTest::TearDown();
  }
  // One frame with only these keys held.
  void Frame(std::initializer_list<int> keys = {}) {
    // Releasing the keys first makes a frame hold exactly the given ones. An empty frame between
    // two presses lets the second count as a new press.
    for (int k = 0; k < 256; ++k) headless->SetKey(k, false);
    for (int k : keys) headless->SetKey(k, true);
    vrgl_input.Poll();
  }
  // The stored defaults with one byte changed.
  void WriteSystemFile(int offset = -1, uint8_t value = 0, size_t size = kSystemDataSize) {
    // Starts from the live data, so options a test has changed are written too. An offset of -1
    // changes no byte, and a smaller size cuts the end off.
    std::vector<uint8_t> bytes(kSystemDataSize);
    SystemDataToBytes(*LiveSystemData, bytes.data(), bytes.size());
    if (offset >= 0) bytes[offset] = value;
    bytes.resize(size);
    dir.Write("system.opt", std::string(bytes.begin(), bytes.end()));
  }
  // Steps `step` until it answers; the answer and the number of calls it took.
  template <typename F>
  std::pair<int, int> RunToEnd(F step, int limit = 1000) {
    // The count includes the call that answered. A job that never answers gives 0 after limit
    // calls, so the test fails instead of hanging.
    for (int call = 1; call <= limit; ++call) {
      const int r = step();
      if (r != 0) return {r, call};
    }
    return {0, limit};
  }
  testsupport::TempDir dir;
};

TEST_F(CardLayerTest, ReadJobLoadsSystemDataWhateverTheName) {
  struct Case {
    const char* name;
    bool present;
    int offset;
    uint8_t value;
    size_t size;
    int result;
    int gameLevel;  // after the job
  };
  // At offset 96 a stored 6 reads back as level 7. A stored 9 still answers 1 but reads as 4, the
  // level the defaults have. The failing cases also show 4, because the live data must stay
  // untouched.
  const Case cases[] = {
      {"valid, any name", true, 96, 6, kSystemDataSize, 1, 7},
      {"needs a repair", true, 96, 9, kSystemDataSize, 1, 4},
      {"missing", false, -1, 0, kSystemDataSize, 2, 4},
      {"short", true, 96, 6, kSystemDataSize - 8, 2, 4},
      {"foreign tag", true, 0, 7, kSystemDataSize, 3, 4},
  };
  for (const Case& c : cases) {
    SetSystemDataDefaults();
    // Without this the missing case would find the file of the case before it.
    std::filesystem::remove(dir.Join("system.opt"));
    if (c.present) WriteSystemFile(c.offset, c.value, c.size);
    // Set beforehand to show that a successful read clears it and a failed one does not.
    GetControlState()->savePending = 1;
    StartCardReadJob(1, "BIQVRT-40356 any file", 0, 1, nullptr, 1, 1);
    EXPECT_EQ(StepCardReadJob(), 0) << c.name;
    const auto [result, calls] = RunToEnd(StepCardReadJob);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(GetGameLevel(), c.gameLevel) << c.name;
    EXPECT_EQ(GetControlState()->savePending, c.result == 1 ? 0 : 1) << c.name;
    if (c.result == 1) {
      EXPECT_EQ(SystemDataChanged(), 0) << c.name;
    }
    EXPECT_EQ(StepCardReadJob(), c.result) << c.name;  // and it stays answered
  }
}

TEST_F(CardLayerTest, ReadJobHandsTheDiaryHeadOn) {
  WorkoutDiary saved = LiveWorkoutDiary;
  saved.players[1].bodyWeight = 654;
  std::memcpy(LiveSystemData->diaryHead, &saved, kDiaryHeadSize);
  WriteSystemFile();
  // Wipes the live diary, so the 654 checked below can come only from the file.
  InitWorkoutDiary(&LiveWorkoutDiary);
  StartCardReadJob(0, "", 0, 0, nullptr, 0, 0);
  EXPECT_EQ(RunToEnd(StepCardReadJob).first, 1);
  EXPECT_EQ(LiveWorkoutDiary.players[1].bodyWeight, 654);
}

TEST_F(CardLayerTest, WriteJobWritesThePreparedFile) {
  const std::string data = "sixteen bytes!!!";
  // One item of 16 bytes. The job started next gets a different name, which must not turn up on
  // disk.
  PrepareFileWrite("system.opt", data.data(), data.size(), 1);
  StartCardWriteJob(0, "bu00:ignored", 0, 1, nullptr, 1);
  // Changes the live data before the write, so that SystemDataChanged answers 0 only if the job
  // takes its backup.
  LiveSystemData->options[kOptVoice] = 2;
  EXPECT_EQ(StepFileWriteJob(), 0);
  EXPECT_EQ(StepFileWriteJob(), 1);
  EXPECT_EQ(dir.Read("system.opt"), data);
  EXPECT_EQ(SystemDataChanged(), 0);  // the backup was taken
  EXPECT_EQ(cardJob->writeFailed, 0);
  EXPECT_FALSE(dir.Exists("bu00:ignored"));
}

// SetUp has cleared the prepared write, and the name given to the job does not replace it.
TEST_F(CardLayerTest, WriteJobWithoutAPreparedFileFails) {
  StartCardWriteJob(0, "system.opt", 0, 1, nullptr, 1);
  EXPECT_EQ(RunToEnd(StepFileWriteJob).first, 2);
  EXPECT_EQ(cardJob->writeFailed, 1);
  EXPECT_EQ(cardJob->handle, -1);
  EXPECT_FALSE(dir.Exists("system.opt"));
}

TEST_F(CardLayerTest, StatusJobReportsNoCardAfterItsRetriesAndLimit) {
  StartCardStatusJob(0);
  // One set-up call, 21 checks of two calls each (the first and 20 retries), the report.
  EXPECT_EQ(RunToEnd(StepCardStatusJob), std::make_pair(3, 44));
  // The answer is known after 43 calls but held until call 120, the limit.
  StartCardStatusJob(120);
  EXPECT_EQ(RunToEnd(StepCardStatusJob), std::make_pair(3, 120));
  EXPECT_EQ(StepCardStatusJob(), 3);
}

TEST_F(CardLayerTest, OpenCheckGivesUpAfterTwentyOneFailures) {
  // The open check has no start function that takes a name, so the test fills the record directly.
  // The slot and block count are 0 from the reset.
  std::snprintf(cardJob->fileName, sizeof cardJob->fileName, "%s", "system.opt");
  ResetCardOpen();
  // 21 failed tries answer 0 each, and call 22 gives the result.
  EXPECT_EQ(RunToEnd(StepCardOpen), std::make_pair(2, 22));
  EXPECT_EQ(cardJob->retries, 21);
}

TEST_F(CardLayerTest, CardCallsNeverTouchTheDisk) {
  // Files with the literal card names lie in the folder, so a card call that reached the disk
  // would find, count or delete them.
  dir.Write("bu00:save", "keep");
  dir.Write("bu10:save", "keep");
  EXPECT_EQ(OpenCardFile(0, "new", (1 << 16) + 512), -1);
  EXPECT_EQ(OpenCardFile(1, "save", 1), -1);
  EXPECT_FALSE(dir.Exists("bu00:new"));
  EXPECT_EQ(DeleteCardFile(0, "save"), 0);
  EXPECT_EQ(dir.Read("bu00:save"), "keep");
  EXPECT_EQ(CardFileExists(1, "save"), 0);
  EXPECT_EQ(CountCardUsedBlocks(0), 0);
  // Filled with known bytes to show that the read leaves the buffer alone.
  uint8_t buffer[4] = {1, 2, 3, 4};
  EXPECT_EQ(WriteCardFile(-1, buffer, 4), 0);
  EXPECT_EQ(ReadCardFile(-1, buffer, 4), 0);
  EXPECT_EQ(buffer[3], 4);
}

TEST_F(CardLayerTest, CardInfoAnswersAbsentThenTimesOut) {
  StartCardInfo(1);
  EXPECT_EQ(cardJob->infoPort, 0x10);
  // The first step sends the request, the second answers it, and a third without a restart gives
  // the error.
  EXPECT_EQ(StepCardInfo(), 0);
  EXPECT_EQ(StepCardInfo(), kCardAbsent);
  EXPECT_EQ(StepCardInfo(), kCardError);
  StartCardWatch(0);
  // The watch needs the same two steps, and an absent card ends it with 1.
  EXPECT_EQ(StepCardWatch(), 0);
  EXPECT_EQ(StepCardWatch(), 1);
}

TEST_F(CardLayerTest, YesNoAnswers) {
  // The sounds are compared as a whole list, so an extra or missing one fails the case.
  struct Case {
    const char* name;
    int preset;
    std::vector<std::vector<int>> frames;  // keys held per frame
    int result;
    std::vector<int> sounds;
    int shutter;
  };
  const Case cases[] = {
      {"start on Yes", 1, {{DIK_SPACE}}, 1, {kSoundDecide}, 1},
      {"start on No", 0, {{DIK_RETURN}}, 2, {kSoundCancel}, 0},
      {"back", 1, {{DIK_ESCAPE}}, 3, {kSoundCancel}, 0},
      {"player 2 back", 1, {{DIK_NUMPAD0}}, 3, {kSoundCancel}, 0},
      {"left to Yes", 0, {{DIK_LEFT}, {}, {DIK_NUMPADENTER}}, 1, {kSoundMenuMove, kSoundDecide}, 1},
      {"right to No",
       1,
       {{DIK_F}, {}, {DIK_F}, {}, {DIK_SPACE}},
       2,
       {kSoundMenuMove, kSoundCancel},
       0},
      {"left on Yes is no change", 1, {{DIK_S}, {}, {DIK_SPACE}}, 1, {kSoundDecide}, 1},
  };
  for (const Case& c : cases) {
    sounds.clear();
    shutterSounds = 0;
    // Releases the previous case's last key, so that the same key counts as a new press in this
    // one.
    Frame();
    EXPECT_EQ(StartYesNo(c.preset), 1);
    EXPECT_EQ(cardJob->questionActive, 1);
    int result = 0;
    for (const std::vector<int>& keys : c.frames) {
      // Does the work of Frame by hand, because the keys are in a vector and Frame takes an
      // initializer list.
      for (int k = 0; k < 256; ++k) headless->SetKey(k, false);
      for (int k : keys) headless->SetKey(k, true);
      vrgl_input.Poll();
      result = StepYesNo();
      if (result != 0) break;
    }
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(sounds, c.sounds) << c.name;
    EXPECT_EQ(shutterSounds, c.shutter) << c.name;
    EXPECT_EQ(cardJob->questionActive, 0) << c.name;
  }
}

TEST_F(CardLayerTest, MessageWaitHoldsItsMinimumAndEndsAtItsMaximum) {
  Frame();
  StartMessageWait(30, 60);
  // No key is held here: ticks 1 to 59 keep waiting, and tick 60 ends the wait by itself.
  for (int tick = 1; tick < 60; ++tick) {
    TickMessageWait();
    ASSERT_EQ(StepMessageWait(), 0) << tick;
  }
  TickMessageWait();
  EXPECT_EQ(StepMessageWait(), 1);

  StartMessageWait(30, 60);
  // A fresh press on each of the first 29 ticks must be ignored; the press after tick 30 then ends
  // the wait.
  for (int tick = 1; tick <= 29; ++tick) {
    TickMessageWait();
    Frame({});
    Frame({DIK_SPACE});
    ASSERT_EQ(StepMessageWait(), 0) << tick;
  }
  TickMessageWait();
  Frame({});
  Frame({DIK_ESCAPE});
  EXPECT_EQ(StepMessageWait(), 1);
}

// Accepting moves from message 23 to 26, then the failed format shows 27 and the flow answers 2.
TEST_F(CardLayerTest, AcceptedFormatFailsHere) {
  Frame();
  StartCardFormatFlow();
  EXPECT_EQ(StepCardFormatFlow(), 0);
  EXPECT_EQ(cardJob->message, 23);
  Frame({DIK_SPACE});  // Yes: format
  EXPECT_EQ(StepCardFormatFlow(), 0);
  EXPECT_EQ(cardJob->message, 26);
  // Releases the key before the flow is run to its end.
  Frame();
  EXPECT_EQ(RunToEnd(StepCardFormatFlow).first, 2);
  EXPECT_EQ(cardJob->message, 27);
}

// Back on the first question brings up the second one, message 29. Yes there declines the format,
// and the 3 comes one step later.
TEST_F(CardLayerTest, DeclinedFormatAsksOnceMore) {
  Frame();
  StartCardFormatFlow();
  StepCardFormatFlow();
  Frame({DIK_ESCAPE});
  StepCardFormatFlow();
  EXPECT_EQ(cardJob->message, 29);
  Frame();
  Frame({DIK_SPACE});  // "File will not be saved. OK?" Yes
  StepCardFormatFlow();
  Frame();
  EXPECT_EQ(StepCardFormatFlow(), 3);
}

TEST_F(CardLayerTest, DirectoryScanEndsWithNoCard) {
  CardDirectory slots[2];
  SetCardDirectoryBuffer(slots);
  // A mask with all 15 file bits set, to show that starting the scan clears the slot it is given.
  slots[1].ownMask = 0x7FFF;
  StartOwnSaveFileScan(1);
  EXPECT_EQ(slots[1].ownMask, 0u);  // the slot's directory is cleared
  EXPECT_EQ(StepCardDirectoryScan(), 0);
  EXPECT_EQ(cardJob->message, 1);
  // The final 1 does not mean success; the absent card shows in message 2 and errorCode 2, with no
  // files listed.
  EXPECT_EQ(RunToEnd(StepCardDirectoryScan).first, 1);
  EXPECT_EQ(cardJob->message, 2);
  EXPECT_EQ(slots[1].errorCode, 2);
  EXPECT_EQ(slots[1].fileCount, 0);
  EXPECT_EQ(slots[1].ownMask, 0u);
  EXPECT_EQ(slots[1].earlierMask, 0u);
}

TEST_F(CardLayerTest, FileLoadReadsTheSystemData) {
  LiveSystemData->options[kOptEventMode] = 1;
  WriteSystemFile();
  // Puts the live option back to its default, so event mode can return only through the load.
  SetSystemDataDefaults();
  uint8_t buffer[16];
  // The lower-case letter after the code would keep this name out of a scan's own saves, but a
  // file load does not check names.
  StartCardFileLoad(0, "BIQVRT-40356edit", buffer);
  EXPECT_EQ(RunToEnd(StepCardFileLoad).first, 1);
  EXPECT_EQ(IsEventMode(), 1);
}

TEST(CardMessagesTest, RowsAndLines) {
  EXPECT_EQ(CardMessageLineCount(0), 0);
  EXPECT_EQ(CardMessageLineCount(1), 2);
  EXPECT_EQ(CardMessageLineCount(33), 1);
  EXPECT_STREQ(CardMessageTable[33][0], "Failed saving system data. Continue save?");
  EXPECT_STREQ(CardMessageTable[28][1], "Do not restart computer.");
  // Row 79 is the last in the table and is empty; 80 and -1 lie outside it and must answer 0 as
  // well.
  EXPECT_EQ(CardMessageLineCount(79), 0);
  EXPECT_EQ(CardMessageLineCount(80), 0);
  EXPECT_EQ(CardMessageLineCount(-1), 0);
}

}  // namespace

namespace {

// The slot of a hardware card event in the event table.
EventSlot& CardEventSlot(uint32_t descriptor) {
  // The descriptor table and the slots share their index. A descriptor that is not found gives
  // slot 0.
  for (int i = 0; i < kEventSlotCount; ++i) {
    if (EventDescriptorTable[i] == descriptor) return EventSlots[i];
  }
  return EventSlots[0];
}

TEST(WaitCardEventTest, TimesOutWhenNothingFiresAndAnswersAnEventThatDoes) {
  ResetRootCounters();
  EXPECT_EQ(WaitCardEvent(), kCardEventTimeout);
  // With no polls allowed, the wait answers timeout without testing an event.
  EXPECT_EQ(WaitCardEvent(0), kCardEventTimeout);
  struct Case {
    uint32_t event;
    int result;
  } cases[] = {{0xF0000011u, kCardEventDone},
               {0xF0000012u, kCardEventError},
               {0xF0000013u, kCardEventTimeout},
               {0xF0000010u, kCardEventNewCard}};
  for (const Case& c : cases) {
    ResetRootCounters();
    // Marks the event as fired by writing its state directly, since nothing fires it here.
    CardEventSlot(c.event).state.store(EvStALREADY);
    EXPECT_EQ(WaitCardEvent(), c.result) << std::hex << c.event;
    // The event is taken: the next wait finds none.
    EXPECT_EQ(WaitCardEvent(), kCardEventTimeout) << std::hex << c.event;
  }
  // Leaves no event state behind for the tests that follow.
  ResetRootCounters();
}

}  // namespace
