// The built-in voice's Brazilian Portuguese rules and exception dictionary, as shipped in
// data/kirvas/som/difones, read through the real translator. Each case gives what the
// diphone synthesizer is handed, as syllables: the text between the blanks of one word's
// phonetic form, words joined by " | ". The alphabet is described in
// docs/phonetic-alphabet.md.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "app/messages/catalogue.h"
#include "engines/diphone/translator.h"
#include "platform/system/codepage.h"

namespace {

using platform::operator""_cp;

struct Case {
  std::string_view text;  // Windows-1252
  std::string_view heard;
};

std::string DiphoneFolder() {
  return (std::filesystem::path(QUADRILO_SOURCE_DIR) / "data" / "kirvas" / "som" / "difones").string();
}

// The tokens of each "[...]" group of a phonetic text, without "/" and empty tokens.
std::vector<std::vector<std::string>> Words(std::string_view phonetic) {
  std::vector<std::vector<std::string>> words;
  std::string token;
  for (char c : phonetic) {
    if (c == '[') {
      words.emplace_back();
    } else if (c == ' ' || c == ']') {
      if (!token.empty() && !words.empty()) words.back().push_back(token);
      token.clear();
    } else if (c != '/') {
      token += c;
    }
  }
  return words;
}

// The unit that plays a syllable's onset and vowel: "$pa" for "pa" and "pay", "$paTIL"
// for "pa~", "$paCIRC" for "pa^" and for "pa~w", whose glide is a unit of its own.
std::string OnsetAndVowelUnit(const std::string& token) {
  std::size_t end = token.find_first_of("^~wy");
  std::string unit = "$" + token.substr(0, end);
  if (end == std::string::npos || token[end] == 'w' || token[end] == 'y') return unit;
  bool glide = token.find_first_of("wy", end) != std::string::npos;
  return unit + (token[end] == '^' || glide ? "CIRC" : "TIL");
}

std::string Heard(std::string_view text) {
  std::string heard;
  for (const std::vector<std::string>& word : Words(RuleTranslate(text))) {
    if (!heard.empty()) heard += " | ";
    for (std::size_t i = 0; i < word.size(); ++i) heard += (i > 0 ? " " : "") + word[i];
  }
  return heard;
}

class PortugueseRules : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadTranslatorRules(DiphoneFolder() + "/regras.rgr"));
    ASSERT_TRUE(LoadTranslatorExceptions(DiphoneFolder() + "/portug.exc"));
  }
  void TearDown() override { FreeTranslatorRules(); }

  static void ExpectHeard(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(Heard(c.text), c.heard) << platform::Cp1252ToUtf8(c.text);
  }
};

TEST_F(PortugueseRules, StressedVowelsAreOpenOrClosedAsSpelledOrByTheirEnding) {
  ExpectHeard({
      {"casa", "kA za"},
      {"café"_cp, "ka fE"},
      {"você"_cp, "vo^ sE^"},
      {"avó"_cp, "a vO"},
      {"avô"_cp, "a vO^"},
      {"mesa", "mE^ za"},
      {"cedo", "sE^ du"},
      {"novo", "nO^ vu"},
      {"janela", "ja^ nE la"},
      {"papel", "pa pEw"},
      {"sol", "sOw"},
      {"escola", "i s kO la"},
      {"hora", "O ra"},
      {"jogadora", "jo^ ga dO^ ra"},
      {"porta", "pO r ta"},
      {"forte", "fO r tchi"},
      {"forma", "fO r ma"},
      {"famosa", "fa^ mO za"},
      {"pode", "pO dji"},
      {"nova", "nO va"},
      {"festa", "fE s ta"},
      {"certo", "sE r tu"},
      {"terra", "tE rra"},
      {"possível"_cp, "po^ sI ve^w"},
      {"pedaço"_cp, "pe^ dA su"},
  });
}

TEST_F(PortugueseRules, FinalUnstressedVowelsAndPalatalisedTAndD) {
  ExpectHeard({
      {"nome", "nO^ mi"},
      {"gato", "gA tu"},
      {"gatos", "gA tu s"},
      {"e", "i"},
      {"o", "u"},
      {"a", "a"},
      {"é"_cp, "E"},
      {"que", "ki"},
      {"tarde", "tA r dji"},
      {"noite", "nO^y tchi"},
      {"antes", "A~ tchi s"},
      {"dia", "djI a"},
      {"tipo", "tchI pu"},
      {"cidade", "si dA dji"},
      {"tcheco", "tchE ku"},
  });
}

