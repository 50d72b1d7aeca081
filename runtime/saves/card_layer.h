// The memory-card layer. The game's save code is written for console memory cards: slot
// checks, card files, formats and Yes/No questions, as resumable jobs that screens poll once
// per frame. This platform has no card: the card calls answer as if none were inserted and
// never touch the disk, a card read of any name loads "system.opt" into the live system data,
// and a card write writes the file the save page prepared.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kCardSlotCount = 2;
constexpr int kCardFileNameSize = 64;
constexpr int kCardMessageRows = 80;
constexpr int kCardMessageLines = 4;
constexpr int kCardDirectoryFiles = 15;
constexpr int kCardDirectoryNameSize = 24;  // 20 characters, a NUL and padding
constexpr int kCardFileHeadSize = 128;
constexpr size_t kCardDirectorySize = 2480;

// Answers of the card-information request.
enum CardInfoAnswer : int {
  kCardPresent = 1,
  kCardNew = 2,
  kCardAbsent = 3,
  kCardError = 4,
};

// The card jobs' states. The numbers are the ones the card code has always used; the jumps
// between them are its own.
enum class CardInfoStep : uint8_t { Request = 0, Answer = 1, Done = 2 };
enum class CardStatusState : uint8_t { Start = 0, Ask = 5, Hold = 16, Answered = 240 };
enum class CardReadState : uint8_t {
  Start = 0,
  Read = 18,
  Done = 33,
  Missing = 34,
  Unreadable = 35,
  Invalid = 36,
};
enum class CardWriteState : uint8_t { Write = 0, Done = 33, Failed = 34 };
enum class CardOpenState : uint8_t { Open = 0, Done = 33, Failed = 34 };
enum class CardFormatState : uint8_t {
  Ask = 0,
  AskAnswer = 1,
  SkipAnswer = 2,  // "File will not be saved. OK?"
  Format = 5,
  Check = 6,
  Formatted = 241,
  Failed = 242,
  Declined = 243,
  Unformatted = 244,
};
enum class CardScanState : uint8_t {
  Start = 0,
  CheckCard = 1,
  CardStatus = 2,
  ListFiles = 3,
  NextHead = 4,
  ReadHead = 5,
  Done = 255,
};
enum class CardFileLoadState : uint8_t {
  Start = 0,
  Read = 1,
  Loaded = 240,
  Failed = 241,
  Done = 255,
};

struct CardJob {
  CardStatusState statusState;
  uint8_t statusStep;
  CardReadState readState;
  uint8_t readStep;
  CardWriteState writeState;
  uint8_t writeStep;
  CardFormatState formatState;
  CardOpenState openState;
  uint8_t slot;    // 0 or 1
  uint8_t kind;    // what is saved: 3 the system data by the auto-save, 5 a directory scan
  uint8_t answer;  // 1 Yes, 0 No
  uint8_t readFlag;
  uint8_t snapshot;  // take the system-data backup after success
  uint8_t askOverwrite;
  uint8_t questionActive;
  uint8_t kind1Byte;
  uint8_t soundOnYes;
  uint8_t continueQuestion;
  char fileName[kCardFileNameSize];
  uint8_t writeFailed;
  uint8_t readResult;  // 0 none, 1 missing, 2, 3 invalid
  int32_t retries;
  int32_t handle;
  int32_t offset;
  int32_t mode;
  uint8_t* buffer;
  int32_t blocks;
  uint8_t message;  // row of CardMessageTable, 0 none
  uint8_t messageShown;
  int32_t frameCounter;
  int32_t frameLimit;
  // The status job's answer, the card-information request and the message wait.
  int32_t statusAnswer;
  CardInfoStep infoStep;
  uint8_t infoPort;
  uint8_t watchSlot;
  uint8_t slotCardBytes[kCardSlotCount];
  int32_t waitFrames;
  int32_t waitMin;
  int32_t waitMax;
};

