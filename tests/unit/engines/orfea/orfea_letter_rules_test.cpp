/*
 * Tests the orfea letter-to-sound rules, the exceptions table, token transcription, the
 * unstressed-word check and the stress finder. Each fixture test writes a rule or exception file
 * with the inherited Write, loads it into the shared state reached through LetterRules(), and then
 * checks what the transcriber makes of words. Rules must be loaded before transcribing, since
 * transcribeWord only reads what the last load left. A word's phoneme list ends with an empty
 * string, and the stressed phoneme carries a leading ">".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/orfea/letter_rules.h"
#include "engines/orfea/stress.h"
#include "orfea_rule_files.h"
#include "platform/system/codepage.h"

namespace {

using platform::operator""_cp;
using Lines = std::vector<std::string>;

// A little Portuguese: enough letters for the words of these tests.
const char* const kRules =
    "; vowels\n"
    "(A)=a\n(E)=e\n(I)=i\n(O)=o\n(U)=u\n(\xC3O)=a~&w~\n"
    "(S)#=z\n(S)%=s2\n(S)=s\n"
    "](C)=kk\n(C)+=s\n(C)=k\n"
    "(R)%=r2\n(R)=r\n"
    "(M)=m\n(P)=p\n(T)=t\n(D)=d\n(L)=l\n(N)=n\n(Z)=z\n"
    "(X)=k&s\n";

class LetterRulesTest : public OrfeaFilesTest {
 protected:
  // A fatal assertion inside a helper returns only from the helper, so a failed load still lets
  // the calling test go on and fail on its expectations.
  void Load(std::string_view rules) { ASSERT_TRUE(orfea::loadRules(Write("r.nrl", rules))); }
  // The stress is a 1-based letter position and 0 means no mark: CASA with 2 puts ">" on its first
  // A, the second letter.
  static Lines Word(std::string_view word, int stress) {
    Lines list;
    orfea::transcribeWord(word, stress, list);
    return list;
  }
};

// Each expectation shows which of several rules for a letter won, for example S before a vowel
// giving z and S at the end giving s2.
TEST_F(LetterRulesTest, RulesAreTriedInFileOrderWithTheirContexts) {
  Load(kRules);
  struct Case {
    const char* word;
    int stress;
    Lines expected;
  };
  // The & in an output, as in (X)=k&s, splits it into two phonemes, and a focus of two letters, as
  // in NÃO, is consumed at once; a letter with no rule, as in BBB, adds nothing.
  const std::vector<Case> cases = {
      {"CASA", 2, {"k", ">a", "z", "a", ""}},
      {"CASAS", 2, {"k", ">a", "z", "a", "s2", ""}},
      {"CINE", 0, {"s", "i", "n", "e", ""}},
      {"ACO", 1, {">a", "kk", "o", ""}},
      {"ICO", 0, {"i", "k", "o", ""}},
      {"MAR", 2, {"m", ">a", "r2", ""}},
      {"TAXI", 2, {"t", ">a", "k", "s", "i", ""}},
      {"N\xC3O", 0, {"n", "a~", "w~", ""}},
      // Stressed on a silent letter: the mark goes on the next phoneme.
      {"HOTEL", 1, {">o", "t", "e", "l", ""}},
      {"BBB", 2, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(Word(c.word, c.stress), c.expected);
  }
}

// Each rule is loaded ahead of the fallback (X)=x, so the first phoneme tells whether the rule's
// context matched the word.
TEST_F(LetterRulesTest, EveryContextSymbol) {
  struct Case {
    const char* rule;
    const char* word;
    bool applies;
  };
  const std::vector<Case> cases = {
      {"(X)#=hit", "XA", true},   {"(X)#=hit", "XB", false},  {"(X)#=hit", "X", false},
      {"(X)%=hit", "X", true},    {"(X)%=hit", "XA", false},  {"(X)&=hit", "XZ", true},
      {"(X)&=hit", "XB", false},  {"(X)*=hit", "XB", true},   {"(X)*=hit", "XL", false},
      {"(X)*=hit", "XA", false},  {"(X)*=hit", "X", false},   {"(X)*B=hit", "XB", true},
      {"(X)+=hit", "XE", true},   {"(X)+=hit", "X\xCD", true}, {"(X)+=hit", "XA", false},
      {"(X)[=hit", "X", true},    {"(X)[=hit", "XB", true},   {"(X)[=hit", "XH", false},
      {"(X)[=hit", "XA", false},  {"(X)\\A=hit", "XSA", true}, {"(X)\\A=hit", "XA", true},
      {"(X)\\A=hit", "XBA", false}, {"(X)\\%=hit", "X", true}, {"(X)B=hit", "X", false},
      {"#(X)=hit", "AX", true},   {"#(X)=hit", "BX", false},  {"#(X)=hit", "X", false},
      {"%(X)=hit", "X", true},    {"%(X)=hit", "AX", false},  {"](X)=hit", "\xD4X", true},
      {"](X)=hit", "EX", false},  {"_(X)=hit", "X", true},    {"_(X)=hit", "AX", true},
      {"_(X)=hit", "BX", false},  {"%_(X)=hit", "BAX", false}, {"|(X)=hit", "SX", true},
      {"|(X)=hit", "BX", false},  {"A#(X)=hit", "AEX", true}, {"A#(X)=hit", "BEX", false},
      {"B(X)=hit", "X", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " on " + c.word);
    // The expectations only hold if each load replaces the rules of the one before, since an
    // earlier hit rule would otherwise still win.
    Load(std::string(c.rule) + "\n(X)=x\n");
    Lines list = Word(c.word, 0);
    // Only the first phoneme matters here, as every word starts with X apart from the left-context
    // cases, where X's phoneme is still first because the other letters have no rule.
    EXPECT_EQ(list.front(), c.applies ? "hit" : "x");
  }
}

TEST_F(LetterRulesTest, RuleLinesKeepTheirLimits) {
  // This one file packs the limits together: a long output, a focus left open, a "|" comment, a
  // long left context, a blank line, a line with no focus and a ";" comment.
  Load("(X)=abcdefghijklmnopqrstuvwxyz\n(Y=y\n(Z)=z|ignored\nABCDEFG(W)=w\n\n=nothing\n;(Q)=q\n");
  // The phoneme is emitted cut to eleven characters.
  EXPECT_EQ(Word("X", 0), (Lines{"abcdefghijk", ""}));
  // A focus without its closing delimiter takes the rest of the line and matches nothing here.
  EXPECT_EQ(Word("Y", 0), (Lines{""}));
  EXPECT_EQ(Word("Z", 0), (Lines{"z", ""}));
  // The written left context ABCDEFG still matches the five letters before W, so it is kept
  // shorter than written.
  EXPECT_EQ(Word("ABCDEW", 0), (Lines{"w", ""}));
  EXPECT_EQ(Word("Q", 0), (Lines{""}));
  // The stored output is kept to twenty characters, longer than the eleven that transcription
  // emits.
  EXPECT_EQ(orfea::LetterRules().rules['X'].front().output.size(), 20u);
  EXPECT_FALSE(orfea::loadRules(Missing()));
}

TEST_F(LetterRulesTest, ExceptionsAreFoundWithAFinalSOrMSetAside) {
  // Keys are stored in upper case, "|" starts a comment and the blank line is skipped; a line
  // without "=" is kept whole with a "|" appended, so "SEM SINAL" is never found.
  std::string file = "zebra=zebra2\ncasa=KAZA|comment\nABACO=ABAKO\n\nsem sinal\n";
  ASSERT_TRUE(orfea::loadExceptions(Write("e.exc", file)));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CASA", "KAZA"},   {"CASAS", "KAZAS"}, {"CASAM", "KAZAM"}, {"CASASM", "KAZASM"},
      {"ABACO", "ABAKO"}, {"COISA", "COISA"}, {"SSS", "SSS"},     {"SEM SINAL", "SEM SINAL"},
  };
  // A final S, M or SM is set aside for the lookup and put back afterwards: CASASM finds CASA and
  // gives KAZA plus SM.
  for (const auto& [word, expected] : cases) EXPECT_EQ(orfea::applyException(word), expected) << word;
  // The table comes out sorted by key, so ZEBRA, first in the file, ends up last, and SEM SINAL|
  // sorts third.
  EXPECT_EQ(orfea::LetterRules().exceptions.back().palavra, "ZEBRA");
  EXPECT_EQ(orfea::LetterRules().exceptions[2].palavra, "SEM SINAL|");
  EXPECT_FALSE(orfea::loadExceptions(Missing()));
}

TEST_F(LetterRulesTest, TheExceptionsTableHoldsItsCapacityAndLongLinesAreCut) {
  std::string file;
  // The W lines alone fill the table, so ZZZ on the line after them is dropped while the last W
  // line is still found.
  for (int i = 0; i < 15000; ++i) file += "W" + std::to_string(100000 + i) + "=A\n";
  file += "ZZZ=Q\n";
  ASSERT_TRUE(orfea::loadExceptions(Write("e.exc", file)));
  EXPECT_EQ(orfea::LetterRules().exceptions.size(), orfea::LetterRulesState::kExceptionCapacity);
  EXPECT_EQ(orfea::applyException("ZZZ"), "ZZZ");
  EXPECT_EQ(orfea::applyException("W114999"), "A");

  ASSERT_TRUE(orfea::loadExceptions(Write("e.exc", "LONGA=" + std::string(300, 'B') + "\n")));
  // A value of 300 characters is kept to its first 249.
  EXPECT_EQ(orfea::applyException("LONGA"), std::string(249, 'B'));
}

// A token is a number, a "|" and a word; each is echoed after ";", a word's phonemes end with "",
// and a lone punctuation mark becomes a pause such as "_," followed by "__".
TEST_F(LetterRulesTest, TokensBecomeWordsPausesAndLinkedEndings) {
  Load(kRules);
  ASSERT_TRUE(orfea::loadExceptions(Write("e.exc", "")));
  EXPECT_EQ(orfea::transcribeTokens({"555|", "357|mar", "555|,"}),
            (Lines{";555|", "__", "", ";357|mar", "m", ">a", "r2", "", ";555|,", "_,", "__"}));
  // A final r before a word beginning with an unstressed vowel is linked; before a stressed
  // one it is kept.
  EXPECT_EQ(orfea::transcribeTokens({"555|", "555|mar", "555|azul"}),
            (Lines{";555|", "__", "", ";555|mar", "m", ">a", "r", "", ";555|azul", "a", "z", ">u", "l", "", "__"}));
  Lines list = orfea::transcribeTokens({"555|", "555|mar", "555|amo"});
  // Index 6 is the phoneme of mar's final r: echo, pause, end, echo, m, >a, then r2.
  EXPECT_EQ(list[6], "r2");
  list = orfea::transcribeTokens({"555|", "555|mas", "555|azul"});
  EXPECT_EQ(list[6], "z");
  // Unstressed words get no mark; a blank token gives nothing.
  EXPECT_EQ(orfea::transcribeTokens({"555|n\xE3o", "555| ", "555|?"}),
            (Lines{";555|n\xE3o", "n", "a~", "w~", "", ";555| ", ";555|?", "_?", "__"}));
}

TEST_F(LetterRulesTest, UnstressedWords) {
  // Short function words, the empty word and À or ÀS carry no stress of their own.
  for (const char* word : {"POR", "DAS", "DOS", "COM", "N\xC3O", "SIM", "DE", "A", "", "\xC0", "\xC0S"}) {
    EXPECT_TRUE(orfea::isUnstressedWord(word)) << word;
  }
  // A short word with an accent carries its stress.
  for (const char* word : {"CASA", "PARA", "SIMS", "P\xC9", "P\xD3", "L\xC1", "D\xCA"}) {
    EXPECT_FALSE(orfea::isUnstressedWord(word)) << word;
  }
}

// findStress returns the 1-based position of the stressed letter and 0 when there is none: amor
// gives 3 for its o, café gives 4 for its accented é.
TEST(StressTest, TheAccentOrTheEndingChoosesTheStressedLetter) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"casa", 2},       {"casas", 2},     {"cidade", 4},        {"homem", 2},
      {"garagem", 4},    {"bem", 2},       {"amor", 3},          {"jardim", 5},
      {"tatu", 4},       {"seguir", 5},    {"café"_cp.data(), 4}, {"chapéu"_cp.data(), 5},
      {"irmã"_cp.data(), 4}, {"órgão"_cp.data(), 4}, {"rua", 2}, {"aqui", 4},
      {"frequente", 6},  {"agua", 1},      {"simples", 2},       {"papai", 4},
      {"saia", 3},       {"PSST", 0},      {"CASA", 2},          {"", 0},
      {"quase", 3},      {"guiu", 3},      {"bom", 2},
      // An i or u whose syllable a consonant closes is stressed after a vowel, and -uais
      // plurals are stressed on their a.
      {"rainha", 3},     {"ainda", 2},     {"moinho", 3},        {"queima", 3},
      {"atuais", 4},     {"iguais", 4},    {"azuis", 3},         {"possui", 6},
      {"fui", 2},
  };
  for (const auto& [word, expected] : cases) EXPECT_EQ(orfea::findStress(word), expected) << word;
}

}  // namespace
