/*
 * Runs card work as small state machines, mostly kept in one shared CardJob record: a Start
 * function fills the fields, and the matching Step function is called repeatedly until it answers
 * something other than 0. Larger jobs drive smaller ones through the same record: the directory
 * scan and the format flow run the status job, which runs the information request, and the scan
 * and the file load run the read job. Because they share the slot, the retry count and the file
 * fields, two unrelated jobs must not be interleaved. Writes take their bytes from a separately
 * prepared record.
 */
#include "runtime/saves/card_layer.h"

#include <cstdio>
#include <cstring>

#include "pc_psx/pad_predicates.h"
#include "pc_psx/root_counters.h"
#include "pc_psx/system_stubs.h"
#include "platform/win_file.h"
#include "runtime/entry/game_state.h"
#include "runtime/game_ids.h"
#include "runtime/saves/saves_links.h"
#include "runtime/saves/system_data.h"
#include "runtime/songs/file_services.h"

namespace {

// The status job and the open check both count in retries, so starting one resets the other's
// count.
CardJob cardJobRecord;

// The prepared write of the write job.
struct PreparedWrite {
  // The name is copied in, while data below stays the caller's memory.
  char name[kCardFileNameSize];
  const void* data;
  size_t size;
  size_t count;
};
PreparedWrite prepared;

// Not owned. It is indexed by slot, so a caller that scans slot 1 must supply an array of two
// directories.
CardDirectory* directoryBuffer = nullptr;
// Changes just the countdown of a scan; which files get marked does not depend on it.
bool ownFilesOnly = false;
// The scan and load states live outside CardJob, so clearing that record alone does not rewind
// them.
CardScanState scanState = CardScanState::Start;
CardFileLoadState fileLoadState = CardFileLoadState::Start;

constexpr unsigned long kSwCardEvent = 0xF4000001ul;
constexpr unsigned long kHwCardEvent = 0xF0000011ul;
// Retries after the first try, so a card that keeps failing is asked 21 times.
constexpr int kRetryLimit = 20;
// Sizes are divided by this and rounded down: a file of 20000 bytes counts as 2 blocks, one of
// 8191 as none.
constexpr int kBlockBytes = 8192;

// Both codes are 12 characters long, and IsOwnSaveName relies on that length when it looks at
// name[12].
constexpr const char kOwnSaveCode[] = "BIQVRT-40356";
constexpr const char kEarlierSaveCode[] = "BIQVRT-40317";

// Keeps the lowest bit, so any number becomes a valid index into the two-slot arrays: 2 gives 0, 3
// gives 1.
int Slot(int slot) {
  return slot & 1;
}

// prefix + name into out; false when it does not fit.
bool CardPath(char* out, size_t outSize, int slot, const char* name) {
  // The callers' 72-byte buffers hold the 5-character prefix, a name of up to 63 characters and
  // the NUL.
  return name != nullptr && PathJoin(out, outSize, CardSlotPrefixes[Slot(slot)], name);
}

// out must have room for kCardFileNameSize bytes. A longer name is cut to 63 characters, and null
// becomes an empty name.
void CopyName(char* out, const char* name) {
  std::snprintf(out, kCardFileNameSize, "%s", name != nullptr ? name : "");
}

// The card-event test: the four software events answer which way the last request went.
// This platform has no card, so the answer is always that none is there.
int TestCardEvents() {
  ClearSoftCardEvents();
  return kCardAbsent;
}

// The card file a read or write job works on.
void SetJobFile(int slot, const char* name, int offset, int mode, uint8_t* buffer, int snapshot) {
  // The buffer pointer is stored, not what it points to. StepCardReadJob and StepFileWriteJob look
  // at snapshot alone among these fields, and act on it when it is exactly 1.
  CardJob& j = *cardJob;
  j.slot = static_cast<uint8_t>(Slot(slot));
  CopyName(j.fileName, name);
  j.offset = offset;
  j.mode = mode;
  j.buffer = buffer;
  j.snapshot = static_cast<uint8_t>(snapshot);
}

// A name belongs to the code when its first 12 characters match and the next one is not a
// lower-case letter: "BIQVRT-40356" and "BIQVRT-40356A" pass, "BIQVRT-40356edit" does not. Reading
// name[12] stays inside the string because the match proves 12 characters before it; for a bare
// code it is the NUL.
bool IsOwnSaveName(const char* name, const char* code) {
  if (std::strncmp(name, code, std::strlen(code)) != 0) return false;
  const char c = name[12];
  return c < 'a' || c > 'z';
}

}  // namespace

