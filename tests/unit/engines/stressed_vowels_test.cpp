// The stressed vowel of words as both voices read them with their shipped rule files: open
// and closed e and o decided by the endings, and the stress of hiatus, of -uais and of
// accented short words; the shared list of stressed e and o read by both; and sonira-vowels,
// which makes that list, run as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "engines/diphone/translator.h"
#include "engines/orfea/letter_rules.h"
#include "engines/pronunciation/stressed_vowels.h"
#include "platform/system/codepage.h"
#include "tests/test_folder.h"
#include "tool_run.h"
#include "tools/orfea/phoneme_set.h"
#include "tools/pronunciation/stressed_vowel_readings.h"

namespace {

namespace fs = std::filesystem;
using platform::operator""_cp;

// QUADRILO_SOURCE_DIR comes from the build, so the shipped rule files are read in place.
const fs::path kData = fs::path(QUADRILO_SOURCE_DIR) / "data" / "kirvas";

struct Case {
  // "eh" and "oh" are the open vowels, "e" and "o" the closed ones, as the respelled list entries
  // confirm.
  std::string_view word;  // lower case, Windows-1252
  std::string_view orfea;
  std::string_view builtIn;
};

class StressedVowels : public testing::Test {
 protected:
  // Both voices are reset before loading, so nothing from an earlier test leaks in; a shipped file
  // that fails to load aborts the test.
  void SetUp() override {
    pronunciation::ResetStressedVowels();
    orfea::ResetLetterRules();
    ASSERT_TRUE(orfea::loadRules((kData / "orfeatts" / "portug.nrl").string()));
    ASSERT_TRUE(orfea::loadExceptions((kData / "orfeatts" / "portug.exc").string()));
    ASSERT_TRUE(LoadTranslatorRules((kData / "som" / "difones" / "regras.rgr").string()));
    ASSERT_TRUE(LoadTranslatorExceptions((kData / "som" / "difones" / "portug.exc").string()));
  }
  // Frees both voices' rules and the shared list, so the next test loads them fresh.
  void TearDown() override {
    pronunciation::ResetStressedVowels();
    orfea::ResetLetterRules();
    FreeTranslatorRules();
  }

  // Orfea is given the word in upper case and the built-in voice in lower case; failures print the
  // word converted to UTF-8, since the literals are Windows-1252.
  static void ExpectRead(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      const std::string utf8 = platform::Cp1252ToUtf8(c.word);
      EXPECT_EQ(pronunciation::OrfeaStressedVowel(orfea_rules::Upper(c.word)), c.orfea) << "Orfea: " << utf8;
      EXPECT_EQ(pronunciation::BuiltInStressedVowel(c.word), c.builtIn) << "built-in: " << utf8;
    }
  }
};

// Every case expects the same vowel from both voices, so a change to only one rule file shows up
// here. Near pairs such as "pede"/"sede" and "martelo"/"cabelo" share an ending but not a reading.
TEST_F(StressedVowels, EndingsDecideOpenOrClosedEInBothVoices) {
  ExpectRead({
      {"primavera", "eh", "eh"},  {"espera", "eh", "eh"},     {"cera", "e", "e"},
      {"vendera", "e", "e"},      {"tivera", "eh", "eh"},     {"quisesse", "eh", "eh"},
      {"favorece", "eh", "eh"},   {"aparecem", "eh", "eh"},   {"floresce", "eh", "eh"},
      {"adverte", "eh", "eh"},    {"recebe", "eh", "eh"},     {"protege", "eh", "eh"},
      {"converge", "eh", "eh"},   {"leque", "eh", "eh"},      {"zero", "eh", "eh"},
      {"direto", "eh", "eh"},     {"quieta", "eh", "eh"},     {"preto", "e", "e"},
      {"vendeste", "e", "e"},     {"festa", "eh", "eh"},      {"medo", "e", "e"},
      {"martelo", "eh", "eh"},    {"cabelo", "e", "e"},       {"pede", "eh", "eh"},
      {"sede", "e", "e"},         {"moderno", "eh", "eh"},    {"governo", "e", "e"},
      {"sexo", "eh", "eh"},       {"processa", "eh", "eh"},   {"aquele", "e", "e"},
      {"concebera", "e", "e"},    {"movera", "e", "e"},       {"movestes", "e", "e"},
      {"pusestes", "eh", "eh"},   {"ciprestes", "eh", "eh"},  {"aceleram", "eh", "eh"},
      {"operem", "eh", "eh"},     {"romperem", "e", "e"},     {"inferem", "eh", "eh"},
      {"exoneram", "eh", "eh"},   {"moderam", "eh", "eh"},    {"encerram", "eh", "eh"},
      {"integres", "eh", "eh"},   {"impresso", "eh", "eh"},   {"governem", "eh", "eh"},
      {"navego", "eh", "eh"},     {"orquestro", "eh", "eh"},  {"ergue", "eh", "eh"},
      {"inscreve", "eh", "eh"},   {"observo", "eh", "eh"},    {"afetam", "eh", "eh"},
      {"alterem", "eh", "eh"},    {"apressem", "eh", "eh"},   {"celebra", "eh", "eh"},
      {"execram", "eh", "eh"},    {"medrem", "eh", "eh"},     {"aglomeram", "eh", "eh"},
  });
}

