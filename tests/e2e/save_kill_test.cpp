// The save code killed (SIGKILL) at random moments while it writes "system.opt" and a song's
// "records.rec" in a loop: every time, each file on disk is the whole old or the whole new one.
// PENDARO_KILL_ROUNDS sets the number of kills (a longer run than CI's).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/saves/song_high_score_record.h"
#include "runtime/saves/system_data.h"
#include "tests/support/temp_dir.h"

namespace {

std::string ReadAll(const std::string& path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  *exists = static_cast<bool>(in);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Starts the driver in `folder`; its stdout is the read end returned in *out.
pid_t StartDriver(const std::string& folder, int* out) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    if (chdir(folder.c_str()) != 0) _exit(127);
    execl(PENDARO_SAVE_DRIVER, PENDARO_SAVE_DRIVER, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  *out = fds[0];
  return pid;
}

// Reads until the driver has reported its first round: from then on it is saving.
std::string FirstLine(int fd) {
  std::string text;
  char c;
  while (read(fd, &c, 1) == 1) {
    text.push_back(c);
    if (c == '\n') break;
  }
  return text;
}

std::string Drain(int fd) {
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(fd);
  return text;
}

TEST(SaveKillTest, EveryFileIsWholeOldOrWholeNew) {
  testsupport::TempDir dir(false);
  const char* env = std::getenv("PENDARO_KILL_ROUNDS");
  const int rounds = env != nullptr ? std::atoi(env) : 40;
  const unsigned seed =
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::mt19937 rng(seed);
  // A round of both saves takes a millisecond or two; the kill lands anywhere in a few.
  std::uniform_int_distribution<int> delayUs(0, 6000);
  SCOPED_TRACE("seed " + std::to_string(seed));

  uint32_t systemGeneration = 0;  // what each file held before the round, or last reported
  uint32_t plays = 0;
  int roundsReported = 0;
  for (int round = 0; round < rounds; ++round) {
    int out = -1;
    const pid_t pid = StartDriver(dir.path(), &out);
    ASSERT_GT(pid, 0);
    const std::string first = FirstLine(out);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the driver ended before it was killed";
    std::istringstream lines(first + Drain(out));
    uint32_t g = 0, p = 0;
    while (lines >> g >> p) {
      systemGeneration = g;
      plays = p;
      ++roundsReported;
    }

    bool exists = false;
    const std::string system = ReadAll(dir.Join("system.opt"), &exists);
    if (exists || systemGeneration != 0) {
      ASSERT_TRUE(exists) << "round " << round;
      ASSERT_EQ(system.size(), kSystemDataSize) << "round " << round;
      static SystemData d;
      ASSERT_TRUE(
          SystemDataFromBytes(reinterpret_cast<const uint8_t*>(system.data()), system.size(), d));
      ASSERT_EQ(IsSystemDataValid(&d), 1);
      const uint32_t found = d.loadCount;
      ASSERT_TRUE(found == systemGeneration || found == systemGeneration + 1)
          << "round " << round << ": generation " << found << " after " << systemGeneration;
      for (uint8_t b : d.lessonProgress) ASSERT_EQ(b, found & 0xFF) << "round " << round;
      ASSERT_EQ(d.zero13740[527], found & 0xFF) << "round " << round;
      systemGeneration = found;
    }

    const std::string records = ReadAll(dir.Join("data/music/kill/records.rec"), &exists);
    if (exists || plays != 0) {
      ASSERT_TRUE(exists) << "round " << round;
      SongHighScoreRecord r;
      ASSERT_EQ(records.size(), kSongHighScoreRecordSize) << "round " << round;
      ASSERT_TRUE(SongHighScoreFromBytes(reinterpret_cast<const uint8_t*>(records.data()),
                                         records.size(), r));
      ASSERT_TRUE(r.playCount == plays || r.playCount == plays + 1)
          << "round " << round << ": " << r.playCount << " plays after " << plays;
      ASSERT_EQ(r.score[0], 10 * r.playCount) << "round " << round;
      ASSERT_EQ(r.songId, 700);
      plays = r.playCount;
    }
  }
  EXPECT_GE(roundsReported, rounds);
}

}  // namespace