TEST_F(PortugueseRules, NasalVowelsAndNasalDiphthongs) {
  ExpectHeard({
      {"campo", "kA~ pu"},
      {"canto", "kA~ tu"},
      {"falam", "fA la~w"},
      {"bem", "bE~y"},
      {"homem", "O^ me~y"},
      {"homens", "O^ me~y s"},
      {"sim", "sI~"},
      {"um", "U~"},
      {"mundo", "mU~ du"},
      {"não"_cp, "nA~w"},
      {"mãe"_cp, "mA~y"},
      {"põe"_cp, "pO~y"},
      {"lições"_cp, "li sO~y s"},
      {"também"_cp, "ta~ bE~y"},
      {"parabéns"_cp, "pa ra bE~y s"},
      {"têm"_cp, "tE~y"},
      {"âmbito"_cp, "A~ bi tu"},
      {"cama", "kA^ ma"},
      {"banana", "ba^ nA^ na"},
      {"banho", "bA^ nhu"},
  });
}

TEST_F(PortugueseRules, DiphthongsAndHiatus) {
  ExpectHeard({
      {"pai", "pAy"},
      {"mau", "mAw"},
      {"meu", "mE^w"},
      {"céu"_cp, "sEw"},
      {"foi", "fO^y"},
      {"papéis"_cp, "pa pEy s"},
      {"herói"_cp, "e^ rOy"},
      {"pouco", "pO^ ku"},
      {"praia", "p rAy a"},
      {"lua", "lU a"},
      {"saída"_cp, "sa I da"},
      {"país"_cp, "pa I s"},
      {"saúde"_cp, "sa U dji"},
      {"ainda", "a I~ da"},
      {"rainha", "rra I nha"},
      {"sair", "sa I r"},
      {"juiz", "ju I s"},
      {"caiu", "ka Iw"},
      {"Raul", "rra Uw"},
      {"boa", "bO^ a"},
      {"poeta", "po^ E ta"},
      {"teatro", "te^ A t ru"},
      {"vídeo"_cp, "vI dji u"},
      {"área"_cp, "A ri a"},
      {"ao", "Aw"},
      {"aos", "Aw s"},
      {"Bahia", "ba I a"},
  });
}

TEST_F(PortugueseRules, CAndGBeforeFrontVowelsQuAndGu) {
  ExpectHeard({
      {"cinema", "si nE^ ma"},
      {"caça"_cp, "kA sa"},
      {"chave", "xA vi"},
      {"gente", "jE~ tchi"},
      {"girafa", "ji rA fa"},
      {"guerra", "gE rra"},
      {"seguir", "se^ gI r"},
      {"água"_cp, "A gwa"},
      {"quando", "kwA~ du"},
      {"qual", "kwAw"},
      {"quilo", "kI lu"},
  });
}

TEST_F(PortugueseRules, ConsonantsBeforeConsonantsTakeAnI) {
  ExpectHeard({
      {"pacto", "pA ki tu"},
      {"ritmo", "rrI tchi mu"},
      {"apto", "A pi tu"},
      {"digno", "djI gi nu"},
      {"objeto", "o^ bi jE tu"},
      {"advogado", "a dji vo^ gA du"},
  });
}

TEST_F(PortugueseRules, SZAndX) {
  ExpectHeard({
      {"passo", "pA su"},
      {"nascer", "na sE^ r"},
      {"mesmo", "mE^ z mu"},
      {"mas", "ma s"},
      {"vez", "vE^ s"},
      {"exame", "e^ zA^ mi"},
      {"texto", "tE^ s tu"},
      {"explicar", "i s p li kA r"},
      {"excelente", "i se^ lE~ tchi"},
      {"caixa", "kAy xa"},
      {"xícara"_cp, "xI ka ra"},
      {"tórax"_cp, "tO ra ks"},
  });
}

TEST_F(PortugueseRules, StrongAndTappedR) {
  ExpectHeard({
      {"rato", "rrA tu"},
      {"carro", "kA rru"},
      {"honra", "O~ rra"},
      {"Israel", "i z rra Ew"},
      {"caro", "kA ru"},
      {"prato", "p rA tu"},
      {"mar", "mA r"},
  });
}

