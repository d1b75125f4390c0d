#include "engines/diphone/translator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/system/codepage.h"
#include "scoped_env.h"
#include "tests/test_folder.h"

namespace {

using platform::operator""_cp;
namespace fs = std::filesystem;

struct Case {
  std::string_view input;
  std::string_view expected;
};

TEST(TranslatorStress, FollowsThePortugueseStressRules) {
  const Case cases[] = {
      {"casa", "cAsa"},     {"casas", "cAsas"},     {"falta", "fAlta"},   {"papel", "papEl"},
      {"mel", "mEl"},       {"sol", "sOl"},         {"falar", "falAr"},   {"rapaz", "rapAz"},
      {"xerox", "xerOx"},   {"homem", "hOmem"},     {"falam", "fAlam"},   {"bombom", "bombOm"},
      {"jardim", "jardIm"}, {"atum", "atUm"},       {"tupi", "tupI"},     {"caju", "cajU"},
      {"lapis", "lapIs"},   {"caiu", "caIu"},       {"pneu", "pnEu"},     {"ui", "Ui"},
      {"uruguai", "uruguAi"}, {"ruai", "ruAi"},       {"saia", "sAia"},     {"fauna", "fAuna"},
      {"rainha", "raInha"}, {"moinho", "moInho"},   {"cairra", "caIrra"}, {"cairmos", "caIrmos"},
      {"ailha", "Ailha"},   {"seguida", "seguIda"}, {"ai", "Ai"},         {"papu\"el", "papu\"El"},
      {"mar", "mar"},       {"bcl", "bcl"},         {"b", "b"},           {"", ""},
      {"cafe'", "cafe'"},   {"voce^", "voce^"},     {"pape'l", "pape'l"}, {"kAza", "kAza"},
      // The u of gu and qu is no vowel of its own; final -im, -um, -ins, -uns are stressed;
      // an i or u that begins the word can be the stressed vowel.
      {"aqui", "aquI"},     {"segue", "sEgue"},     {"parque", "pArque"}, {"purifiquei", "purifiquEi"},
      {"extorquiu", "extorquIu"}, {"tranqu\"ilo", "tranqu\"Ilo"}, {"ruim", "ruIm"}, {"ruins", "ruIns"},
      {"jardins", "jardIns"}, {"homens", "hOmens"}, {"uma", "Uma"}, {"isso", "Isso"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceStress(c.input), c.expected) << c.input;
}

TEST(TranslatorPrepareText, MapsTheTextToTheTranslatorsAlphabet) {
  const Case cases[] = {
      // w and y beside a letter are the vowels they sound as.
      {"www", "uuu"},
      {"Wagner", "uagner"},
      {"kw", "ku"},
      {"yoga", "ioga"},
      {"Yara", "iara"},
      {"xy", "xi"},
      {"a y b", "a y b"},
      {"w", "w"},
      {"w1", "w1"},
      {"wé"_cp, "we'"},
      // An elided vowel after d.
      {"d'agua", "dagua"},
      {"D'Avila", "DAvila"},
      {"d''", "d'"},
      {"l'agua", "l'agua"},
      // Accented letters in both cases.
      {"café"_cp, "cafe'"},
      {"CAFÉ"_cp, "CAFe'"},
      {"maçã"_cp, "massa~"},
      {"ÇÀ"_cp, "ssa`"},
      {"Äñü"_cp, "a~nhu\""},
      {"ôöø"_cp, "o^o`0"},
      {"ŠšŽžŒœŸÿ"_cp, "sszzoeoeii"},
      // Signs said as words: ordinals, degrees, money.
      {"1º 2ª"_cp, "1o 2a"},
      {"20°"_cp, "20graus"},
      {"5 €"_cp, "5 euros"},
      {"§¿"_cp, "§?"_cp},
      {"’"_cp, "-"},
      // Quotes, dashes and the ellipsis are the pause of a comma, never a vowel or a noise.
      {"“aspas”"_cp, ",aspas,"},
      {"‘a’"_cp, ",a-"},
      {"a–b—c"_cp, "a,b,c"},
      {"fim…"_cp, "fim,"},
      {"«sim»"_cp, ",sim,"},
      // A no-break space is a blank; an accent without its letter is not heard.
      {"a\xA0"
       "b",
       "a b"},
      {"\xB4\xA8", "  "},
      {"\x7F", "\x7F"},
      // Characters that have no spelling.
      {"a\tb", "a \x01 b"},
      {std::string_view("a\0b", 3), "a \x01 b"},
      {"\x01", " \x01 "},
      {"\x9D", " \x01 "},
  };
  for (const Case& c : cases) EXPECT_EQ(PrepareText(c.input), c.expected) << c.input;
}

class TranslatorTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeTranslatorRules(); }

