/*
 * Starts the scenario driver as a child process and turns the text report it leaves into
 * ReportLine values for tests to query. The constructor builds a game folder and an output folder
 * side by side in one temporary folder, and both kinds of run work on these. Run parses
 * scenario.txt into lines_, which Lines and DoneFrame then read. Replay needs a ScenarioRun that
 * has already been run, since it takes its keys file and its done frame. ChangedFiles compares the
 * game folder with the build's demo folder.
 */
#include "tests/support/scenario_run.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/game_folder.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so callers that must tell missing from
// empty check existence separately.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// "kind a=1 b=\"two words\"" -> kind, {a: 1, b: two words}
ReportLine ParseLine(const std::string& text) {
  // The index i stands on the space before the next pair. For the example above it is 4, then 8
  // after a=1, then 22, the length of the text, which ends the loop.
  ReportLine line;
  size_t i = text.find(' ');
  // Without a space i is npos, so the whole text becomes the kind and the loop is skipped.
  line.kind = text.substr(0, i);
  while (i != std::string::npos && i < text.size()) {
    size_t start = i + 1;
    size_t eq = text.find('=', start);
    // A trailing word without '=' ends the parse; the pairs before it are kept.
    if (eq == std::string::npos) break;
    std::string key = text.substr(start, eq - start);
    std::string value;
    size_t end;
    if (eq + 1 < text.size() && text[eq + 1] == '"') {
      end = text.find('"', eq + 2);
      value = text.substr(eq + 2, end == std::string::npos ? std::string::npos : end - eq - 2);
      // Step past the closing quote, so that i lands on the separating space again. An unclosed
      // quote takes the rest of the text, and npos ends the loop.
      if (end != std::string::npos) ++end;
    } else {
      end = text.find(' ', eq + 1);
      value = text.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
    }
    // A key given twice keeps its last value.
    line.values[key] = value;
    i = end;
  }
  return line;
}

}  // namespace

// Base 0 lets the prefix choose the radix: "0x10" is 16 and "010" is 8. The fallback covers a
// missing or empty value; text that is no number gives 0.
long long ReportLine::Int(const std::string& key, long long fallback) const {
  auto it = values.find(key);
  if (it == values.end() || it->second.empty()) return fallback;
  return std::strtoll(it->second.c_str(), nullptr, 0);
}

std::string ReportLine::Str(const std::string& key) const {
  auto it = values.find(key);
  return it == values.end() ? std::string() : it->second;
}

// Empty items are dropped: "3,,0x10" gives 3 and 16. A missing key gives an empty list.
std::vector<long long> ReportLine::Ints(const std::string& key) const {
  std::vector<long long> out;
  std::stringstream ss(Str(key));
  for (std::string item; std::getline(ss, item, ',');) {
    if (!item.empty()) out.push_back(std::strtoll(item.c_str(), nullptr, 0));
  }
  return out;
}

// The temporary folder is not entered, so the test's own working directory stays as it was.
// Keeping out_ beside game_ keeps the run's output from showing up in ChangedFiles.
ScenarioRun::ScenarioRun() : dir_(false) {
  game_ = dir_.Join("game");
  out_ = dir_.Join("out");
  fs::create_directories(out_);
  e2e::MakeGameFolder(game_);
  hasDemo_ = fs::exists(game_ + "/data.bin") && fs::file_size(game_ + "/data.bin") > 1000;
}

