// The pendaro executable: picks the host from the platform layer's own options, then runs
// the game's entry.
#include "platform/host/entry.h"

int main(int argc, char** argv) {
  return host::RunProgram(argc, argv);
}
