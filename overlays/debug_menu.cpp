/*
 * Runs a debug menu one step per call: a state number goes through start, prepare and menu, and
 * choosing an item makes that item's own number the state. Such a state either requests an overlay
 * and runs it, or calls a tool function each frame until it returns true. Both lead back to
 * prepare, which restores the display mode and the input guard. Tools keep their place in shared
 * fields of debugMenu, cleared when an item is chosen, while the card images and buffers are
 * statics that outlast a tool.
 */
#include "overlays/debug_menu.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "overlays/overlay_links.h"
#include "pc_psx/system_stubs.h"
#include "runtime/draw/fixed_text.h"
#include "runtime/draw/packet_builders.h"
#include "runtime/entry/game_state.h"
#include "runtime/saves/card_layer.h"
#include "runtime/saves/message_box.h"
#include "runtime/saves/system_data.h"
#include "runtime/screens/flow_utils.h"
#include "runtime/screens/game_rand.h"
#include "runtime/screens/menu_sounds.h"
#include "runtime/screens/overlay_executive.h"
#include "runtime/songs/data_archive.h"
#include "runtime/songs/song_record.h"
#include "runtime/songs/song_table.h"
#include "vrgl/report.h"
#include "workout/pc_menu.h"

DebugMenuRecord debugMenu;

// The number beside each label is the value the menu state takes when the item is chosen. It must
// differ from the start, prepare, menu and leave states and have a case in OverlayOf or RunTool;
// without one the item drops straight back to the menu.
const DebugMenuItem DebugMenuItems[kDebugMenuItemCount] = {
    {"ALOAD", 16},    {"CHECK CMES", 24}, {"STRUCT", 32}, {"CMAN", 40},        {"FAT LOAD", 48},
    {"FAT SAVE", 56}, {"OPT", 64},        {"INFO", 72},   {"CARD CHANGE", 80}, {"NSO", 88},
    {"EDIT", 96},     {"TRAIN", 104},     {"REC", 112},   {"CHAL", 120},       {"END", 128},
    {"LINK", 136},    {"MOVIE", 144},     {"PDA", 152},   {"READ TEST", 160},  {"D LINK", 168},
    {"D INFO", 169},
};

