#include "platform/elf_image.h"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace win {

namespace {

using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kHostData = ELFDATA2LSB;
#else
constexpr unsigned char kHostData = ELFDATA2MSB;
#endif
constexpr unsigned char kHostClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

// The program headers are read from the start of the file; a plug-in keeps them in its first
// page, so a bounded read is enough.
constexpr size_t kHeadLimit = 64 * 1024;

// [offset, offset + size) lies inside [0, limit), without overflow.
bool RangeInside(uint64_t offset, uint64_t size, uint64_t limit) {
  return offset <= limit && size <= limit - offset;
}

}  // namespace

bool IsLoadableElfImage(const uint8_t* head, size_t headSize, uint64_t fileSize) {
  if (head == nullptr || headSize < sizeof(Ehdr) || headSize > fileSize) return false;
  Ehdr eh;
  std::memcpy(&eh, head, sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != kHostClass ||
      eh.e_ident[EI_DATA] != kHostData || eh.e_ident[EI_VERSION] != EV_CURRENT ||
      eh.e_type != ET_DYN || eh.e_version != EV_CURRENT || eh.e_ehsize != sizeof(Ehdr) ||
      eh.e_phentsize != sizeof(Phdr) || eh.e_phnum == 0 || eh.e_phnum == PN_XNUM) {
    return false;
  }
  const uint64_t tableSize = static_cast<uint64_t>(eh.e_phnum) * sizeof(Phdr);
  if (!RangeInside(eh.e_phoff, tableSize, headSize)) return false;
  std::vector<Phdr> segments(eh.e_phnum);
  std::memcpy(segments.data(), head + eh.e_phoff, tableSize);

  int loads = 0;
  const Phdr* dynamic = nullptr;
  for (const Phdr& p : segments) {
    // Whatever the kind, a segment names bytes of the file that the loader may read.
    if (!RangeInside(p.p_offset, p.p_filesz, fileSize)) return false;
    if (p.p_type == PT_LOAD) {
      if (p.p_filesz > p.p_memsz) return false;
      ++loads;
    } else if (p.p_type == PT_DYNAMIC) {
      if (dynamic != nullptr) return false;
      dynamic = &p;
    }
  }
  if (loads == 0 || dynamic == nullptr || dynamic->p_filesz < sizeof(ElfW(Dyn))) return false;
  // The loader reads the dynamic table from the mapped image: it must sit in the file-backed
  // part of one loadable segment.
  for (const Phdr& p : segments) {
    if (p.p_type != PT_LOAD || dynamic->p_vaddr < p.p_vaddr) continue;
    const uint64_t into = dynamic->p_vaddr - p.p_vaddr;
    if (RangeInside(into, dynamic->p_filesz, p.p_filesz)) return true;
  }
  return false;
}

bool IsLoadableElfFile(const char* path) {
  if (path == nullptr) return false;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = false;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    std::vector<uint8_t> head(fileSize < kHeadLimit ? fileSize : kHeadLimit);
    size_t got = 0;
    while (got < head.size()) {
      ssize_t n = read(fd, head.data() + got, head.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ok = got == head.size() && IsLoadableElfImage(head.data(), got, fileSize);
  }
  close(fd);
  return ok;
}

}  // namespace win
