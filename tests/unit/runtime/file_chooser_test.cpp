/*
 * Tests the file chooser against a games folder created under a temporary directory and made the
 * current folder for each test. ChooseFile runs the prompt and its listing, and ChooseFromListing
 * runs the listing alone over a screen area given as left, top, right and bottom. SortListing and
 * NameSortKey order the entries. Keys are queued with TypeApart before each call. SnapshotBackend
 * copies the console's screen each time the cursor mark is shown, so the last copy is the screen
 * at the final key wait. Heard gives the speech, letters, beeps and clicks in order.
 */
#include "runtime/chooser/file_chooser.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "platform/system/codepage.h"
#include "platform/console/message_loop.h"
#include "runtime/editor/line_editor.h"
#include "test_keys.h"

namespace {

using platform::KeyEvent;
using platform::KeyName;
using platform::operator""_cp;
namespace fs = std::filesystem;
using Sounds = std::vector<std::string>;
using Keys = std::vector<KeyEvent>;

// Attributes that MarksShown reads at an entry's second column to tell plain, marked and current
// entries apart.
constexpr uint8_t kPlainAttr = 0x6F;
constexpr uint8_t kMarkedAttr = 0x62;
constexpr uint8_t kCurrentAttr = 0x6E;

const KeyEvent kEnter = Key(KeyName::Enter);
const KeyEvent kEsc = Key(KeyName::Escape);
const KeyEvent kTab = Key(KeyName::Tab);
const KeyEvent kDown = Key(KeyName::Down);
const KeyEvent kUp = Key(KeyName::Up);
const KeyEvent kF5 = Key(KeyName::F5);

// Each character of text as a key press, followed by the keys in then.
Keys Typed(std::string_view text, const Keys& then) {
  Keys keys;
  for (char c : text) keys.push_back(Ch(c));
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

// The screen and cursor whenever the program waited for a key.
struct Snapshot {
  // Stored 0-based, as the backend receives it, unlike Row and Attr, which take 1-based arguments.
  int col;  // 0-based screen cell
  int row;
  std::array<uint8_t, kScreenColumns * kScreenRows> chars;
  std::array<uint8_t, kScreenColumns * kScreenRows> attrs;

  // 1-based screen row, trailing blanks removed.
  std::string Row(int row1) const {
    // Row r starts at index (r - 1) * kScreenColumns of the row-major array.
    std::string text(
        reinterpret_cast<const char*>(&chars[static_cast<std::size_t>((row1 - 1) * kScreenColumns)]),
        kScreenColumns);
    // An all-blank row makes find_last_not_of return npos, and npos + 1 wraps to 0, so the row
    // comes back empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  uint8_t Attr(int col1, int row1) const {
    return attrs[static_cast<std::size_t>((row1 - 1) * kScreenColumns + col1 - 1)];
  }
};

// Draws nothing; its only effect is the snapshot taken when the cursor mark is shown.
class SnapshotBackend final : public platform::ConsoleBackend {
 public:
  explicit SnapshotBackend(std::vector<Snapshot>* snapshots) : snapshots_(snapshots) {}
  bool Open() override { return true; }
  void Close() override {}
  void PaintRun(int, int, std::string_view, uint8_t, uint8_t) override {}
  void Update() override {}
  void ShowCursorMark(int col, int row) override {
    // The arrays are copied by value, so later drawing cannot change a snapshot already taken.
    snapshots_->push_back({col, row, Console().chars, Console().attrs});
  }
  void HideCursorMark() override {}
  void SetTitle(std::string_view) override {}
  void Beep() override {}

 private:
  std::vector<Snapshot>* snapshots_;
};

// A folder of games made current for the test, with the screen recorded at every key wait.
class ChooserTest : public SpokenConsoleTest {
 protected:
  void SetUp() override {
    SpokenConsoleTest::SetUp();
    ResetLineEditor();
    ResetFileChooser();
    SetConsoleBackend(std::make_unique<SnapshotBackend>(&snapshots));
    games_ = directory_ / "jogos";
    fs::create_directories(games_);
    // Made canonical so the path compares equal to fs::current_path() once it is the current
    // folder, and so the full paths in answers match it.
    games_ = fs::canonical(games_);
    previousDirectory_ = fs::current_path();
    // The chooser lists the current folder; the previous one is kept so TearDown can return to it.
    fs::current_path(games_);
  }
  void TearDown() override {
    fs::current_path(previousDirectory_);
    SpokenConsoleTest::TearDown();
  }

  // UTF-8 names relative to the games folder; a final "/" makes a folder.
  void Make(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      fs::path path = games_ / name;
      // Files hold one byte and get their parent folders as needed, so "casas/dentro.pzl" makes
      // the folder too.
      if (name.ends_with('/')) {
        fs::create_directories(path);
      } else {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
      }
    }
  }

  // Starts a case afresh: nothing heard, nothing recorded, a clear screen.
  void Fresh() {
    // Run at the start of each table case, since a test's cases share one fixture.
    ForgetHeard();
    snapshots.clear();
    ResetFileChooser();
    ClearWindow();
  }

  // What the last snapshot shows for each entry row: M marked, C current, P plain.
  std::string MarksShown(int firstRow, int rows) const {
    std::string marks;
    for (int row = firstRow; row < firstRow + rows; ++row) {
      // In an area starting at column 1, column 2 holds a name's first letter, just after the
      // blank that precedes names.
      uint8_t attr = snapshots.back().Attr(2, row);
      marks += attr == kMarkedAttr ? 'M' : attr == kCurrentAttr ? 'C' : attr == kPlainAttr ? 'P' : '?';
    }
    return marks;
  }

  std::vector<Snapshot> snapshots;
  fs::path games_;
  fs::path previousDirectory_;
};

TEST_F(ChooserTest, TheListingShowsTheFilesThePromptStandsFor) {
  Make(
      {"casa", "casa.pzl", "casamento.pzl", "Casebre.txt", "carro.pzl", "casas/", "velho.PZL", "notas.pzlx"});
  struct Case {
    const char* what;
    Keys keys;
    std::vector<std::string> rows;
    std::string answer;
  };
  // The default mask with a star, "*.pzl*", also takes notas.pzlx and velho.PZL, so matching
  // ignores case. Likewise "cas" lists Casebre.txt, but not the folder casas.
  const std::vector<Case> cases = {
      {"a name without a dot lists every name beginning with it",
       Typed("cas", {kDown, kEnter}),
       {" casa", " casa.pzl", " casamento.pzl", " Casebre.txt", ""},
       "casa"},
      {"an empty prompt left with Down lists the default mask followed by a star",
       {kDown, kEnter},
       {" carro.pzl", " casa.pzl", " casamento.pzl", " notas.pzlx", " velho.PZL", ""},
       "carro.pzl"},
      {"a star opens the listing on Enter",
       Typed("*.txt", {kEnter, kEnter}),
       {" Casebre.txt", ""},
       "Casebre.txt"},
      {"Tab leaves the prompt for the listing",
       Typed("car", {kTab, kEnter}),
       {" carro.pzl", ""},
       "carro.pzl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    TypeApart(c.keys);
    EXPECT_EQ(ChooseFile(10, "*.pzl"), c.answer);
    ASSERT_FALSE(snapshots.empty());
    // Rows past the last entry, such as row 5 in the first case, come back empty.
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(snapshots.back().Row(static_cast<int>(i) + 1), c.rows[i]) << "row " << i + 1;
    }
  }
}

TEST_F(ChooserTest, AnswersAreBareInTheCurrentFolderAndFullElsewhere) {
  Make({"casa.pzl", "casas/dentro.pzl"});
  fs::create_directories(directory_ / "root" / "jogos2");
  std::ofstream(directory_ / "root" / "jogos2" / "longe.pzl") << "x";
  const std::string games = games_.string();
  // A folder typed with '/' still gets a backslash before the file name, so the full answer mixes
  // separators.
  const std::string inside = games + "/casas\\dentro.pzl";
  // The typed "c:\jogos2\" is looked up under directory_/root, so the answer is that folder's
  // canonical path.
  const std::string far = fs::canonical(directory_ / "root" / "jogos2").string() + "\\longe.pzl";
  struct Case {
    const char* what;
    Keys keys;
    std::string answer;
  };
  // A typed name or folder followed by Enter is answered as typed, with a backslash added only
  // when the folder was typed without a separator. Esc, blanks alone, Esc in a typed folder's
  // listing, and a listing with nothing to show all answer empty.
  const std::vector<Case> cases = {
      {"a file of the current folder comes back bare", Typed("casa.p", {kDown, kEnter}), "casa.pzl"},
      {"a typed name is answered as typed, even when missing", Typed("nada.pzl", {kEnter}), "nada.pzl"},
      {"a file of a typed folder comes with the folder's full path", Typed("casas\\", {kDown, kEnter}),
       inside},
      {"a slash separates folders too", Typed("casas/d", {kDown, kEnter}), inside},
      {"an absolute folder", Typed(games + "/casas/", {kDown, kEnter}), inside},
      {"a program path under the data root", Typed("c:\\jogos2\\", {kDown, kEnter}), far},
      {"a typed folder and Enter answer the folder", Typed("casas", {kEnter}), "casas\\"},
      {"an absolute folder and Enter", Typed(games + "/casas", {kEnter}), games + "/casas\\"},
      {"a folder typed with its separator", Typed("casas/", {kEnter}), "casas/"},
      {"a name in a typed folder", Typed("casas\\novo.pzl", {kEnter}), "casas\\novo.pzl"},
      {"blanks around a name are dropped", Typed("  casa.pzl", {kEnter}), "casa.pzl"},
      {"Esc at the prompt", Typed("casa", {kEsc}), ""},
      {"Enter on blanks", Typed("   ", {kEnter}), ""},
      {"leaving the listing of a typed folder gives up", Typed("casas\\", {kDown, kEsc}), ""},
      {"a folder that does not exist", Typed("naoexiste\\", {kDown}), ""},
      {"nothing matches", Typed("zzz", {kDown}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    TypeApart(c.keys);
    EXPECT_EQ(ChooseFile(10, "*.pzl"), c.answer);
    // Whatever was listed, the current folder is the games folder again afterwards.
    EXPECT_EQ(fs::current_path(), games_);
  }
}

TEST_F(ChooserTest, TabInTheListingReturnsToAnEmptyPromptAfterTwoClicks) {
  Make({"casa"});
  TypeApart(Typed("cas", {kDown, kTab, Ch('x'), Ch('.'), Ch('p'), kEnter}));
  EXPECT_EQ(ChooseFile(10, "*.pzl"), "x.p");
  // Typed characters are heard by code, 99 being 'c'. Entering the listing speaks casa, Tab clicks
  // twice, and the new prompt starts empty, so the answer is only "x.p".
  EXPECT_EQ(Heard(), (Sounds{"letter 99", "letter 97", "letter 115", "speak casa", "click", "click",
                             "letter 120", "letter 46", "letter 112"}));
}

TEST_F(ChooserTest, KeysWalkTheListingAndPastItsEnds) {
  Make({"a.pzl", "b.pzl"});
  struct Case {
    const char* what;
    Keys keys;
    std::string answer;
    Sounds sounds;
  };
  // The area is columns 1 to 80, rows 3 to 7. Moving past either end beeps and leaves the list,
  // Enter there beeps and answers empty, and the next move comes back in. Page Down jumps ten
  // entries, so with two entries it passes the end, and Up returns to b.pzl.
  const std::vector<Case> cases = {
      {"Up on the first entry, and Enter there", {kUp, kEnter}, "", {"speak a.pzl", "beep", "beep"}},
      {"Down past the last entry",
       {kDown, kDown, kEnter},
       "",
       {"speak a.pzl", "speak b.pzl", "beep", "beep"}},
      {"the next key moves back into the list",
       {kUp, kDown, kEnter},
       "a.pzl",
       {"speak a.pzl", "beep", "speak a.pzl"}},
      {"Page Down goes ten entries",
       {Key(KeyName::PageDown), kUp, kEnter},
       "b.pzl",
       {"speak a.pzl", "beep", "speak b.pzl"}},
      {"End and Home",
       {Key(KeyName::End), Key(KeyName::Home), kEnter},
       "a.pzl",
       {"speak a.pzl", "speak b.pzl", "speak a.pzl"}},
      {"Ctrl+Page Down and Ctrl+Page Up",
       {CtrlKey(KeyName::PageDown), kEnter},
       "b.pzl",
       {"speak a.pzl", "speak b.pzl"}},
      {"Esc", {kDown, kEsc}, "", {"speak a.pzl", "speak b.pzl"}},
      {"another key starts the entry afresh", {Ch('q'), kEnter}, "a.pzl", {"speak a.pzl", "speak a.pzl"}},
      {"Right spells the name", {Key(KeyName::Right), kEnter}, "a.pzl", {"speak a.pzl", "spell a.pzl"}},
      {"Left spells the short name", {Key(KeyName::Left), kEnter}, "a.pzl", {"speak a.pzl", "spell A.PZL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    TypeApart(c.keys);
    EXPECT_EQ(ChooseFromListing(1, 3, 80, 7, "", platform::kArchiveAttribute, kSortByName), c.answer);
    EXPECT_EQ(Heard(), c.sounds);
  }
}

TEST_F(ChooserTest, OutsideTheListTheCursorWaitsAtTheAreasCorner) {
  Make({"a.pzl", "b.pzl"});
  TypeApart({kUp, kEnter});
  EXPECT_EQ(ChooseFromListing(4, 3, 60, 7, "", platform::kArchiveAttribute, kSortByName), "");
  ASSERT_FALSE(snapshots.empty());
  // The area's right and bottom are 60 and 7, so its 0-based corner cell is column 59, row 6.
  EXPECT_EQ(snapshots.back().col, 59);
  EXPECT_EQ(snapshots.back().row, 6);
}

TEST_F(ChooserTest, NamesSortByTheirPlainLetters) {
  Make({"Água", "Bola", "abc"});
  TypeApart({kEnter});
  // "Água" sorts as AGUA, between abc and Bola, and abc comes before Bola although only Bola is
  // capitalized.
  EXPECT_EQ(ChooseFromListing(1, 1, 80, 5, "", platform::kArchiveAttribute, kSortByName), "abc");
  ASSERT_FALSE(snapshots.empty());
  EXPECT_EQ(snapshots.back().Row(1), " abc");
  // _cp literals hold their text in code page 1252, the form in which names reach the screen.
  EXPECT_EQ(snapshots.back().Row(2), std::string(" Água"_cp));
  EXPECT_EQ(snapshots.back().Row(3), " Bola");
}

TEST_F(ChooserTest, OnlyAnAreaOfSeveralRowsPutsABlankBeforeNames) {
  Make({"abc.pzl"});
  struct Case {
    const char* what;
    int bottom;
    std::string shown;
  };
  // Area columns 5 to 40 make 36 cells. A one-row area shows the name at column 5, a three-row
  // area puts a blank before it, and the dots outside the area stay.
  const std::vector<Case> cases = {
      {"one row", 4, "abc.pzl"},
      {"three rows", 6, " abc.pzl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    MoveCursor(1, 4);
    ConsoleWrite(std::string(kScreenColumns, '.'));
    TypeApart({kEnter});
    EXPECT_EQ(ChooseFromListing(5, 4, 40, c.bottom, "", platform::kArchiveAttribute, kSortByName), "abc.pzl");
    ASSERT_FALSE(snapshots.empty());
    std::string padded = c.shown + std::string(36 - c.shown.size(), ' ');
    EXPECT_EQ(snapshots.back().Row(4), "...." + padded + std::string(40, '.'));
  }
}

TEST_F(ChooserTest, TheAreaScrollsToKeepTheEntryInView) {
  Make({"a.pzl", "b.pzl", "c.pzl", "d.pzl", "e.pzl"});
  struct Case {
    const char* what;
    Keys keys;
    std::vector<std::string> rows;
  };
  // The area shows rows 1 to 3. Three Downs reach d.pzl, so the view starts at b.pzl, and End
  // shows the last three.
  const std::vector<Case> cases = {
      {"down below the last row", {kDown, kDown, kDown, kEnter}, {" b.pzl", " c.pzl", " d.pzl"}},
      {"End", {Key(KeyName::End), kEnter}, {" c.pzl", " d.pzl", " e.pzl"}},
      {"back up to the top", {Key(KeyName::End), Key(KeyName::Home), kEnter}, {" a.pzl", " b.pzl", " c.pzl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    TypeApart(c.keys);
    ChooseFromListing(1, 1, 80, 3, "", platform::kArchiveAttribute, kSortByName);
    ASSERT_FALSE(snapshots.empty());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(snapshots.back().Row(static_cast<int>(i) + 1), c.rows[i]) << "row " << i + 1;
    }
    // Nothing is drawn below the area.
    EXPECT_EQ(snapshots.back().Row(4), "");
  }
}

TEST_F(ChooserTest, TheScreenUnderTheAreaComesBack) {
  Make({"a.pzl", "b.pzl", "c.pzl", "d.pzl", "e.pzl", "f.pzl", "g.pzl", "h.pzl", "i.pzl", "j.pzl"});
  struct Case {
    const char* what;
    int left, top, right, bottom;
    int shownRow;
    std::string shown;
  };
  // With bottom 29, the area is cut at row 25, leaving six rows for a to f, so f.pzl is on row 25.
  // The one-row area on the last row shows its name without a blank.
  const std::vector<Case> cases = {
      {"an area in the middle", 1, 3, 80, 8, 8, " f.pzl"},
      {"an area reaching past the window is cut at its edge", 1, 20, 80, 29, 25, " f.pzl"},
      {"one row on the last row spares the screen's last cell", 70, 25, 80, 25, 25, "a.pzl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    for (int row = 1; row <= kScreenRows; ++row) {
      // Each row gets its own attribute and each cell a letter from (row + col) % 26, so a cell or
      // attribute put back in the wrong place shows.
      Console().currentAttr = static_cast<uint8_t>(row * 5);
      MoveCursor(1, row);
      std::string text;
      for (int col = 0; col < kScreenColumns; ++col) text += static_cast<char>('A' + (row + col) % 26);
      ConsoleWrite(text);
    }
    MoveCursor(33, 12);
    Console().currentAttr = 0x1E;
    const auto chars = Console().chars;
    const auto attrs = Console().attrs;

    TypeApart({kEnter});
    EXPECT_EQ(
        ChooseFromListing(c.left, c.top, c.right, c.bottom, "", platform::kArchiveAttribute, kSortByName),
        "a.pzl");
    ASSERT_FALSE(snapshots.empty());
    std::string shownRow = snapshots.back().Row(c.shownRow);
    EXPECT_EQ(shownRow.substr(static_cast<std::size_t>(c.left - 1), c.shown.size()), c.shown);
    // The snapshot, taken while the listing is up, still holds the screen's last cell as it was.
    EXPECT_EQ(snapshots.back().chars.back(), chars.back());

    // After the call, the characters, attributes, current attribute and cursor are all as before.
    EXPECT_EQ(Console().chars, chars);
    EXPECT_EQ(Console().attrs, attrs);
    EXPECT_EQ(Console().currentAttr, 0x1E);
    EXPECT_EQ(CursorCol(), 33);
    EXPECT_EQ(CursorRow(), 12);
  }
}

TEST_F(ChooserTest, MarksShowAndSoundButDoNotChangeTheAnswer) {
  Make({"a.pzl", "b.pzl", "c.pzl", "d.pzl", "e.pzl"});
  const KeyEvent shiftDown = ShiftKey(KeyName::Down);
  struct Case {
    const char* what;
    Keys keys;
    std::string marks;
    std::string answer;
    Sounds sounds;
  };
  // In the first case, the first Shift+Down beeps for marking a and again for b, then speaks b.
  // The second finds b already marked, beeps only for c and speaks it. The current entry shows as
  // C rather than M, and the answer is the current entry whatever is marked.
  const std::vector<Case> cases = {
      {"Shift+Down marks the entry left, with a tone when new, and the one reached",
       {shiftDown, shiftDown, kEnter},
       "MMCPP",
       "c.pzl",
       {"speak a.pzl", "beep", "beep", "speak b.pzl", "beep", "speak c.pzl"}},
      {"Shift+Up unmarks the entry left with a click",
       {shiftDown, shiftDown, ShiftKey(KeyName::Up), kEnter},
       "MCPPP",
       "b.pzl",
       {"speak a.pzl", "beep", "beep", "speak b.pzl", "beep", "speak c.pzl", "click", "beep", "speak b.pzl"}},
      {"space toggles, plus marks, minus unmarks",
       {Ch(' '), kDown, Ch('+'), kDown, Ch('+'), Ch('-'), kEnter},
       "MMCPP",
       "c.pzl",
       {"speak a.pzl", "beep", "speak a.pzl", "speak b.pzl", "beep", "speak b.pzl", "speak c.pzl", "beep",
        "speak c.pzl", "speak c.pzl"}},
      {"star marks every entry",
       {Ch('*'), kDown, kEnter},
       "MCMMM",
       "b.pzl",
       {"speak a.pzl", "beep", "speak a.pzl", "beep", "speak b.pzl"}},
      {"slash unmarks every entry",
       {Ch('*'), Ch('/'), kDown, kEnter},
       "PCPPP",
       "b.pzl",
       {"speak a.pzl", "beep", "speak a.pzl", "speak a.pzl", "speak b.pzl"}},
      {"Shift+End marks from the entry to the last",
       {kDown, ShiftKey(KeyName::End), kEnter},
       "PMMMC",
       "e.pzl",
       {"speak a.pzl", "speak b.pzl", "beep", "beep", "speak e.pzl"}},
      {"Shift+Home unmarks the first entries up to the entry",
       {Ch('*'), kDown, kDown, ShiftKey(KeyName::Home), kEnter},
       "CPPMM",
       "a.pzl",
       {"speak a.pzl", "beep", "speak a.pzl", "beep", "speak b.pzl", "beep", "speak c.pzl", "beep",
        "speak a.pzl"}},
      {"Shift+Page Down marks to the end and passes it",
       {ShiftKey(KeyName::PageDown), kEnter},
       "MMMMM",
       "",
       {"speak a.pzl", "beep", "beep", "beep"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    TypeApart(c.keys);
    EXPECT_EQ(ChooseFromListing(1, 1, 80, 7, "", platform::kArchiveAttribute, kSortByName), c.answer);
    ASSERT_FALSE(snapshots.empty());
    EXPECT_EQ(MarksShown(1, 5), c.marks);
    EXPECT_EQ(Heard(), c.sounds);
  }
}

TEST_F(ChooserTest, F5FindsTheNextNameWithALetter) {
  Make({"abc", "Bela", "bico", "bola", "casa"});
  const KeyEvent ctrlF5 = CtrlKey(KeyName::F5);
  struct Case {
    const char* what;
    Keys keys;
    std::string answer;
    Sounds sounds;
  };
  // Searches go forward from the current entry and match either case, so from bico 'B' finds bola.
  // Passing the end beeps, as do an extended key and Ctrl+F5 with no letter yet. Any other key
  // after the letter starts a new cycle and re-speaks the entry, after which Ctrl+F5 has no
  // letter.
  const std::vector<Case> cases = {
      {"the letter matches either case", {kF5, Ch('b'), kEnter}, "Bela", {"speak abc", "speak Bela"}},
      {"the search starts after the entry",
       {kDown, kDown, kF5, Ch('B'), kEnter},
       "bola",
       {"speak abc", "speak Bela", "speak bico", "speak bola"}},
      {"Ctrl+F5 repeats the letter",
       {kF5, Ch('b'), ctrlF5, kEnter},
       "bico",
       {"speak abc", "speak Bela", "speak bico"}},
      {"no name with the letter passes the end", {kF5, Ch('z'), kEnter}, "", {"speak abc", "beep", "beep"}},
      {"an extended key is no letter", {kF5, kDown, kEnter}, "", {"speak abc", "beep", "beep"}},
      {"Ctrl+F5 before any search", {ctrlF5, kEnter}, "", {"speak abc", "beep", "beep"}},
      {"a new cycle forgets the letter",
       {kF5, Ch('b'), Ch('x'), ctrlF5, kEnter},
       "",
       {"speak abc", "speak Bela", "speak Bela", "beep", "beep"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    TypeApart(c.keys);
    EXPECT_EQ(ChooseFromListing(1, 1, 80, 7, "", platform::kArchiveAttribute, kSortByName), c.answer);
    EXPECT_EQ(Heard(), c.sounds);
  }
}

TEST_F(ChooserTest, AListingWithNothingToShowIsSilent) {
  Make({"a.pzl"});
  // A pattern matching nothing, a missing folder, and a file used as a folder.
  const std::vector<std::string> patterns = {"zzz", "/nao/existe/", games_.string() + "/a.pzl/"};
  for (const std::string& pattern : patterns) {
    SCOPED_TRACE(pattern);
    Fresh();
    EXPECT_EQ(ChooseFromListing(1, 1, 80, 7, pattern, platform::kArchiveAttribute, kSortByName), "");
    EXPECT_TRUE(Heard().empty());
    // With nothing to show, no cursor mark is ever shown, so no snapshot is taken.
    EXPECT_TRUE(snapshots.empty());
  }
}

TEST(ListingSortTest, EachKindOrdersAscending) {
  auto entry = [](std::string name, uint32_t size, uint32_t time) {
    TMySearchRec rec;
    rec.entry.name = std::move(name);
    rec.entry.size = size;
    rec.entry.time = time;
    return rec;
  };
  const std::vector<TMySearchRec> listing = {entry("b.TXT", 30, 3), entry("a.pzl", 10, 2), entry("c", 20, 1),
                                             entry("D.txt", 5, 4)};
  struct Case {
    int kind;
    std::vector<std::string> order;
  };
  // Names compare without regard to case. By extension, a name with none comes first and b.TXT
  // precedes D.txt; size and time go smallest first.
  const std::vector<Case> cases = {
      {kSortByName, {"a.pzl", "b.TXT", "c", "D.txt"}},
      {kSortByExtension, {"c", "a.pzl", "b.TXT", "D.txt"}},
      {kSortBySize, {"D.txt", "a.pzl", "c", "b.TXT"}},
      {kSortByTime, {"c", "a.pzl", "b.TXT", "D.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<TMySearchRec> sorted = listing;
    SortListing(sorted, c.kind);
    std::vector<std::string> names;
    for (const TMySearchRec& rec : sorted) names.push_back(rec.entry.name);
    EXPECT_EQ(names, c.order);
  }
}

TEST(ListingSortTest, NamesFoldToPlainCapitals) {
  struct Case {
    std::string name;
    std::string key;
  };
  // Marked letters fold to plain capitals, and ASCII letters are capitalized with other ASCII
  // kept, so "a1_b~" gives "A1_B~". The remaining characters map to the bytes listed.
  const std::vector<Case> cases = {
      {std::string("Água"_cp), "AGUA"},
      {std::string("ção"_cp), "CAO"},
      {std::string("ñandú"_cp), "NANDU"},
      {std::string("Æble"_cp),
       "\x91"
       "BLE"},
      {std::string("×÷"_cp), "XX"},
      {std::string("ßø"_cp), "\xFE\xFE"},
      {std::string("Šárka"_cp), "SARKA"},
      {std::string("žŸÿ"_cp), "ZYY"},
      {std::string("“x”–"_cp),
       "\xFE"
       "X\xFE\xFE"},
      {"a1_b~", "A1_B~"},
  };
  for (const Case& c : cases) {
    // Traced in UTF-8 so that a failure names the case readably.
    SCOPED_TRACE(platform::Cp1252ToUtf8(c.name));
    EXPECT_EQ(NameSortKey(c.name), c.key);
  }
}

}  // namespace

TEST_F(ChooserTest, PatternsSeparatedBySemicolonsListWhatAnyOfThemMatches) {
  Make({"a.ecw", "b.puz", "c.txt", "d.ipuz", "e.XD"});
  TypeApart({kDown, kDown, kDown, kDown, kEsc});
  ChooseFromListing(1, 1, 80, 7, "*.ecw;*.puz;*.ipuz;*.xd", platform::kArchiveAttribute, kSortByName);
  // The four names matched by some pattern are spoken in order, e.XD included despite its case.
  // c.txt is left out, and the fourth Down goes past the last entry.
  EXPECT_EQ(Heard(), (Sounds{"speak a.ecw", "speak b.puz", "speak d.ipuz", "speak e.XD", "beep", "beep"}));
}