namespace {

// Calls of DebugMenu that must pass after an accepted press, or after the prepare state, before
// the next press counts.
constexpr uint32_t kInputFrames = 8;
// Lies outside the steps the tools use, so a tool whose switch ends on an unknown step also ends
// on this one.
constexpr uint8_t kToolLeave = 255;
constexpr int kLeaveMode = 16;
constexpr int kCardMessages = 85;
constexpr int kSectors = 37;
constexpr int kSectorBytes = 128;
constexpr int kLinkImageBytes = 16384;
constexpr int kLinkClearFrom = 16;
// Kept: the clear stops 240 bytes short of the image's end.
constexpr int kLinkClearBytes = 16128;
constexpr const char kLinkFile[] = "BIQVRT-40317link5to4";
constexpr int kWorkBytes = 1 << 20;
constexpr int kReadTestEntry = 0;

DebugMenuRecord& M() {
  return debugMenu;
}

// Shared by FAT LOAD and FAT SAVE, so a save writes back what the last load left here, even if the
// menu was visited in between.
uint8_t sectors[kSectors * kSectorBytes];
// LOAD, SET and CLEAR change this image in memory only; SAVE is the step that puts it on the card.
uint8_t linkImage[kLinkImageBytes];
uint8_t workBuffer[kWorkBytes];
uint8_t readBuffer[4096];
// Filled by INFO in the card manager; DELETE and TEST ELOAD take their file name from that scan.
CardDirectory directory[2];

// Newly pressed by either port, with the frame counter past the input guard (which it resets).
bool Pressed(uint16_t bits) {
  // A hit sets the counter to 0, so later Pressed calls in the same frame also fail: one press
  // does one thing, and where several buttons are tested in a row the first test wins. With a hit
  // in frame 100, the next can come in frame 108.
  if (M().frameCounter < kInputFrames) return false;
  const bool hit =
      overlayLinks.ReadPadWords(0).Pressed(bits) || overlayLinks.ReadPadWords(1).Pressed(bits);
  if (hit) M().frameCounter = 0;
  return hit;
}
bool Held(uint16_t bits) {
  return overlayLinks.ReadPadWords(0).Held(bits) || overlayLinks.ReadPadWords(1).Held(bits);
}

void Line(int row, const char* text) {
  DrawText16(-230, -190 + 12 * row, text, 0);
}
void Backdrop() {
  AddTile(-256, -240, 512, 480, 0, 0, 40, 128, 31);
}
bool Back() {
  // A true result must make the caller return true at once, as that is what takes DebugMenu back
  // to the menu.
  if (!Pressed(kPadWordCross)) return false;
  M().toolStep = kToolLeave;
  return true;
}
// A tool's own small cursor over `count` items.
void MoveToolCursor(int count) {
  // Adding count - 1 steps back without going below zero: with 8 items, 0 becomes 7 % 8 = 7. The
  // count must not be zero.
  if (Pressed(kPadWordUp))
    M().toolCursor = static_cast<uint8_t>((M().toolCursor + count - 1) % count);
  if (Pressed(kPadWordDown)) M().toolCursor = static_cast<uint8_t>((M().toolCursor + 1) % count);
}
void DrawToolItems(const char* const* items, int count) {
  for (int i = 0; i < count; ++i) {
    Line(2 + i, items[i]);
    // Bit 2 of the frame clock makes the star blink, four frames on and four off.
    if (i == M().toolCursor && (GetMainState()->frameClock & 4) != 0)
      DrawText16(-240, -190 + 12 * (2 + i), "*", 0);
  }
}
void ShowResult(int row, const char* what, int value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s %d", what, value);
  Line(row, text);
}
const char* CardWaitText(int result) {
  switch (result) {
    case kCardEventDone:
      return "DONE";
    case kCardEventError:
      return "ERROR";
    case kCardEventTimeout:
      return "NO ANSWER FROM THE CARD";
    case kCardEventNewCard:
      return "NEW CARD";
    default:
      return "";
  }
}

// --- Tools. Each returns true when it ends.

// The card messages that ask a question.
bool IsQuestion(int n) {
  return (n >= 5 && n <= 10) || (n >= 17 && n <= 20) || n == 23 || n == 25 ||
         (n >= 29 && n <= 34) || (n >= 78 && n <= 81) || n == 83 || n == 84;
}

// Newly pressed, or held past 32 frames and then every 7.
bool HoldRepeat(uint16_t bits) {
  // The first press acts at once and restarts the count, so a new hold waits out the full delay
  // again.
  if (Pressed(bits)) {
    M().holdFrames = 0;
    return true;
  }
  if (!Held(bits)) return false;
  M().holdFrames += 1;
  // The first repeat comes at a count of 39, where 39 - 32 = 7, and the next at 46. A count of
  // exactly 32 is shut out by the first test, though its remainder is 0.
  return M().holdFrames > 32 && (M().holdFrames - 32) % 7 == 0;
}

bool CheckCardMessages() {
  if (Back()) return true;
  // The number lives in the card job itself, where the message box drawn below is expected to find
  // it. The remainder brings whatever an earlier job left there into 0 to 84.
  int n = cardJob->message % kCardMessages;
  if (HoldRepeat(kPadWordUp | kPadWordLeft)) n = (n + kCardMessages - 1) % kCardMessages;
  if (HoldRepeat(kPadWordDown | kPadWordRight)) n = (n + 1) % kCardMessages;
  if (!Held(kPadWordDirections)) M().holdFrames = 0;
  cardJob->message = static_cast<uint8_t>(n);
  Line(0, "CHECK CMES");
  DrawNumber16(-100, -190, static_cast<uint32_t>(n), 2, 0);
  DrawNumber16(-60, -190, kCardMessages, 2, 0);
  if (IsQuestion(n)) Line(1, "QUESTION");
  DrawCardMessageBox(0, 40, 0, 0, nullptr, 128, 2);
  return false;
}

bool ShowStructures() {
  if (Back()) return true;
  struct Named {
    const char* name;
    uint32_t size;
  };
  // Sizes typed in as numbers, not taken with sizeof, so a change to one of the structures has to
  // be repeated here by hand. They are drawn as four hex digits: 48 shows as 0030.
  static constexpr Named kStructs[] = {{"HEAD", 16},         {"OPTION", 48},
                                       {"SONG FLAGS", 64},   {"SONG RECORDS", 11776},
                                       {"SAVE BODY", 14236}, {"SYSTEM DATA", 14268}};
  Line(0, "STRUCT");
  for (int i = 0; i < 6; ++i) {
    Line(2 + i, kStructs[i].name);
    DrawHex16(40, -190 + 12 * (2 + i), kStructs[i].size, 4);
  }
  return false;
}

// Step 0 is the item list and item i runs as step 10 + i, then returns to 0 with its outcome in
// lastResult. Cross is read in step 0 only, so a directory scan or file load that has begun runs
// to its end before the tool can be left.
bool CardManager() {
  static const char* const kItems[] = {"INFO",      "DELETE",     "to AT",    "from AT(def name)",
                                       "TEST LOAD", "TMP MEM CL", "UNFORMAT", "TEST ELOAD"};
  switch (M().toolStep) {
    case 0:
      if (Back()) return true;
      MoveToolCursor(8);
      if (Pressed(kPadWordCircle)) {
        M().toolStep = static_cast<uint8_t>(10 + M().toolCursor);
        // Steps 10 and 17 use this as their started flag; a 1 left by an earlier run would make
        // them poll without starting anything.
        M().counters[0] = 0;
      }
      break;
    case 10:  // INFO: scan the directory of slot 0
      // The start calls run once, then the scan is polled each frame until it gives a nonzero
      // answer. The buffer is cleared and handed over first because the scan's results are read
      // from it.
      if (M().counters[0] == 0) {
        std::memset(directory, 0, sizeof directory);
        SetCardDirectoryBuffer(directory);
        StartCardDirectoryScan(0);
        M().counters[0] = 1;
      }
      if (StepCardDirectoryScan() != 0) {
        M().lastResult = directory[0].errorCode;
        M().counters[1] = directory[0].fileCount;
        M().toolStep = 0;
      }
      break;
    case 11:  // DELETE the selected file
      // The name comes from the last INFO scan. If that found no file, or none was made, the
      // result is -1 and the card is not touched.
      M().lastResult = directory[0].fileCount > 0 ? DeleteCardFile(0, directory[0].names[0]) : -1;
      M().toolStep = 0;
      break;
    case 12:  // to AT, from AT, TEST LOAD: host transfers, which this platform does not have
    case 13:
    case 14:
      M().lastResult = -1;
      M().toolStep = 0;
      break;
    case 15:  // TMP MEM CL
      std::memset(workBuffer, 0, sizeof workBuffer);
      M().lastResult = 0;
      M().toolStep = 0;
      break;
    case 16: {  // UNFORMAT: one byte 255 into sector 0
      // Only the first byte is 255; the initializer leaves the other 127 at zero.
      uint8_t sector[kSectorBytes] = {255};
      // Old events are cleared before the write starts, so that the wait below answers for this
      // write and not for an earlier one.
      ClearHardCardEvents();
      _new_card();
      _card_write(0, 0, sector);
      M().lastResult = WaitCardEvent();
      M().toolStep = 0;
      break;
    }
    case 17:  // TEST ELOAD
      if (M().counters[0] == 0) {
        StartCardFileLoad(0, directory[0].fileCount > 0 ? directory[0].names[0] : "", workBuffer);
        M().counters[0] = 1;
      }
      if (StepCardFileLoad() != 0) {
        M().lastResult = cardJob->readResult;
        M().toolStep = 0;
      }
      break;
    default:
      return true;
  }
  Line(0, "CMAN");
  DrawToolItems(kItems, 8);
  Line(11, "FILE  BLOCK  DATA  DATA2");
  ShowResult(12, "FILES", M().counters[1]);
  ShowResult(13, "RESULT", M().lastResult);
  if (M().toolCursor >= 2 && M().toolCursor <= 4 && M().lastResult == -1)
    Line(14, "NO HOST FILES ON THIS PLATFORM");
  return false;
}

// The card's first 37 sectors read or written one at a time; a wait that does not answer done
// stops the loop at that sector.
bool SectorTool(bool save) {
  switch (M().toolStep) {
    case 0:
      if (Back()) return true;
      if (Pressed(kPadWordCircle)) {
        M().lastResult = 0;
        M().counters[0] = 0;
        // All 37 sectors go through within one call, so the screen stands still until the loop
        // ends.
        for (int s = 0; s < kSectors; ++s) {
          ClearHardCardEvents();
          _new_card();
          uint8_t* at = sectors + kSectorBytes * s;
          if (save) {
            _card_write(0, s, at);
          } else {
            _card_read(0, s, at);
          }
          M().lastResult = WaitCardEvent();
          if (M().lastResult != kCardEventDone) break;
          // Counts finished sectors, which is also the index of the one that failed: if sector 5
          // gives no good answer, 0 to 4 are done and the count stays 5. The result screen uses
          // the one number for both lines.
          M().counters[0] = s + 1;
        }
        M().toolStep = 1;
      }
      break;
    default:
      if (Back()) return true;
      break;
  }
  Line(0, save ? "FAT SAVE" : "FAT LOAD");
  Line(1, "START: RUN  SELECT: BACK");
  if (M().toolStep == 1) {
    ShowResult(3, "SECTORS DONE", M().counters[0]);
    if (M().lastResult != kCardEventDone) {
      ShowResult(4, "FAILED AT SECTOR", M().counters[0]);
      Line(5, CardWaitText(M().lastResult));
    }
  }
  return false;
}

bool CardChange() {
  switch (M().toolStep) {
    case 0:
      if (Back()) return true;
      if (Pressed(kPadWordCircle)) {
        StartCardStatusJob(60);
        M().toolStep = 1;
      } else if (Pressed(kPadWordUp)) {
        StartCardInfo(0);
        M().toolStep = 2;
      }
      break;
    case 1:
      // Zero means the job is still running, so the step stays and the last shown values remain. A
      // nonzero answer is stored and frees the tool for the next start.
      if (const int r = StepCardStatusJob(); r != 0) {
        M().counters[0] = r;
        M().toolStep = 0;
      }
      break;
    case 2:
      if (const int r = StepCardInfo(); r != 0) {
        M().counters[1] = r;
        M().toolStep = 0;
      }
      break;
    default:
      return true;
  }
  Line(0, "CARD CHANGE");
  ShowResult(2, "STEP", M().toolStep);
  ShowResult(3, "STATUS", M().counters[0]);
  ShowResult(4, "INFO", M().counters[1]);
  ShowResult(5, "LAST", M().lastResult);
  return false;
}

bool ListModeTest() {
  constexpr int kCount = 3;
  switch (M().toolStep) {
    case 0:
      // This tool draws in a smaller mode; the prepare state sets 512 by 480 again once the tool
      // has ended.
      SetDisplayResolution(320, 240);
      M().toolStep = 1;
      break;
    case 1:
      if (Back()) return true;
      if (Pressed(kPadWordLeft)) M().counters[0] = (M().counters[0] + kCount - 1) % kCount;
      if (Pressed(kPadWordRight)) M().counters[0] = (M().counters[0] + 1) % kCount;
      if (Pressed(kPadWordCircle)) {
        SetSongSortMode(M().counters[0]);
        M().toolStep = 2;
      }
      break;
    case 2:
      M().lastResult = GetSongSortMode();
      if (M().lastResult != 0) M().toolStep = 1;
      break;
    default:
      return true;
  }
  DrawText16(-150, -100, "MOVIE", 0);
  DrawNumber16(-150, -88, M().toolStep, 3, 0);
  DrawNumber16(-150, -76, static_cast<uint32_t>(M().counters[0]), 3, 0);
  DrawNumber16(-150, -64, static_cast<uint32_t>(M().lastResult), 3, 0);
  return false;
}

bool ReadTest() {
  if (M().toolStep == 0) {
    if (Back()) return true;
    if (Pressed(kPadWordCircle)) M().toolStep = 1;
  } else if (M().toolStep == 1) {
    const uint32_t size = DataBinEntrySize(kReadTestEntry);
    // The size is tested first, so an empty entry or one over 4096 bytes is never read into the
    // buffer and counts as failed.
    const bool ok = size > 0 && size <= sizeof readBuffer &&
                    DataBinRead(kReadTestEntry, readBuffer, sizeof readBuffer) != 0;
    M().counters[ok ? 0 : 1] += 1;
    M().counters[2] = static_cast<int32_t>(size);
    M().toolStep = 0;
  } else {
    return true;
  }
  Line(0, "READ TEST");
  ShowResult(2, "STEP", M().toolStep);
  ShowResult(3, "READS", M().counters[0]);
  ShowResult(4, "FAILED", M().counters[1]);
  ShowResult(5, "BYTES", M().counters[2]);
  return false;
}

// The test image's directory: records 0..7 of 16 bytes (kind, size, first 128-byte unit, new
// flag), the sections laid out one after the other from unit 3.
struct LinkSection {
  // Size is in bytes and unit is the start in steps of 128 bytes, so unit 3 is byte 384, right
  // behind the directory at bytes 256 to 383.
  uint16_t kind, size, unit;
};
// Each start is the one before plus its size rounded up to whole units: 6336 bytes are 49.5 units,
// so kind 4 takes 50 from unit 37 and kind 5 starts at 87. A changed size moves all later units.
constexpr LinkSection kLinkSections[] = {{1, 256, 3},   {2, 4096, 5},  {4, 6336, 37},
                                         {5, 2592, 87}, {6, 160, 108}, {7, 128, 110}};
constexpr int kLinkSongFirst = 231;
constexpr int kLinkSongs = 128;
constexpr int kLinkTitleBytes = 32;
constexpr int kLinkRecordBytes = 44;
constexpr int kLinkMessageBytes = 864;

// Writes the low byte first whatever the host's byte order, and works at odd addresses.
void Put16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* at, uint32_t v) {
  Put16(at, v);
  Put16(at + 2, v >> 16);
}
uint32_t RandBelow(uint32_t limit) {
  // Two draws of the 15-bit generator make a 30-bit value.
  const uint32_t v = (static_cast<uint32_t>(Rand()) << 15) | static_cast<uint32_t>(Rand());
  // The limit must not be zero. A 30-bit value reaches 1073741823, enough for the largest limit
  // used here, 1000000000.
  return v % limit;
}

}  // namespace