TEST_F(PortugueseRules, LLhNhAndSilentH) {
  ExpectHeard({
      {"filho", "fI lhu"},
      {"linha", "lI nha"},
      {"alto", "Aw tu"},
      {"Brasil", "b ra zIw"},
      {"azul", "a zUw"},
      {"hoje", "O^ ji"},
      {"LTDA", "l tchi da"},
  });
}

TEST_F(PortugueseRules, EsExAndDesBeginningWords) {
  ExpectHeard({
      {"estar", "i s tA r"},
      {"esse", "E^ si"},
      {"desligar", "dji z li gA r"},
      {"dessa", "dE^ sa"},
  });
}

TEST_F(PortugueseRules, ExceptionsWithTheirPluralsAndVerbForms) {
  ExpectHeard({
      {"ela", "E la"},
      {"este", "E^ s tchi"},
      {"esta", "E s ta"},
      {"estas", "E s ta s"},
      {"nosso", "nO su"},
      {"nossos", "nO su s"},
      {"toda", "tO^ da"},
      {"logo", "lO gu"},
      {"desde", "dE^ z dji"},
      {"táxi"_cp, "tA ksi"},
      {"táxis"_cp, "tA ksi s"},
      {"próximo"_cp, "p rO si mu"},
      {"auxílio"_cp, "aw sI li u"},
      {"fixo", "fI ksu"},
      {"fixam", "fI ksa~w"},
      {"cinquenta", "si~ kwE~ ta"},
      {"muito", "mU~y tu"},
  });
}

TEST_F(PortugueseRules, WordsOfTheKeyboardAndTheComputer) {
  ExpectHeard({
      {"enter", "E~ te^ r"},
      {"Ctrl", "ko~ t rOw"},
      {"delete", "de^ lI tchi"},
      {"esc", "E s ki"},
      {"home", "rrO^w mi"},
      {"Page Down", "pE^y dji | dAw ni"},
      {"web site", "u E bi | sAy tchi"},
      {"ok", "O kE^y"},
      {"shift", "xI fi tchi"},
      {"backspace", "be^ ki s pEy s"},
  });
}

TEST_F(PortugueseRules, WordsWithoutVowelsAreSpelled) { ExpectHeard({{"bcd", "_b | _c | _d"}}); }

// A syllable the voice has: an onset, a vowel with its mark, a glide; or a consonant
// alone; or a letter sound. The unit its onset and vowel are played from is named within
// the index's eight characters ("tche^" would need "$TCHECIRC").
TEST_F(PortugueseRules, EveryMessageOfTheProgramIsMadeOfSyllablesTheVoiceHas) {
  const std::regex syllable(
      "(b|d|f|g|j|k|l|lh|m|n|nh|p|r|rr|s|t|v|x|z|dj|tch|kw|gw|ks)?[aeiouAEIOU][\\^~]?[wy]?"
      "|[bdfgkptvszrlmn]|ks|_.");
  for (const CatalogueEntry& entry : Catalogue()) {
    for (const std::vector<std::string>& word : Words(RuleTranslate(entry.text))) {
      for (const std::string& token : word) {
        EXPECT_TRUE(std::regex_match(token, syllable)) << entry.key << ": " << token;
        EXPECT_LE(OnsetAndVowelUnit(token).size(), 8u) << entry.key << ": " << token;
      }
    }
  }
}

// Signs of Windows-1252 in a clue: quotes, dashes and the ellipsis are pauses, never vowels or a
// noise; ordinals, degrees and money are words.
TEST_F(PortugueseRules, SignsArePausesOrWords) {
  ExpectHeard({
      {"“aspas”"_cp, "_, | A s pa s | _,"},
      {"casa – nova"_cp, "kA za | _, | nO va"},
      {"casa…"_cp, "kA za | _,"},
      {"1º"_cp, "_1 | u"},
      {"20°"_cp, "_2 | _0 | g rAw s"},
      {"€"_cp, "E^w ru s"},
  });
}

