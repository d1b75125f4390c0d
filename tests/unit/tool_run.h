// Runs one of the project's command-line tools through the shell, as a user runs it.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the shell command with its standard error sent to `errFile`, and collects what it wrote.
inline ToolRun RunTool(const std::string& command, const std::string& errFile) {
  ToolRun run;
  FILE* pipe = ::popen((command + " 2> '" + errFile + "'").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ostringstream text;
  text << std::ifstream(errFile).rdbuf();
  run.err = text.str();
  return run;
}
