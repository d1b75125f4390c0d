// Orfea's Brazilian Portuguese rule files as shipped in data/kirvas/orfeatts, read by the
// front end: each loads without a complaint, every phoneme the rules and exceptions write
// belongs to the set and has a duration and its pairs, and common words come out as they
// are said.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engines/orfea/front_end.h"
#include "engines/orfea/letter_rules.h"
#include "engines/orfea/prosody.h"
#include "platform/files/file_reading.h"
#include "platform/system/codepage.h"
#include "tools/orfea/phoneme_set.h"

namespace {

using platform::operator""_cp;

// The shipped data folder under the source tree, which every test here reads.
std::string Folder() {
  return (std::filesystem::path(QUADRILO_SOURCE_DIR) / "data" / "kirvas" / "orfeatts").string();
}

// Reads at most 16 MiB (1 << 24 bytes). A file that cannot be read yields no lines, so a loop over
// it checks nothing.
std::vector<std::string> Lines(const std::string& name) {
  std::istringstream text(platform::ReadRegularFile(Folder() + "/" + name, 1 << 24).value_or(""));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

class OrfeaRuleFiles : public testing::Test {
 protected:
  // Each test starts from empty tables, records every complaint in `shown` and loads the shipped
  // files with base name "portug". loadRuleFiles answers an empty string on success, so any other
  // text stops the test and shows the reason.
  void SetUp() override {
    Reset();
    orfea::SetProsodyMessageShower([this](std::string_view message) { shown.emplace_back(message); });
    ASSERT_EQ(orfea::loadRuleFiles(Folder() + "/", "portug"), "");
  }
  void TearDown() override { Reset(); }
  static void Reset() {
    orfea::ResetAbbreviations();
    orfea::ResetLetterRules();
    orfea::ResetProsody();
  }
  // Writes a reading the way the expected strings below are written: names split by blanks, with
  // ">" before the stressed one.
  static std::string Reading(std::string_view word) {
    std::string text;
    for (const orfea_rules::Phoneme& p : orfea_rules::OrfeaReading(word)) {
      text += (text.empty() ? "" : " ") + std::string(p.stressed ? ">" : "") + p.name;
    }
    return text;
  }
  std::vector<std::string> shown;
};

TEST_F(OrfeaRuleFiles, LoadWithoutAComplaint) {
  EXPECT_EQ(shown, std::vector<std::string>{});
  // The readers take any line; these are the forms the files are written in.
  for (const std::string& line : Lines("portug.nrl")) {
    if (line.empty() || line[0] == ';') continue;
    const std::size_t open = line.find('('), close = line.find(')'), equals = line.find('=');
    // This is checked first, so the unsigned subtractions below cannot wrap around.
    ASSERT_TRUE(open != std::string::npos && open < close && close < equals && equals != std::string::npos) << line;
    EXPECT_LE(open, 5u) << line;
    EXPECT_TRUE(close - open - 1 >= 1 && close - open - 1 <= 5) << line;
    EXPECT_LE(equals - close - 1, 5u) << line;
    EXPECT_LE(line.size() - equals - 1, 11u) << line;
  }
  std::set<std::string> words;
  for (const std::string& line : Lines("portug.exc")) {
    ASSERT_NE(line.find('='), std::string::npos) << line;
    // Words are compared upper-cased, so spellings that differ only in case count as one word. The
    // count must then equal the loaded exceptions, one per line.
    EXPECT_TRUE(words.insert(orfea_rules::Upper(line.substr(0, line.find('=')))).second) << "twice: " << line;
  }
  EXPECT_EQ(orfea::LetterRules().exceptions.size(), words.size());
  EXPECT_LE(words.size(), 15000u);
}

TEST_F(OrfeaRuleFiles, AbbreviationsCoverEverydayText) {
  const auto& entries = orfea::Abbreviations().entries;
  // Keys are looked for exactly as written: in upper case, with accented ones in Windows-1252
  // through _cp.
  for (std::string_view key : std::initializer_list<std::string_view>{"SR", "SRA", "DR", "DRA", "AV", "R", "PROF", "PROFA", "JR", "LTDA", "TEL", "PÁG"_cp,
                               "SÉC"_cp}) {
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](auto& e) { return e.key == key; })) << key;
  }
  std::set<std::string> keys;
  for (const normaliser::Abbreviation& entry : entries) {
    EXPECT_TRUE(keys.insert(entry.key).second) << "twice: " << entry.key;
    EXPECT_FALSE(entry.expansion.empty()) << entry.key;
  }
  // Abbreviations with their period become words, the digit 3 is read out, and the sentence's
  // final period comes out split off by a blank.
  EXPECT_EQ(orfea::normaliseText("A Sra. Lima mora na Av. Brasil, pág. 3."_cp),
            "A senhora Lima mora na avenida Brasil, página três ."_cp);
}

