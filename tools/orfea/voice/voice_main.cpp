// sonira-orfea-voice: makes Orfea's voice database (kirvas/orfeatts/br4) and its pair list
// (kirvas/orfeatts/portug.dfn) in the data folder, spoken by espeak-ng. Quick and silent
// when nothing changed.
//
//   sonira-orfea-voice [--root DIR] [--pairs A-B,C-D,...]
//
// The data folder is $SONIRA_ROOT (else ~/.local/share/sonira) unless --root is given;
// --pairs makes only those units.

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/files/paths.h"
#include "tools/orfea/voice/voice_generator.h"

namespace {

// Exits with 2, the same code as a bad pair, so callers can tell a misused command from a failed
// run (1).
int Usage() {
  std::fprintf(stderr, "usage: sonira-orfea-voice [--root DIR] [--pairs A-B,C-D,...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  orfea_voice::RunOptions options;
  options.root = platform::DataRoot();
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // A flag given as the last argument has no value, so it falls through to Usage instead of
    // reading past argv.
    if (argument == "--root" && i + 1 < argc) {
      options.root = argv[++i];
    } else if (argument == "--pairs" && i + 1 < argc) {
      const std::string list = argv[++i];
      // The loop runs while at <= size so the piece after the last comma is read. For "a-k,k-a":
      // at=0, end=3 gives "a-k"; at=4, end=7 gives "k-a"; at=8 stops. An empty piece, as from a
      // trailing comma or an empty list, reaches ParsePair as "" and is reported.
      for (std::size_t at = 0; at <= list.size();) {
        std::size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        const std::optional<orfea_voice::Pair> pair = orfea_voice::ParsePair(list.substr(at, end - at));
        if (!pair) {
          std::fprintf(stderr, "sonira-orfea-voice: not a pair of Orfea's phonemes: %s\n",
                       list.substr(at, end - at).c_str());
          return 2;
        }
        options.pairs.push_back(*pair);
        at = end + 1;
      }
    } else {
      return Usage();
    }
  }

  const auto started = std::chrono::steady_clock::now();
  const orfea_voice::RunReport report = orfea_voice::Run(options);
  // Returns silently, so an unchanged data folder prints nothing.
  if (report.upToDate) return 0;
  const std::string folder = (options.root / "kirvas/orfeatts").string();
  // Checked before `problem`, since nothing is made when the user's database is kept.
  if (report.keptUsersDatabase) {
    std::printf("Orfea's voice database in %s was left alone: the user changed it.\n", folder.c_str());
    return 0;
  }
  if (!report.problem.empty()) {
    std::fprintf(stderr, "sonira-orfea-voice: no voice database was made: %s.\n", report.problem.c_str());
    return 1;
  }
  // Times only Run, not the argument parsing.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("Orfea's voice in %s: %ld units at %.1f Hz, %zu bytes, %.1f s.\n", folder.c_str(), report.units,
              report.basePitch, report.databaseBytes, seconds);
  if (report.keptUsersDefinitions)
    std::printf("  The pair list portug.dfn was left alone: the user changed it.\n");
  if (!report.unspoken.empty()) {
    std::printf("  %zu pairs had no unit:", report.unspoken.size());
    for (const std::string& pair : report.unspoken) std::printf(" %s", pair.c_str());
    std::printf("\n");
  }
  return 0;
}
