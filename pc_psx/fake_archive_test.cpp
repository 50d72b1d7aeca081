// An in-memory archive for the music and sound tests, served through the services' reader
// table.
#include "pc_psx/testdata/fake_archive.h"

#include <cstring>
#include <map>
#include <vector>

#include "pc_psx/archive_reads.h"

namespace {

// One archive held in memory, with entries by number and the outcome of its last read.
struct Archive {
  std::map<int, std::vector<uint8_t>> entries;
  bool fail = false;
  int status = 1;
  int reads = 0;

  // A missing entry has size 0. The fail flag is not looked at here, so a forced failure shows up
  // only in the read.
  uint32_t Size(int entry) const {
    auto it = entries.find(entry);
    return it == entries.end() ? 0 : static_cast<uint32_t>(it->second.size());
  }
  // The buffer must hold Size(entry) bytes. The copy is finished on return, so the status is 1 or
  // -1 at once and no poll has to wait.
  int Read(int entry, void* buffer) {
    // Failed reads are counted too.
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

// Fresh archives drop entries, fail flags and read counts. The readers refer to the two globals,
// so entries set later are seen.
void Reset() {
  dataBin = Archive{};
  edition = Archive{};
  DataBinReader = {[](int e) { return dataBin.Size(e); },
                   [](int e, void* b) { return dataBin.Read(e, b); },
                   [] { return dataBin.status == 1; }, [] { return dataBin.status == -1; }};
  MusicArchiveReader = {[](int e) { return edition.Size(e); },
                        [](int e, void* b) { return edition.Read(e, b); },
                        [] { return edition.status == 1; }, [] { return edition.status == -1; }};
}
// Call after a test, so that the fake readers do not stay installed.
void Restore() {
  dataBin = Archive{};
  edition = Archive{};
  ResetArchiveReaders();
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
