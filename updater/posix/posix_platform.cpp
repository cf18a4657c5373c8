#include "posix/posix_platform.h"

#include "src/program_call.h"
#include "src/sha256.h"
#include "src/update_command_line.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace updater {

namespace {

constexpr std::size_t kReadBufferSize = 1048576;
constexpr std::uint32_t kExitCodeUnreadable = 1603;

using Clock = std::chrono::steady_clock;

int OpenPidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// Polls a pidfd until the process has ended (an ended process that nobody has
// reaped yet counts as ended) or the time is up. True when it ended.
bool PollForEnd(int pidfd, std::uint32_t timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd entry{pidfd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
    if (ready == 0 && Clock::now() >= deadline) return false;
  }
}

void Reap(pid_t pid, int* status) {
  while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
}

// Starts call.program with call.arguments, nothing inherited but the standard
// streams. Returns 0 and the child's id, or the error number.
int Spawn(const ProgramCall& call, pid_t* pid) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(call.program.c_str()));
  for (const std::string& argument : call.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  const int error = ::posix_spawn(pid, call.program.c_str(), &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  return error;
}

// Waits at most timeoutMs for an own child to end and reaps it when it did.
bool WaitForChild(pid_t pid, std::uint32_t timeoutMs) {
  const int pidfd = OpenPidfd(pid);
  if (pidfd >= 0) {
    const bool ended = PollForEnd(pidfd, timeoutMs);
    ::close(pidfd);
    if (ended) Reap(pid, nullptr);
    return ended;
  }
  // Without pidfds, ask for the child's end every few milliseconds.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

std::uint32_t ExitCodeOfStatus(int status) {
  return WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status)) : kExitCodeUnreadable;
}

void PosixPlatform::WaitForParent(const std::string& parentPid, std::uint32_t timeoutMs) {
  // 0 and negative ids name process groups to kill and waitpid, never one
  // process: there is nothing to wait for.
  const int pid = ReadParentPid(parentPid);
  if (pid <= 0) return;
  const int pidfd = OpenPidfd(pid);
  if (pidfd < 0) return;  // already gone, or not ours to see
  PollForEnd(pidfd, timeoutMs);
  ::close(pidfd);
}

std::string PosixSha256OfFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  std::vector<unsigned char> buffer(kReadBufferSize);
  Sha256 hash;
  bool complete = true;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      complete = false;  // a digest of part of the file is no digest of the file
      break;
    }
    hash.Update(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (!complete) return {};
  const Sha256::Digest digest = hash.Finish();
  return HexLower(digest.data(), digest.size());
}

std::string PosixPlatform::Sha256OfFile(const std::string& path) { return PosixSha256OfFile(path); }

std::uint32_t PosixPlatform::RunAndWait(const ProgramCall& call) {
  pid_t pid = 0;
  if (const int error = Spawn(call, &pid)) return static_cast<std::uint32_t>(error);
  int status = 0;
  Reap(pid, &status);
  return ExitCodeOfStatus(status);
}

HostStart PosixPlatform::StartHost(const ProgramCall& call, std::uint32_t judgeMs) {
  pid_t pid = 0;
  if (const int error = Spawn(call, &pid)) return HostStart{false, static_cast<std::uint32_t>(error), false};
  HostStart start{true, 0, false};
  if (judgeMs != 0) start.stillRunning = !WaitForChild(pid, judgeMs);
  return start;
}

}  // namespace updater
