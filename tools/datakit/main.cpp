// The data kit: writes the demo game folder and the archives' offset-table source.
// Usage: pendaro_datakit <game folder> <offset-table source>
#include <cstdio>
#include <string>

#include "tools/datakit/demo_folder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <game folder> <offset-table source>\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!WriteDemoFolder(argv[1], argv[2], 6, &error)) {
    std::fprintf(stderr, "datakit: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
