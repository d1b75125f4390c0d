// random-keys: writes a key script for a scripted session of Quadrilo, the same script for
// the same seed. The keys are random but aimed at what the program does: the main prompt
// and its menu, choosing a games folder and a puzzle, walking the board, answering, the
// command menu, saving and resuming, text fields and their editing keys, file listings and
// names odd enough to find the edges of saving; and creating, editing and importing as they
// ask. The script's first lines are comments: "# arguments:" holds program options for the
// session, each "# damage:" line something to spoil in its data or system folder first, and
// "# voice:" the external voice it speaks with.
//
//   random-keys [--games ROOT] SEED
//
// ROOT is the games root of the data folder the session will use; its folders and puzzle
// names become the names typed.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// splitmix64: small, and the same numbers on every platform for a seed.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 to n - 1.
  int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  int Between(int low, int high) { return low + Below(high - low + 1); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
  }

 private:
  uint64_t state_;
};

struct Games {
  std::vector<std::string> folders;                // sorted as the folder menu shows them
  std::vector<std::vector<std::string>> inFolder;  // the file names of each folder
  std::vector<std::string> puzzles;  // file names in any games folder; "../" before those of the root
};

Games ReadGames(const std::filesystem::path& root) {
  Games games;
  std::error_code error;
  for (const auto& folder : std::filesystem::directory_iterator(root, error)) {
    if (!folder.is_directory()) {
      games.puzzles.push_back("../" + folder.path().filename().string());
      continue;
    }
    games.folders.push_back(folder.path().filename().string());
  }
  std::sort(games.folders.begin(), games.folders.end());
  for (const std::string& folder : games.folders) {
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(root / folder, error)) {
      // Whatever is not a folder may be named as a puzzle: pipes and odd files too.
      if (!file.is_directory()) names.push_back(file.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    games.puzzles.insert(games.puzzles.end(), names.begin(), names.end());
    games.inFolder.push_back(std::move(names));
  }
  std::sort(games.puzzles.begin(), games.puzzles.end());
  return games;
}

const std::vector<std::string> kMoves = {"<Up>",  "<Down>", "<Left>", "<Right>", "<Home>",
                                         "<End>", "<PgUp>", "<PgDn>", "<Tab>",   "<S-Tab>"};
const std::vector<std::string> kCtrlMoves = {"<C-Up>",   "<C-Down>", "<C-Left>", "<C-Right>",
                                             "<C-Home>", "<C-End>",  "<C-PgUp>", "<C-PgDn>"};
const std::vector<std::string> kEditing = {
    "<BS>",     "<Del>",   "<C-BS>",   "<C-d>",     "<C-s>",     "<C-y>",    "<C-u>",
    "<C-k>",    "<C-c>",   "<C-Ins>",  "<C-v>",     "<S-Ins>",   "<S-Left>", "<S-Right>",
    "<S-Home>", "<S-End>", "<C-Left>", "<C-Right>", "<A-Right>", "<A-Left>", "<F1>",
    "<C-F1>",   "<F4>",    "<F8>",     "<C-F8>",    "<C-\\>",    "<Ins>",    "<Home>",
    "<End>",    "<Left>",  "<Right>",  "<C-a>",     "<C-x>",     "<C-z>"};
// The solver's aids of the walk: checks, reveal, next open word, crossing, pattern, clock,
// repeat and the description of a key.
const std::vector<std::string> kSolverKeys = {"<C-k>", "<C-w>", "<C-v>", "<C-n>", "<C-x>",
                                              "<C-p>", "<C-t>", "<C-r>", "<C-F1>"};
const std::vector<std::string> kFunctionKeys = {"<F1>", "<F2>", "<F3>", "<F4>",  "<F5>",  "<F6>",
                                                "<F7>", "<F8>", "<F9>", "<F10>", "<F11>", "<F12>"};
const std::vector<std::string> kModifiers = {"", "", "C-", "A-", "S-", "C-A-", "C-S-"};
// Letters of Brazilian Portuguese and the rest of Windows-1252's printable characters.
const std::vector<std::string> kAccented = {
    "á", "à", "â", "ã", "é", "ê",      "í",      "ó", "ô", "õ", "ú", "ü", "ç", "Á", "À", "Â",
    "Ã", "É", "Ê", "Í", "Ó", "Ô",      "Õ",      "Ú", "Ç", "ñ", "ª", "º", "°", "§", "€", "œ",
    "™", "…", "¿", "ß", "ÿ", "\u00A0", "\u00AD", "´", "¨", "«", "»", "±", "µ", "¶", "†", "‰"};
const std::vector<std::string> kWords = {"casa",
                                         "sol",
                                         "mar",
                                         "rio",
                                         "cão",
                                         "ação",
                                         "pão",
                                         "Ana",
                                         "José",
                                         "teste",
                                         "fim",
                                         "jogo",
                                         "www.exemplo.com.br",
                                         "http://x",
                                         "a.txt",
                                         "PROG.EXE",
                                         "123",
                                         "9,5",
                                         "  "};

class Writer {
 public:
  Writer(Random& random, const Games& games) : r_(random), games_(games) {}

  const std::string& text() const { return text_; }
  int keys() const { return keys_; }

  void Key(std::string token) {
    if (keepOn_ && token == "<Esc>") token = "<Enter>";
    if (column_ + token.size() > 100) {
      text_ += '\n';
      column_ = 0;
    } else if (column_ > 0) {
      text_ += ' ';
      ++column_;
    }
    text_ += token;
    column_ += token.size();
    ++keys_;
  }

  struct Choice {
    int weight;
    std::function<void()> type;
  };

  // `count` times one of the choices, picked by weight, now and then typed ahead.
  void Repeat(int count, const std::vector<Choice>& choices) {
    int total = 0;
    for (const Choice& choice : choices) total += choice.weight;
    for (int i = 0; i < count; ++i) {
      MaybeTypeAhead();
      int pick = r_.Below(total);
      for (const Choice& choice : choices) {
        if (pick < choice.weight) {
          choice.type();
          break;
        }
        pick -= choice.weight;
      }
    }
  }

  // One typed character given as UTF-8; white space and the script's own marks are named.
  void Char(std::string_view c) {
    if (c == " ") {
      Key("<Space>");
    } else if (c == "#" || c == "<" || c == ">") {
      Key("<" + std::string(c) + ">");
    } else {
      Key(std::string(c));
    }
  }

  void Type(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
      std::size_t length = 1;
      auto lead = static_cast<uint8_t>(text[at]);
      if (lead >= 0xE0) {
        length = 3;
      } else if (lead >= 0xC0) {
        length = 2;
      }
      Char(text.substr(at, length));
      at += length;
    }
  }

  // Now and then the next key arrives while the program is still speaking.
  void MaybeTypeAhead() {
    if (r_.Chance(6)) {
      text_ += column_ > 0 ? " " : "";
      std::string delay = "<+" + std::to_string(r_.Pick(std::vector<int>{0, 1, 50, 300, 2000, 70000})) + ">";
      text_ += delay;
      column_ += delay.size() + 1;
    }
  }

  void Letter() {
    static const std::string kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    Char(std::string(1, kLetters[static_cast<std::size_t>(r_.Below(static_cast<int>(kLetters.size())))]));
  }

  void AnyPrintable() {
    if (r_.Chance(20)) {
      Char(r_.Pick(kAccented));
    } else {
      Char(std::string(1, static_cast<char>(r_.Between(32, 126))));
    }
  }

  void FunctionKey() {
    std::string name = r_.Pick(kFunctionKeys);
    Key("<" + r_.Pick(kModifiers) + name.substr(1));
  }

  // Any key at all, rarely the one that stops the program.
  void Noise() {
    switch (r_.Below(7)) {
      case 0:
        FunctionKey();
        break;
      case 1:
        Key(r_.Pick(kMoves));
        break;
      case 2:
        Key(r_.Pick(kCtrlMoves));
        break;
      case 3:
        Key(r_.Pick(kEditing));
        break;
      case 4:
        Key(r_.Pick(std::vector<std::string>{"<Enter>", "<C-Enter>", "<A-Enter>", "<Space>", "<C-Esc>"}));
        break;
      case 5:
        Key("<" + std::string(r_.Chance(50) ? "C-" : "A-") + static_cast<char>(r_.Between('a', 'z')) + ">");
        break;
      case 6:
        if (r_.Chance(20)) {
          BrailleChords();
          break;
        }
        [[fallthrough]];
      default:
        AnyPrintable();
        break;
    }
  }

  // Braille chord entry switched on, a few chords (some left half pressed), and off again.
  void BrailleChords() {
    const std::string dots = "fdsjkl_";
    Key(r_.Pick(std::vector<std::string>{"<C-S-F11>", "<C-A-F11>"}));
    if (r_.Chance(50)) Key(r_.Pick(std::vector<std::string>{"<C-S-F11>", "<C-A-F11>"}));
    for (int i = r_.Between(1, 6); i > 0; --i) {
      std::string chord;
      for (int n = r_.Between(1, 4); n > 0; --n)
        chord += dots[static_cast<std::size_t>(r_.Below(static_cast<int>(dots.size())))];
      if (r_.Chance(80)) {
        Key("<Chord-" + chord + ">");
      } else {
        Key(std::string("<Press-") + (chord[0] == '_' ? "Space" : chord.substr(0, 1)) + ">");
      }
    }
    Key(r_.Pick(std::vector<std::string>{"<C-S-F12>", "<C-A-F12>"}));
  }

  // A name for a file: often a real one, sometimes odd (long, with slashes, dots, blanks).
  std::string FileName() {
    std::vector<std::string> odd = {"",
                                    ".",
                                    "..",
                                    "../",
                                    "/",
                                    "*",
                                    "*.*",
                                    "?",
                                    "a",
                                    "x.pzl",
                                    "x.JOG",
                                    ".pzl",
                                    "..pzl",
                                    "a.b",
                                    "nome com espaços",
                                    "../../../fora",
                                    "../fora.pzl",
                                    "sub/dir/x.pzl",
                                    "ação.pzl",
                                    "....",
                                    "a/",
                                    "/tmp/x",
                                    "~",
                                    "-",
                                    "CON",
                                    "nome.",
                                    "x.pzl.pzl",
                                    "x\\y.pzl",
                                    "c:\\kirvas\\x.pzl",
                                    "*.pzl",
                                    "../*",
                                    "*a*",
                                    "x.pz",
                                    "x.JO"};
    if (!games_.puzzles.empty() && r_.Chance(45)) {
      std::string name = r_.Pick(games_.puzzles);
      if (r_.Chance(15) && !games_.folders.empty()) name = "../" + r_.Pick(games_.folders) + "/" + name;
      if (r_.Chance(10)) {
        auto cut = static_cast<std::size_t>(r_.Below(static_cast<int>(name.size()) + 1));
        // Never inside a character: the names are UTF-8.
        while (cut > 0 && cut < name.size() && (static_cast<uint8_t>(name[cut]) & 0xC0) == 0x80) --cut;
        name = name.substr(0, cut);
      }
      return name;
    }
    if (r_.Chance(15)) {
      std::string longName;
      int length = r_.Pick(std::vector<int>{64, 79, 80, 81, 200, 255, 256, 300, 4100});
      while (static_cast<int>(longName.size()) < length)
        longName += r_.Chance(10) ? "/" : r_.Chance(5) ? "." : "n";
      return longName + (r_.Chance(50) ? ".pzl" : "");
    }
    return r_.Pick(odd);
  }

  // A text field: typing, editing keys, and an ending key.
  void TextField(bool mostlyWords) {
    int length = r_.Pick(std::vector<int>{0, 1, 3, 8, 20, 90});
    if (mostlyWords && r_.Chance(50)) {
      Type(r_.Pick(kWords));
    } else if (r_.Chance(30)) {
      Type(FileName());
    }
    Repeat(length, {{55, [this] { r_.Chance(75) ? Letter() : AnyPrintable(); }},
                    {30,
                     [this] {
                       Key(r_.Pick(kEditing));
                       if (text_.ends_with("<C-F4>")) Char(std::to_string(r_.Between(0, 6)));
                     }},
                    {7, [this] { FunctionKey(); }},
                    {8, [this] { Key(r_.Pick(kMoves)); }}});
    if (r_.Chance(3)) {
      Key("<C-F4>");
      Char(std::to_string(r_.Between(0, 6)));
    }
    Key(r_.Pick(
        std::vector<std::string>{"<Enter>", "<Enter>", "<Enter>", "<Esc>", "<Tab>", "<Up>", "<Down>"}));
  }

  // A menu: moves, first letters, spelling, and a choice or leaving.
  void Menu() {
    Repeat(r_.Between(0, 6), {{6, [this] { Key(r_.Pick(kMoves)); }},
                              {2, [this] { Letter(); }},
                              {1,
                               [this] {
                                 Char(r_.Pick(std::vector<std::string>{"*", "+", "-", "/"}));
                               }},
                              {1, [this] { Noise(); }}});
    // After a move past either end, Enter chooses nothing; Home first brings the selection back.
    if (r_.Chance(10)) {
      Key(r_.Chance(70) ? "<Esc>" : "<Enter>");
      return;
    }
    Key("<Home>");
    for (int i = r_.Below(4); i > 0; --i) Key("<Down>");
    Key("<Enter>");
  }

  // A file listing opened from a name prompt.
  void Listing() {
    Repeat(r_.Between(0, 10),
           {{6, [this] { Key(r_.Pick(kMoves)); }},
            {1,
             [this] {
               Key("<F5>");
               Letter();
             }},
            {1, [this] { Key("<C-F5>"); }},
            {2,
             [this] {
               Char(r_.Pick(std::vector<std::string>{" ", "+", "-", "*", "/"}));
             }},
            {1,
             [this] {
               Key(r_.Pick(std::vector<std::string>{"<S-Up>", "<S-Down>", "<S-PgDn>", "<S-End>"}));
             }},
            {1, [this] { Noise(); }}});
    Key(r_.Pick(std::vector<std::string>{"<Enter>", "<Enter>", "<Enter>", "<Esc>", "<Tab>"}));
  }

  // A name prompt: typed, or picked from a listing.
  void NamePrompt(const std::vector<std::string>& likely = {}) {
    if (!likely.empty() && r_.Chance(80)) {
      Type(r_.Pick(likely));
      Key("<Enter>");
      return;
    }
    if (r_.Chance(40)) {
      Key(r_.Pick(std::vector<std::string>{"<Down>", "<F2>", "<F9>", "<Enter>"}));
      if (!text_.ends_with("<Enter>")) Listing();
      return;
    }
    Type(FileName());
    if (r_.Chance(20)) Key(r_.Pick(kEditing));
    Key(r_.Chance(85) ? "<Enter>" : r_.Chance(50) ? "<Down>" : "<Esc>");
    if (text_.ends_with("<Down>")) Listing();
  }

  // J: a games folder from its menu, then a puzzle, mostly one of that folder; the question
  // about a saved game is answered when there may be one.
  // The menu of games folders; answers the names in the folder chosen, if known.
  std::vector<std::string> FolderMenu() {
    if (r_.Chance(15)) {
      Menu();
      return {};
    }
    // Past the last folder the menu beeps, and Enter then gives up.
    int folder = r_.Below(static_cast<int>(games_.folders.size()) + (r_.Chance(5) ? 1 : 0));
    for (int i = 0; i < folder; ++i) Key("<Down>");
    if (r_.Chance(5)) Menu();
    Key(r_.Chance(97) ? "<Enter>" : "<Esc>");
    return folder < static_cast<int>(games_.inFolder.size()) ? games_.inFolder[folder]
                                                             : std::vector<std::string>{};
  }

  static std::vector<std::string> Ending(std::vector<std::string> names, std::string_view ending) {
    std::erase_if(names, [ending](const std::string& name) {
      std::string lower = name;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      return !lower.ends_with(ending);
    });
    return names;
  }

  void ChoosePuzzle(bool fromMenu = false) {
    if (!fromMenu) Char(r_.Chance(50) ? "j" : "J");
    NamePrompt(Ending(FolderMenu(), ".pzl"));
    if (saved_ || r_.Chance(10)) Char(r_.Pick(std::vector<std::string>{"s", "S", "n", "N", "<Esc>"}));
  }

  void Walk() {
    Char(r_.Chance(70) ? "n" : "N");
    Repeat(r_.Between(1, 40), {{35, [this] { Key(r_.Pick(kMoves)); }},
                               {15, [this] { Key(r_.Pick(kCtrlMoves)); }},
                               {20, [this] { r_.Chance(85) ? Letter() : AnyPrintable(); }},
                               {8, [this] { Key("<F6>"); }},
                               {6, [this] { Key(r_.Pick(kSolverKeys)); }},
                               {8, [this] { FunctionKey(); }},
                               {7, [this] { Key("<Enter>"); }},
                               {7, [this] { Noise(); }}});
    Key("<Esc>");
  }

  void Answer() {
    Char(r_.Pick(std::vector<std::string>{"h", "H", "v", "V"}));
    Menu();
    int answers = r_.Between(0, 3);
    for (int i = 0; i < answers; ++i) {
      TextField(true);
      if (r_.Chance(50)) Menu();
    }
    Key("<Esc>");
  }

  void Save() {
    saved_ = true;
    Char(r_.Chance(50) ? "s" : "S");
    TextField(true);
    TextField(true);
  }

  // Esc in play, then whether to leave and whether to save first.
  void Interrupt(bool leave) {
    Key("<Esc>");
    if (!leave) {
      Char(r_.Pick(std::vector<std::string>{"n", "N", "x", "<Esc>"}));
      return;
    }
    Char(r_.Chance(50) ? "s" : "S");
    std::string save = r_.Pick(std::vector<std::string>{"s", "S", "n", "N", "<Esc>"});
    Char(save);
    if (save == "s" || save == "S") {
      saved_ = true;
      TextField(true);
      TextField(true);
    } else if (save == "<Esc>") {
      Interrupt(true);
    }
  }

  // One command at "Qual opção?"; answers false when it may have ended play.
  bool PlayCommand() {
    MaybeTypeAhead();
    switch (r_.Below(16)) {
      case 0:
      case 1:
      case 2:
        Walk();
        break;
      case 3:
      case 4:
      case 5:
        Answer();
        break;
      case 6:
      case 7:
        Save();
        break;
      case 8:
        Char(r_.Pick(std::vector<std::string>{"l", "L", "t", "T", "d", "D", "r", "R", "<C-r>", "<C-t>"}));
        break;
      case 9:
        Char("i");
        Key("<Enter>");
        break;
      case 10:
        Char("z");
        Char(r_.Pick(std::vector<std::string>{"c", "C", "x", "<Esc>"}));
        break;
      case 11:
        Char("x");
        if (r_.Chance(60)) {
          Char("n");
          break;
        }
        Char("S");
        for (int i = r_.Between(0, 10); i > 0; --i) Key(r_.Pick(kMoves));
        Key("<Esc>");
        return false;
      case 12:
        Key(r_.Pick(std::vector<std::string>{"<Up>", "<Down>", "<F9>"}));
        Menu();
        if (r_.Chance(50)) TextField(false);
        break;
      case 13:
        Interrupt(false);
        break;
      case 14:
        Key("<F1>");
        Noise();
        break;
      default:
        Noise();
        break;
    }
    return true;
  }

  // The grid editor of creating and editing: walking, letters and separators typed in
  // place, the clue of a word (Enter), its function keys and menu, then leaving.
  void GridEditor() {
    Repeat(r_.Between(1, 50),
           {{30, [this] { Key(r_.Pick(kMoves)); }},
            {8, [this] { Key(r_.Pick(kCtrlMoves)); }},
            {22,
             [this] {
               r_.Chance(80) ? Letter() : Char(r_.Pick(std::vector<std::string>{"*", ".", " ", "Ç", "ã"}));
             }},
            {6,
             [this] {
               Key(r_.Pick(std::vector<std::string>{"<Del>", "<BS>", "<Ins>", "<C-l>"}));
             }},
            {8,
             [this] {
               Key("<Enter>");
               TextField(true);
             }},
            {6,
             [this] {
               Key("<F9>");
               Menu();
             }},
            {12, [this] { FunctionKey(); }},
            {8, [this] { Noise(); }}});
    Key("<Esc>");
    Char(r_.Pick(std::vector<std::string>{"s", "S", "n", "N", "<Esc>"}));
  }

  // The puzzle's information: a form of fields left with Enter, Tab or arrows, ended by
  // Page Down or Esc.
  void InfoForm() {
    for (int i = r_.Between(0, 6); i > 0; --i) {
      if (r_.Chance(15)) Key(r_.Pick(std::vector<std::string>{"<F9>", "<C-Up>", "<C-Down>", "<Up>"}));
      TextField(true);
    }
    Key(r_.Pick(std::vector<std::string>{"<PgDn>", "<PgUp>", "<Esc>"}));
  }

  // C, E, I and T: creating from a model, editing, importing one .ecw file or a folder's.
  void OtherChoice() {
    // Where these are not built yet, the keys reach the main prompt, where Esc would end
    // the session.
    keepOn_ = r_.Chance(80);
    std::vector<std::string> models;
    for (std::size_t i = 0; i < games_.folders.size(); ++i) {
      if (games_.folders[i] == "modelos") models = games_.inFolder[i];
    }
    switch (r_.Below(4)) {
      case 0:
        Char(r_.Chance(50) ? "c" : "C");
        r_.Chance(30) ? Key("<Enter>") : NamePrompt(models);
        InfoForm();
        FolderMenu();
        NamePrompt();
        if (r_.Chance(30)) Char(r_.Pick(std::vector<std::string>{"s", "S", "n"}));
        GridEditor();
        break;
      case 1:
        Char(r_.Chance(50) ? "e" : "E");
        NamePrompt(Ending(FolderMenu(), ".pzl"));
        GridEditor();
        break;
      case 2:
        Char(r_.Chance(50) ? "i" : "I");
        NamePrompt(Ending(FolderMenu(), ".ecw"));
        break;
      default:
        Char(r_.Chance(50) ? "t" : "T");
        FolderMenu();
        break;
    }
    Key("<Enter>");
    keepOn_ = false;
  }

  void MainPrompt() {
    MaybeTypeAhead();
    int kind = r_.Below(100);
    if (kind < 45) {
      // The arrow menu of the main prompt: Jogar, Criar, Importar, Editar.
      bool fromMenu = r_.Chance(20);
      if (fromMenu) {
        Key(r_.Pick(std::vector<std::string>{"<Up>", "<Down>", "<F1>", "<F3>", "<Left>", "<PgDn>"}));
        for (int i = r_.Below(3); i > 0; --i) Key(r_.Pick(kMoves));
        Key("<Home>");
        Key("<Enter>");
      }
      ChoosePuzzle(fromMenu);
      bool playing = true;
      for (int i = r_.Between(0, 14); i > 0 && playing; --i) playing = PlayCommand();
      if (playing) Interrupt(true);
    } else if (kind < 65) {
      OtherChoice();
    } else if (kind < 80) {
      Key(r_.Pick(std::vector<std::string>{"<Up>", "<Down>", "<F1>", "<F3>", "<Left>", "<PgDn>"}));
      Menu();
      if (!text_.ends_with("<Esc>") && r_.Chance(70)) NamePrompt();
    } else if (kind < 85) {
      Key("<F8>");
    } else {
      Noise();
    }
  }

 private:
  Random& r_;
  const Games& games_;
  std::string text_;
  bool saved_ = false;
  bool keepOn_ =
      false;  // Enter instead of Esc  // a game was saved, so a puzzle may be offered with its saved game
  std::size_t column_ = 0;
  int keys_ = 0;
};