  std::string Write(const std::string& name, std::string_view content) {
    fs::path path = directory_ / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  // Every letter written as itself in lower case; `extra` holds rules of one first focus
  // character, placed first in that letter's group, or before all when it is no letter.
  static std::string LetterRules(std::string_view extra = {}) {
    char extraLetter = extra.empty() ? '\0' : extra[extra.find('(') + 1];
    bool beforeAll = !extra.empty() && (extraLetter < 'A' || extraLetter > 'Z');
    std::string rules = beforeAll ? std::string(extra) + "\n" : "";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      if (letter == extraLetter) rules += std::string(extra) + "\n";
      rules += std::string("(") + letter + ")=" + static_cast<char>(letter - 'A' + 'a') + "\n";
    }
    return rules;
  }

  void LoadRules(std::string_view rules) { ASSERT_TRUE(LoadTranslatorRules(Write("regras.rgr", rules))); }
  void LoadExceptions(std::string_view entries) {
    ASSERT_TRUE(LoadTranslatorExceptions(Write("portug.exc", entries)));
  }

  struct RuleCase {
    std::string_view rules;
    std::string_view text;
    std::string_view expected;
  };
  void ExpectTranslations(const RuleCase* begin, const RuleCase* end) {
    for (const RuleCase* c = begin; c != end; ++c) {
      LoadRules(LetterRules(c->rules));
      EXPECT_EQ(RuleTranslate(c->text), c->expected) << c->rules << " on " << c->text;
    }
  }

  TestFolder temporary_;
  fs::path directory_ = temporary_.path();
};

TEST_F(TranslatorTest, WordsWithoutVowelsAreSpelledAndLettersWithoutRulesGiveTheirSound) {
  LoadRules("");
  const Case cases[] = {
      {"bcd", "[ /_b][ /_c][ /_d]"},
      {"b, c!", "[ /_b][ /_,][ /_c][ /_!]"},
      {"a\tb", "[ /_A][ /_\x01][ /_b]"},
      {"mar", "[ /_M/ /_A/ /_R]"},
      {"casa", "[ /_C/ /_A/ /_S/ /_A]"},
      {"5", "[ /_5]"},
      {"§"_cp, "[ /_§]"_cp},
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RuleTranslate(c.input), c.expected) << c.input;
}

TEST_F(TranslatorTest, PreparedWordsGoThroughStressAndRules) {
  LoadRules(LetterRules());
  const Case cases[] = {
      {"Casa", "[c/A/s/a]"},
      {"café"_cp, "[c/a/f/e/ /_']"},
      {"www", "[u/U/u]"},
      {"kw", "[k/u]"},
      {"y", "[ /_y]"},
      {"yoga", "[i/O/g/a]"},
      {"sol mar", "[s/O/l][m/a/r]"},
  };
  for (const Case& c : cases) EXPECT_EQ(RuleTranslate(c.input), c.expected) << c.input;
}

TEST_F(TranslatorTest, LongWordsAreCutToTheWordBuffer) {
  LoadRules(LetterRules());
  std::string spelled;
  for (int i = 0; i < 256; ++i) spelled += "[ /_b]";
  EXPECT_EQ(RuleTranslate(std::string(300, 'b') + " a"), spelled + "[a]");
}

TEST_F(TranslatorTest, RuleLinesAreReadPartByPart) {
  const RuleCase cases[] = {
      {"(A)=ah|the comment is ignored", "a", "[ah]"},
      {"(A)=ah\r", "a", "[ah]"},
      {"(A)=abcdefghijklmn", "a", "[abcdefghijk]"},
      {"BCDEFG(A)=x", "bcdefa", "[b/c/d/E/f/x]"},
      {"(ABCDEFG)=x", "abcdeb", "[x/b]"},
      {"(A)BCDEFG=x", "abcdef", "[x/b/c/d/e/f]"},
      {"A)=y", "a", "[y]"},
      {"(A)=", "a", "[]"},
      // First focus characters outside 32-95 are never tried.
      {"(a)=y", "a", "[a]"},
      {"()=y", "a", "[a]"},
      {"(5)=cinco", "5", "[cinco]"},
      {"(_)=traco", "_", "[traco]"},
      {"(`)=grave", "`", "[ /_`]"},
  };
  ExpectTranslations(std::begin(cases), std::end(cases));
}