// As with e: "copa" is open but "sopa" closed, and "pobre" open but "sobre" closed.
TEST_F(StressedVowels, EndingsDecideOpenOrClosedOInBothVoices) {
  ExpectRead({
      {"isolem", "oh", "oh"},     {"morem", "oh", "oh"},      {"indispostos", "oh", "oh"},
      {"agora", "oh", "oh"},      {"jogadora", "o", "o"},     {"professora", "o", "o"},
      {"escola", "oh", "oh"},     {"famosos", "oh", "oh"},    {"choro", "oh", "oh"},
      {"gostem", "oh", "oh"},     {"voltem", "oh", "oh"},     {"morre", "oh", "oh"},
      {"toquem", "oh", "oh"},     {"torce", "oh", "oh"},      {"bolo", "o", "o"},
      {"copa", "oh", "oh"},       {"sopa", "o", "o"},         {"resposta", "oh", "oh"},
      {"comporem", "o", "o"},     {"incorporem", "oh", "oh"}, {"concordem", "oh", "oh"},
      {"acomodem", "oh", "oh"},   {"controlo", "oh", "oh"},   {"chovem", "oh", "oh"},
      {"trocem", "oh", "oh"},     {"provoco", "oh", "oh"},    {"prostra", "oh", "oh"},
      {"pobre", "oh", "oh"},      {"sobre", "o", "o"},        {"bosque", "oh", "oh"},
      {"voltes", "oh", "oh"},     {"sobe", "oh", "oh"},       {"acopla", "oh", "oh"},
      {"enroscam", "oh", "oh"},   {"deboche", "oh", "oh"},    {"alojem", "oh", "oh"},
  });
}

// "ainda" reads as the nasal "in". "muito" is the one word where the voices differ: the built-in
// voice gives the nasal "un". The _cp literals turn accented source text into Windows-1252.
TEST_F(StressedVowels, HiatusPluralsInUaisAndAccentedShortWordsAreStressed) {
  ExpectRead({
      {"caiu", "i", "i"},         {"saiu", "i", "i"},         {"atraiu", "i", "i"},
      {"rainha", "i", "i"},       {"moinho", "i", "i"},       {"ainda", "in", "in"},
      {"juiz", "i", "i"},         {"saia", "a", "a"},         {"papai", "a", "a"},
      {"atuais", "a", "a"},       {"anuais", "a", "a"},       {"rituais", "a", "a"},
      {"usuais", "a", "a"},       {"azuis", "u", "u"},        {"quais", "a", "a"},
      {"possui", "i", "i"},       {"influi", "i", "i"},       {"fui", "u", "u"},
      {"raiz", "i", "i"},         {"aqui", "i", "i"},         {"muito", "u", "un"},
      {"pé"_cp, "eh", "eh"},   {"pó"_cp, "oh", "oh"},   {"dá"_cp, "a", "a"},
      {"lá"_cp, "a", "a"},     {"mês"_cp, "e", "e"},    {"nós"_cp, "oh", "oh"},
  });
}

TEST_F(StressedVowels, ShortWordsWithoutAccentAndTheContractionStayUnstressedInOrfea) {
  // Orfea words in upper case Windows-1252; the last two are the contraction and its plural. An
  // empty result means no stressed vowel.
  for (std::string_view word : {"DE", "EM", "OS", "\xC0", "\xC0S"}) {
    EXPECT_EQ(pronunciation::OrfeaStressedVowel(word), "") << platform::Cp1252ToUtf8(word);
  }
}

TEST_F(StressedVowels, TheSharedListOverridesTheRulesOfBothVoicesUntilReset) {
  TestFolder folder;
  const fs::path list = folder / "vogais.exc";
  // The file mixes CRLF and LF endings and holds one line without '=' and one empty line; only the
  // three proper entries are kept.
  std::ofstream(list, std::ios::binary) << "MEDO=M\xC9" "DO\r\nBOLO=B\xD3LO\nsem sinal de igual\n\nESCOLA=ESC\xD4LA\n";
  pronunciation::LoadStressedVowels(list.string());
  // The list turns "medo" and "bolo" open and "escola" closed; "preto" is not listed and keeps its
  // rule reading.
  ExpectRead({{"medo", "eh", "eh"}, {"bolo", "oh", "oh"}, {"escola", "o", "o"}, {"preto", "e", "e"}});
  // A voice's own exception goes before the shared list.
  EXPECT_EQ(pronunciation::StressedVowelRespellings().size(), 3u);

  pronunciation::ResetStressedVowels();
  // After the reset, each word reads as its rules give it again.
  ExpectRead({{"medo", "e", "e"}, {"bolo", "o", "o"}, {"escola", "oh", "oh"}});
}

