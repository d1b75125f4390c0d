/*
 * Looks up words by a pattern or by an anagram's letters. ParseWordList keeps three parallel
 * vectors in which each index holds the same word as written, folded, and as sorted folded
 * letters. A query is folded the same way, then matched position by position when it holds a
 * blank, or by equal sorted letters otherwise. WordFinder is the spoken flow: edit the query, load
 * the list once, search, speak the count, then offer the words in a menu.
 */
#include "app/words/word_finder.h"

#include <algorithm>
#include <optional>

#include "app/messages/catalogue.h"
#include "app/puzzle/puzzle.h"
#include "app/words/accents.h"
#include "platform/system/codepage.h"
#include "platform/files/file_reading.h"
#include "runtime/console/text_console.h"
#include "runtime/editor/line_editor.h"
#include "runtime/menus/menu.h"
#include "runtime/speech/speech_output.h"

namespace {

// The byte limit handed to the file reader for the installed list, 16 MiB.
constexpr std::size_t kMaxListBytes = 16 * 1024 * 1024;
constexpr int kListWidth = 40;

bool IsBlank(char c) { return c == '?' || c == '.'; }

// Sorting the folded letters makes anagrams equal: "ROMA" and "AMOR" both give "AMOR".
std::string Signature(std::string folded) {
  std::sort(folded.begin(), folded.end());
  return folded;
}

// The query without blanks around it, folded; blanks inside an anagram's letters are dropped.
std::string FoldedQuery(std::string_view query) {
  std::string folded;
  for (char c : query) {
    // Spaces vanish anywhere, both blank signs become '?', everything else is folded: "c.s a"
    // gives "C?SA".
    if (c != ' ') folded += IsBlank(c) ? '?' : FoldAccent(c);
  }
  return folded;
}

bool FitsPattern(const std::string& word, const std::string& pattern) {
  // Lengths must match, so "C?S?" fits "CASA" but not "CASAS".
  if (word.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != word[i]) return false;
  }
  return true;
}

}  // namespace

WordList ParseWordList(std::string_view utf8Text) {
  WordList list;
  std::size_t at = 0;
  while (at < utf8Text.size()) {
    std::size_t end = utf8Text.find('\n', at);
    if (end == std::string_view::npos) end = utf8Text.size();
    std::string_view line = utf8Text.substr(at, end - at);
    // Without a final newline, end is the text's size and this steps past it, ending the loop.
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::optional<std::string> word = platform::Utf8ToCp1252Exact(line);
    // Empty lines, words over 15 letters and lines with characters outside Windows-1252 are
    // skipped.
    if (!word || word->empty() || word->size() > static_cast<std::size_t>(MaxSize)) continue;
    list.words.push_back(*word);
    list.folded.push_back(FoldAccents(*word));
    list.signatures.push_back(Signature(list.folded.back()));
  }
  return list;
}

const WordList& InstalledWordList() {
  // Built once; a missing file leaves the list empty for the rest of the run, with no retry.
  static const WordList list = [] {
    const std::optional<std::string> text =
        platform::ReadRegularFile(std::string(kWordListPath), kMaxListBytes);
    return text ? ParseWordList(*text) : WordList{};
  }();
  return list;
}

bool IsPattern(std::string_view query) { return std::any_of(query.begin(), query.end(), IsBlank); }

std::vector<std::string> FindWords(const WordList& list, std::string_view query) {
  const std::string folded = FoldedQuery(query);
  std::vector<std::string> found;
  if (folded.empty()) return found;
  const bool pattern = IsPattern(query);
  const std::string signature = Signature(folded);
  for (std::size_t i = 0; i < list.words.size(); ++i) {
    // Whole signatures are compared, so letter counts must agree: "ROMA" finds "AMOR" but not
    // "AMORA".
    if (pattern ? FitsPattern(list.folded[i], folded) : list.signatures[i] == signature) {
      found.push_back(list.words[i]);
    }
  }
  return found;
}

void WordFinder(std::string_view offered) {
  SayMessage("PZPROCPAL", 1);
  std::string query(offered);
  if (!query.empty()) SpellText(query);
  EditLineSpoken(query);
  // Checked on the edited query: a query of only spaces leaves nothing to search.
  if (FoldedQuery(query).empty()) {
    SayMessage("PZDESIST", 1);
    return;
  }
  const WordList& list = InstalledWordList();
  if (list.words.empty()) {
    SayMessage("PZSEMLIS", 1);
    return;
  }
  const std::vector<std::string> found = FindWords(list, query);
  if (found.empty()) {
    SayMessage("PZNENPAL", 1);
    return;
  }
  SayMessage("PZPALENC", 0);
  WriteAndSpeakNumber(static_cast<int>(found.size()));
  WriteLineEnds(1);
  // The menu opens at the cursor, on the line after the spoken count.
  MenuStart(CursorCol(), CursorRow(), kListWidth);
  for (const std::string& word : found) MenuAdd("", word);
  MenuRun(1);
}
