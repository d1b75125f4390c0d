// sonira-mbrola-trial LIBRARY [DATABASE]: tries an MBROLA synthesizer library for the program,
// which runs it in a process of its own before it opens the library itself. Exit status 0
// when the library is complete and, given a database, accepts it and speaks a short line.
#include <string>

#include "engines/orfea/mbrola_binding.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return 2;
  return orfea::ExerciseMbrola(argv[1], argc == 3 ? argv[2] : "") ? 0 : 1;
}
