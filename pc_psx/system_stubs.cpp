/*
 * Packs GPU attribute words, provides the console runtime's memory routines, answers two pad
 * queries with constants and stubs out calls that have no work here. Each stub goes through
 * LogCall, so vrgl_report records its name before the fixed result returns. The helpers keep no
 * state of their own.
 */
#include "pc_psx/system_stubs.h"

#include <cstring>

#include "vrgl/report.h"

// Bits 0-3 hold x / 64, bit 4 holds y bit 8, bits 5-6 abr, bits 7-8 tp, and bit 11 y bit 9. For
// (1, 2, 640, 256) that is 0x80 | 0x40 | 0x10 | 0x0A = 0xDA.
uint16_t GetTPage(int tp, int abr, int x, int y) {
  return static_cast<uint16_t>(((tp & 3) << 7) | ((abr & 3) << 5) | ((y & 0x100) >> 4) |
                               ((x >> 6) & 15) | ((y & 0x200) << 2));
}

// The low six bits count 16-pixel steps across, so the low four bits of x are dropped; y sits
// above them. (16, 480) gives 0x7800 | 1 = 0x7801.
uint16_t GetClut(int x, int y) {
  return static_cast<uint16_t>((y << 6) | ((x >> 4) & 0x3F));
}

namespace psx {

int bzero(void* p, int n) {
  auto* bytes = static_cast<unsigned char*>(p);
  for (int i = 0; i < n; ++i) bytes[i] = 0;
  return 0;
}

int bcopy(const void* src, void* dst, int n) {
  // A negative n would turn into a huge size_t, so it must be stopped before the cast.
  if (n > 0) std::memmove(dst, src, static_cast<size_t>(n));
  return 0;
}

}  // namespace psx

int PadGetState(int port) {
  return port == 0 ? 6 : 0;
}
int PadInfoMode(int, int term, int) {
  return term == 1 ? 7 : 0;
}

namespace {

void LogCall(const char* name) {
  vrgl_report.Append("PlayStation LIbrary function [").Append(name).Append("] is called.\n");
}

// A library call with no work here: the log line, then its fixed result.
template <typename R>
R Stub(const char* name, R result) {
  LogCall(name);
  return result;
}

}  // namespace

int PCopen(const char*, int, int) {
  return Stub("PCopen", 0);
}
int PCclose(int) {
  return Stub("PCclose", 0);
}
int PCread(int, char*, int) {
  return Stub("PCread", 0);
}
int PClseek(int, int, int) {
  return Stub("PClseek", 0);
}
int PCwrite(int, const char*, int) {
  return Stub("PCwrite", 0);
}
int PCcreat(const char*, int) {
  return Stub("PCcreat", 0);
}
long _card_load(long) {
  return Stub("_card_load", 0);
}
long _card_clear(long) {
  return Stub("_card_clear", 0);
}
long _card_info(long) {
  return Stub("_card_info", 0);
}
long _card_format(long) {
  return Stub("_card_format", 0);
}
long _card_read(long, long, unsigned char*) {
  return Stub("_card_read", 0);
}
long _card_write(long, long, unsigned char*) {
  return Stub("_card_write", 0);
}
void _new_card() {
  LogCall("_new_card");
}
long erase(const char*) {
  return Stub("erase", 0);
}
DIRENTRY* firstfile(const char*, DIRENTRY*) {
  return Stub("firstfile", nullptr);
}
DIRENTRY* nextfile(DIRENTRY*) {
  return Stub("nextfile", nullptr);
}
long Krom2RawAdd(unsigned short) {
  return Stub("Krom2RawAdd", -1);
}
long McxSync(long, long*, long*) {
  return Stub("McxSync", 0);
}
long McxAllInfo(long, void*) {
  return Stub("McxAllInfo", 0);
}
long McxShowTrans(long, long, long) {
  return Stub("McxShowTrans", 0);
}
long McxHideTrans(long) {
  return Stub("McxHideTrans", 0);
}
long McxCardType(long) {
  return Stub("McxCardType", 0);
}
void McxStartCom() {
  LogCall("McxStartCom");
}
void McxStopCom() {
  LogCall("McxStopCom");
}

namespace psx {
// The change tests rely on a real answer: 0 only when the blocks hold the same bytes, else the
// difference of the first pair that differs.
int bcmp(const void* a, const void* b, int n) {
  LogCall("bcmp");
  const auto* p = static_cast<const unsigned char*>(a);
  const auto* q = static_cast<const unsigned char*>(b);
  // Comes after the log line, so empty compares are logged too. Two null pointers are equal and
  // end here.
  if (n <= 0 || p == q) return 0;
  // With n positive, a single null block counts as different and is not read.
  if (p == nullptr || q == nullptr) return 1;
  for (int i = 0; i < n; ++i) {
    if (p[i] != q[i]) return p[i] - q[i];
  }
  return 0;
}
}  // namespace psx