// Writes the directory at byte 256 and then the sections, the last ending at byte 14208, so the
// image must have at least that room. Bytes before 256, after the end and in the gaps between
// sections keep what they held. Scores and names are random, so two runs differ.
void BuildLinkTestImage(uint8_t* image) {
  static constexpr uint8_t kHeaderRecord[16] = {4, 2, 1, 11, 1, 0, 10, 0};
  std::memset(image + 256, 0, 128);
  std::memcpy(image + 256, kHeaderRecord, sizeof kHeaderRecord);
  for (size_t r = 0; r < std::size(kLinkSections); ++r) {
    const LinkSection& sec = kLinkSections[r];
    // Record 0 is the header copied above, so section r goes into record r + 1; with six sections
    // the eighth record stays zero.
    uint8_t* rec = image + 256 + 16 * (r + 1);
    std::memset(rec, 0, 16);
    Put16(rec, sec.kind);
    Put16(rec + 2, sec.size);
    Put16(rec + 4, sec.unit);
    rec[6] = 1;
    uint8_t* data = image + 128 * sec.unit;
    std::memset(data, 0, sec.size);
    switch (sec.kind) {
      case 1:
        for (int i = 0; i < kLinkSongs; ++i) Put16(data + 2 * i, kLinkSongFirst + i);
        break;
      case 2: {
        // Fixed test titles for the title splitting first, then a template with the number.
        static const char* const kTests[7] = {"(TEST) SPLIT AT THE PARENTHESIS",
                                              "TAB\tIN THE TITLE",
                                              "A VERY LONG TITLE THAT MUST BE CUT",
                                              "((DOUBLE))",
                                              "LINE\nBREAK",
                                              "EMPTY ()",
                                              "END)"};
        for (int i = 0; i < kLinkSongs; ++i) {
          char title[kLinkTitleBytes + 1];
          if (i < 7) {
            std::snprintf(title, sizeof title, "%s", kTests[i]);
          } else {
            std::snprintf(title, sizeof title, "LINK DATA TEST SONG %03X", kLinkSongFirst + i);
          }
          // Only the characters are copied, and the cleared section supplies the zeros behind
          // them. The third test title has 34 characters, is cut to 32 and fills its field with no
          // zero at the end.
          std::memcpy(data + kLinkTitleBytes * i, title, std::strlen(title));
        }
        break;
      }
      case 4: {
        char line[8];
        std::string ids;
        // 6336 / 44 gives 144 records: the first 16 take the ids of song table places 20 to 35, or
        // 0 for an empty place, and the other 128 take 231 to 358, the ids of the kind 1 section.
        for (int i = 0; i < sec.size / kLinkRecordBytes; ++i) {
          uint8_t* rec4 = data + kLinkRecordBytes * i;
          const SongRecord* song = i < 16 ? SongTable.songs[20 + i] : nullptr;
          const int id = i < 16 ? (song != nullptr ? song->id : 0) : kLinkSongFirst + (i - 16);
          Put16(rec4 + 24, static_cast<uint32_t>(id));
          std::snprintf(line, sizeof line, "%x,", id);
          ids += line;
          // Six sets fill the record around the id: 32-bit values at bytes 0 to 23, the id at 24,
          // 16-bit values at 26 to 37 and single bytes at 38 to 43.
          for (int j = 0; j < 6; ++j) {
            Put32(rec4 + 4 * j, RandBelow(1000000000u));
            Put16(rec4 + 26 + 2 * j, RandBelow(10000u));
            rec4[38 + j] = static_cast<uint8_t>(Rand() & 7);
          }
        }
        vrgl_report.Write(ids.c_str(), false);
        break;
      }
      case 5: {
        static const char* const kTexts[3] = {"LINK TEST MESSAGE 1", "LINK TEST MESSAGE 2",
                                              "LINK TEST MESSAGE 3"};
        for (int m = 0; m < 3; ++m) {
          uint8_t* msg = data + kLinkMessageBytes * m;
          std::memcpy(msg, kTexts[m], std::strlen(kTexts[m]));
          Put32(msg + 852, 0x0001FFFFu);
        }
        break;
      }
      case 6:
        for (int e = 0; e < 10; ++e) {
          // All 16 bytes are letters, so these names have no closing zero.
          for (int b = 0; b < 16; ++b) data[16 * e + b] = static_cast<uint8_t>('A' + RandBelow(26));
        }
        break;
      default:
        std::memcpy(data, "PNX", 4);
        break;
    }
  }
}