// ResetCardLayer points this back at the record here and clears that record.
CardJob* cardJob = &cardJobRecord;

// Indexed by slot; the digits agree with the port numbers 0x00 and 0x10 that the information and
// format requests use.
const char* const CardSlotPrefixes[kCardSlotCount] = {"bu00:", "bu10:"};

// Both exits answer -1, which StepCardOpen counts as a failed try.
int OpenCardFile(int slot, const char* name, int mode) {
  char path[kCardFileNameSize + 8];
  if (!CardPath(path, sizeof path, slot, name)) return -1;
  // "bu00:name" is a legal file name on this host: a card path must never reach the disk.
  (void)mode;
  return -1;
}

// Answers 0 after polling the software events, and leaves the arguments unused.
int WriteCardFile(int handle, const void* data, int length) {
  ClearSoftCardEvents();
  (void)handle;
  (void)data;
  (void)length;
  return 0;
}

// The caller's buffer keeps its old contents, so the 0 must be checked before using it.
int ReadCardFile(int handle, void* data, int length) {
  ClearSoftCardEvents();
  (void)handle;
  (void)data;
  (void)length;
  return 0;
}

// A null name, or one that does not fit, answers 0 without reaching erase.
int DeleteCardFile(int slot, const char* name) {
  char path[kCardFileNameSize + 8];
  if (!CardPath(path, sizeof path, slot, name)) return 0;
  return static_cast<int>(erase(path));
}

// Adds up whole blocks per file: files of 8192 and 20000 bytes give 1 + 2 = 3. The loop stops once
// the sum reaches 15, but the last file can carry it past that, so the result is clamped again at
// the end.
int CountCardUsedBlocks(int slot) {
  char pattern[16];
  CardPath(pattern, sizeof pattern, slot, "*");
  DIRENTRY entry{};
  int blocks = 0;
  for (DIRENTRY* e = firstfile(pattern, &entry); e != nullptr && blocks < kCardDirectoryFiles;
       e = nextfile(e)) {
    blocks += static_cast<int>(e->size / kBlockBytes);
  }
  return blocks < kCardDirectoryFiles ? blocks : kCardDirectoryFiles;
}

int CardFileExists(int slot, const char* name) {
  char path[kCardFileNameSize + 8];
  if (!CardPath(path, sizeof path, slot, name)) return 0;
  DIRENTRY entry{};
  // One match out of three searches is enough; 0 means that all three found nothing.
  for (int tries = 0; tries < 3; ++tries) {
    if (firstfile(path, &entry) != nullptr) return 1;
  }
  return 0;
}

// The slot is remembered apart from the request because StepCardWatch needs it to ask again.
void StartCardWatch(int slot) {
  cardJob->watchSlot = static_cast<uint8_t>(Slot(slot));
  StartCardInfo(slot);
}

// Answers 0 while a request is pending or the card is present, and 1 for any other answer. After a
// 1 the request is not restarted, so later calls keep answering 1 until StartCardWatch.
int StepCardWatch() {
  const int answer = StepCardInfo();
  if (answer == 0 || answer == kCardPresent) {
    // A present card starts the next request at once, which keeps the watch running.
    if (answer == kCardPresent) StartCardInfo(cardJob->watchSlot);
    return 0;
  }
  return 1;
}

// Rewinds the request, so a call in the middle of one abandons its answer. Slot 1 becomes port
// 0x10.
void StartCardInfo(int slot) {
  cardJob->infoStep = CardInfoStep::Request;
  cardJob->infoPort = static_cast<uint8_t>(Slot(slot) != 0 ? 0x10 : 0x00);
}