std::string Arguments(Random& random) {
  std::string arguments;
  if (random.Chance(15)) {
    arguments +=
        " --disk-space " + std::to_string(random.Pick(std::vector<int>{0, 1, 10, 100, 300, 1000, 4096}));
  }
  // Always a start time, so that a seed's session is the same on any day.
  static const std::vector<std::string> kTimes = {"1970-01-01T00:00:00", "1999-12-31T23:59:59",
                                                  "2038-01-19T03:14:07", "2099-12-31T23:59:59",
                                                  "2024-02-29T12:00:00"};
  arguments +=
      " --start-time " + (random.Chance(30) ? random.Pick(kTimes) : std::string("2026-03-14T09:26:53"));
  if (random.Chance(20)) arguments += " --audio-out @OUT@/audio.wav";
  return arguments;
}

// Now and then the session's data or system folder is spoiled first, as a user's may be:
// "# damage: WHAT" lines that the driver carries out on the session's copy ("|" in settings
// stands for a line end).
std::string Damage(Random& random) {
  static const std::vector<std::string> kMessages = {"PZINIC",   "PZJOGCRI", "PZESCPAS", "PZNOMJOG",
                                                     "PZOPCJOG", "PZDISPON", "PZGRSTAT", "PZINSCOM",
                                                     "PZFIM",    "PZAPTENT"};
  static const std::vector<std::string> kSettings = {
      "[TRADUTOR]|VELOCIDADE=9",     "[TRADUTOR]|VELOCIDADE=-1", "[VIDEO]|CORFUNDO=99|CORLETRA=-5",
      "[VIDEO]|TABCORES=1,2,x,,999", "[VIDEO]|CORESFIXAS=S",     "[SONIRA]|PGMSONIRA=@@@"};
  std::string damage;
  for (int i = random.Chance(15) ? random.Between(1, 3) : 0; i > 0; --i) {
    switch (random.Below(6)) {
      case 0:
        damage += "# damage: recording " + random.Pick(kMessages) + " " +
                  std::to_string(random.Pick(std::vector<int>{0, 4, 12, 44, 45, 100})) + "\n";
        break;
      case 1:
        damage += "# damage: voice-index " +
                  std::to_string(random.Pick(std::vector<int>{0, 7, 15, 100, 1000})) + "\n";
        break;
      case 2:
        damage += "# damage: voice-data " + std::to_string(random.Pick(std::vector<int>{0, 1, 5000})) + "\n";
        break;
      case 3:
        damage += "# damage: rules " + std::to_string(random.Pick(std::vector<int>{0, 1, 100, 2000})) + "\n";
        break;
      case 4:
        damage += "# damage: letters\n";
        break;
      default:
        damage += "# damage: settings " + random.Pick(kSettings) + "\n";
        break;
    }
  }
  return damage;
}