TEST_F(StressedVowels, AMissingListLeavesTheRulesAlone) {
  TestFolder folder;
  // A file that is not there loads no entries and raises nothing.
  pronunciation::LoadStressedVowels((folder / "missing.exc").string());
  EXPECT_TRUE(pronunciation::StressedVowelRespellings().empty());
  ExpectRead({{"medo", "e", "e"}, {"escola", "oh", "oh"}});
}

TEST(AccentStressedVowel, MarksOnlyAPlainEOrOAtThePosition) {
  struct Accent {
    std::string_view word;
    int position;
    bool open;
    std::string_view accented;
  };
  // Position 2 is the second letter, so "MEDO" at 2 accents its E. "open" picks one accent, closed
  // the other. An A at the position, or a position of 0 or past the end, leaves the word as it is.
  const Accent cases[] = {
      {"MEDO", 2, true, "M\xC9" "DO"}, {"MEDO", 2, false, "M\xCA" "DO"}, {"BOLO", 2, true, "B\xD3LO"},
      {"BOLO", 4, false, "BOL\xD4"},   {"CASA", 2, true, "CASA"},        {"MEDO", 0, true, "MEDO"},
      {"MEDO", 9, true, "MEDO"},
  };
  for (const Accent& c : cases) {
    EXPECT_EQ(pronunciation::AccentStressedVowel(c.word, c.position, c.open), c.accented) << c.word << " " << c.position;
  }
}

// sonira-vowels over a data folder holding the shipped rules and a word list of its own.
class SoniraVowels : public testing::Test {
 protected:
  void SetUp() override {
    // The four shipped rule files are copied into a fresh root, so the tool's list and Prepend
    // never touch the source tree; the word list stays outside that root.
    for (const char* file : {"orfeatts/portug.nrl", "orfeatts/portug.exc", "som/difones/regras.rgr",
                             "som/difones/portug.exc"}) {
      fs::create_directories((root_ / "kirvas" / file).parent_path());
      fs::copy_file(kData / file, root_ / "kirvas" / file);
    }
    // arquiteta: espeak-ng opens its e, both voices' rules close it; medo and escola the rules read right.
    std::ofstream(folder_ / "words.txt") << "arquiteta\nmedo\nescola\nBrasil\n";
  }
  ToolRun Run() const {
    // Both paths are single-quoted for the shell, and the tool's error output goes to err.txt.
    return RunTool(std::string(SONIRA_VOWELS_BINARY) + " --root '" + root_.string() + "' --words '" +
                       (folder_ / "words.txt").string() + "'",
                   (folder_ / "err.txt").string());
  }
  // A rule put first wins over the shipped ones.
  void Prepend(const std::string& file, const std::string& rule) const {
    // Reads the whole file, then rewrites it with the rule in front.
    std::ostringstream text;
    text << std::ifstream(root_ / "kirvas" / file, std::ios::binary).rdbuf();
    std::ofstream(root_ / "kirvas" / file, std::ios::binary) << rule << text.str();
  }
  std::string List() const {
    std::ostringstream text;
    // The file where the tool writes its list; an absent file reads as an empty string.
    text << std::ifstream(root_ / "kirvas" / "vogais.exc", std::ios::binary).rdbuf();
    return text.str();
  }

  TestFolder folder_;
  // Depends on folder_, which must stay declared above it so it is built first.
  fs::path root_ = folder_ / "root";
};

TEST_F(SoniraVowels, ListsTheWordsTheRulesMissAndIsQuietWhenNothingChanged) {
  // Only "arquiteta", which the rules misread, is listed, marked open. The report counts three
  // words, so "Brasil" is not among them.
  ToolRun first = Run();
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(List(), "ARQUITETA=ARQUIT\xC9TA\n");
  EXPECT_NE(first.out.find("1 of 3 words"), std::string::npos) << first.out;

  // The second run finds nothing changed and prints nothing.
  ToolRun again = Run();
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.out, "");
}

TEST_F(SoniraVowels, MakesTheListAgainWhenTheRulesChangeButNeverOverTheUsersList) {
  ASSERT_EQ(Run().exitCode, 0);
  // With every e open by rule, medo is read wrong and joins the list.
  Prepend("orfeatts/portug.nrl", "(E)=eh\n");
  ASSERT_EQ(Run().exitCode, 0);
  // The list is rebuilt and now holds "medo", marked closed against the new rule.
  EXPECT_NE(List().find("MEDO=M\xCA" "DO\n"), std::string::npos) << List();

  // A list the tool did not write is the user's: it stays byte for byte, and the tool says it left
  // it alone.
  std::ofstream(root_ / "kirvas/vogais.exc", std::ios::binary) << "MEU=ME\xDA\n";
  Prepend("orfeatts/portug.nrl", "(O)=oh\n");
  ToolRun kept = Run();
  EXPECT_EQ(kept.exitCode, 0) << kept.err;
  EXPECT_EQ(List(), "MEU=ME\xDA\n");
  EXPECT_NE(kept.out.find("left alone"), std::string::npos) << kept.out;
}

}  // namespace
