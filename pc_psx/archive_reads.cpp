#include "pc_psx/archive_reads.h"

namespace {

// Until the runtime's archive readers link on their own, the services see two empty archives:
// every entry has size 0, so every load ends at once without a sound.
uint32_t NoEntry(int) {
  return 0;
}
int NoRead(int, void*) {
  return 0;
}
bool Idle() {
  return true;
}
bool NotFailed() {
  return false;
}

constexpr ArchiveReader kDataBin = {&NoEntry, &NoRead, &Idle, &NotFailed};
constexpr ArchiveReader kMusicArchive = {&NoEntry, &NoRead, &Idle, &NotFailed};

}  // namespace

ArchiveReader DataBinReader = kDataBin;
ArchiveReader MusicArchiveReader = kMusicArchive;

void ResetArchiveReaders() {
  DataBinReader = kDataBin;
  MusicArchiveReader = kMusicArchive;
}
