// A private speech-dispatcher for tests: its own configuration (the espeak-ng module, audio
// to libao's null output unless told otherwise), its own socket and folder, on the real clock.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

class PrivateSpeechService {
 public:
  explicit PrivateSpeechService(std::filesystem::path folder) : folder_(std::move(folder)) {
    // A socket's path is short (108 bytes): a folder of its own near the root.
    std::string socketFolder = (std::filesystem::temp_directory_path() / "quadrilo-sd-XXXXXX").string();
    if (mkdtemp(socketFolder.data()) != nullptr) socketFolder_ = socketFolder;
    std::filesystem::create_directories(folder_ / "speechd" / "modules");
    std::filesystem::create_directories(folder_ / "home");
    std::filesystem::create_directories(folder_ / "log");
    std::ofstream(folder_ / "speechd" / "speechd.conf")
        << "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
           "DefaultModule espeak-ng\nAudioOutputMethod \"libao\"\n";
    std::ofstream(folder_ / "speechd" / "modules" / "espeak-ng.conf");
    MakeSmallVoiceData();
  }
  ~PrivateSpeechService() {
    Kill();
    std::error_code ignored;
    if (!socketFolder_.empty()) std::filesystem::remove_all(socketFolder_, ignored);
  }
  PrivateSpeechService(const PrivateSpeechService&) = delete;
  PrivateSpeechService& operator=(const PrivateSpeechService&) = delete;

  // What SPEECHD_ADDRESS names it by.
  std::string address() const { return "unix_socket:" + socket().string(); }
  std::filesystem::path socket() const { return socketFolder_ / "speechd.sock"; }
  bool running() const { return service_ > 0; }

  // `audioDriver`: libao's driver for the module; one that does not exist leaves it unable to play.
  bool Start(const std::string& audioDriver = "null") {
    std::ofstream(folder_ / "home" / ".libao") << "default_driver=" << audioDriver << "\n";
    std::vector<std::string> arguments = {"speech-dispatcher",
                                          "-s",
                                          "-t",
                                          "0",
                                          "-l",
                                          "1",
                                          "-C",
                                          (folder_ / "speechd").string(),
                                          "-c",
                                          "unix_socket",
                                          "-S",
                                          socket().string(),
                                          "-L",
                                          (folder_ / "log").string()};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string home = "HOME=" + (folder_ / "home").string();
    std::string path = "PATH=/usr/bin:/bin";
    std::string voiceData = "ESPEAK_DATA_PATH=" + (folder_ / "espeak").string();
    char* envp[] = {home.data(), path.data(), voiceData.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // A group of its own, so that its modules go with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const bool spawned = posix_spawnp(&service_, argv[0], &actions, &attributes, argv.data(), envp) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) {
      service_ = 0;
      return false;
    }
    for (int wait = 0; wait < 300 && !std::filesystem::exists(socket()); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return std::filesystem::exists(socket());
  }

  // SIGSTOP leaves it listening and never answering; SIGKILL ends it and its modules at once.
  void Signal(int signal) {
    if (service_ <= 0) return;
    if (signal == SIGKILL) {
      Kill();
      return;
    }
    kill(service_, signal);
  }

  // Ends it as a user's session would.
  void Stop() {
    if (service_ <= 0) return;
    kill(service_, SIGCONT);
    kill(service_, SIGTERM);
    Reap();
  }

  void Kill() {
    if (service_ <= 0) return;
    kill(-service_, SIGKILL);
    Reap();
  }

 private:
  void Reap() {
    waitpid(service_, nullptr, 0);
    service_ = 0;
    std::error_code ignored;
    std::filesystem::remove(socket(), ignored);
  }

  // espeak-ng's own data with three of its voices and none of their variants: the service
  // lists every voice with every variant, thousands of lines that the client library reads
  // in quadratic time, far too slowly under the address sanitizer.
  void MakeSmallVoiceData() {
    const std::filesystem::path real = EspeakData();
    const std::filesystem::path data = folder_ / "espeak" / "espeak-ng-data";
    std::filesystem::create_directories(data / "lang" / "roa");
    std::filesystem::create_directories(data / "lang" / "gmw");
    std::filesystem::create_directories(data / "voices");
    if (real.empty()) return;
    for (const auto& entry : std::filesystem::directory_iterator(real)) {
      const std::filesystem::path name = entry.path().filename();
      if (name != "lang" && name != "voices") std::filesystem::create_symlink(entry.path(), data / name);
    }
    for (const char* voice : {"roa/pt", "roa/pt-BR", "gmw/en"})
      std::filesystem::create_symlink(real / "lang" / voice, data / "lang" / voice);
  }

  // Where Debian puts espeak-ng's data: in the architecture's library folder.
  static std::filesystem::path EspeakData() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib", error)) {
      const std::filesystem::path data = entry.path() / "espeak-ng-data";
      if (std::filesystem::exists(data / "phondata")) return data;
    }
    return std::filesystem::exists("/usr/share/espeak-ng-data/phondata") ? "/usr/share/espeak-ng-data" : "";
  }

  std::filesystem::path folder_;
  std::filesystem::path socketFolder_;
  pid_t service_ = 0;
};
