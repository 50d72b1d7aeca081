// An in-memory stand-in for the two archives, for the music and sound tests, installed in the
// services' reader table: entries are set by the test, reads copy them and can be made to fail.
#pragma once

#include <cstdint>
#include <vector>

namespace fakearchive {

// Serves the services' reads from the fake, empty, from now on.
void Reset();
// Back to the runtime's readers.
void Restore();
void SetDataBin(int entry, std::vector<uint8_t> bytes);
void SetEdition(int entry, std::vector<uint8_t> bytes);
// Reads of the archive report failure (status -1) from now on.
void FailDataBin(bool fail);
void FailEdition(bool fail);
int DataBinReads();

}  // namespace fakearchive