// One request takes two calls: the first sends it and answers 0, the second answers with a
// CardInfoAnswer. Further calls answer kCardError until StartCardInfo rewinds the step.
int StepCardInfo() {
  CardJob& j = *cardJob;
  switch (j.infoStep) {
    case CardInfoStep::Request:
      // Clearing comes before the request so that an event left from an earlier one is not taken
      // for this answer.
      ClearSoftCardEvents();
      _card_info(j.infoPort);
      j.infoStep = CardInfoStep::Answer;
      return 0;
    case CardInfoStep::Answer:
      j.infoStep = CardInfoStep::Done;
      return TestCardEvents();
    default:
      return kCardError;
  }
}

// Only records the slot, in the field the other jobs share; the format itself happens in
// StepCardFormat.
void StartCardFormat(int slot) {
  cardJob->slot = static_cast<uint8_t>(Slot(slot));
}

// Formats within this one call, so it has no running answer: 1 is success and 2 is failure.
int StepCardFormat() {
  return _card_format(cardJob->slot != 0 ? 0x10 : 0x00) != 0 ? 1 : 2;
}

// Tests the same event four times and returns the last result; what the first three tests found is
// dropped.
long ClearSoftCardEvents() {
  long result = 0;
  for (int i = 0; i < 4; ++i) result = TestEvent(kSwCardEvent);
  return result;
}

// The position in kEvents gives the answer, kCardEventDone + k, so the table must stay in the
// order of CardEventResult: 0xF0000012 at k = 1 gives 2, the error. With polls at 0 nothing is
// tested and the answer is a timeout.
int WaitCardEvent(int polls) {
  // Done, error, timeout, new card, in the order the console's card wait tests them.
  static constexpr unsigned long kEvents[] = {0xF0000011ul, 0xF0000012ul, 0xF0000013ul,
                                              0xF0000010ul};
  for (int i = 0; i < polls; ++i) {
    for (int k = 0; k < 4; ++k) {
      if (TestEvent(kEvents[k]) == 1) return kCardEventDone + k;
    }
  }
  return kCardEventTimeout;
}

void ClearHardCardEvents() {
  for (int i = 0; i < 4; ++i) TestEvent(kHwCardEvent);
}

// Does not set the slot: the job asks about whatever cardJob->slot holds, so the caller must have
// set it.
CardJob* StartCardStatusJob(int frameLimit) {
  CardJob& j = *cardJob;
  j.statusState = CardStatusState::Start;
  j.statusStep = 0;
  j.frameCounter = 0;
  j.frameLimit = frameLimit;
  j.retries = 0;
  j.statusAnswer = 0;
  return cardJob;
}

// Answers 0 while running, then 1 for present, 3 for absent, 5 for new and 4 for anything else.
// These are not the CardInfoAnswer numbers, so the two sets must not be mixed. The final answer
// repeats on further calls.
int StepCardStatusJob() {
  CardJob& j = *cardJob;
  ++j.frameCounter;
  switch (j.statusState) {
    case CardStatusState::Start:
      j.readResult = 0;
      j.statusState = CardStatusState::Ask;
      j.statusStep = 0;
      return 0;
    case CardStatusState::Ask: {
      // Restart the request, then read its answer on the next frame.
      if (j.statusStep == 0) {
        // Starting and stepping here sends the request in this call, so one check costs two calls
        // of the job.
        StartCardInfo(j.slot);
        StepCardInfo();
        j.statusStep = 1;
        return 0;
      }
      const int info = StepCardInfo();
      if (info == 0) return 0;
      int answer = 4;
      if (info == kCardPresent) answer = 1;
      if (info == kCardAbsent) answer = 2;
      if (info == kCardNew) answer = 3;
      j.statusAnswer = answer;
      // A present card ends the asking at once. Other answers, a new card included, are asked
      // again and are accepted only when 20 retries are used up.
      if (answer == 1 || j.retries >= kRetryLimit) {
        j.statusState = CardStatusState::Hold;
      } else {
        ++j.retries;
        j.statusStep = 0;
      }
      return 0;
    }
    case CardStatusState::Hold:
      // frameLimit is a minimum number of calls, not a timeout: an answer found earlier is held
      // back until the counter reaches it, and a limit of 0 adds no wait.
      if (j.frameCounter < j.frameLimit) return 0;
      j.statusState = CardStatusState::Answered;
      [[fallthrough]];
    case CardStatusState::Answered:
      switch (j.statusAnswer) {
        case 1:
          return 1;
        case 2:
          return 3;
        case 3:
          return 5;
        default:
          return 4;
      }
    default:
      return 4;
  }
}

