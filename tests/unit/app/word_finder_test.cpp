#include "app/words/word_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/words/accents.h"
#include "platform/system/codepage.h"

namespace {

using platform::operator""_cp;
using Words = std::vector<std::string>;

TEST(Accents, LettersLoseAccentsAndCedillaAndOtherCharactersOnlyRise) {
  EXPECT_EQ(FoldAccents("ãÂçÉêíÓõúüñÿ"_cp), "AACEEIOOUUNY");
  EXPECT_EQ(FoldAccents("casa-1?*"), "CASA-1?*");
  // Bytes that are no accented letter stay as they are.
  EXPECT_EQ(FoldAccents("\xC6\xD7\xDF\xF7"), "\xC6\xD7\xDF\xF7");
}

TEST(WordFinder, PatternsAndAnagramsFoldAccentsAndKeepThemInTheAnswers) {
  // UTF-8 lines as the installed list has them, one too long for any grid and one blank.
  const WordList list = ParseWordList("Pão\ncasa\ncaça\r\nsaca\nasa\ncasas\nabcdefghijklmnop\n\nchá\n");
  ASSERT_EQ(list.words.size(), 7u);
  struct Case {
    const char* query;
    Words found;
  };
  const Case cases[] = {
      {"c?s?", {"casa"}},
      {"CA.A",
       {"casa",
        "ca\xE7"
        "a"}},
      {"p?o", {"P\xE3o"}},
      {"???", {"P\xE3o", "asa", "ch\xE1"}},
      // Letters alone are an anagram, with or without the accents.
      {"acas", {"casa", "saca"}},
      {"a\xE7"
       "ac",
       {"ca\xE7"
        "a"}},
      {" h a c ", {"ch\xE1"}},
      {"xyz", {}},
      {"", {}},
      {"????????????????", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindWords(list, c.query), c.found) << c.query;
}

}  // namespace
