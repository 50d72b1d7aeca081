// The check a plug-in passes before it is handed to the dynamic loader. The loader maps each
// loadable segment of a shared object straight from its file; a file cut short maps pages
// past its end, and the first touch of one ends the process (SIGBUS) instead of failing the
// load. A file is taken only when its headers are those of a shared object for this machine's
// word size and byte order and every segment's bytes lie inside the file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace win {

// `head` holds the first `headSize` bytes of a file of `fileSize` bytes (all of it, or at
// least its ELF header and program headers).
bool IsLoadableElfImage(const uint8_t* head, size_t headSize, uint64_t fileSize);

// Reads the start of the file at `path` and checks it as above; false when it cannot be read.
bool IsLoadableElfFile(const char* path);

}  // namespace win
