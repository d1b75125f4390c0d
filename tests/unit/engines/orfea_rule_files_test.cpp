// Orfea's Brazilian Portuguese rule files as shipped in data/kirvas/orfeatts: each reads
// without a problem, every phoneme the rules and exceptions write belongs to the set and
// has a duration and its pairs, and common words come out as they are said.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_reading.h"
#include "platform/system/codepage.h"
#include "tools/orfea/phoneme_set.h"
#include "tools/orfea/rule_files.h"

namespace {

using orfea_rules::RuleFiles;
using platform::operator""_cp;

std::string Folder() {
  return (std::filesystem::path(QUADRILO_SOURCE_DIR) / "data" / "kirvas" / "orfeatts").string();
}

// Reads at most 1 << 24 bytes; when the read gives no value the text is empty, so a missing file
// shows up as failed expectations in the test that uses it.
std::string Read(const std::string& name) { return platform::ReadRegularFile(Folder() + "/" + name, 1 << 24).value_or(""); }

class OrfeaRuleFiles : public testing::Test {
 protected:
  // Each test loads the whole folder afresh: a failed load stops the test before `files` is used,
  // while load problems are listed but still fail the test.
  void SetUp() override {
    std::vector<std::string> problems;
    auto loaded = orfea_rules::LoadFolder(Folder(), problems);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(problems, std::vector<std::string>{});
    files = *loaded;
  }
  // Joins the phoneme names with single spaces and marks a stressed one with ">", so "casa" gives
  // "k >a z @".
  std::string Phonemes(std::string_view word) {
    std::string text;
    for (const orfea_rules::Phoneme& p : orfea_rules::Transcribe(files, word)) {
      text += (text.empty() ? "" : " ") + std::string(p.stressed ? ">" : "") + p.name;
    }
    return text;
  }
  RuleFiles files;
};

TEST_F(OrfeaRuleFiles, AbbreviationsReadWithoutProblemsAndCoverEverydayText) {
  std::vector<std::pair<std::string, std::string>> entries;
  EXPECT_EQ(orfea_rules::ReadAbbreviations(Read("portug.abr"), entries), std::vector<std::string>{});
  // The literal is split after "\xC9" because C is a hex digit and would otherwise be read into
  // the escape; other split literals below do the same.
  for (std::string_view key : {"SR", "SRA", "DR", "DRA", "AV", "R", "PROF", "PROFA", "JR", "LTDA", "TEL", "P\xC1G",
                               "S\xC9" "C"}) {
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](auto& e) { return e.first == key; })) << key;
  }
  // Each key may appear only once, and none may expand to nothing.
  std::set<std::string> keys;
  for (const auto& [key, expansion] : entries) {
    EXPECT_TRUE(keys.insert(key).second) << "twice: " << key;
    EXPECT_FALSE(expansion.empty()) << key;
  }
}

TEST_F(OrfeaRuleFiles, EveryPhonemeWrittenIsInTheSetWithADurationAndItsPairs) {
  const std::vector<std::string>& set = orfea_rules::PhonemeSet();
  std::set<std::string> written;
  for (const auto& [first, rules] : files.rules) {
    for (const orfea_rules::LetterRule& rule : rules) {
      std::string name;
      // Names in a rule's output are separated by '&'. The extra '&' appended at the end flushes
      // the last name, and empty names from doubled separators are skipped, so "k&s" yields k and
      // s.
      for (char c : rule.output + "&") {
        if (c != '&') {
          name += c;
        } else if (!name.empty()) {
          written.insert(name);
          name.clear();
        }
      }
    }
  }
  // Exception aliases are letters read by the rules again: their phonemes are the rules'.
  for (const auto& [word, alias] : files.exceptions) {
    // Each exception word is run through the full transcription, so the phonemes it ends up with
    // are checked against the set too.
    for (const orfea_rules::Phoneme& p : orfea_rules::Transcribe(files, word)) written.insert(p.name);
  }
  for (const std::string& name : written) {
    EXPECT_NE(std::find(set.begin(), set.end(), name), set.end()) << name;
  }
  // Every member but "_" needs a duration. Every ordered pair, the pause included, is looked up by
  // its upper-case key, so a set of N names needs N × N pair entries.
  for (const std::string& a : set) {
    EXPECT_TRUE(a == "_" || files.durations.contains(a)) << "no duration for " << a;
    for (const std::string& b : set) EXPECT_TRUE(files.pairs.contains(orfea_rules::Upper(a + "-" + b))) << a << "-" << b;
  }
  for (std::string_view pause : {"__", "_,", "_.", "_?", "_!"}) EXPECT_TRUE(files.durations.contains(std::string(pause)));
}

TEST_F(OrfeaRuleFiles, PhonemeNamesFitTheFileFormats) {
  std::set<std::string> folded;
  for (const std::string& name : orfea_rules::PhonemeSet()) {
    EXPECT_LE(name.size(), 2u) << name;
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@' || c == '_' || c == '2';
    })) << name;
    // Pair keys are upper-cased, so two names that differ only in case would share one entry.
    EXPECT_TRUE(folded.insert(orfea_rules::Upper(name)).second) << "differs only in case: " << name;
  }
}