// Now and then the session speaks with an external voice: "# voice: KIND" (3 Orfea, 4
// espeak-ng, 5 and 54 the desktop's speech service), the service then at times followed by
// "stop MS" or "kill MS": the driver stops or kills it that long after the session starts.
std::string Voice(Random& random) {
  if (!random.Chance(25)) return "";
  const int kind = random.Pick(std::vector<int>{3, 4, 5, 54});
  std::string line = "# voice: " + std::to_string(kind);
  if ((kind == 5 || kind == 54) && random.Chance(60)) {
    line += " " + random.Pick(std::vector<std::string>{"stop", "kill"}) + " " +
            std::to_string(random.Pick(std::vector<int>{0, 50, 200, 500, 1000, 2000}));
  }
  return line + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::filesystem::path gamesRoot;
  if (arguments.size() == 3 && arguments[0] == "--games") {
    gamesRoot = arguments[1];
    arguments.erase(arguments.begin(), arguments.begin() + 2);
  }
  uint64_t seed = 0;
  const char* end = nullptr;
  if (arguments.size() == 1)
    end = std::from_chars(arguments[0].data(), arguments[0].data() + arguments[0].size(), seed).ptr;
  if (arguments.size() != 1 || end != arguments[0].data() + arguments[0].size()) {
    std::cerr << "usage: random-keys [--games ROOT] SEED\n";
    return 2;
  }
  Games games = gamesRoot.empty() ? Games{} : ReadGames(gamesRoot);
  Random random(seed);
  Writer writer(random, games);
  std::string options = Arguments(random);
  int prompts = random.Pick(std::vector<int>{1, 2, 4, 8, 12});
  for (int i = 0; i < prompts; ++i) writer.MainPrompt();
  // Most sessions end by leaving; some run out of keys or stop at once.
  int ending = random.Below(10);
  if (ending < 5) {
    for (int i = 0; i < 4; ++i) writer.Key("<Esc>");
    writer.Char("n");
    writer.Key("<Esc>");
  } else if (ending < 6) {
    writer.Key(random.Chance(50) ? "<Break>" : "<C-Break>");
  }
  // Drawn apart, so that the keys of a seed stay the same whatever is spoiled.
  Random spoiling(seed ^ 0x5EED5EED5EED5EEDull);
  Random voicing(seed ^ 0x7015E7015E7015E7ull);
  std::cout << "# random-keys " << seed << ", " << writer.keys() << " keys\n# arguments:" << options << "\n"
            << Damage(spoiling) << Voice(voicing) << writer.text() << "\n";
  return 0;
}