// Open and closed stressed e and o as Brazilian Portuguese says them, where the spelling does
// not tell: verb forms and plurals that open the vowel, and endings that mislead the rules.
TEST_F(PortugueseRules, OpenAndClosedStressedEAndO) {
  ExpectHeard({
      {"pele", "pE li"},
      {"perna", "pE r na"},
      {"ferro", "fE rru"},
      {"leva", "lE va"},
      {"peça"_cp, "pE sa"},
      {"começa"_cp, "ko^ mE sa"},
      {"querem", "kE re~y"},
      {"estrela", "i s t rE^ la"},
      {"cesta", "sE^ s ta"},
      {"corda", "kO r da"},
      {"gosta", "gO s ta"},
      {"torre", "tO rri"},
      {"voltas", "vOw ta s"},
      {"porcos", "pO r ku s"},
      {"flocos", "f lO ku s"},
      {"cebola", "se^ bO^ la"},
      {"selecione", "se^ le^ si O^ ni"},
      {"segue", "sE gi"},
      {"dose", "dO zi"},
      {"saiote", "say O tchi"},
      {"verso", "vE r su"},
      {"reserva", "rre^ zE r va"},
      {"serve", "sE r vi"},
      {"teste", "tE s tchi"},
      {"respondeste", "rre^ s po~ dE^ s tchi"},
      {"bebeste", "be^ bE^ s tchi"},
      {"paradoxo", "pa ra dO ksu"},
      // Plurals whose o opens.
      {"nervosos", "ne^ r vO zu s"},
      {"novos", "nO vu s"},
      {"mortos", "mO r tu s"},
      {"postos", "pO s tu s"},
  });
}

TEST_F(PortugueseRules, XAsKsSOrShByItsStem) {
  ExpectHeard({
      {"fixar", "fi ksA r"},
      {"flexionar", "f le^ ksi o^ nA r"},
      {"anexar", "a^ ne^ ksA r"},
      {"tóxico"_cp, "tO ksi ku"},
      {"oxigênio"_cp, "o^ ksi jE^ ni u"},
      {"fluxo", "f lU ksu"},
      {"maxilar", "ma ksi lA r"},
      {"máximo"_cp, "mA si mu"},
      {"aproximar", "a p ro^ si mA r"},
      {"auxílio"_cp, "aw sI li u"},
      {"sexta", "sE^ s ta"},
      {"lixo", "lI xu"},
      {"luxo", "lU xu"},
      {"roxo", "rrO^ xu"},
      {"mexer", "me^ xE^ r"},
  });
}

// The u after g and q is heard in the words that used to spell it with a diaeresis, and
// silent in the others.
TEST_F(PortugueseRules, TheUOfGuAndQuHeardOrSilent) {
  ExpectHeard({
      {"sanguíneo"_cp, "sa~ gwI ni u"},
      {"linguiça"_cp, "li~ gwI sa"},
      {"pinguim", "pi~ gwI~"},
      {"aguentar", "a gwe~ tA r"},
      {"frequente", "f re^ kwE~ tchi"},
      {"cinquenta", "si~ kwE~ ta"},
      {"consequência"_cp, "ko~ se^ kwE~ si a"},
      {"tranquilo", "t ra~ kwI lu"},
      {"tranqüilo"_cp, "t ra~ kwI lu"},
      {"quente", "kE~ tchi"},
      {"esquentar", "i s ke~ tA r"},
      {"distinguir", "dji s tchi~ gI r"},
      {"aquilo", "a kI lu"},
  });
}

TEST_F(PortugueseRules, TransBeforeAVowelSoundsZ) {
  ExpectHeard({
      {"transação"_cp, "t ra~ za sA~w"},
      {"intransitivo", "i~ t ra~ zi tchI vu"},
      {"trânsito"_cp, "t rA~ zi tu"},
      {"transporte", "t ra~ s pO r tchi"},
  });
}

// Every word but the unstressed little ones (articles, prepositions, pronouns) has a
// stressed vowel, whatever its first letter or its ending.
TEST_F(PortugueseRules, EveryWordHasItsStressedVowel) {
  ExpectHeard({
      {"uma", "U ma"},    {"isso", "I su"},   {"ilha", "I lha"},
      {"use", "U zi"},    {"aqui", "a kI"},   {"parque", "pA r ki"},
      {"toque", "tO ki"}, {"ruim", "rru I~"}, {"possuirmos", "po^ su I r mu s"},
      {"mar", "mA r"},    {"sim", "sI~"},     {"quem", "kE~y"},
      {"ser", "sE^ r"},   {"luz", "lU s"},    {"voz", "vO s"},
      {"de", "dji"},      {"que", "ki"},      {"com", "ko~"},
      {"em", "e~y"},
  });
}

}  // namespace
