/*
 * Runs the header check on two real demo plug-ins and on damaged copies of them. The bytes are
 * read whole from the build folder, then cut short or altered in one header field through typed
 * views into the buffer. Two tests also write the bytes to a temporary folder and hand the bare
 * file name to LoadLibraryA, so the verdict is seen both on its own and as a caller of the loader
 * meets it. The last test gives the file version paths that yield no usable bytes.
 */
#include "platform/elf_image.h"

#include <gtest/gtest.h>
#include <link.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win_window.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The first test names its copy whole0.dll for the first entry and whole1.dll for any other, so a
// third entry would reuse the second one's file name.
const char* const kDemoPlugins[] = {"demo05.dll", "character_dll/demodancer.dll"};

// A file that cannot be opened gives an empty vector and no error. The tests therefore assert on
// the size or on the check itself before they look into the headers.
Bytes ReadDemoFile(const std::string& relative) {
  std::ifstream in(std::string(PENDARO_BINARY_DIR) + "/demo/" + relative, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The buffer length serves as head size and file size at once, so the buffer stands for the
// complete file and segment ends are measured against it.
bool Check(const Bytes& b) {
  return win::IsLoadableElfImage(b.data(), b.size(), b.size());
}

// A view into the buffer, not a copy: writes change the bytes under test. It holds until the
// vector reallocates and needs at least a full ELF header in it.
ElfW(Ehdr) * Header(Bytes& b) {
  return reinterpret_cast<ElfW(Ehdr)*>(b.data());
}
// First segment of the given type, or null. The table is found through the buffer's own e_phoff
// and e_phnum, so those must still be intact. The cases below use the result without a null test;
// the check on the unchanged file has already proved that a loadable and a dynamic segment exist.
ElfW(Phdr) * Segment(Bytes& b, int type) {
  for (int i = 0; i < Header(b)->e_phnum; ++i) {
    auto* p = reinterpret_cast<ElfW(Phdr)*>(b.data() + Header(b)->e_phoff) + i;
    if (static_cast<int>(p->p_type) == type) return p;
  }
  return nullptr;
}

TEST(ElfImage, DemoPluginsWholeAreTakenAndLoad) {
  testsupport::TempDir dir;
  for (const char* name : kDemoPlugins) {
    Bytes whole = ReadDemoFile(name);
    ASSERT_GT(whole.size(), 4096u) << name;
    EXPECT_TRUE(Check(whole)) << name;
    const std::string file = std::string("whole") + (name == kDemoPlugins[0] ? "0" : "1") + ".dll";
    dir.Write(file, std::string(whole.begin(), whole.end()));
    HMODULE module = LoadLibraryA(file.c_str());
    EXPECT_NE(module, nullptr) << name;
    if (module != nullptr) FreeLibrary(module);
  }
}

// Each demo plug-in cut short, at the lengths that ended the game inside the loader and at the
// end of every loadable segment less one byte: refused, and LoadLibraryA fails like a library
// that does not load (the process survives to say so).
TEST(ElfImage, DemoPluginsCutShortAreRefusedBeforeTheLoader) {
  testsupport::TempDir dir;
  for (const char* name : kDemoPlugins) {
    Bytes whole = ReadDemoFile(name);
    ASSERT_GT(whole.size(), 12288u) << name;
    // 63 and 64 stand on either side of the 64-byte ELF header of a 64-bit file: at 63 the header
    // itself is incomplete, at 64 it is whole but the program headers are gone.
    std::vector<size_t> cuts = {0, 1, 63, 64, 1000, 4096, 8192, 12288};
    Bytes copy = whole;
    for (int i = 0; i < Header(copy)->e_phnum; ++i) {
      auto* p = reinterpret_cast<ElfW(Phdr)*>(copy.data() + Header(copy)->e_phoff) + i;
      // A segment at offset 4096 with 512 file bytes needs a file of 4608 bytes; the cut is made
      // at 4607.
      if (p->p_type == PT_LOAD && p->p_filesz > 0) cuts.push_back(p->p_offset + p->p_filesz - 1);
    }
    for (size_t cut : cuts) {
      // Such a cut would shorten nothing, and the range below would run past the end of the
      // vector.
      if (cut >= whole.size()) continue;
      Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_FALSE(win::IsLoadableElfImage(part.data(), part.size(), part.size()))
          << name << " cut to " << cut;
      // A file of its own each time: a loaded library's file is never written over.
      const std::string file = "cut" + std::to_string(cut) + ".dll";
      dir.Write(file, std::string(part.begin(), part.end()));
      HMODULE module = LoadLibraryA(file.c_str());
      EXPECT_EQ(module, nullptr) << name << " cut to " << cut;
      if (module != nullptr) FreeLibrary(module);
      EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
    }
  }
}

// One field of the demo dancer's headers changed at a time.
TEST(ElfImage, HeadersThatAreNotThoseOfALoadableSharedObjectAreRefused) {
  const Bytes whole = ReadDemoFile("character_dll/demodancer.dll");
  ASSERT_TRUE(Check(whole));
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
  };
  // The word size and byte order cases differ from the host's own values on a 64-bit little-endian
  // machine, which these tests presume.
  const Case cases[] = {
      {"magic", [](Bytes& b) { b[1] = 'X'; }},
      {"word size", [](Bytes& b) { b[EI_CLASS] = ELFCLASS32; }},
      {"byte order", [](Bytes& b) { b[EI_DATA] = ELFDATA2MSB; }},
      {"version", [](Bytes& b) { Header(b)->e_version = 0; }},
      {"an executable", [](Bytes& b) { Header(b)->e_type = ET_EXEC; }},
      {"header size", [](Bytes& b) { Header(b)->e_ehsize = 10; }},
      {"program header size", [](Bytes& b) { Header(b)->e_phentsize = 8; }},
      {"no program headers", [](Bytes& b) { Header(b)->e_phnum = 0; }},
      {"extended count", [](Bytes& b) { Header(b)->e_phnum = PN_XNUM; }},
      {"headers past the end", [](Bytes& b) { Header(b)->e_phoff = b.size() - 8; }},
      {"headers offset wraps", [](Bytes& b) { Header(b)->e_phoff = ~ElfW(Off){0} - 16; }},
      {"segment past the end", [](Bytes& b) { Segment(b, PT_LOAD)->p_filesz = b.size(); }},
      {"segment offset wraps",
       [](Bytes& b) {
         // In 64 bits this offset plus a size of 2 wraps round to 1, which a plain test of the sum
         // against the file size would accept.
         Segment(b, PT_LOAD)->p_offset = ~ElfW(Off){0};
         Segment(b, PT_LOAD)->p_filesz = 2;
       }},
      {"more file than memory",
       [](Bytes& b) { Segment(b, PT_LOAD)->p_memsz = Segment(b, PT_LOAD)->p_filesz - 1; }},
      {"dynamic table past the end", [](Bytes& b) { Segment(b, PT_DYNAMIC)->p_offset = b.size(); }},
      {"no dynamic table", [](Bytes& b) { Segment(b, PT_DYNAMIC)->p_type = PT_NULL; }},
      {"dynamic table outside the image",
       [](Bytes& b) { Segment(b, PT_DYNAMIC)->p_vaddr = ElfW(Addr){1} << 40; }},
      {"no loadable segment",
       [](Bytes& b) {
         // Retyping the segment just found makes the next search stop at a later one, so the loop
         // ends once no loadable segment is left.
         for (ElfW(Phdr)* p = Segment(b, PT_LOAD); p != nullptr; p = Segment(b, PT_LOAD)) {
           p->p_type = PT_NOTE;
         }
       }},
  };
  for (const Case& c : cases) {
    Bytes b = whole;
    c.change(b);
    EXPECT_FALSE(Check(b)) << c.what;
  }
  // The head alone is enough when the file size is given; a size smaller than the head is not.
  EXPECT_TRUE(win::IsLoadableElfImage(whole.data(), 4096, whole.size()));
  EXPECT_FALSE(win::IsLoadableElfImage(whole.data(), 4096, 4000));
  EXPECT_FALSE(win::IsLoadableElfImage(nullptr, 0, 0));
}

// These fail at different steps: a folder can be opened but is no regular file, the empty file has
// size zero, the missing one does not open, and null is turned away before the open.
TEST(ElfImage, FilesThatCannotBeReadAreRefused) {
  testsupport::TempDir dir;
  dir.MakeDir("folder.dll");
  dir.Write("empty.dll", "");
  EXPECT_FALSE(win::IsLoadableElfFile(dir.Join("folder.dll").c_str()));
  EXPECT_FALSE(win::IsLoadableElfFile(dir.Join("empty.dll").c_str()));
  EXPECT_FALSE(win::IsLoadableElfFile(dir.Join("missing.dll").c_str()));
  EXPECT_FALSE(win::IsLoadableElfFile(nullptr));
}

}  // namespace
