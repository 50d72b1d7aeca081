/*
 * Runs the auto-save frame by frame against a temporary folder and checks what it shows, what it
 * writes and what it leaves behind. A test sets up the record and the pending flag, calls
 * EnterAutoSave, then repeats Step, which feeds keys through the headless input, calls RunAutoSave
 * and returns the current message row. Write failures are forced with win::SetWriteFault, and
 * drawn texts are caught through savesLinks. The last two tests work below that level: one steps
 * the save page directly, the other checks the bytes of the card image.
 */
#include "runtime/saves/save_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gameplay/play/player_records.h"
#include "pc_psx/pad_predicates.h"
#include "platform/dinput8/dik_codes.h"
#include "platform/win_file.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/card_layer.h"
#include "runtime/saves/message_box.h"
#include "runtime/saves/saves_links.h"
#include "runtime/songs/song_queries.h"
#include "runtime/songs/song_table.h"
#include "tests/support/temp_dir.h"
#include "vrgl/input.h"
#include "vrgl/testdata/input_fixture.h"
#include "workout/key_profiles.h"
#include "workout/ranking_options.h"
#include "workout/workout_diary.h"

namespace {

// Kept outside the fixture because the DrawSchemeText link is a plain function pointer, so the
// lambda that fills it cannot capture anything.
std::vector<std::string> drawnLines;

// Expected file contents, made with the same serializer the program uses. Comparing with it shows
// that the file matches the record, not that the layout is right; that needs checks at fixed
// offsets.
std::string Stored(const SystemData& d) {
  std::string bytes(kSystemDataSize, '\0');
  SystemDataToBytes(d, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  return bytes;
}

// The auto-save in an empty game folder at the 320x240 screen, with keyboard input.
class AutoSaveTest : public testsupport::InputDeviceTest {
 protected:
  void SetUp() override {
    InputDeviceTest::SetUp();
    Start(0);
    ResetAll();
    // Has to come after ResetAll, which calls ResetSavesLinks and would put the real drawing
    // function back.
    savesLinks.DrawSchemeText = [](const char* t, int, int, int, int, int32_t) {
      drawnLines.push_back(t);
    };
    NewPackets();
    drawnLines.clear();
    SetupFrameStorage();
    SetSystemDataDefaults();
  }
  void TearDown() override {
    ResetAll();
    PacketCursor = nullptr;
    // The ordering table is a member of this fixture, so the global pointer to it must not outlive
    // the test.
    CurrentOrderingTable = nullptr;
    InputDeviceTest::TearDown();
  }
  // Runs both before and after a test because all this state is global. A test that stops at a
  // failed ASSERT while a write fault is set therefore cannot pass the fault on to the next one.
  static void ResetAll() {
    win::SetWriteFault(win::WriteFault::None);
    ResetButtonAssignments();
    ResetSongTable();
    ResetSongQueries();
    ResetSystemData();
    ResetGameStateRecords();
    ResetSessionGlobals();
    ResetCardLayer();
    ResetSavesLinks();
    ResetMessageBoxes();
    ResetSavePage();
    ResetRankingOptions();
    ResetAssignmentProfiles();
  }
  void Frame(std::initializer_list<int> keys = {}) {
    for (int k = 0; k < 256; ++k) headless->SetKey(k, false);
    for (int k : keys) headless->SetKey(k, true);
    vrgl_input.Poll();
  }
  // One auto-save frame with these keys newly down; the message row it ended with.
  int Step(std::initializer_list<int> keys = {}) {
    // A poll with no keys down comes first, so a key that was also held in the previous Step still
    // counts as newly pressed.
    Frame();
    Frame(keys);
    NewPackets();
    result = RunAutoSave();
    return cardJob->message;
  }
  // Frames until the auto-save reports done, counting those that end on each message row.
  std::vector<int> RunToEnd(int limit = 400) {
    std::vector<int> rows(kCardMessageRows, 0);
    // The frame on which the auto-save reports done is counted too, because result is tested
    // before each Step. The limit turns a page that never ends into a failed check instead of a
    // hang.
    for (int frame = 0; frame < limit && result == 0; ++frame) ++rows[Step()];
    return rows;
  }
  // A fresh packet buffer and ordering table for this frame's drawing.
  void NewPackets() {
    SetPacketBuffer(packets, sizeof packets);
    CurrentOrderingTable = table;
    for (GsOT_TAG& t : table) termPrim(&t);
  }
  // Sets both conditions for an auto-save. Call it after SetSystemDataDefaults, which rewrites the
  // option bytes.
  void Due() {
    SetOptionByte(kOptAutoSave, 1);
    SetSavePending(1);
  }
  std::vector<std::string> FolderNames() {
    std::vector<std::string> names;
    // The iteration order is unspecified, so compare the result only with an empty list or a
    // single name, or sort it first.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }
  testsupport::TempDir dir;
  // The last return value of RunAutoSave; 0 means it is still running.
  int result = 0;
  alignas(8) uint8_t packets[16384] = {};
  GsOT_TAG table[32] = {};
};

TEST_F(AutoSaveTest, OnWithNothingPendingEndsOnItsSecondCall) {
  SetOptionByte(kOptAutoSave, 1);
  EnterAutoSave();
  EXPECT_EQ(sessionGlobals.frameInterval, 1);
  EXPECT_EQ(RunAutoSave(), 0);
  EXPECT_EQ(RunAutoSave(), 1);
  EXPECT_EQ(sessionGlobals.frameInterval, 2);
  EXPECT_EQ(GetMainState()->screenWidth, 320);
  EXPECT_EQ(GetMainState()->screenHeight, 240);
  EXPECT_TRUE(FolderNames().empty());
  EXPECT_TRUE(drawnLines.empty());
}

// The flag must survive a run with the option off, or the change would be forgotten when AUTO SAVE
// is turned on later.
TEST_F(AutoSaveTest, OffLeavesThePendingSave) {
  SetOptionByte(kOptAutoSave, 0);
  SetSavePending(1);
  EnterAutoSave();
  EXPECT_EQ(RunAutoSave(), 0);
  EXPECT_EQ(RunAutoSave(), 1);
  EXPECT_EQ(GetControlState()->savePending, 1);
  EXPECT_TRUE(FolderNames().empty());
}

TEST_F(AutoSaveTest, SuccessShowsSavedForAtMostSixtyFrames) {
  Due();
  SetRankingHtmlEnabled(0);
  SelectJoyProfile(3);
  SelectKeyProfile(-1);
  // The diary is a separate object from the record, so this weight reaches the file only if the
  // save copies the diary head into the record first.
  LiveWorkoutDiary.players[0].bodyWeight = 777;
  EnterAutoSave();
  const std::vector<int> rows = RunToEnd();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(rows[28], 2);  // "Saving. . ." while the write job runs
  EXPECT_EQ(rows[21], 60);
  EXPECT_EQ(GetControlState()->savePending, 0);
  EXPECT_EQ(GetMainState()->screenWidth, 320);
  EXPECT_EQ(GetMainState()->screenHeight, 240);
  EXPECT_EQ(sessionGlobals.frameInterval, 2);
  EXPECT_TRUE(dir.Exists("system.opt"));
  EXPECT_FALSE(dir.Exists("system.opt.tmp"));

  const std::string file = dir.Read("system.opt");
  EXPECT_EQ(file, Stored(*LiveSystemData));
  EXPECT_EQ(file[136], 0);
  EXPECT_EQ(static_cast<int8_t>(file[138]), -1);
  EXPECT_EQ(file[139], 3);
  // 777 is 0x0309, so the low byte of the weight, at offset 12666 + 4 + 10 = 12680, is 9.
  EXPECT_EQ(static_cast<uint8_t>(file[12666 + 4 + 10]), 777 & 0xFF);
  EXPECT_NE(std::find(drawnLines.begin(), drawnLines.end(), "Saved system data."),
            drawnLines.end());

  // What was saved comes back on the next start.
  ResetRankingOptions();
  ResetAssignmentProfiles();
  SetSystemDataDefaults();
  // The settings were reset above, so the values checked below come from the file and not from
  // what was left in memory.
  LoadSystemData();
  EXPECT_EQ(IsRankingHtmlEnabled(), 0);
  EXPECT_EQ(GetJoyProfile(), 3);
  EXPECT_EQ(GetKeyProfile(), -1);
  EXPECT_EQ(LiveWorkoutDiary.players[0].bodyWeight, 777);
}

TEST_F(AutoSaveTest, StartEndsTheSavedMessageAfterThirtyFrames) {
  Due();
  EnterAutoSave();
  int shown = 0;
  for (int frame = 0; frame < 200 && shown < 10; ++frame) shown += Step() == 21 ? 1 : 0;
  // The loop stopped after ten frames of the row, so this key arrives on the eleventh and must
  // change nothing; the full count still reaches 60.
  EXPECT_EQ(Step({DIK_SPACE}), 21);  // too early: frame 11 of the message
  shown = 11;
  while (Step() == 21) ++shown;
  EXPECT_EQ(shown, 60);

  ResetSavePage();
  // The first save cleared the pending flag, so a second run needs it set again.
  Due();
  EnterAutoSave();
  shown = 0;
  for (int frame = 0; frame < 200 && shown < 31; ++frame) shown += Step() == 21 ? 1 : 0;
  // With 31 frames already shown, the key comes on what would be the 32nd and closes the message
  // at once.
  EXPECT_NE(Step({DIK_ESCAPE}), 21);
  EXPECT_EQ(GetControlState()->savePending, 0);
}

// A full disk, then a read-only folder: the old file stays whole, the failure is asked about,
// and the game goes on.
TEST_F(AutoSaveTest, FailedWriteKeepsTheOldFileAndAsks) {
  for (win::WriteFault fault : {win::WriteFault::DiskFull, win::WriteFault::ReadOnly}) {
    SetSystemDataDefaults();
    const std::string old = Stored(*LiveSystemData);
    dir.Write("system.opt", old);
    ResetSavePage();
    // No option default is 6, so the live record now differs from the file, and a write that got
    // through would show in the comparison with old.
    LiveSystemData->options[kOptGameLevel] = 6;
    Due();
    win::SetWriteFault(fault, 100);
    EnterAutoSave();
    int frames = 0;
    while (Step() != 33 && ++frames < 100) {
    }
    ASSERT_EQ(cardJob->message, 33);
    EXPECT_EQ(cardJob->questionActive, 1);
    // Too wide for the 512-wide screen on one line: one sentence a line.
    for (const char* line : {"Failed saving system data.", "Continue save?"}) {
      EXPECT_NE(std::find(drawnLines.begin(), drawnLines.end(), line), drawnLines.end()) << line;
    }
    EXPECT_EQ(dir.Read("system.opt"), old);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"system.opt"});  // no temporary left

    // No, then "File will not be saved. OK?" Yes: the page ends, the save still pending.
    EXPECT_EQ(Step({DIK_RIGHT}), 33);
    EXPECT_EQ(Step({DIK_SPACE}), 29);
    EXPECT_EQ(cardJob->questionActive, 1);
    // Yes is already selected when this second question opens, so no arrow key is needed.
    Step({DIK_SPACE});
    RunToEnd();
    EXPECT_EQ(result, 1);
    // The flag stays set after a declined save, so the next auto-save tries again.
    EXPECT_EQ(GetControlState()->savePending, 1);
    EXPECT_EQ(dir.Read("system.opt"), old);
    EXPECT_EQ(GetMainState()->screenHeight, 240);
    win::SetWriteFault(win::WriteFault::None);
  }
}

TEST_F(AutoSaveTest, ContinueSaveWritesAgain) {
  Due();
  win::SetWriteFault(win::WriteFault::ReadOnly);
  EnterAutoSave();
  int frames = 0;
  while (Step() != 33 && ++frames < 100) {
  }
  ASSERT_EQ(cardJob->message, 33);
  // Declining and then not confirming goes back to the question.
  EXPECT_EQ(Step({DIK_RIGHT}), 33);
  EXPECT_EQ(Step({DIK_SPACE}), 29);
  EXPECT_EQ(Step({DIK_ESCAPE}), 33);
  EXPECT_EQ(cardJob->answer, 1);  // asked again with Yes selected
  // Removed before Yes is confirmed, so that the retry can succeed.
  win::SetWriteFault(win::WriteFault::None);
  EXPECT_EQ(Step({DIK_SPACE}), 1);  // "Checking..."
  const std::vector<int> rows = RunToEnd();
  EXPECT_EQ(result, 1);
  EXPECT_GT(rows[21], 0);
  EXPECT_EQ(GetControlState()->savePending, 0);
  EXPECT_EQ(dir.Read("system.opt"), Stored(*LiveSystemData));
}

TEST_F(AutoSaveTest, OtherKindsShowAPlainFailureAndEnd) {
  win::SetWriteFault(win::WriteFault::ReadOnly);
  PrepareSystemSave(1, 1);
  EXPECT_EQ(cardJob->askOverwrite, 1);
  EXPECT_EQ(cardJob->snapshot, 1);
  int r = 0;
  NewPackets();
  for (int frame = 0; frame < 10 && cardJob->message != 22; ++frame) r = StepSystemDataSave();
  EXPECT_EQ(cardJob->message, 22);
  EXPECT_EQ(cardJob->questionActive, 0);
  int frames = 0;
  for (; frames < 1000 && r == 0; ++frames) {
    // The page is stepped directly here and not through RunAutoSave, so the test counts the
    // message wait down itself, once a frame.
    TickMessageWait();
    r = StepSystemDataSave();
  }
  EXPECT_EQ(r, 1);
  EXPECT_GE(frames, 480);
  EXPECT_LE(frames, 482);
}

TEST(SaveImageTest, CardHeaderThenTheRecordWithItsTag) {
  ResetSystemData();
  SetSystemDataDefaults();
  LiveSystemData->versionTag[3] = 0x77;  // the image carries the canonical tag
  LiveSystemData->songsPlayed = 0x01020304;
  static uint8_t image[kSaveImageSize];
  BuildSaveImage(image);
  EXPECT_EQ(image[0], 'S');
  EXPECT_EQ(image[1], 'C');
  EXPECT_EQ(std::memcmp(image + 512, kSystemDataVersionTag, 16), 0);
  // songsPlayed is at record offset 64, lowest byte first: 0x01020304 is stored as 04 03 02 01, so
  // byte 64 holds 04 and byte 67 holds 01.
  EXPECT_EQ(image[512 + 64], 0x04);
  EXPECT_EQ(image[512 + 67], 0x01);
  ResetSystemData();
}

}  // namespace