TEST_F(OrfeaRuleFiles, EveryPhonemeWrittenIsInTheSetWithADurationAndItsPairs) {
  const std::vector<std::string>& set = orfea_rules::PhonemeSet();
  std::set<std::string> written;
  // The names in a rule's output are joined by "&", and empty pieces are skipped.
  for (const auto& rules : orfea::LetterRules().rules) {
    for (const orfea::LetterRule& rule : rules) {
      std::istringstream names(rule.output);
      for (std::string name; std::getline(names, name, '&');) {
        if (!name.empty()) written.insert(name);
      }
    }
  }
  // The exceptions' letters go through the rules again; the pauses are the prosody's.
  for (const orfea::palavra_alias& entry : orfea::LetterRules().exceptions) {
    for (const orfea_rules::Phoneme& p : orfea_rules::OrfeaReading(entry.palavra)) written.insert(p.name);
  }
  for (const std::string& name : written) {
    EXPECT_NE(std::find(set.begin(), set.end(), name), set.end()) << name;
  }
  const orfea::ProsodyState& prosody = orfea::Prosody();
  auto hasDuration = [&](std::string_view name) {
    return std::any_of(prosody.durations.begin(), prosody.durations.end(), [&](auto& d) { return d.fonema == name; });
  };
  // Only "_" may lack a duration. Every ordered pair of the set, the same phoneme twice included,
  // must be in the pair list, so n phonemes make n * n lookups. binary_search works because that
  // list is kept sorted and upper-cased, hence Upper.
  for (const std::string& a : set) {
    EXPECT_TRUE(a == "_" || hasDuration(a)) << "no duration for " << a;
    for (const std::string& b : set) {
      EXPECT_TRUE(std::binary_search(prosody.diphones.begin(), prosody.diphones.end(), orfea_rules::Upper(a + "-" + b)))
          << a << "-" << b;
    }
  }
  // Pause phonemes, which no rule writes, must still have durations.
  for (std::string_view pause : {"__", "_,", "_.", "_?", "_!", "_:", "_;", "_(", "_)"}) {
    EXPECT_TRUE(hasDuration(pause)) << pause;
  }
}

TEST_F(OrfeaRuleFiles, PhonemeNamesFitTheFileFormats) {
  std::set<std::string> folded;
  for (const std::string& name : orfea_rules::PhonemeSet()) {
    EXPECT_LE(name.size(), 2u) << name;
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@' || c == '_' || c == '2';
    })) << name;
    // Pairs are stored upper-cased, so two names that differ only in case would stand for the same
    // pair.
    EXPECT_TRUE(folded.insert(orfea_rules::Upper(name)).second) << "differs only in case: " << name;
  }
}

// A statement falls at its end and a question rises: the last word's pitch targets.
TEST_F(OrfeaRuleFiles, StatementsFallAndQuestionsRise) {
  // Collects each word's pitch targets, with a line starting with ";" opening a new word. On lines
  // with two targets only the first is read, and "_" lines are left out. When the text's last word
  // has no targets, as a final punctuation mark has none, the word before it is used.
  auto lastWordTargets = [](std::string_view text) {
    std::vector<int> targets, lastWord;  // the punctuation after the word has no targets
    for (const std::string& line : orfea::textToPhonemeLines(text, 1.0, 1.0)) {
      if (line.starts_with(";")) {
        if (!targets.empty()) lastWord = targets;
        targets.clear();
      }
      std::istringstream fields(line);
      std::string name;
      int duration = 0, position = 0, hertz = 0;
      if (fields >> name >> duration >> position >> hertz && name != "_") targets.push_back(hertz);
    }
    return targets.empty() ? lastWord : targets;
  };
  const std::vector<int> statement = lastWordTargets("Ela mora na casa.");
  const std::vector<int> question = lastWordTargets("Ela mora na casa?");
  // At least two targets are needed to compare the last one with the one before it.
  ASSERT_GE(statement.size(), 2u);
  ASSERT_GE(question.size(), 2u);
  EXPECT_LT(statement.back(), statement[statement.size() - 2]);
  EXPECT_GT(question.back(), question[question.size() - 2]);
  EXPECT_GT(question.back(), statement.back());
}