void StartCardReadJob(int slot, const char* name, int offset, int mode, uint8_t* buffer,
                      int readFlag, int snapshot) {
  CardJob& j = *cardJob;
  j.readResult = 0;
  j.readState = CardReadState::Start;
  j.readStep = 0;
  SetJobFile(slot, name, offset, mode, buffer, snapshot);
  j.readFlag = static_cast<uint8_t>(readFlag);
}

// Takes two calls that answer 0, then answers 1 for loaded, 2 for missing or 3 for invalid. The
// staged copy keeps a bad file away from the live data, which changes only when the staging
// succeeded.
int StepCardReadJob() {
  CardJob& j = *cardJob;
  static SystemData staged;
  switch (j.readState) {
    case CardReadState::Start:
      j.readState = CardReadState::Read;
      return 0;
    case CardReadState::Read: {
      // Whatever the name, the one card file here is "system.opt".
      const int read = ReadStagedSystemData(staged);
      j.readState = read == kStagedTaken     ? CardReadState::Done
                    : read == kStagedInvalid ? CardReadState::Invalid
                                             : CardReadState::Missing;
      if (j.readState == CardReadState::Done) {
        // The snapshot must follow the take, so that the backup equals the data just loaded. A
        // failed read leaves savePending as it was.
        TakeSystemData(staged);
        GetControlState()->savePending = 0;
        if (j.snapshot == 1) SnapshotSystemData();
      }
      return 0;
    }
    case CardReadState::Done:
      return 1;
    case CardReadState::Missing:
    case CardReadState::Unreadable:
      return 2;
    default:
      return 3;
  }
}

// The name given here goes into the job record but does not choose the file; PrepareFileWrite
// does, and must have run before the first step.
uint8_t* StartCardWriteJob(int slot, const char* name, int offset, int mode, uint8_t* buffer,
                           int snapshot) {
  CardJob& j = *cardJob;
  j.writeFailed = 0;
  j.writeState = CardWriteState::Write;
  j.writeStep = 0;
  SetJobFile(slot, name, offset, mode, buffer, snapshot);
  return buffer;
}

// A finished job does not clear this record, so a later write job without a new call here writes
// the same file from the same pointer again.
void PrepareFileWrite(const char* name, const void* data, size_t size, size_t count) {
  CopyName(prepared.name, name);
  prepared.data = data;
  prepared.size = size;
  prepared.count = count;
}

int StepFileWriteJob() {
  CardJob& j = *cardJob;
  switch (j.writeState) {
    case CardWriteState::Write: {
      char base[MAX_PATH];
      char path[MAX_PATH];
      // Without a prepared file there is nothing to write: the job fails.
      const bool ok = prepared.data != nullptr && prepared.name[0] != '\0' &&
                      GetBaseDirectory(base) != 0 &&
                      PathJoin(path, sizeof path, base, "\\", prepared.name) &&
                      WriteWholeFile(path, prepared.data, prepared.size, prepared.count) == 1;
      if (ok) {
        // Taken only after the file is written, so a failed write leaves the old backup in place.
        if (j.snapshot == 1) SnapshotSystemData();
        j.writeState = CardWriteState::Done;
      } else {
        j.handle = -1;
        j.writeFailed = 1;
        j.writeState = CardWriteState::Failed;
      }
      return 0;
    }
    case CardWriteState::Done:
      return 1;
    default:
      return 2;
  }
}

// The slot, file name and block count are left alone and must already be set for StepCardOpen.
void ResetCardOpen() {
  cardJob->retries = 0;
  cardJob->openState = CardOpenState::Open;
}

