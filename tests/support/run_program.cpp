/*
 * Runs an executable as a child process in a given folder and gathers its stderr through a pipe.
 * Running() empties the pipe and also reaps the child once it has ended; exited_ records that, so
 * the pid is not waited for or killed again. Wait() polls it until the child ends or time runs
 * out.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace testsupport {

ProgramResult RunProgram(const std::string& folder, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, int timeoutSeconds) {
  return RunExecutable(PENDARO_EXE, folder, args, env, timeoutSeconds);
}

ProgramResult RunExecutable(const std::string& executable, const std::string& folder,
                            const std::vector<std::string>& args,
                            const std::vector<std::string>& env, int timeoutSeconds) {
  RunningProgram p(executable, folder, args, env);
  return p.Wait(timeoutSeconds);
}

RunningProgram::RunningProgram(const std::string& executable, const std::string& folder,
                               const std::vector<std::string>& args,
                               const std::vector<std::string>& env) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return;
  pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return;
  }
  if (pid == 0) {
    dup2(pipeFds[1], 2);
    close(pipeFds[0]);
    close(pipeFds[1]);
    if (chdir(folder.c_str()) != 0) _exit(127);
    // Set before the caller's entries, so "PENDARO_HOST=sdl" among them wins. putenv keeps the
    // pointer it is given, hence the copies.
    setenv("PENDARO_HOST", "headless", 1);
    for (const std::string& e : env) putenv(strdup(e.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(executable.c_str(), argv.data());
    // Reached only when execv fails; the caller then sees exit code 127, as for a folder that
    // cannot be entered.
    _exit(127);
  }
  close(pipeFds[1]);
  // Without this, reading an empty pipe would block Drain() while the child runs, and no timeout
  // could fire.
  fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  pid_ = pid;
  fd_ = pipeFds[0];
}

RunningProgram::~RunningProgram() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (fd_ >= 0) close(fd_);
}

void RunningProgram::Drain() {
  if (fd_ < 0) return;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd_, buf, sizeof(buf))) > 0) stderr_.append(buf, static_cast<size_t>(n));
}

bool RunningProgram::Running() {
  if (pid_ <= 0 || exited_) return false;
  // A child that fills the pipe blocks in its write, so it is emptied on every poll.
  Drain();
  if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
  return !exited_;
}

ProgramResult RunningProgram::Wait(int timeoutSeconds) {
  ProgramResult result;
  if (pid_ <= 0) return result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (Running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      exited_ = true;
      Drain();
      result.stderrText = stderr_ + "\n[test] killed after timeout\n";
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Picks up what the child wrote between the last poll's read and its end.
  Drain();
  result.stderrText = stderr_;
  // A child ended by a signal gives 128 plus its number: SIGSEGV, 11, becomes 139.
  result.exitCode = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  return result;
}

}  // namespace testsupport
