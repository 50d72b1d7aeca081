// The plug-in file check on arbitrary files: it reads only the bytes it is given, and a file it
// takes has a program header table inside the file and every segment's bytes inside the file,
// so the loader never maps past the end; handed only a head that stops inside the program
// headers, it refuses the same file.
#include <link.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/elf_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::vector<uint8_t> file(data, data + size);
  if (!win::IsLoadableElfImage(file.data(), file.size(), file.size())) return 0;

  ElfW(Ehdr) eh;
  std::memcpy(&eh, file.data(), sizeof eh);
  if (eh.e_phoff > size || eh.e_phnum * sizeof(ElfW(Phdr)) > size - eh.e_phoff) {
    __builtin_trap();
  }
  int loads = 0;
  for (int i = 0; i < eh.e_phnum; ++i) {
    ElfW(Phdr) p;
    std::memcpy(&p, file.data() + eh.e_phoff + i * sizeof p, sizeof p);
    if (p.p_offset > size || p.p_filesz > size - p.p_offset) __builtin_trap();
    loads += p.p_type == PT_LOAD ? 1 : 0;
  }
  if (loads == 0) __builtin_trap();
  // A head that stops before the program headers end is never enough.
  const size_t head = eh.e_phoff + eh.e_phnum * sizeof(ElfW(Phdr));
  const std::vector<uint8_t> part(file.begin(),
                                  file.begin() + static_cast<std::ptrdiff_t>(head - 1));
  if (win::IsLoadableElfImage(part.data(), part.size(), size)) __builtin_trap();
  return 0;
}
