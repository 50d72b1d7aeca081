// The real executable reads "system.opt" at start-up: a whole record with a valid tag hands its
// keyboard profile to the key assignment (seen in the key-help picture), a foreign or short one
// is not taken but set aside beside it with a line saying so, and nothing is written back when
// the run ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/saves/system_data.h"
#include "tests/e2e/game_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::RunProgram;
using testsupport::TempDir;

// The stored defaults with keyboard profile `profile`; a foreign tag when `valid` is false.
std::string SystemFile(int profile, bool valid) {
  ResetSystemData();
  SetSystemDataDefaults();
  LiveSystemData->options[kOptKeyProfile] = static_cast<uint8_t>(profile);
  if (!valid) LiveSystemData->versionTag[0] = 7;
  std::string bytes(kSystemDataSize, '\0');
  SystemDataToBytes(*LiveSystemData, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  ResetSystemData();
  return bytes;
}

// A keyboard profile that puts every action of both players on Q.
std::string AllOnQ() {
  std::string bytes;
  for (int i = 0; i < 28; ++i) bytes += std::string("\x10\0\0\0", 4);
  return bytes;
}

// Runs the game with F1 held and returns its last picture (the key-help overlay). A refused
// system file is expected beside the game as "system.opt.refused<keptSuffix>", after the
// files already there (`earlier`, kept as they are).
std::string KeyHelpFrame(const std::string& systemFile, bool refused = false,
                         const std::vector<std::string>& earlier = {},
                         const std::string& keptSuffix = "") {
  TempDir dir(false);
  e2e::MakeGameFolder(dir.path());
  for (const std::string& name : earlier) dir.Write(name, "earlier " + name);
  dir.Write("data/key_assignment/user2.bin", AllOnQ());
  if (!systemFile.empty()) dir.Write("system.opt", systemFile);
  dir.Write("script.txt", "10 down F1\n");
  auto r = RunProgram(dir.path(),
                      {"--headless", "--frames", "120", "--input", "script.txt", "--dump", "shots"},
                      {"PENDARO_LOCK_DIR=" + dir.path()});
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.stderrText.find("[MessageBox]"), std::string::npos) << r.stderrText;
  for (const std::string& name : earlier) EXPECT_EQ(dir.Read(name), "earlier " + name);
  if (refused) {
    const std::string kept = "system.opt.refused" + keptSuffix;
    EXPECT_FALSE(dir.Exists("system.opt")) << "nothing is saved at shutdown";
    EXPECT_EQ(dir.Read(kept), systemFile) << kept;
    EXPECT_NE(r.stderrText.find("/system.opt: "), std::string::npos) << r.stderrText;
    EXPECT_NE(r.stderrText.find("; refused and kept as " + kept + "\n"), std::string::npos)
        << r.stderrText;
  } else if (systemFile.empty()) {
    EXPECT_FALSE(dir.Exists("system.opt")) << "nothing is saved at shutdown";
  } else {
    EXPECT_EQ(dir.Read("system.opt"), systemFile) << "nothing is saved at shutdown";
  }
  return dir.Exists("shots/last.png") ? dir.Read("shots/last.png") : "";
}

TEST(SystemDataE2e, StartUpTakesOnlyAWholeValidRecord) {
  const std::string defaults = KeyHelpFrame("");
  const std::string profile2 = KeyHelpFrame(SystemFile(2, true));
  const std::string foreign = KeyHelpFrame(SystemFile(2, false), true);
  ASSERT_FALSE(defaults.empty());
  EXPECT_NE(profile2, defaults) << "the saved keyboard profile moves the key-help marks";
  EXPECT_EQ(foreign, defaults) << "a record with a foreign tag is not taken";
  EXPECT_EQ(KeyHelpFrame(SystemFile(0, true)), defaults) << "profile 0 has no file here";
  // Cut short: not taken, set aside; a file set aside before is never written over.
  const std::string cut = SystemFile(2, true).substr(0, 5000);
  EXPECT_EQ(KeyHelpFrame(cut, true), defaults);
  EXPECT_EQ(KeyHelpFrame(cut, true, {"system.opt.refused", "system.opt.refused.2"}, ".3"),
            defaults);
}

}  // namespace
