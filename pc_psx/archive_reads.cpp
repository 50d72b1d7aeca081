/*
 * Holds two sets of readers, those in use and those last connected, so that a test can overwrite
 * the first set and ResetArchiveReaders can restore it from the second.
 */
#include "pc_psx/archive_reads.h"

namespace {

// Nothing connected: no entry has bytes and every read fails.
constexpr ArchiveReader kNoArchive = {[](int) { return 0u; }, [](int, void*) { return 0; },
                                      [] { return false; }, [] { return true; }};

ArchiveReader connectedDataBin = kNoArchive;
ArchiveReader connectedMusic = kNoArchive;

}  // namespace

ArchiveReader DataBinReader = kNoArchive;
ArchiveReader MusicArchiveReader = kNoArchive;

void ConnectArchiveReaders(const ArchiveReader& dataBin, const ArchiveReader& music) {
  connectedDataBin = dataBin;
  connectedMusic = music;
  // Puts the new readers in use at once, replacing a test's double too.
  ResetArchiveReaders();
}

void ResetArchiveReaders() {
  DataBinReader = connectedDataBin;
  MusicArchiveReader = connectedMusic;
}
