// Trying a program before its work is trusted: it runs as a child process within limits of
// time, memory and processor, so whatever it loads may crash, hang or swell there without
// touching this process.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct TrialLimits {
  int wallMs = 2000;                                  // killed when still running after this
  std::size_t addressSpace = std::size_t{256} << 20;  // bytes
  int processorSeconds = 2;
};

// Runs `program` (a native path) with the arguments, its standard streams on /dev/null, no
// other file of ours open, no core dump and no file written; true when it exits with status 0
// within the limits. One still running when the time is up is killed.
bool TrialSucceeds(const std::string& program, const std::vector<std::string>& arguments,
                   const TrialLimits& limits = {});

}  // namespace platform