TEST_F(OrfeaRuleFiles, KeyWordsAndIntonationGiveStatementsAFallAndQuestionsARise) {
  EXPECT_EQ(files.keyWords.at("DE"), "PR");
  EXPECT_EQ(files.keyWords.at("O"), "AR");
  EXPECT_EQ(files.keyWords.at("N\xC3O"), "NG");
  const std::string pro = Read("portug.pro");
  EXPECT_NE(pro.find("||..=?41"), std::string::npos);
  EXPECT_NE(pro.find("||?" "?=?48"), std::string::npos);
}

struct WordCase {
  std::string_view word;  // Windows-1252
  std::string_view phonemes;
};

// Words are in Windows-1252 and are turned into UTF-8 only for failure messages.
TEST_F(OrfeaRuleFiles, CommonWordsReadAsTheyAreSaid) {
  const WordCase cases[] = {
      {"casa", "k >a z @"},
      {"carro", "k >a r2 u"},
      {"cidade", "s i d >a dZ i"},
      {"leite", "l >e y tS i"},
      {"chave", "x >a v i"},
      {"filho", "f >i lh u"},
      {"ninho", "n >i nh u"},
      {"t\xE1xi", "t >a k s i"},
      {"exame", "e z >an m i"},
      {"hora", ">oh r @"},
      {"m\xE3" "e", "m >an y"},
      {"bom", "b >on"},
      {"rato", ">r2 a t u"},
      {"honra", ">on r2 @"},
      {"p\xE3o", "p >an w"},
      {"tempo", "t >en p u"},
      {"sol", "s >oh w"},
      {"mesmo", "m >e z m u"},
      {"quando", "k w >an d u"},
      {"guerra", "g >eh r2 @"},
      {"ca\xE7" "a", "k >a s @"},
      {"nascer", "n a s >e r2"},
      {"caixa", "k >a y x @"},
      {"texto", "t >e s t u"},
      {"casas", "k >a z @ s2"},
      {"de", "dZ i"},
  };
  for (const WordCase& c : cases) EXPECT_EQ(Phonemes(c.word), c.phonemes) << platform::Cp1252ToUtf8(c.word);
}

TEST(OrfeaStress, FollowsTheSpellingOfTheWord) {
  const std::pair<std::string_view, int> cases[] = {
      {"CASA", 2}, {"CASAS", 2}, {"CIDADE", 4}, {"HOMEM", 2}, {"GARAGEM", 4}, {"BEM", 2}, {"AMOR", 3},
      {"JARDIM", 5}, {"TATU", 4}, {"SEGUIR", 5}, {"CAF\xC9", 4}, {"CHAP\xC9U", 5}, {"IRM\xC3", 4},
      {"\xD3RG\xC3O", 4}, {"RUA", 2}, {"AQUI", 4}, {"FREQUENTE", 6}, {"AGUA", 1}, {"SIMPLES", 2},
      {"PAPAI", 4}, {"SAIA", 3}, {"RAINHA", 2}, {"BCD", 0}};
  // Positions count letters from 1: CASA's stressed A is letter 2 and AGUA's is letter 1. A word
  // with no vowel, such as BCD, gives 0.
  for (const auto& [word, position] : cases) EXPECT_EQ(orfea_rules::FindStress(word), position) << word;
}

TEST(OrfeaRuleReaders, ReportLinesOutsideTheirForms) {
  RuleFiles files;
  // Well-formed lines and comments give no problems; each malformed line below gives exactly one.
  EXPECT_EQ(orfea_rules::ReadRules("; comment\n(S)#=z\n(S)=s\n", files).size(), 0u);
  EXPECT_EQ(orfea_rules::ReadRules("S=s\n", files).size(), 1u);
  EXPECT_EQ(orfea_rules::ReadRules("(ABCDEF)=s\n", files).size(), 1u);
  EXPECT_EQ(orfea_rules::ReadExceptions("CASA\n", files).size(), 1u);
  EXPECT_EQ(orfea_rules::ReadDefinitions("a-b\n; comment\na\n", files).size(), 1u);
  EXPECT_EQ(orfea_rules::ReadProsody("[DURA\xC7\xC3O]\na=x\n[CHAVES]\n[PROS\xD3" "DIA]\n", files).size(), 1u);
  EXPECT_EQ(orfea_rules::ReadProsody("[CHAVES]\n", files).size(), 1u);
  // (S)#=z comes before (S)=s; letters without a rule are silent.
  const auto casas = orfea_rules::Transcribe(files, "CASAS");
  // Only the two S letters have rules, so C and A add nothing. The first S meets the "#" context
  // and the last one falls through to the plain rule.
  ASSERT_EQ(casas.size(), 2u);
  EXPECT_EQ(casas[0].name, "z");
  EXPECT_EQ(casas[1].name, "s");
}

}  // namespace