namespace {

bool LinkDataTool() {
  static const char* const kItems[] = {"LOAD", "SET", "SAVE", "CLEAR"};
  if (Back()) return true;
  MoveToolCursor(4);
  if (Pressed(kPadWordCircle)) {
    switch (M().toolCursor) {
      case 0: {
        const int h = OpenCardFile(0, kLinkFile, 1);
        // A negative handle is the error itself and is shown as the result; the read is then left
        // out.
        M().lastResult = h >= 0 ? ReadCardFile(h, linkImage, kLinkImageBytes) : h;
        break;
      }
      case 1:
        BuildLinkTestImage(linkImage);
        M().lastResult = 0;
        break;
      case 2: {
        const int h = OpenCardFile(0, kLinkFile, 2);
        M().lastResult = h >= 0 ? WriteCardFile(h, linkImage, kLinkImageBytes) : h;
        break;
      }
      default:
        std::memset(linkImage + kLinkClearFrom, 0, kLinkClearBytes);
        M().lastResult = 0;
        break;
    }
  }
  Line(0, "D LINK");
  DrawToolItems(kItems, 4);
  ShowResult(8, "RESULT", M().lastResult);
  return false;
}

bool EarnInformation() {
  if (Back()) return true;
  if (Pressed(kPadWordCircle)) {
    EarnAllInformation();
    M().lastResult = 1;
  }
  Line(0, "D INFO");
  Line(2, M().lastResult == 1 ? "EARNED" : "START: EARN ALL");
  return false;
}

// An unknown state answers true, which sends the caller back to the menu instead of leaving it on
// a dead screen.
bool RunTool(uint8_t state) {
  switch (state) {
    case 24:
      return CheckCardMessages();
    case 32:
      return ShowStructures();
    case 40:
      return CardManager();
    case 48:
      return SectorTool(false);
    case 56:
      return SectorTool(true);
    case 80:
      return CardChange();
    case 144:
      return ListModeTest();
    case 160:
      return ReadTest();
    case 168:
      return LinkDataTool();
    case 169:
      return EarnInformation();
    default:
      return true;
  }
}

// The overlay of an item's state, or -1 for a tool.
int OverlayOf(uint8_t state) {
  switch (state) {
    case 16:
      return static_cast<int>(OverlayMode::Aload);
    case 64:
      return static_cast<int>(OverlayMode::Options);
    case 72:
      return static_cast<int>(OverlayMode::Info);
    case 88:
      return static_cast<int>(OverlayMode::Nonstop);
    case 96:
      return static_cast<int>(OverlayMode::Edit);
    case 104:
      return static_cast<int>(OverlayMode::Training);
    case 112:
      return static_cast<int>(OverlayMode::Records);
    case 120:
      return static_cast<int>(OverlayMode::Challenge);
    case 128:
      return static_cast<int>(OverlayMode::Ending);
    case 136:
      return static_cast<int>(OverlayMode::Link);
    case 152:
      return static_cast<int>(OverlayMode::Pda);
    default:
      return -1;
  }
}

bool IsItemState(uint8_t state) {
  for (const DebugMenuItem& i : DebugMenuItems) {
    if (i.state == state) return true;
  }
  return false;
}

void StepMenu() {
  // Choosing or leaving returns before the list is drawn, so that frame shows just the backdrop;
  // the new state acts on the next call.
  DebugMenuRecord& m = M();
  if (Pressed(kPadWordCross)) {
    m.state = kDebugLeave;
    return;
  }
  if (Pressed(kPadWordCircle)) {
    m.state = DebugMenuItems[m.cursor].state;
    // The tools share these fields and read them as their own start values, so leftovers from the
    // previous tool must go before the first step.
    m.toolStep = 0;
    m.toolCursor = 0;
    m.overlayRequested = 0;
    m.lastResult = 0;
    std::memset(m.counters, 0, sizeof m.counters);
    return;
  }
  // With 21 items, adding 20 moves up one and adding 22 moves down one, both wrapping round: 0 +
  // 20 is 20, and (20 + 22) % 21 is 0. Both numbers depend on the item count.
  if (Pressed(kPadWordUp)) m.cursor = static_cast<uint8_t>((m.cursor + 20) % kDebugMenuItemCount);
  if (Pressed(kPadWordDown)) m.cursor = static_cast<uint8_t>((m.cursor + 22) % kDebugMenuItemCount);
  for (int i = 0; i < kDebugMenuItemCount; ++i) Line(i, DebugMenuItems[i].label);
  if ((GetMainState()->frameClock & 4) != 0) DrawText16(-240, -190 + 12 * m.cursor, "*", 0);
}

}  // namespace

