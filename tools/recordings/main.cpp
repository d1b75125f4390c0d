// sonira-recordings: makes the recordings an installation ships (letter, number, date and
// named sounds, telephone tones, the win and completion sounds, and the recorded
// messages) in the data folder. Quick and silent when nothing changed.
//
//   sonira-recordings [--root DIR] [--messages=yes|no]
//
// The data folder is $SONIRA_ROOT (else ~/.local/share/sonira) unless --root is given.
// Recorded messages are made unless --messages=no or SONIRA_RECORDED_MESSAGES=no.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/messages/catalogue.h"
#include "platform/files/paths.h"
#include "tools/recordings/generator.h"

namespace {

bool IsNo(std::string_view value) {
  return !value.empty() && (value[0] == 'n' || value[0] == 'N' || value == "0");
}

int Usage() {
  std::fprintf(stderr, "usage: sonira-recordings [--root DIR] [--messages=yes|no]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  recordings::RunOptions options;
  options.root = platform::DataRoot();
  if (const char* messages = std::getenv("SONIRA_RECORDED_MESSAGES")) options.withMessages = !IsNo(messages);
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--root" && i + 1 < argc) {
      options.root = argv[++i];
    } else if (argument.starts_with("--messages=")) {
      options.withMessages = !IsNo(argument.substr(11));
    } else {
      return Usage();
    }
  }

  std::vector<recordings::MessageText> messages;
  for (const CatalogueEntry& entry : Catalogue()) messages.push_back({entry.key, entry.text});
  const recordings::RunReport report = recordings::Run(options, messages);
  if (report.upToDate) return 0;
  if (!report.voiceProblem.empty()) {
    std::fprintf(stderr,
                 "sonira-recordings: no speech recordings were made: %s.\n"
                 "  The program still works and speaks with its own voice; the tones were made.\n",
                 report.voiceProblem.c_str());
  }
  std::printf(
      "Recordings in %s: %d written, %d already current, %d left alone (changed by the user), %d removed",
      options.root.c_str(), report.written, report.current, report.keptUsers, report.removed);
  std::printf(report.failed > 0 ? ", %d failed.\n" : ".\n", report.failed);
  return report.failed > 0 ? 1 : 0;
}