struct WordCase {
  std::string_view word;  // Windows-1252
  std::string_view phonemes;
};

TEST_F(OrfeaRuleFiles, CommonWordsReadAsTheyAreSaid) {
  const WordCase cases[] = {
      {"casa", "k >a z @"},
      {"carro", "k >a r2 u"},
      {"cidade", "s i d >a dZ i"},
      {"leite", "l >e y tS i"},
      {"chave", "x >a v i"},
      {"filho", "f >i lh u"},
      {"ninho", "n >i nh u"},
      {"táxi"_cp, "t >a k s i"},
      {"exame", "e z >an m i"},
      {"hora", ">oh r @"},
      {"mãe"_cp, "m >an y"},
      {"bom", "b >on"},
      {"rato", "r2 >a t u"},
      {"honra", ">on r2 @"},
      {"pão"_cp, "p >an w"},
      {"tempo", "t >en p u"},
      {"sol", "s >oh w"},
      {"mesmo", "m >e z m u"},
      {"quando", "k w >an d u"},
      {"guerra", "g >eh r2 @"},
      {"água"_cp, ">a g w @"},
      {"caça"_cp, "k >a s @"},
      {"nascer", "n a s >e r2"},
      {"caixa", "k >a y x @"},
      {"texto", "t >e s t u"},
      {"fixo", "f >i k s u"},
      {"próximo"_cp, "p r >oh s i m u"},
      {"casas", "k >a z @ s2"},
      {"história"_cp, "i s t >oh r y @"},
      {"praia", "p r >a y @"},
      {"ainda", "a >in d @"},
      {"sábado"_cp, "s >a b @ d u"},
      {"de", "dZ i"},
  };
  // The word is shown in UTF-8 when a case fails.
  for (const WordCase& c : cases) EXPECT_EQ(Reading(c.word), c.phonemes) << platform::Cp1252ToUtf8(c.word);
}

}  // namespace

namespace {

// espeak-ng's readings brought to Orfea's phonemes, as the accuracy and durations tools
// compare and time them.
TEST(OrfeaEspeakMapping, BringsEspeakReadingsToThePhonemeSet) {
  // A "'" before a mnemonic marks the stressed phoneme, written with ">". A mapping may merge
  // mnemonics ("'eI" and "N" give one "en"), split one ("'&U~" gives "an" and "w"), or drop one,
  // as happens to ";", "@-" and the length mark of "'a:".
  const std::pair<std::vector<std::string>, std::string_view> cases[] = {
      {{"k", "'a", "z", "&"}, "k >a z @"},
      {{"b", "'eI", "N"}, "b >en"},
      {{"s", "'eI", "m", "p", "R", "y"}, "s >en p r i"},
      {{"'&~", "N", "Z", "U"}, ">an j u"},
      {{"l", "'&~", "m", "p", "&", "d", "&"}, "l >an p @ d @"},
      {{"'a", "l", "j", "U"}, ">a lh u"},
      {{"p", "'&U~"}, "p >an w"},
      {{"p", "'o~", "j"}, "p >on y"},
      {{"k", "'a", "*", "@-", "t", "&"}, "k >a r t @"},
      {{"x", "'a", "t", "U"}, "r2 >a t u"},
      {{"m", "'a", "r"}, "m >a r2"},
      {{"dZ", "'i", ";", "&"}, "dZ >i @"},
      {{"'a:", "s"}, ">a s"},
      {{"'E", "x", "&"}, ">eh r2 @"},
  };
  for (const auto& [mnemonics, expected] : cases) {
    std::string text;
    for (const orfea_rules::MappedPhoneme& p : orfea_rules::MapEspeak(mnemonics)) {
      text += (text.empty() ? "" : " ") + std::string(p.stressed ? ">" : "") + p.name;
    }
    EXPECT_EQ(text, expected);
  }
}

}  // namespace