int StepCardOpen() {
  CardJob& j = *cardJob;
  switch (j.openState) {
    case CardOpenState::Open:
      // The block count goes into the upper 16 bits of the mode: 1 block gives 65536 + 512 =
      // 66048.
      j.handle = OpenCardFile(j.slot, j.fileName, (j.blocks << 16) + 512);
      if (j.handle != -1) {
        j.openState = CardOpenState::Done;
      } else if (++j.retries > kRetryLimit) {
        j.openState = CardOpenState::Failed;
      }
      return 0;
    case CardOpenState::Done:
      return 1;
    default:
      return 2;
  }
}

// The card to format is the one in cardJob->slot, which must be set beforehand.
CardJob* StartCardFormatFlow() {
  cardJob->formatState = CardFormatState::Ask;
  return cardJob;
}

// Answers 0 while running, then 1 formatted, 2 failed, 3 declined or 4 when the check after
// formatting finds no card. A step that reaches an end state still answers 0, so the result comes
// on the next call.
int StepCardFormatFlow() {
  CardJob& j = *cardJob;
  switch (j.formatState) {
    case CardFormatState::Ask:
      ShowCardMessage(23);
      StartYesNo(1);
      j.formatState = CardFormatState::AskAnswer;
      return 0;
    case CardFormatState::AskAnswer:
      switch (StepYesNo()) {
        case kAnswerYes:
          ShowCardMessage(26);
          StartCardFormat(j.slot);
          j.formatState = CardFormatState::Format;
          break;
        // No and Back do not end the flow at once; they lead to the second question, whose No or
        // Back returns to the first.
        case kAnswerNo:
        case kAnswerBack:
          ShowCardMessage(29);
          StartYesNo(1);
          j.formatState = CardFormatState::SkipAnswer;
          break;
        default:
          break;
      }
      return 0;
    case CardFormatState::SkipAnswer:
      // "File will not be saved. OK?": Yes declines the format, No asks again.
      switch (StepYesNo()) {
        case kAnswerYes:
          j.formatState = CardFormatState::Declined;
          break;
        case kAnswerNo:
        case kAnswerBack:
          j.formatState = CardFormatState::Ask;
          break;
        default:
          break;
      }
      return 0;
    case CardFormatState::Format:
      if (StepCardFormat() == 1) {
        // A successful format is checked by a status job on the same slot, which StartCardFormat
        // has just stored.
        StartCardStatusJob(0);
        j.formatState = CardFormatState::Check;
      } else {
        ShowCardMessage(27);
        j.formatState = CardFormatState::Failed;
      }
      return 0;
    case CardFormatState::Check:
      switch (StepCardStatusJob()) {
        case 0:
          break;
        case 1:
          j.formatState = CardFormatState::Formatted;
          break;
        case 3:
          ShowCardMessage(2);
          j.formatState = CardFormatState::Unformatted;
          break;
        default:
          ShowCardMessage(27);
          j.formatState = CardFormatState::Failed;
          break;
      }
      return 0;
    case CardFormatState::Formatted:
      return 1;
    case CardFormatState::Failed:
      return 2;
    case CardFormatState::Declined:
      return 3;
    default:
      return 4;
  }
}

// Null detaches the buffer. Set it before starting a scan, since the start is what clears the
// scanned slot's directory.
void SetCardDirectoryBuffer(CardDirectory* buffer) {
  directoryBuffer = buffer;
  if (buffer != nullptr) std::memset(buffer, 0, sizeof *buffer);
}

void StartCardDirectoryScan(int slot) {
  cardJob->slot = static_cast<uint8_t>(Slot(slot));
  cardJob->kind = 5;
  ownFilesOnly = false;
  scanState = CardScanState::Start;
  if (directoryBuffer != nullptr) {
    std::memset(&directoryBuffer[Slot(slot)], 0, sizeof(CardDirectory));
  }
}

void StartOwnSaveFileScan(int slot) {
  StartCardDirectoryScan(slot);
  // Must come after StartCardDirectoryScan, which sets the flag to false.
  ownFilesOnly = true;
}