ProgramResult ScenarioRun::Run(const std::string& name, const ScenarioOptions& o) {
  std::vector<std::string> args = {"--scenario", name,       "--out",
                                   out_,         "--frames", std::to_string(o.frames)};
  // Each scenario argument gets an --arg of its own.
  for (const std::string& a : o.args) {
    args.push_back("--arg");
    args.push_back(a);
  }
  if (o.checksums) args.push_back("--checksums");
  if (o.reportLog) args.push_back("--report-log");
  if (o.debugMenu) args.push_back("--debug-menu");
  if (o.memoryEvery > 0) {
    args.push_back("--memory-every");
    args.push_back(std::to_string(o.memoryEvery));
  }
  if (!o.dump.empty()) {
    args.push_back("--dump");
    args.push_back(dir_.Join(o.dump));
    // dumpEvery has no effect unless a dump folder is named.
    if (o.dumpEvery > 0) {
      args.push_back("--dump-every");
      args.push_back(std::to_string(o.dumpEvery));
    }
  }
  const auto start = std::chrono::steady_clock::now();
  ProgramResult r = RunExecutable(PENDARO_SCENARIO, game_, args,
                                  {"PENDARO_LOCK_DIR=" + dir_.path()}, o.timeoutSeconds);
  seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Lines of an earlier Run on this object are dropped before the new report is read.
  lines_.clear();
  std::stringstream report(ReadAll(out_ + "/scenario.txt"));
  for (std::string line; std::getline(report, line);) {
    if (!line.empty()) lines_.push_back(ParseLine(line));
  }
  return r;
}

// `recorded` must hold a "done" line: its frame number is the frame limit here, and DoneFrame
// gives -1 without one. lines_ is left alone, as no scenario report is read.
ProgramResult ScenarioRun::Replay(const ScenarioRun& recorded) {
  const auto start = std::chrono::steady_clock::now();
  ProgramResult r =
      RunProgram(game_,
                 {"--headless", "--input", recorded.OutFile("keys.txt"), "--frames",
                  std::to_string(recorded.DoneFrame()), "--checksums", out_ + "/checksums.txt"},
                 {"PENDARO_LOCK_DIR=" + dir_.path()}, 600);
  seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

std::vector<ReportLine> ScenarioRun::Lines(const std::string& kind) const {
  std::vector<ReportLine> out;
  for (const ReportLine& l : lines_) {
    if (l.kind == kind) out.push_back(l);
  }
  return out;
}

// The first "done" line decides; one without a frame value also gives -1.
long long ScenarioRun::DoneFrame() const {
  for (const ReportLine& l : lines_) {
    if (l.kind == "done") return l.Int("frame");
  }
  return -1;
}

std::string ScenarioRun::GameFile(const std::string& relative) const {
  return ReadAll(fs::path(game_) / relative);
}

bool ScenarioRun::HasGameFile(const std::string& relative) const {
  return fs::exists(fs::path(game_) / relative);
}

std::string ScenarioRun::ReadOut(const std::string& relative) const {
  return ReadAll(fs::path(out_) / relative);
}

std::string ScenarioRun::DemoFile(const std::string& relative) const {
  return ReadAll(fs::path(PENDARO_BINARY_DIR) / "demo" / relative);
}

std::string ScenarioRun::OutFile(const std::string& relative) const {
  return out_ + "/" + relative;
}

std::map<std::string, std::string> ScenarioRun::ChangedFiles() const {
  std::map<std::string, std::string> changed;
  const fs::path demo = fs::path(PENDARO_BINARY_DIR) / "demo";
  for (const auto& e : fs::recursive_directory_iterator(game_)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), game_);
    const fs::path original = demo / rel;
    // Existence comes first because file_size throws for a missing file, and the size check spares
    // reading files that cannot be equal.
    if (fs::exists(original) && fs::file_size(original) == e.file_size() &&
        ReadAll(original) == ReadAll(e.path())) {
      continue;
    }
    changed[rel.string()] = ReadAll(e.path());
  }
  // The first pass walks the game folder and cannot see what was removed from it, so a second pass
  // looks for demo files that have no counterpart there.
  for (const auto& e : fs::recursive_directory_iterator(demo)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), demo);
    if (!fs::exists(fs::path(game_) / rel)) changed[rel.string()] = "<deleted>";
  }
  return changed;
}

}  // namespace testsupport
