#include "platform/system/trial_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>

extern char** environ;

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// A sanitizer's shadow memory takes terabytes of address space: a limit on it would stop such
// a build's child before it starts.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceLimited = false;
#else
constexpr bool kAddressSpaceLimited = true;
#endif
#else
constexpr bool kAddressSpaceLimited = true;
#endif

// The child's heap grows in large steps backed by huge pages: a trial that loads a voice costs
// a few hundred page faults instead of thousands, a third of its time.
constexpr std::string_view kHeapTunables = "glibc.malloc.top_pad=67108864:glibc.malloc.hugetlb=1";

// Ours, and the environment's own tunables after ours so that they win.
std::vector<std::string> TrialEnvironment() {
  std::vector<std::string> environment;
  std::string tunables = "GLIBC_TUNABLES=" + std::string(kHeapTunables);
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text = *entry;
    if (text.starts_with("GLIBC_TUNABLES=")) {
      tunables += ":" + std::string(text.substr(text.find('=') + 1));
    } else {
      environment.emplace_back(text);
    }
  }
  environment.push_back(tunables);
  return environment;
}

void Limit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  setrlimit(resource, &limit);
}

// In the child between fork and exec: only system calls, no allocation, as another thread of
// ours may have held a lock at the fork.
[[noreturn]] void BecomeTrial(const char* program, char* const* argv, char* const* envp,
                              const TrialLimits& limits) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (kAddressSpaceLimited) Limit(RLIMIT_AS, limits.addressSpace);
  Limit(RLIMIT_CPU, static_cast<rlim_t>(limits.processorSeconds));
  Limit(RLIMIT_CORE, 0);
  Limit(RLIMIT_FSIZE, 0);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null, stream);
  }
  syscall(SYS_close_range, STDERR_FILENO + 1, ~0U, 0);
  execve(program, argv, envp);
  _exit(127);
}

bool Reap(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Waits for the child's end, at most until the deadline.
bool EndsInTime(pid_t child, Clock::time_point deadline) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  if (pidfd < 0) return false;
  bool ended = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd exited{pidfd, POLLIN, 0};
    const int ready = poll(&exited, 1, static_cast<int>(left > 0 ? left : 0));
    if (ready < 0 && errno == EINTR) continue;
    ended = ready > 0;
    break;
  }
  close(pidfd);
  return ended;
}

}  // namespace

bool TrialSucceeds(const std::string& program, const std::vector<std::string>& arguments,
                   const TrialLimits& limits) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment = TrialEnvironment();
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.wallMs);
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) BecomeTrial(program.c_str(), argv.data(), envp.data(), limits);
  if (!EndsInTime(child, deadline)) kill(child, SIGKILL);
  return Reap(child);
}

}  // namespace platform