// Answers 1 at the end whether the scan worked or not; the outcome is in the directory's
// errorCode. Without a buffer the card check and its messages still run, and the scan ends before
// listing files.
int StepCardDirectoryScan() {
  CardJob& j = *cardJob;
  CardDirectory* dir = directoryBuffer != nullptr ? &directoryBuffer[j.slot] : nullptr;
  auto fail = [&](int code, int row) {
    if (dir != nullptr) dir->errorCode = code;
    ShowCardMessage(row);
    scanState = CardScanState::Done;
  };
  switch (scanState) {
    case CardScanState::Start:
      ShowCardMessage(1);
      scanState = CardScanState::CheckCard;
      return 0;
    case CardScanState::CheckCard:
      StartCardStatusJob(0);
      scanState = CardScanState::CardStatus;
      return 0;
    case CardScanState::CardStatus:
      switch (StepCardStatusJob()) {
        case 0:
          return 0;
        case 1:
          scanState = CardScanState::ListFiles;
          return 0;
        case 3:
          fail(2, 2);
          return 0;
        case 5:
          fail(3, 3);
          return 0;
        default:
          fail(4, 13);
          return 0;
      }
    case CardScanState::ListFiles: {
      // The later states use dir without testing it, since they are reached only past this point.
      // The buffer must therefore not be detached during a scan.
      if (dir == nullptr) {
        scanState = CardScanState::Done;
        return 0;
      }
      char pattern[16];
      CardPath(pattern, sizeof pattern, j.slot, "*");
      DIRENTRY entry{};
      int n = 0;
      for (DIRENTRY* e = firstfile(pattern, &entry); e != nullptr && n < kCardDirectoryFiles;
           e = nextfile(e), ++n) {
        // Cut to 20 characters, which fits the 24-byte row with its NUL.
        std::snprintf(dir->names[n], kCardDirectoryNameSize, "%.20s", e->name);
        if (dir->blocksUsed < kCardDirectoryFiles) {
          dir->blocksUsed += static_cast<int32_t>(e->size / kBlockBytes);
        }
      }
      dir->fileCount = n;
      for (int i = n; i < kCardDirectoryFiles; ++i) dir->names[i][0] = '\0';
      for (int i = 0; i < n; ++i) {
        if (IsOwnSaveName(dir->names[i], kOwnSaveCode)) {
          // Bit i stands for file i, so own saves at rows 0 and 2 give a mask of 5. Earlier saves
          // are marked in both masks and added to both counts.
          dir->ownMask |= 1u << i;
          ++dir->ownCount;
        } else if (IsOwnSaveName(dir->names[i], kEarlierSaveCode)) {
          dir->ownMask |= 1u << i;
          dir->earlierMask |= 1u << i;
          ++dir->ownCount;
          ++dir->earlierCount;
        }
      }
      // NextHead skips unmarked files in either mode. With 5 files of which 2 are own, a full scan
      // starts at 5, is at 3 after both heads, and ends because entry runs to 15; an own-files
      // scan ends when its countdown of 2 reaches 0.
      dir->countdown = ownFilesOnly ? dir->ownCount : dir->fileCount;
      dir->entry = 0;
      scanState = CardScanState::NextHead;
      return 0;
    }
    case CardScanState::NextHead:
      // The next marked entry's head.
      while (dir->entry < kCardDirectoryFiles && (dir->ownMask >> dir->entry & 1u) == 0) {
        ++dir->entry;
      }
      if (dir->countdown <= 0 || dir->entry >= kCardDirectoryFiles) {
        scanState = CardScanState::Done;
        return 0;
      }
      StartCardReadJob(j.slot, dir->names[dir->entry], 0, 1, dir->heads[dir->entry], 1, 0);
      scanState = CardScanState::ReadHead;
      return 0;
    case CardScanState::ReadHead:
      switch (StepCardReadJob()) {
        case 0:
          return 0;
        case 1:
          --dir->countdown;
          ++dir->entry;
          scanState = CardScanState::NextHead;
          return 0;
        default:
          // One failed head ends the whole scan, and entry is left on the file that failed.
          dir->errorCode = 1;
          scanState = CardScanState::Done;
          return 0;
      }
    default:
      return 1;
  }
}

void StartCardFileLoad(int slot, const char* name, uint8_t* buffer) {
  cardJob->slot = static_cast<uint8_t>(Slot(slot));
  CopyName(cardJob->fileName, name);
  cardJob->buffer = buffer;
  fileLoadState = CardFileLoadState::Start;
}

