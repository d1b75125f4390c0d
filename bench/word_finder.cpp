// How fast the word finder answers over the whole installed word list (wbrazilian): the
// time to read and prepare the list, then patterns and anagrams of every length a grid
// holds, reported as queries per second and the slowest query in milliseconds.
#include "app/words/word_finder.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double Seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Timing {
  int queries = 0;
  std::size_t found = 0;
  double total = 0;
  double slowest = 0;
};

Timing Run(const WordList& list, const std::vector<std::string>& queries, int rounds) {
  Timing timing;
  for (int round = 0; round < rounds; ++round) {
    for (const std::string& query : queries) {
      const double start = Seconds();
      timing.found += FindWords(list, query).size();
      const double took = Seconds() - start;
      timing.total += took;
      timing.slowest = std::max(timing.slowest, took);
      ++timing.queries;
    }
  }
  return timing;
}

void Report(const char* what, const Timing& t) {
  std::printf("%-9s %6d queries  %9.0f per second  slowest %.2f ms  (%zu words found)\n", what, t.queries,
              t.queries / t.total, t.slowest * 1000, t.found);
}

}  // namespace

int main() {
  const double start = Seconds();
  const WordList& list = InstalledWordList();
  const double loaded = Seconds() - start;
  if (list.words.empty()) {
    std::fprintf(stderr, "%s is missing: install wbrazilian\n", std::string(kWordListPath).c_str());
    return 1;
  }
  std::printf("word list: %zu words read and prepared in %.0f ms\n", list.words.size(), loaded * 1000);

  // Patterns from all blanks to nearly full, 2 to 15 letters; anagrams of the same lengths.
  const std::string letters = "CASAMENTOPRELIDU";
  std::vector<std::string> patterns;
  std::vector<std::string> anagrams;
  for (std::size_t length = 2; length <= 15; ++length) {
    std::string word = letters.substr(0, length);
    patterns.push_back(std::string(length, '?'));
    std::string alternate = word;
    for (std::size_t i = 1; i < length; i += 2) alternate[i] = '?';
    patterns.push_back(alternate);
    patterns.push_back(word.substr(0, 1) + std::string(length - 1, '?'));
    anagrams.push_back(word);
    std::reverse(word.begin(), word.end());
    anagrams.push_back(word);
  }
  constexpr int kRounds = 20;
  Report("patterns", Run(list, patterns, kRounds));
  Report("anagrams", Run(list, anagrams, kRounds));
  return 0;
}