void EarnAllInformation() {
  for (int w = 0; w < 8; ++w) SetUnlockFlags(w, 0xFFFFu);
  for (int w = 11; w < 15; ++w) {
    // Sets four bits per call, so g = 2 passes 0x0F00, and the four calls together cover the 16
    // bits of the word. Words 8 to 10 are left out.
    for (int g = 0; g < 4; ++g) SetUnlockFlags(w, 0xFu << (4 * g));
  }
  SetUnlockFlags(15, 0x0FFFu);
  SetUnlockFlags(15, 0xF000u);
}

// Returns true in the one call that leaves the menu, and false in all others.
bool DebugMenu() {
  DebugMenuRecord& m = M();
  // Stops at the largest value, since wrapping to 0 would close the input guard again.
  if (m.frameCounter < 0xFFFFFFFFu) m.frameCounter += 1;
  switch (m.state) {
    case kDebugStart:
      m.cursor = 0;
      m.state = kDebugPrepare;
      return false;
    case kDebugPrepare:
      // Restarting the guard here keeps the press that ended a tool from also acting in the menu.
      m.frameCounter = 0;
      m.holdFrames = 0;
      m.overlayRequested = 0;
      StopSoundsAndPlay264();
      SetDisplayResolution(512, 480);
      m.state = kDebugMenu;
      return false;
    case kDebugMenu:
      Backdrop();
      StepMenu();
      return false;
    default:
      break;
  }
  if (m.state != kDebugLeave && IsItemState(m.state)) {
    const int overlay = OverlayOf(m.state);
    if (overlay >= 0) {
      // The request is made once per visit, and from then on the overlay is only stepped; the
      // prepare state clears the flag for the next one.
      if (m.overlayRequested == 0) {
        RequestOverlayMode(overlay);
        m.overlayRequested = 1;
      }
      if (RunSubMode() > 0) m.state = kDebugPrepare;
    } else {
      Backdrop();
      if (RunTool(m.state)) m.state = kDebugPrepare;
    }
    return false;
  }
  // Reached by the leave state and by any state that is not in the item list. The start state is
  // put back so that the next visit begins with the cursor at the top.
  SetGameMode(kLeaveMode);
  m.state = kDebugStart;
  return true;
}

void ResetDebugMenu() {
  debugMenu = DebugMenuRecord{};
}
