#include "pc_psx/archive_reads.h"

#include "runtime/songs/data_archive.h"

namespace {

constexpr ArchiveReader kDataBin = {&DataBinEntrySize, &DataBinReadCopy, &IsDataBinReaderIdle,
                                    &IsDataBinReaderFailed};
constexpr ArchiveReader kMusicArchive = {&EditionArchiveEntrySize, &EditionArchiveRead,
                                         &IsEditionArchiveIdle, &IsEditionArchiveFailed};

}  // namespace

ArchiveReader DataBinReader = kDataBin;
ArchiveReader MusicArchiveReader = kMusicArchive;

void ResetArchiveReaders() {
  DataBinReader = kDataBin;
  MusicArchiveReader = kMusicArchive;
}