// Takes one call to start the read job, then its steps, then one more to close, and answers 1
// after success and failure alike.
int StepCardFileLoad() {
  CardJob& j = *cardJob;
  switch (fileLoadState) {
    case CardFileLoadState::Start:
      StartCardReadJob(j.slot, j.fileName, 0, 1, j.buffer, 1, 0);
      fileLoadState = CardFileLoadState::Read;
      return 0;
    case CardFileLoadState::Read:
      switch (StepCardReadJob()) {
        case 0:
          return 0;
        case 1:
          j.slotCardBytes[j.slot] = 0;
          fileLoadState = CardFileLoadState::Loaded;
          return 0;
        default:
          fileLoadState = CardFileLoadState::Failed;
          return 0;
      }
    case CardFileLoadState::Loaded:
    case CardFileLoadState::Failed:
      fileLoadState = CardFileLoadState::Done;
      return 0;
    default:
      return 1;
  }
}

// Any value but 1 preselects No. soundOnYes is switched on here, so a page that wants no shutter
// sound must clear it after this call.
int StartYesNo(int defaultAnswer) {
  cardJob->answer = static_cast<uint8_t>(defaultAnswer == 1 ? 1 : 0);
  cardJob->questionActive = 1;
  cardJob->soundOnYes = 1;
  return 1;
}

// Both pads can answer. Back is looked for on both before Start on either, so it wins when they
// come in the same frame. Start takes the choice as it stood before this frame's Left or Right.
int StepYesNo() {
  CardJob& j = *cardJob;
  for (int p = 0; p < 2; ++p) {
    if (IsPadSelectTriggered(p)) {
      savesLinks.PlaySoundEffect(kSoundCancel);
      j.questionActive = 0;
      return kAnswerBack;
    }
  }
  for (int p = 0; p < 2; ++p) {
    if (!IsPadStartTriggered(p)) continue;
    j.questionActive = 0;
    if (j.answer == 1) {
      savesLinks.PlaySoundEffect(kSoundDecide);
      if (j.soundOnYes == 1) savesLinks.ShutterSoundOn();
      return kAnswerYes;
    }
    savesLinks.PlaySoundEffect(kSoundCancel);
    return kAnswerNo;
  }
  for (int p = 0; p < 2; ++p) {
    uint8_t choice = j.answer;
    if (IsPadLeftTriggered(p)) choice = 1;
    // Right is tested last and wins over Left on the same pad.
    if (IsPadRightTriggered(p)) choice = 0;
    if (choice != j.answer) {
      j.answer = choice;
      savesLinks.PlaySoundEffect(kSoundMenuMove);
    }
  }
  return kYesNoWaiting;
}

// The wait counts in TickMessageWait and not in StepMessageWait, so the page has to call both.
// With 30 and 60, a press is ignored before tick 30, ends the wait from then on, and is not needed
// at tick 60.
void StartMessageWait(int minFrames, int maxFrames) {
  cardJob->waitFrames = 0;
  cardJob->waitMin = minFrames;
  cardJob->waitMax = maxFrames;
}

int StepMessageWait() {
  const CardJob& j = *cardJob;
  if (j.waitFrames < j.waitMin) return 0;
  if (j.waitFrames >= j.waitMax) return 1;
  for (int p = 0; p < 2; ++p) {
    if (IsPadSelectTriggered(p) || IsPadStartTriggered(p)) return 1;
  }
  return 0;
}

void TickMessageWait() {
  ++cardJob->waitFrames;
}

// A row outside 0 to 79 becomes row 0, the empty one, and messageShown is set even then.
void ShowCardMessage(int row) {
  cardJob->message = static_cast<uint8_t>(row >= 0 && row < kCardMessageRows ? row : 0);
  cardJob->messageShown = 1;
}

// Zeroing the record also rewinds its jobs, because their first states all have the number 0.
void ResetCardLayer() {
  cardJob = &cardJobRecord;
  std::memset(&cardJobRecord, 0, sizeof cardJobRecord);
  std::memset(&prepared, 0, sizeof prepared);
  directoryBuffer = nullptr;
  ownFilesOnly = false;
  scanState = CardScanState::Start;
  fileLoadState = CardFileLoadState::Start;
}
