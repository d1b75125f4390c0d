#include "engines/orfea/stress.h"

#include <string>

#include "engines/orfea/orfea_text.h"

namespace orfea {

namespace {

// à á â ã é ê í ó ô õ ú
constexpr std::string_view kAccentedVowels = "\xE0\xE1\xE2\xE3\xE9\xEA\xED\xF3\xF4\xF5\xFA";
// a e i o u w y ü
constexpr std::string_view kPlainVowels = "aeiouwy\xFC";

bool In(std::string_view set, char c) { return c != 0 && set.find(c) != std::string_view::npos; }

// The letter at a 1-based position; 0 outside the word.
char At(std::string_view word, int position) {
  return position >= 1 && position <= static_cast<int>(word.size()) ? word[static_cast<std::size_t>(position - 1)] : 0;
}

// Whether the letter at `position`, one of l m n r z, ends the syllable before it: followed
// by a consonant other than h, or the first of nh or rr.
bool ClosesSyllable(std::string_view word, int position) {
  const char first = At(word, position), second = At(word, position + 1);
  if (!In("lmnrz", first)) return false;
  if ((first == 'n' && second == 'h') || (first == 'r' && second == 'r')) return true;
  return second != 'h' && second != 0 && !In(kPlainVowels, second) && !In(kAccentedVowels, second);
}

enum class State {
  End,
  AfterFinalVowel,
  SeekPenultimate,
  AfterPenultimateIU,
  AfterFinalUVowel,
  AfterPenultimateUIU,
  AfterFinalU,
  AfterFinalI,
  AfterFinalUI,
  AfterFinalConsonant,
  AfterFinalM,
  Stop,
};

}  // namespace

int findStress(std::string_view word) {
  std::string lower = Lower(word);
  const int length = static_cast<int>(lower.size());
  bool anyVowel = false;
  for (int i = length; i >= 1; --i) {
    char c = lower[static_cast<std::size_t>(i - 1)];
    if (In(kAccentedVowels, c)) return i;
    anyVowel = anyVowel || In(kPlainVowels, c);
  }
  if (!anyVowel) return 0;

  int answer = 0;
  State state = State::End;
  for (int i = length; i >= 1 && state != State::Stop; --i) {
    char c = lower[static_cast<std::size_t>(i - 1)];
    bool aeo = c == 'a' || c == 'e' || c == 'o';
    bool gq = c == 'g' || c == 'q';
    switch (state) {
      case State::End:
        if (aeo) {
          answer = i;
          state = State::AfterFinalVowel;
        } else if (c == 'u') {
          answer = i;
          state = State::AfterFinalU;
        } else if (c == 'i') {
          answer = i;
          state = State::AfterFinalI;
        } else if (c == 's') {
          state = State::End;
        } else if (c == 'm') {
          state = State::AfterFinalM;
        } else {
          state = State::AfterFinalConsonant;
        }
        break;
      case State::AfterFinalVowel:
        if (c == 'u') {
          state = State::AfterFinalUVowel;
        } else if (In(kPlainVowels, c)) {
          answer = i;
          state = State::Stop;
        } else {
          state = State::SeekPenultimate;
        }
        break;
      case State::SeekPenultimate:
        if (aeo) {
          answer = i;
          state = State::Stop;
        } else if (c == 'i' || c == 'u') {
          answer = i;
          state = State::AfterPenultimateIU;
        }
        break;
      case State::AfterPenultimateIU:
        // An i or u after a, e or o is a vowel of its own when a consonant closes its
        // syllable: ainda, rainha, moinho; otherwise it is the glide of a diphthong (queima).
        if (aeo && !ClosesSyllable(lower, i + 2)) {
          answer = i;
          state = State::Stop;
        } else if (aeo) {
          state = State::Stop;
        } else if (c == 'u') {
          state = State::AfterPenultimateUIU;
        } else {
          state = State::Stop;
        }
        break;
      case State::AfterFinalUVowel:
        if (gq) {
          answer = i + 2;
          state = State::SeekPenultimate;
        } else {
          answer = i + 1;
          state = State::Stop;
        }
        break;
      case State::AfterPenultimateUIU:
        answer = gq ? i + 2 : i + 1;
        state = State::Stop;
        break;
      case State::AfterFinalU:
        if (aeo || c == 'i') answer = i;
        state = State::Stop;
        break;
      case State::AfterFinalI:
        if (aeo) {
          answer = i;
        } else if (c == 'u') {
          state = State::AfterFinalUI;
        } else {
          state = State::Stop;
        }
        break;
      case State::AfterFinalUI:
        // -uais and -ueis are stressed on their a or e (atuais, anuais), as after g or q; a
        // final -ui after a consonant on its i (possui, influi), but for fui.
        if (gq || In("aeo", At(lower, i + 2)) || (lower.back() == 'i' && i > 1 && !In(kPlainVowels, c))) {
          answer = i + 2;
        } else {
          answer = i + 1;
        }
        state = State::Stop;
        break;
      case State::AfterFinalConsonant:
        if (In(kPlainVowels, c)) {
          answer = i;
          state = State::Stop;
        }
        break;
      case State::AfterFinalM:
        if (c == 'i' || c == 'o' || c == 'u') {
          answer = i;
          state = State::Stop;
        } else if (c == 'a' || c == 'e') {
          answer = i;
          state = State::AfterFinalVowel;
        } else {
          state = State::End;
        }
        break;
      case State::Stop:
        break;
    }
  }
  return answer;
}

}  // namespace orfea
