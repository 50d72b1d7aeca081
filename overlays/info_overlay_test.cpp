#include "overlays/info_overlay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "overlays/overlay_links.h"
#include "runtime/draw/testdata/packet_capture.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/fades.h"
#include "runtime/screens/overlay_executive.h"

namespace {

using testsupport::PacketCaptureTest;

std::vector<int> sounds;
PadWords pad[2];
int tracksStarted = 0;

// A message block as stored: message i's title starts with the byte 'A' + i, line k of it
// with 'a' + k; every byte with its halves exchanged.
std::vector<uint8_t> StoredBlock() {
  std::vector<uint8_t> b(kInfoBlockBytes);
  for (int i = 0; i < kInfoMessageCount; ++i) {
    for (int t = 0; t <= kInfoLineCount; ++t) {
      uint8_t* text = &b[static_cast<size_t>(i) * kInfoMessageBytes + kInfoTextBytes * t];
      for (int c = 0; c < kInfoTextBytes; ++c) {
        const uint8_t plain =
            t == 0 ? static_cast<uint8_t>('A' + i) : static_cast<uint8_t>('a' + t - 1);
        text[c] = static_cast<uint8_t>((plain << 4) | (plain >> 4));
      }
    }
  }
  return b;
}

class InfoOverlayTest : public PacketCaptureTest {
 protected:
  void SetUp() override {
    PacketCaptureTest::SetUp();
    ResetSystemData();
    ResetInfoOverlay();
    ResetFades();
    ResetOverlayLinks();
    GetMainState()->screenWidth = 512;
    GetMainState()->screenHeight = 480;
    sounds.clear();
    tracksStarted = 0;
    pad[0] = pad[1] = PadWords{0, 0};
    overlayLinks.PlaySound = [](int n) { sounds.push_back(n); };
    overlayLinks.ReadPadWords = [](int p) { return pad[p & 1]; };
    overlayLinks.IsBgmPlaying = [] { return 0; };
    overlayLinks.CdAudioPlayTrack = [](int, unsigned) {
      ++tracksStarted;
      return 0;
    };
    overlayLinks.CdAudioFadeOut = [](int) { return 0; };
    GetControlState()->overlayBytes[kInfoSubState] = 0;
  }
  void TearDown() override {
    ResetOverlayLinks();
    ResetInfoOverlay();
    ResetSystemData();
    ResetFades();
    PacketCaptureTest::TearDown();
  }
  void Words(std::initializer_list<std::pair<int, uint32_t>> words) {
    for (auto [i, w] : words) LiveSystemData->unlockWords[i] = w;
  }
  // One frame of the main with these bits newly pressed (and held) by player p.
  int Frame(uint16_t press = 0, int p = 0, uint16_t hold = 0) {
    pad[p] = PadWords{static_cast<uint16_t>(press | hold), press};
    SetPacketBuffer(buffer_.data(), buffer_.size());
    std::memset(table_, 0, sizeof table_);
    const int r = RunInfoOverlay();
    pad[0] = pad[1] = PadWords{0, 0};
    return r;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // From the start to the list's update running with its input accepted.
  void OpenList() {
    for (int i = 0; i < 20 && GetInfoState() != 2; ++i) Frame();
    Frames(10);
  }
  int Task() const { return infoOverlay.runner.currentTask; }
  void UntilTask(int task) {
    for (int i = 0; i < 80 && !(Task() == task && GetInfoState() == 2); ++i) Frame();
    Frames(20);
  }
};

TEST_F(InfoOverlayTest, EntriesComeFromTheUnlockWords) {
  Words({{2, 0x0009u}, {5, 0x00010001u}, {31, 0x8000u}});
  const std::vector<uint8_t> block = StoredBlock();
  BuildInfoEntries(block.data());
  ASSERT_EQ(infoOverlay.entryCount, 3);
  const InfoEntry& a = infoOverlay.entries[0];
  EXPECT_EQ(a.message, 2);
  EXPECT_EQ(a.displayNumber, 1);
  EXPECT_EQ(a.title[0], 'C');  // halves exchanged back
  // Lines 0 and 3 earned; the others are full-width blanks.
  EXPECT_EQ(a.lines[0][0], 'a');
  EXPECT_EQ(a.lines[3][0], 'd');
  for (int k : {1, 2, 4, 15}) {
    EXPECT_EQ(static_cast<uint8_t>(a.lines[k][0]), 0x81) << k;
    EXPECT_EQ(static_cast<uint8_t>(a.lines[k][1]), 0x40) << k;
  }
  EXPECT_EQ(a.newState, InfoNewState::None);
  const InfoEntry& b = infoOverlay.entries[1];
  EXPECT_EQ(b.message, 5);
  EXPECT_EQ(b.newState, InfoNewState::New);
  EXPECT_EQ(b.newLines, 1);
  EXPECT_EQ(infoOverlay.entries[2].message, 31);
  EXPECT_EQ(infoOverlay.entries[2].displayNumber, 3);
}

TEST_F(InfoOverlayTest, PictureTableStopsAtMessageSixteen) {
  struct Case {
    int message;
    int number;
  } cases[] = {{0, 19}, {7, 26}, {8, 0}, {10, 0}, {11, 27}, {15, 31}, {16, 0}, {31, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(InfoPictureNumber(c.message), c.number) << c.message;
  EXPECT_TRUE(InfoSmallPictureShown(11, 1, 0x00F0u));
  EXPECT_FALSE(InfoSmallPictureShown(11, 1, 0x0070u));
  EXPECT_TRUE(InfoSmallPictureShown(15, 0, 0x0FFFu));
  EXPECT_FALSE(InfoSmallPictureShown(15, 1, 0x0FFFu));
  EXPECT_TRUE(InfoSmallPictureShown(15, 1, 0xF000u));
  EXPECT_FALSE(InfoSmallPictureShown(15, 2, 0xFFFFu));
  EXPECT_FALSE(InfoSmallPictureShown(16, 0, 0xFFFFu));
  EXPECT_FALSE(InfoSmallPictureShown(3, 0, 0xFFFFu));
}

TEST_F(InfoOverlayTest, GlyphCacheStopsAtItsVramRows) {
  // 32 titles of 25 different characters each: 800 characters for 512 places.
  for (int i = 0; i < kInfoMessageCount; ++i) {
    InfoEntry& e = infoOverlay.entries[i];
    for (int k = 0; k < 25; ++k) {
      const int n = i * 25 + k;
      e.title[2 * k] = static_cast<char>(0x88 + n / 256);
      e.title[2 * k + 1] = static_cast<char>(n % 256);
    }
  }
  infoOverlay.entryCount = kInfoMessageCount;
  BuildGlyphCache();
  EXPECT_EQ(infoOverlay.glyphCount, kGlyphCacheCapacity);
  EXPECT_EQ(kGlyphCacheCapacity, 512);
  // Characters that differ only in bits 5 and 6 of the first byte share a glyph.
  ResetInfoOverlay();
  InfoEntry& e = infoOverlay.entries[0];
  for (int k = 0; k < 25; ++k) {
    e.title[2 * k] = static_cast<char>(k % 2 == 0 ? 0x82 : 0xA2);
    e.title[2 * k + 1] = 0x60;
  }
  infoOverlay.entryCount = 1;
  BuildGlyphCache();
  EXPECT_EQ(infoOverlay.glyphCount, 1);
}

TEST_F(InfoOverlayTest, ListScrollsPastSixteenRowsWithHoldRepeat) {
  for (int i = 0; i < 20; ++i) LiveSystemData->unlockWords[i] = 1;
  OpenList();
  ASSERT_EQ(infoOverlay.entryCount, 20);
  for (int i = 0; i < 15; ++i) {
    Frame(kPadWordDown);
    Frames(8);
  }
  EXPECT_EQ(infoOverlay.cursorRow, 15);
  EXPECT_EQ(infoOverlay.topRow, 0);
  sounds.clear();
  Frame(kPadWordDown, 1);  // either player
  EXPECT_EQ(infoOverlay.topRow, 1);
  EXPECT_EQ(infoOverlay.scrollDirection, 2);
  EXPECT_EQ(sounds, (std::vector<int>{794}));
  // No input while the rows move: 20 lines at 7 a frame.
  Frame(kPadWordDown);
  EXPECT_EQ(infoOverlay.topRow, 1);
  Frames(3);
  EXPECT_EQ(infoOverlay.scrollDirection, 0);
  EXPECT_EQ(infoOverlay.rows[0].y, -150);
  // Held down repeats from its 17th frame; never past the last entry.
  int frames = 0;
  while (infoOverlay.topRow < 4 && frames < 200) {
    Frame(0, 0, kPadWordDown);
    ++frames;
  }
  EXPECT_EQ(infoOverlay.topRow, 4);
  for (int i = 0; i < 60; ++i) Frame(0, 0, kPadWordDown);
  EXPECT_EQ(infoOverlay.topRow, 4);
  EXPECT_EQ(infoOverlay.topRow + infoOverlay.cursorRow, 19);
}

TEST_F(InfoOverlayTest, ReadingAMessageHalvesItsMarkAndLeavingAnnouncesIt) {
  Words({{3, 0x00010001u}, {6, 0x00020002u}});
  OpenList();
  ASSERT_EQ(infoOverlay.entryCount, 2);
  EXPECT_EQ(GetControlState()->savePending, 0);
  // Confirm opens the text window of the entry under the cursor.
  Frame(kPadWordCircle);
  EXPECT_EQ(sounds.back(), 780);
  UntilTask(2);
  EXPECT_EQ(infoOverlay.shownEntry, 0);
  // Back to the list: the mark is halved, the word still unannounced.
  Frame(kPadWordCross);
  UntilTask(1);
  EXPECT_EQ(infoOverlay.entries[0].newState, InfoNewState::Read);
  EXPECT_EQ(infoOverlay.entries[1].newState, InfoNewState::New);
  EXPECT_EQ(LiveSystemData->unlockWords[3], 0x00010001u);
  // Leaving the overlay clears the announcement of the message read, not of the other.
  Frame(kPadWordCross);
  int result = 0;
  for (int i = 0; i < 80 && result == 0; ++i) result = Frame();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(LiveSystemData->unlockWords[3], 0x0001u);
  EXPECT_EQ(LiveSystemData->unlockWords[6], 0x00020002u);
  EXPECT_EQ(GetControlState()->savePending, 1);
}

TEST_F(InfoOverlayTest, LeavingWithNothingReadSavesNothing) {
  Words({{3, 0x00010001u}});
  OpenList();
  Frame(kPadWordCross);
  int result = 0;
  for (int i = 0; i < 80 && result == 0; ++i) result = Frame();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(LiveSystemData->unlockWords[3], 0x00010001u);
  EXPECT_EQ(GetControlState()->savePending, 0);
}

TEST_F(InfoOverlayTest, TextWindowStepsThroughTheEntries) {
  Words({{0, 1}, {1, 1}, {2, 1}});
  OpenList();
  Frame(kPadWordCircle);
  UntilTask(2);
  // Up at the first entry does nothing; right goes on and reopens the window.
  Frame(kPadWordUp);
  EXPECT_EQ(GetInfoState(), 2);
  sounds.clear();
  Frame(kPadWordRight);
  EXPECT_EQ(sounds, (std::vector<int>{794}));
  EXPECT_EQ(GetInfoState(), 3);
  UntilTask(2);
  EXPECT_EQ(infoOverlay.shownEntry, 1);
  Frame(kPadWordDown, 1);
  UntilTask(2);
  EXPECT_EQ(infoOverlay.shownEntry, 2);
  Frame(kPadWordDown);
  EXPECT_EQ(GetInfoState(), 2);  // the last entry
  Frame(kPadWordLeft);
  UntilTask(2);
  EXPECT_EQ(infoOverlay.shownEntry, 1);
}

TEST_F(InfoOverlayTest, EmptyListIgnoresConfirmAndBackStillLeaves) {
  OpenList();
  EXPECT_EQ(infoOverlay.entryCount, 0);
  Frame(kPadWordCircle);
  EXPECT_EQ(GetInfoState(), 2);
  Frame(kPadWordCross);
  EXPECT_EQ(sounds.back(), 795);
  int result = 0;
  for (int i = 0; i < 80 && result == 0; ++i) result = Frame();
  EXPECT_EQ(result, 1);
  // The music keeper ran while the overlay did.
  EXPECT_GT(tracksStarted, 0);
}

}  // namespace
