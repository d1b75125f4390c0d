#include "platform/system/launcher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

extern char** environ;

namespace platform {

namespace {

// Programs started earlier are reaped as later ones start, so none lingers as a zombie.
std::vector<pid_t>& Started() {
  static std::vector<pid_t> started;
  return started;
}

void ReapFinished() {
  std::erase_if(Started(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

bool LaunchProgram(const std::string& program, const std::vector<std::string>& arguments) {
  ReapFinished();
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The program must not read the keys meant for this one, nor write over its screen.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Nor inherit any file of ours: logs, recordings, the voice's data, libraries' pipes.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = 0;
  int result = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) return false;
  Started().push_back(pid);
  return true;
}

bool IsProgramFile(const std::string& nativePath) {
  struct stat info {};
  if (stat(nativePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      access(nativePath.c_str(), X_OK) != 0) {
    return false;
  }
  // Drives without Unix permissions mark every file executable: only a real program counts.
  int fd = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char start[4] = {};
  ssize_t count = read(fd, start, sizeof start);
  close(fd);
  std::string_view magic(start, count > 0 ? static_cast<std::size_t>(count) : 0);
  return magic.starts_with(
             "\x7f"
             "ELF") ||
         magic.starts_with("#!");
}

}  // namespace platform
