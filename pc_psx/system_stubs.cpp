#include "pc_psx/system_stubs.h"

#include "vrgl/report.h"

uint16_t GetTPage(int tp, int abr, int x, int y) {
  return static_cast<uint16_t>(((tp & 3) << 7) | ((abr & 3) << 5) | ((y & 0x100) >> 4) |
                               ((x >> 6) & 15) | ((y & 0x200) << 2));
}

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
  const auto* from = static_cast<const unsigned char*>(src);
  auto* to = static_cast<unsigned char*>(dst);
  for (int i = 0; i < n; ++i) to[i] = from[i];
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

}  // namespace

int PCopen(const char*, int, int) {
  LogCall("PCopen");
  return 0;
}
int PCclose(int) {
  LogCall("PCclose");
  return 0;
}
int PCread(int, char*, int) {
  LogCall("PCread");
  return 0;
}
int PClseek(int, int, int) {
  LogCall("PClseek");
  return 0;
}
int PCwrite(int, const char*, int) {
  LogCall("PCwrite");
  return 0;
}
int PCcreat(const char*, int) {
  LogCall("PCcreat");
  return 0;
}
long _card_load(long) {
  LogCall("_card_load");
  return 0;
}
long _card_clear(long) {
  LogCall("_card_clear");
  return 0;
}
long _card_info(long) {
  LogCall("_card_info");
  return 0;
}
long _card_format(long) {
  LogCall("_card_format");
  return 0;
}
long _card_read(long, long, unsigned char*) {
  LogCall("_card_read");
  return 0;
}
long _card_write(long, long, unsigned char*) {
  LogCall("_card_write");
  return 0;
}
void _new_card() {
  LogCall("_new_card");
}
long erase(const char*) {
  LogCall("erase");
  return 0;
}
DIRENTRY* firstfile(const char*, DIRENTRY*) {
  LogCall("firstfile");
  return nullptr;
}
DIRENTRY* nextfile(DIRENTRY*) {
  LogCall("nextfile");
  return nullptr;
}
long Krom2RawAdd(unsigned short) {
  LogCall("Krom2RawAdd");
  return -1;
}
long McxSync(long, long*, long*) {
  LogCall("McxSync");
  return 0;
}
long McxAllInfo(long, void*) {
  LogCall("McxAllInfo");
  return 0;
}
long McxShowTrans(long, long, long) {
  LogCall("McxShowTrans");
  return 0;
}
long McxHideTrans(long) {
  LogCall("McxHideTrans");
  return 0;
}
long McxCardType(long) {
  LogCall("McxCardType");
  return 0;
}
void McxStartCom() {
  LogCall("McxStartCom");
}
void McxStopCom() {
  LogCall("McxStopCom");
}

namespace psx {
int bcmp(const void*, const void*, int) {
  LogCall("bcmp");
  return 0;
}
}  // namespace psx
