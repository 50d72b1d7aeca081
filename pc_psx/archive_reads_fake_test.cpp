// Link-time stand-ins for the archive reads (pc_psx/archive_reads.h), driven by the tests.
#include <cstring>
#include <map>

#include "pc_psx/archive_reads.h"
#include "pc_psx/testdata/fake_archive.h"

namespace {

// One archive in memory: the tests fill entries, and status holds the outcome of the latest read,
// 1 for idle and -1 for failed. It starts idle, before a read has been made.
struct Archive {
  std::map<int, std::vector<uint8_t>> entries;
  bool fail = false;
  int status = 1;
  int reads = 0;

  uint32_t Size(int entry) const {
    auto it = entries.find(entry);
    return it == entries.end() ? 0 : static_cast<uint32_t>(it->second.size());
  }
  // Copies the whole entry, so the buffer must hold at least Size(entry) bytes. A missing entry
  // fails just as the fail flag does, the buffer is then left untouched, and failed reads are
  // counted too.
  int Read(int entry, void* buffer) {
    ++reads;
    auto it = entries.find(entry);
    if (fail || it == entries.end()) {
      status = -1;
      return 0;
    }
    std::memcpy(buffer, it->second.data(), it->second.size());
    status = 1;
    return 1;
  }
};

Archive dataBin;
Archive edition;

}  // namespace

namespace fakearchive {

// Fresh archives drop the entries, the fail flag, the status and the read count together.
void Reset() {
  dataBin = Archive{};
  edition = Archive{};
}
void SetDataBin(int entry, std::vector<uint8_t> bytes) {
  dataBin.entries[entry] = std::move(bytes);
}
void SetEdition(int entry, std::vector<uint8_t> bytes) {
  edition.entries[entry] = std::move(bytes);
}
void FailDataBin(bool fail) {
  dataBin.fail = fail;
}
void FailEdition(bool fail) {
  edition.fail = fail;
}
int DataBinReads() {
  return dataBin.reads;
}

}  // namespace fakearchive

uint32_t DataBinEntrySize(int entry) {
  return dataBin.Size(entry);
}
int DataBinReadCopy(int entry, void* buffer) {
  return dataBin.Read(entry, buffer);
}
bool IsDataBinReaderIdle() {
  return dataBin.status == 1;
}
bool IsDataBinReaderFailed() {
  return dataBin.status == -1;
}

uint32_t EditionArchiveEntrySize(int entry) {
  return edition.Size(entry);
}
int EditionArchiveRead(int entry, void* buffer) {
  return edition.Read(entry, buffer);
}
bool IsEditionArchiveIdle() {
  return edition.status == 1;
}
bool IsEditionArchiveFailed() {
  return edition.status == -1;
}