TEST_F(TranslatorTest, RightContextSymbols) {
  const RuleCase cases[] = {
      // # vowels and accent marks, then what follows them.
      {"(C)#B=K", "acab", "[A/K/a/b]"},
      {"(C)#B=K", "acaeb", "[a/K/A/e/b]"},
      {"(C)#B=K", "aca'b", "[a/K/a/ /_'/b]"},
      {"(C)#B=K", "acb", "[a/c/b]"},
      {"(C)#B=K", "ac", "[a/c]"},
      // % the end of the word.
      {"(C)%=K", "ac", "[a/K]"},
      {"(C)%=K", "aca", "[A/c/a]"},
      // & l, m, n, r or z.
      {"(C)&B=K", "aclb", "[a/K/l/b]"},
      {"(C)&B=K", "aczb", "[a/K/z/b]"},
      {"(C)&B=K", "acsb", "[a/c/s/b]"},
      {"(C)&B=K", "ac", "[a/c]"},
      // * a consonant other than r and l, not taken.
      {"(C)*B=K", "acb", "[a/K/b]"},
      {"(C)*=K", "acl", "[A/c/l]"},
      {"(C)*=K", "acr", "[a/c/r]"},
      {"(C)*=K", "aca", "[A/c/a]"},
      // + a front vowel, with its accent mark.
      {"(C)+B=K", "aceb", "[A/K/e/b]"},
      {"(C)+B=K", "acib", "[a/K/I/b]"},
      {"(C)+B=K", "ace'b", "[a/K/e/ /_'/b]"},
      {"(C)+B=K", "acab", "[A/c/a/b]"},
      // [ the end, or a consonant other than h, not taken.
      {"(C)[=K", "ac", "[a/K]"},
      {"(C)[B=K", "acb", "[a/K/b]"},
      {"(C)[=K", "ach", "[a/c/h]"},
      {"(C)[=K", "aca", "[A/c/a]"},
      // \ an optional s.
      {"(C)\\A=K", "acsa", "[A/K/s/a]"},
      {"(C)\\A=K", "aca", "[A/K/a]"},
      {"(C)\\A=K", "acba", "[A/c/b/a]"},
      // Letters match in either case, never past the end.
      {"(C)A=K", "caca", "[K/A/K/a]"},
      {"(C)A=K", "ac", "[a/c]"},
  };
  ExpectTranslations(std::begin(cases), std::end(cases));
}

TEST_F(TranslatorTest, LeftContextSymbols) {
  const RuleCase cases[] = {
      // # vowels and accent marks, then what comes before them.
      {"B#(C)=K", "baec", "[b/A/e/K]"},
      {"B#(C)=K", "ba'c", "[b/a/ /_'/K]"},
      {"B#(C)=K", "xac", "[x/a/c]"},
      {"B#(C)=K", "abc", "[a/b/c]"},
      // % the start of the word.
      {"%(C)=K", "ca", "[K/a]"},
      {"%(C)=K", "aca", "[A/c/a]"},
      // ] a back vowel, with its accent mark.
      {"](C)=K", "oc", "[o/K]"},
      {"](C)=K", "ec", "[e/c]"},
      {"](C)=K", "a'c", "[a/ /_'/K]"},
      {"](C)=K", "e'c", "[e/ /_'/c]"},
      {"](C)=K", "ca", "[c/a]"},
      {"B](C)=K", "ba'c", "[b/a/ /_'/K]"},
      // _ the start, or a vowel with its accent mark.
      {"_(C)=K", "ca", "[K/a]"},
      {"_(C)=K", "ec", "[e/K]"},
      {"_(C)=K", "bca", "[b/c/a]"},
      {"B_(C)=K", "be'c", "[b/e/ /_'/K]"},
      {"B_(C)=K", "bec", "[b/e/K]"},
      {"B_(C)=K", "ca", "[c/a]"},
      // | n, r or s.
      {"|(C)=K", "nca", "[n/K/a]"},
      {"|(C)=K", "sca", "[s/K/a]"},
      {"|(C)=K", "lca", "[l/c/a]"},
      // Letters, read leftwards from the focus.
      {"AB(C)=K", "abca", "[A/b/K/a]"},
      {"AB(C)=K", "baca", "[b/A/c/a]"},
  };
  ExpectTranslations(std::begin(cases), std::end(cases));
}

