// A game folder for whole-program runs: a copy of the demo folder when the build has made one,
// else the least a start-up needs (a data archive and a music archive).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace e2e {

inline void MakeGameFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  fs::path demo = fs::path(PENDARO_BINARY_DIR) / "demo";
  if (fs::exists(demo / "data.bin")) {
    fs::copy(demo, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return;
  }
  fs::create_directories(fs::path(folder) / "music");
  std::ofstream(fs::path(folder) / "data.bin") << "x";
  std::ofstream(fs::path(folder) / "music" / "original_data.bin") << "x";
}

}  // namespace e2e