extern CardJob* cardJob;

extern const char* const CardSlotPrefixes[kCardSlotCount];
// Up to four lines per row; row 0 is empty. Rows 37..79 (pocket device, link data and mail
// pages) are Shift-JIS texts that draw no glyphs here and are kept empty.
extern const char* const CardMessageTable[kCardMessageRows][kCardMessageLines];
// Lines of a row, 0 for a row outside the table.
int CardMessageLineCount(int row);

// One slot's directory as the directory scan fills it.
struct CardDirectory {
  char names[kCardDirectoryFiles][kCardDirectoryNameSize];
  uint8_t heads[kCardDirectoryFiles][kCardFileHeadSize];
  int32_t fileCount;
  int32_t blocksUsed;
  uint32_t ownMask;
  int32_t ownCount;
  uint32_t earlierMask;
  int32_t earlierCount;
  int32_t countdown;
  int32_t entry;
  int32_t head;
  int32_t errorCode;  // 0 success; 1 a head read failed; 2, 3, 4 the card check failed
};
static_assert(sizeof(CardDirectory) <= kCardDirectorySize);

// Card primitives.
int OpenCardFile(int slot, const char* name, int mode);
int WriteCardFile(int handle, const void* data, int length);
int ReadCardFile(int handle, void* data, int length);
int DeleteCardFile(int slot, const char* name);
int CountCardUsedBlocks(int slot);
int CardFileExists(int slot, const char* name);
void StartCardWatch(int slot);
int StepCardWatch();
void StartCardInfo(int slot);
int StepCardInfo();
void StartCardFormat(int slot);
int StepCardFormat();
long ClearSoftCardEvents();
void ClearHardCardEvents();

// What the last low-level card request came to: which of the four hardware card events fired.
enum CardEventResult : int {
  kCardEventDone = 1,
  kCardEventError = 2,
  kCardEventTimeout = 3,
  kCardEventNewCard = 4,
};
// Polls the hardware card events until one fires. None fires on this platform, so the wait is
// bounded: after `polls` polls without one it answers timeout, and a caller never hangs.
constexpr int kCardEventPolls = 1000;
int WaitCardEvent(int polls = kCardEventPolls);

// Card jobs: Start fills CardJob, Step returns 0 while running.
CardJob* StartCardStatusJob(int frameLimit);
int StepCardStatusJob();
void StartCardReadJob(int slot, const char* name, int offset, int mode, uint8_t* buffer,
                      int readFlag, int snapshot);
int StepCardReadJob();
uint8_t* StartCardWriteJob(int slot, const char* name, int offset, int mode, uint8_t* buffer,
                           int snapshot);
// The file the next write job writes: `count` items of `size` bytes from data, named in the
// program's folder. The data must stay valid until the job has finished.
void PrepareFileWrite(const char* name, const void* data, size_t size, size_t count);
int StepFileWriteJob();
void ResetCardOpen();
int StepCardOpen();
CardJob* StartCardFormatFlow();
int StepCardFormatFlow();
void SetCardDirectoryBuffer(CardDirectory* buffer);
void StartCardDirectoryScan(int slot);
void StartOwnSaveFileScan(int slot);
int StepCardDirectoryScan();
void StartCardFileLoad(int slot, const char* name, uint8_t* buffer);
int StepCardFileLoad();

// Questions and messages. StepYesNo answers with a YesNoAnswer.
enum YesNoAnswer : int { kYesNoWaiting = 0, kAnswerYes = 1, kAnswerNo = 2, kAnswerBack = 3 };
int StartYesNo(int defaultAnswer);
int StepYesNo();
void StartMessageWait(int minFrames, int maxFrames);
int StepMessageWait();
void TickMessageWait();
// Message number and its shown byte, as the card pages set them.
void ShowCardMessage(int row);

// CardJob cleared, the prepared write forgotten, the directory buffer unset (tests).
void ResetCardLayer();