TEST_F(TranslatorTest, TheFirstMatchingRuleOfTheLetterWins) {
  const RuleCase cases[] = {
      {"(CH)=x\n(C)=k", "cha", "[x/a]"},
      {"(CH)=x\n(C)=k", "ca", "[k/a]"},
      {"(C)=k\n(CH)=x", "cha", "[k/h/a]"},
      {"(CA)=x", "ac", "[a/c]"},
  };
  ExpectTranslations(std::begin(cases), std::end(cases));

  // A rule away from its letter's group follows the rule read before it and is never tried.
  LoadRules("A(C)=x\n(D)=d\n(C)=y");
  EXPECT_EQ(RuleTranslate("ac"), "[ /_A/x]");
  EXPECT_EQ(RuleTranslate("ec"), "[ /_E/ /_C]");
  LoadRules("A(C)=x\n(C)=y\n(D)=d");
  EXPECT_EQ(RuleTranslate("ec"), "[ /_E/y]");
}

TEST_F(TranslatorTest, TheStressedVowelStaysStressedInTheOutput) {
  LoadRules("(A)=ya\n(S)=z");
  EXPECT_EQ(RuleTranslate("casa"), "[ /_C/yA/z/ya]");
  LoadRules("(A)=h");
  EXPECT_EQ(RuleTranslate("casa"), "[ /_C/h/ /_S/h]");
}

TEST_F(TranslatorTest, ExceptionsReplaceWordsAndKeepTheirSuffix) {
  LoadRules(LetterRules());
  LoadExceptions("casa=kaza\r\ncanta=kAnta\n\nZeta=zzz\n\xA7=paragrafo\nbom=bo~\n");
  const Case cases[] = {
      {"casa", "[k/A/z/a]"},          {"casas", "[k/A/z/a/s]"},    {"cantam", "[k/A/n/t/a/m]"},
      {"cantams", "[k/A/n/t/a/m/s]"}, {"cantos", "[c/A/n/t/o/s]"}, {"bons", "[b/o/n/s]"},
      {"bom", "[b/o/ /_~]"},          {"zeta", "[z/E/t/a]"},       {"§"_cp, "[p/a/r/a/g/r/A/f/o]"},
  };
  for (const Case& c : cases) EXPECT_EQ(RuleTranslate(c.input), c.expected) << c.input;
}

TEST_F(TranslatorTest, ExceptionLinesAreCutAndCountedToTheLimit) {
  LoadRules(LetterRules());
  std::string longLine = "sem=" + std::string(300, 'b');
  LoadExceptions(longLine + "\n");
  std::string spelled;
  for (int i = 0; i < 251; ++i) spelled += "[ /_b]";
  EXPECT_EQ(RuleTranslate("sem"), spelled);

  // Letters that preparation keeps and that the suffix rule does not take off.
  auto word = [](int index) {
    constexpr std::string_view kLetters = "bcdfghjklnpqrtvxz";
    std::string letters = "x";
    for (int i = 0; i < 4; ++i, index /= static_cast<int>(kLetters.size())) {
      letters += kLetters[index % kLetters.size()];
    }
    return letters;
  };
  std::string entries = "\n";
  for (int i = 0; i <= 15000; ++i) entries += word(i) + "=ok\n";
  LoadExceptions(entries);
  EXPECT_EQ(RuleTranslate(word(0)), "[o/k]");
  EXPECT_EQ(RuleTranslate(word(14999)), "[o/k]");
  EXPECT_NE(RuleTranslate(word(15000)), "[o/k]");
}

TEST_F(TranslatorTest, LoadingStartsAfresh) {
  EXPECT_FALSE(LoadTranslatorRules((directory_ / "missing.rgr").string()));
  EXPECT_FALSE(LoadTranslatorExceptions((directory_ / "missing.exc").string()));

  LoadRules(LetterRules());
  LoadExceptions("casa=kaza");
  LoadRules(LetterRules());
  EXPECT_EQ(RuleTranslate("casa"), "[c/A/s/a]");

  EXPECT_FALSE(LoadTranslatorRules((directory_ / "missing.rgr").string()));
  EXPECT_EQ(RuleTranslate("a"), "[ /_A]");

  LoadRules(LetterRules());
  LoadExceptions("casa=kaza");
  FreeTranslatorRules();
  EXPECT_EQ(RuleTranslate("casa"), "[ /_C/ /_A/ /_S/ /_A]");
}

TEST_F(TranslatorTest, ProgramPathsAreMappedOntoTheDataFolder) {
  ScopedEnv root("SONIRA_ROOT", directory_.string());
  Write("kirvas/som/difones/regras.rgr", "(A)=a");
  Write("kirvas/som/difones/portug.exc", "b=a");
  ASSERT_TRUE(LoadTranslatorRules("c:\\kirvas\\som\\difones\\regras.rgr"));
  ASSERT_TRUE(LoadTranslatorExceptions("c:\\kirvas\\som\\difones\\portug.exc"));
  EXPECT_EQ(RuleTranslate("b"), "[a]");
}

}  // namespace
