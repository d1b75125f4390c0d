/*
 * Checks Orfea's prosody stage on small rule files written for each test. loadProsody and
 * loadDefinitions fill the shared state that orfea::Prosody() returns. tokenise then tags words
 * and marks with bracketed classes, assignIntonation turns those classes into three-digit pitch
 * codes, and applyProsody turns coded phoneme lines into durations and pitch targets. The fixture
 * resets that state around each test and gathers every complaint shown into shown_.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/orfea/prosody.h"
#include "orfea_rule_files.h"
#include "platform/system/codepage.h"

namespace {

using platform::operator""_cp;
using Lines = std::vector<std::string>;

// With hertz 200, a code digit d aims at 200 * TABHERTZ[d] / 100 Hz: 3 gives 140, 5 gives 180 and
// 7 gives 220. The blanks around "de = pr" and the lower-case "hertz" show that both forms are
// accepted.
const std::string kProsody = std::string(
    "[DURAÇÃO]\n"
    "* phonemes in milliseconds\n"
    "a=100\nk=100\nz=100\n_,=200\n"
    "[CHAVES]\n"
    " de = pr \n"
    "[PROSÓDIA]\n"
    "hertz=200\n"
    "TABHERTZ=0,50,60,70,80,90,100,110,120,130\n"
    "|AA|=253\n"
    "|BB|=?46\n"
    "|XX|=357\n"_cp);

class ProsodyTest : public OrfeaFilesTest {
 protected:
  // Space, hyphen and tab all separate the two phonemes of a pair; the "!" line and the padded
  // line show what else the reader accepts.
  void LoadAll(std::string_view pairs = "_ k\nk-a\na\tz\nz a\na _\n! a comment\n  _ _  \n") {
    ASSERT_TRUE(orfea::loadProsody(Write("p.pro", kProsody)));
    ASSERT_TRUE(orfea::loadDefinitions(Write("p.dfn", pairs)));
  }
};

TEST_F(ProsodyTest, EveryFaultOfTheProsodyFileIsShown) {
  struct Case {
    const char* what;
    std::string file;  // nothing written when empty
    bool accepted;
    std::string message;
  };
  const std::string durations = std::string("[DURAÇÃO]\na=90\n"_cp);
  const std::string keys = "[CHAVES]\nde=pr\n";
  const std::string intonations = std::string("[PROSÓDIA]\n|XX|=555\n"_cp);
  // A missing section, or a key or intonation line without "=", refuses the file, while a duration
  // that is no number is reported and still accepted. Each case expects exactly one message or
  // none.
  const std::vector<Case> cases = {
      {"no file", "", false, std::string("Configuração da prosódia não foi achada"_cp)},
      {"no durations", keys + intonations, false, std::string("Duração dos difones errada ou ausente"_cp)},
      {"a duration without =", std::string("[DURAÇÃO]\nabc\n"_cp) + keys + intonations, false,
       std::string("Configuração da prosódia: fonema errado: abc"_cp)},
      {"a duration that is no number", std::string("[DURAÇÃO]\na=xx\n"_cp) + keys + intonations, true,
       std::string("Configuração da prosódia: fonema errado: a=xx"_cp)},
      {"no keys", durations + intonations, false, std::string("Prosódia: palavras chaves ausentes"_cp)},
      {"a key without =", durations + "[CHAVES]\nde\n" + intonations, false,
       std::string("Configuração da prosódia: chave errada: de"_cp)},
      {"no intonations", durations + keys, false, std::string("Prosódia: especificações ausentes"_cp)},
      {"an intonation without =", durations + keys + std::string("[PROSÓDIA]\nxx|ar\n"_cp), false,
       std::string("Configuração da prosódia: chave errada: XX|AR"_cp)},
      {"a header with blanks around it", std::string("  [DURAÇÃO]  \n"_cp) + keys + intonations, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown_.clear();
    // An empty text stands for no file at all, not for an empty file.
    std::string path = c.file.empty() ? Missing() : Write("p.pro", c.file);
    EXPECT_EQ(orfea::loadProsody(path), c.accepted);
    EXPECT_EQ(shown_, c.message.empty() ? Lines{} : Lines{c.message});
  }
  // The bad duration was read as 100 and reading went on.
  ASSERT_TRUE(orfea::loadProsody(Write("p.pro", std::string("[DURAÇÃO]\na=xx\nb=70\n"_cp) + keys + intonations)));
  // Two entries in file order: a, kept at 100, then b at 70.
  ASSERT_EQ(orfea::Prosody().durations.size(), 2u);
  EXPECT_EQ(orfea::Prosody().durations[0].duracao, 100);
  EXPECT_EQ(orfea::Prosody().durations[1].duracao, 70);
}

TEST_F(ProsodyTest, TheTablesOfTheFile) {
  LoadAll();
  const orfea::ProsodyState& p = orfea::Prosody();
  EXPECT_EQ(p.hertz, 200);
  EXPECT_EQ(p.tabHertz[9], 130);
  ASSERT_EQ(p.keys.size(), 1u);
  EXPECT_EQ(p.keys[0].chave, "DE");
  EXPECT_EQ(p.keys[0].classe, "PR");
  ASSERT_EQ(p.intonations.size(), 3u);
  EXPECT_EQ(p.intonations[1].atual, "BB");
  EXPECT_EQ(p.intonations[1].entonacao, "?46");
  // Pairs come back upper-cased, joined by "-", without the comment line, and sorted by byte
  // value, so "A-Z" comes before "A-_".
  EXPECT_EQ(p.diphones, (Lines{"A-Z", "A-_", "K-A", "Z-A", "_-K", "_-_"}));

  // A table of fewer than ten values, or a value that is no number, leaves the one in use.
  ASSERT_TRUE(orfea::loadProsody(Write("p.pro", kProsody + "TABHERTZ=1,2,3\nHERTZ=x\n")));
  EXPECT_EQ(orfea::Prosody().tabHertz[1], 50);
  EXPECT_EQ(orfea::Prosody().hertz, 200);
  EXPECT_FALSE(orfea::loadDefinitions(Missing()));
}

TEST_F(ProsodyTest, TokensAndTheirClasses) {
  LoadAll();
  // Unlisted words get class XX, a single mark gets its own character twice, and a sentence end is
  // followed by a fresh "[--]". The Windows-1252 byte \xE3 passes through unchanged.
  EXPECT_EQ(orfea::tokenise("Sim. N\xE3o"), (Lines{"[--]", "[XX]Sim", "[..].", "[--]", "[XX]N\xE3o"}));
  EXPECT_EQ(orfea::tokenise("..."), (Lines{"[--]", "[.-].", "[--]"}));
  // Runs of blanks count as one, "de" takes PR from the key table, and "," opens no new "[--]".
  EXPECT_EQ(orfea::tokenise(" casa de  pedra, sim!"),
            (Lines{"[--]", "[XX]casa", "[PR]de", "[XX]pedra", "[,,],", "[XX]sim", "[!!]!", "[--]"}));
}

TEST_F(ProsodyTest, IntonationFollowsTheNeighboursClasses) {
  LoadAll();
  // The empty entry is dropped. BB's "?46" takes the 3 that ends 253, and CC, which is not in the
  // table, gets 555.
  EXPECT_EQ(orfea::assignIntonation({"[AA]um", "", "[BB]dois", "[CC]tres", "[XX]quatro"}),
            (Lines{"253|um", "346|dois", "555|tres", "357|quatro"}));
  // A leading "?" takes the last digit of the code before it, which starts as 5.
  EXPECT_EQ(orfea::assignIntonation({"[BB]um"}), (Lines{"546|um"}));
}

TEST_F(ProsodyTest, DurationsAndPitchTargets) {
  LoadAll();
  struct Case {
    const char* what;
    Lines phonemes;
    double durationFactor;
    Lines expected;
  };
  // The code's digits set the first phoneme's target at 50 percent, the stressed one's at 80 and
  // the last one's at 50, so 357 gives 140, 180 and 220 Hz. From the stressed phoneme on,
  // durations become 145; before it, the 14- and 10-letter words shrink to 80 and 90.
  const std::vector<Case> cases = {
      {"first, stressed and last phonemes",
       {";357|casa", "k", ">a", "z", "a", ""},
       1.0,
       {";casa", "k 100 50 140", "a 145 80 180", "z 145", "a 145 50 220", ""}},
      {"a stressed first phoneme", {";357|ka", ">k", "a", ""}, 1.0, {";ka", "k 145 80 180", "a 145 50 220", ""}},
      {"a word of 14 letters",
       {";555|abcdefghijklmn", "k", "a", ">z", "a", ""},
       1.0,
       {";abcdefghijklmn", "k 80 50 180", "a 80", "z 145 80 180", "a 145 50 180", ""}},
      {"a word of 10 letters", {";555|abcdefghij", "k", ">a", "z", ""}, 1.0, {";abcdefghij", "k 90 50 180", "a 145 80 180", "z 145 50 180", ""}},
      {"a shorter duration", {";000|ka", "k", "a", ""}, 0.8, {";ka", "k 80", "a 80", ""}},
      {"pauses", {";000|,", "_,", "_", "_ 30"}, 1.0, {";,", "_ 200", "_ 100", "_ 30"}},
      {"a phoneme missing from the table", {";000|o", "o"}, 1.0, {";o", "_ 50", "o 100"}},
      {"an inserted pause is never scaled", {";000|o", "o"}, 0.5, {";o", "_ 50", "o 50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // applyProsody keeps the last phoneme between calls, so clearing it starts each case after
    // nothing. That is why "o", which no listed pair joins, gets a "_ 50" before it. "o" and "_",
    // absent from the durations, take 100.
    orfea::Prosody().currentPhoneme.clear();
    EXPECT_EQ(orfea::applyProsody(c.phonemes, c.durationFactor, 1.0), c.expected);
  }
}

TEST_F(ProsodyTest, AWordsPitchEndsOnItsLastVoicedSound) {
  LoadAll("_-k\nk-a\na-k\na-z\nz-k\nz-a\nk-_\na-_\n_-_\n");
  struct Case {
    const char* what;
    Lines phonemes;
    Lines expected;
  };
  // With nothing voiced after it, the stressed vowel carries its own target at 30 percent and the
  // word's end at 90; a voiced z after it takes the end target instead. Lowered targets are
  // truncated, so 201.7 Hz comes out as 201.
  const std::vector<Case> cases = {
      {"a voiceless sound after the stressed vowel: the vowel moves from accent to end",
       {";357|kak", "k", ">a", "k", ""},
       {";kak", "k 100 50 140", "a 145 30 180 90 220", "k 145", ""}},
      {"a stressed last vowel", {";357|ka", "k", ">a", ""}, {";ka", "k 100 50 140", "a 145 30 180 90 220", ""}},
      {"a voiced sound after the stressed vowel ends the word's pitch",
       {";357|kazk", "k", ">a", "z", "k", ""},
       {";kazk", "k 100 50 140", "a 145 80 180", "z 145 50 220", "k 145", ""}},
      // A semitone and a half lower: 220 and 180 Hz times 2^(-1.5 / 12).
      {"each accent of a phrase a little lower, and a pause starts the next one high",
       {";375|ka", "k", ">a", "", ";375|ka", "k", ">a", "", "_ 30", ";375|ka", "k", ">a", ""},
       {";ka", "k 100 50 140", "a 145 30 220 90 180", "", ";ka", "k 100 50 140", "a 145 30 201 90 165", "", "_ 30",
        ";ka", "k 100 50 140", "a 145 30 220 90 180", ""}},
      {"a phrase's last word rising to its end keeps its height",
       {";357|ka", "k", ">a", "", ";357|ka", "k", ">a", "", ";000|?", "_ 30"},
       {";ka", "k 100 50 140", "a 145 30 180 90 220", "", ";ka", "k 100 50 140", "a 145 30 180 90 220", "", ";?", "_ 30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orfea::Prosody().currentPhoneme.clear();
    EXPECT_EQ(orfea::applyProsody(c.phonemes, 1.0, 1.0), c.expected);
  }
}

TEST_F(ProsodyTest, MissingPairsAreBridged) {
  struct Case {
    const char* what;
    const char* pairs;
    Lines expected;
  };
  // r2 has no pair with k, so a 50 ms bridge goes between them: a pause if r2 joins one, else y if
  // r2-y is listed, else a pause anyway.
  const std::vector<Case> cases = {
      {"an r2 before a pause that it joins", "_-r2\nr2-_\nr2-y\n", {";r", "r2 100", "_ 50", "k 100"}},
      {"a y that joins", "_-r2\nr2-y\n", {";r", "r2 100", "y 50", "k 100"}},
      {"nothing joins", "_-r2\n", {";r", "r2 100", "_ 50", "k 100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(orfea::loadProsody(Write("p.pro", kProsody)));
    ASSERT_TRUE(orfea::loadDefinitions(Write("p.dfn", c.pairs)));
    orfea::Prosody().currentPhoneme.clear();
    // Code 000: no pitch targets.
    EXPECT_EQ(orfea::applyProsody({";000|r", "r2", "k"}, 1.0, 1.0), c.expected);
  }
}

}  // namespace
