// What trying the synthesizer library costs the Orfea voice's start, in wall-clock time (the
// trial runs in a child process, whose processor time is not this one's): the library opened
// untried, as it was, beside the same library tried first by the helper program without a
// database and with the voice database, as the program tries it. The difference between the
// untried and the tried opening with the database is what the trial adds to the start; the
// synthesizer's own opening of the database is shown for scale.
//
// The library is our own, built beside the benchmark's program; the database is the data
// folder's ($SONIRA_ROOT) kirvas/orfeatts/br4, which `make data` makes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engines/orfea/mbrola_binding.h"
#include "platform/files/paths.h"

namespace {

const std::string kLibrary = SONIRA_MBROLA_LIBRARY;

std::string Database() { return platform::DataRoot() + "/kirvas/orfeatts/br4"; }

void OpenUntried(benchmark::State& state) {
  orfea::MbrolaBinding mbrola;
  for (auto _ : state) {
    if (!mbrola.loadUntried(kLibrary)) state.SkipWithError("the library does not open");
    mbrola.unload();
  }
}

void OpenTriedWithoutDatabase(benchmark::State& state) {
  orfea::MbrolaBinding mbrola;
  for (auto _ : state) {
    if (!mbrola.load(kLibrary))
      state.SkipWithError("the trial fails: is sonira-mbrola-trial beside the benchmark?");
    mbrola.unload();
  }
}

void OpenTriedWithDatabase(benchmark::State& state) {
  orfea::MbrolaBinding mbrola;
  const std::string database = Database();
  for (auto _ : state) {
    if (!mbrola.load(kLibrary, database))
      state.SkipWithError("the trial fails: is there a voice (make data)?");
    mbrola.unload();
  }
}

void DatabaseOpening(benchmark::State& state) {
  orfea::MbrolaBinding mbrola;
  std::string database = Database();
  if (!mbrola.loadUntried(kLibrary)) {
    state.SkipWithError("the library does not open");
    return;
  }
  for (auto _ : state) {
    if (mbrola.init(database.data()) < 0) state.SkipWithError("the database is refused (make data)");
    mbrola.close();
  }
  mbrola.unload();
}

}  // namespace

BENCHMARK(OpenUntried)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenTriedWithoutDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenTriedWithDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DatabaseOpening)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("library %s, database %s\n", kLibrary.c_str(), Database().c_str());
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
