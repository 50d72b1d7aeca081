// The rest of the console-library surface the game calls: helpers that build GPU words, the
// runtime's memory routines, two pad-library queries with fixed answers, and the stubs for
// calls with no meaning on the PC (host files, memory cards, the pocket device, the kanji
// ROM), each of which names itself in the report log and returns a fixed value.
#pragma once

#include <cstdint>

uint16_t GetTPage(int tp, int abr, int x, int y);
uint16_t GetClut(int x, int y);
// The console runtime's memory routines share their names with the C library's, whose
// declarations win on an exact argument match; ours live in psx:: so no call takes the wrong one.
namespace psx {
int bzero(void* p, int n);
// Copies n bytes; the blocks may overlap.
int bcopy(const void* src, void* dst, int n);
// 0 when the n bytes are equal (or n <= 0), else the difference of the first unequal pair;
// logged as the other library calls are.
int bcmp(const void* a, const void* b, int n);
}  // namespace psx
int PadGetState(int port);
int PadInfoMode(int port, int term, int offset);

// A memory-card directory entry in the console library's layout.
struct DIRENTRY {
  char name[20];
  long attr;
  long size;
  DIRENTRY* next;
  long head;
  char system[4];
};

int PCopen(const char* name, int flags, int perms);
int PCclose(int fd);
int PCread(int fd, char* buffer, int length);
int PClseek(int fd, int offset, int mode);
int PCwrite(int fd, const char* buffer, int length);
int PCcreat(const char* name, int perms);
long _card_load(long channel);
long _card_clear(long channel);
long _card_info(long channel);
long _card_format(long channel);
long _card_read(long channel, long block, unsigned char* buffer);
long _card_write(long channel, long block, unsigned char* buffer);
void _new_card();
long erase(const char* name);
DIRENTRY* firstfile(const char* name, DIRENTRY* dir);
DIRENTRY* nextfile(DIRENTRY* dir);
long Krom2RawAdd(unsigned short code);
long McxSync(long mode, long* command, long* result);
long McxAllInfo(long port, void* state);
long McxShowTrans(long port, long direction, long timeout);
long McxHideTrans(long port);
long McxCardType(long port);
void McxStartCom();
void McxStopCom();
