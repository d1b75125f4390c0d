/*
 * Reads, writes and locates the puzzle files and saved games, speaking every problem through the
 * message catalogue. Loading reads the bytes up to kLargestPuzzleFile, parses them and copies the
 * result into the puzzle in play. Saving formats the puzzle or the saved game and writes it,
 * asking for a games folder and a file name when the puzzle has none. The games folders come from
 * the configured root and are sorted into FolderList for a pop-up menu. The chosen folder becomes
 * the current directory, where relative puzzle names are read and written.
 */
#include "app/files/puzzle_files.h"

#include <algorithm>
#include <filesystem>

#include "app/board/board_display.h"
#include "app/messages/catalogue.h"
#include "platform/files/directory_search.h"
#include "platform/files/file_reading.h"
#include "platform/files/file_saving.h"
#include "platform/files/paths.h"
#include "runtime/chooser/file_chooser.h"
#include "runtime/config/config.h"
#include "runtime/console/text_console.h"
#include "runtime/menus/menu.h"
#include "runtime/speech/speech_output.h"

namespace {

constexpr uint8_t kRed = 4;

// A puzzle or saved game's bytes, or the message that says why there are none.
struct GameFileBytes {
  std::optional<std::string> bytes;
  std::string_view errorKey;
};

GameFileBytes ReadGameFile(std::string_view path) {
  // An empty path fails before any file access.
  if (path.empty()) return {std::nullopt, "PZARQSUM"};
  std::string nativePath = platform::NativePath(path);
  std::optional<std::string> bytes = platform::ReadRegularFile(nativePath, kLargestPuzzleFile);
  // The reason the read failed chooses the message key.
  if (!bytes) return {std::nullopt, GameFileProblemKey(platform::WhyNotRead(nativePath, kLargestPuzzleFile))};
  return {std::move(bytes), ""};
}

void SetPuzzleTitle(std::string_view path) { SetTitle("Quadrilo " + std::string(path)); }

// Saves, and says what went wrong.
platform::SaveResult SaveSaying(std::string_view path, const std::string& contents) {
  platform::SaveResult result = platform::SaveFileContents(platform::NativePath(path), contents);
  // Only these two failures are spoken here. The result is still returned, so callers can tell
  // them apart.
  if (result == platform::SaveResult::CannotCreate) SayMessage("PZNAOGRV", 2);
  if (result == platform::SaveResult::WriteFailed) SayMessage("PZERRGRV", 2);
  return result;
}

bool FitsPuzzle(const SavedGameText& game) {
  const TPuzzle& puzzle = Puzzle();
  // The saved board must have as many rows as the puzzle, each as long as the matching solution
  // row.
  if (game.Height != puzzle.Height) return false;
  for (int row = 1; row <= puzzle.Height; ++row) {
    if (game.Board.Row(row).size() != puzzle.Solution.Row(row).size()) return false;
  }
  return true;
}

// Where DIRMODELOS lies inside the games root, the models are no games folder to play.
bool IsModelsFolder(std::string_view gamesRoot, std::string_view name) {
  std::error_code error;
  // The error_code overload gives false instead of throwing when either folder is missing.
  return std::filesystem::equivalent(platform::NativePath(std::string(gamesRoot) + "\\" + std::string(name)),
                                     platform::NativePath(ModelsFolder()), error);
}

// A typed name keeps the puzzle in the games folder being written to, where it can be found
// again: a drive and any folder part, in either kind of separator, are left out.
std::string WithoutFolder(std::string_view name) {
  // Keeps everything after the last backslash, slash or colon: "c:\jogos\casa.pzl" gives
  // "casa.pzl", and "d:" gives an empty name.
  std::size_t last = name.find_last_of("\\/:");
  return std::string(last == std::string_view::npos ? name : name.substr(last + 1));
}

bool EndsWithPzl(std::string_view name) {
  // The extension is compared in upper case, so ".pzl" and ".PZL" both count.
  return name.size() >= 4 && UpperText(name.substr(name.size() - 4)) == ".PZL";
}

}  // namespace

bool LoadPuzzle(std::string_view path) {
  GameFileBytes file = ReadGameFile(path);
  if (!file.bytes) {
    FileErrorPause(file.errorKey);
    return false;
  }
  PuzzleText text = ParsePuzzle(*file.bytes);
  // A title error fails the load before any bad clue line is shown.
  if (text.errorKey == "PZERRTIT") {
    FileErrorPause("PZERRTIT");
    return false;
  }
  // A bad clue line is shown and waits for Enter, but does not stop the load by itself; only a set
  // errorKey does.
  if (text.badClueLine) {
    SayMessage("PZERRLEG", 1);
    WriteLineAndSpeak(*text.badClueLine);
    SayMessage("PZAPTENT", 1);
    WaitForEnter();
  }
  if (!text.errorKey.empty()) {
    FileErrorPause(text.errorKey);
    return false;
  }
  TakePuzzleText(text, Puzzle());
  // The window title changes only after the puzzle has been taken.
  SetPuzzleTitle(path);
  return true;
}

bool SavePuzzle(std::string& path) {
  TPuzzle& puzzle = Puzzle();
  for (;;) {
    ClearWindow();
    // Only a puzzle without a path asks for a folder and a name. Otherwise the puzzle is written
    // to the path it already has.
    if (path.empty()) {
      if (!ChooseGameFolder(puzzle.GameFolder)) return false;
      platform::SetCurrentDirectory(puzzle.GameFolder);
      SayMessage("PZINFNOM", 1);
      std::string typed = ChooseFile(10, "*.pzl");
      if (typed.empty()) {
        SayMessage("PZDESIST", 1);
        return false;
      }
      std::string name = WithoutFolder(typed);
      if (name.empty()) {
        SayMessage("PZNAOGRV", 2);
        return false;
      }
      // A name without the extension gets it: "casa" becomes "casa.pzl". The path stays relative
      // to the games folder just made current.
      if (!EndsWithPzl(name)) name += ".pzl";
      path = name;
      if (platform::FileExists(path)) {
        SayMessage("PZDESARQ", 0);
        uint8_t second = 0;
        uint8_t answer = ReadKeyEcho(second);
        ConsoleWrite("\r\n");
        // Any key but S refuses the overwrite and starts again from the choice of folder.
        if (answer != 'S' && answer != 's') {
          path.clear();
          continue;
        }
      }
    }
    SayMessage("PZGRAVAN", 0);
    WriteLineAndSpeak(path);
    // On failure Modified stays set, and path keeps the name that was given.
    if (SaveSaying(path, FormatPuzzle(puzzle)) != platform::SaveResult::Saved) return false;
    puzzle.Modified = false;
    SetPuzzleTitle(path);
    return true;
  }
}

bool LoadSavedGame(std::string_view path) {
  // The saved game lies beside the puzzle, with the extension JOG.
  GameFileBytes file = ReadGameFile(SiblingName("JOG", path));
  if (!file.bytes) {
    FileErrorPause(file.errorKey);
    return false;
  }
  SavedGameText text = ParseSavedGame(*file.bytes);
  if (!text.errorKey.empty()) {
    FileErrorPause(text.errorKey);
    return false;
  }
  // A board of another shape belongs to another puzzle: taking it would judge the game on
  // part of the board.
  if (!FitsPuzzle(text)) {
    FileErrorPause("PZERRARQ");
    return false;
  }
  // The header, board and size are copied only after every check passes, so a rejected file leaves
  // the game in play untouched.
  SavedGame() = text.header;
  TPuzzle& puzzle = Puzzle();
  puzzle.Board = text.Board;
  puzzle.Width = text.Width;
  puzzle.Height = text.Height;
  SetPuzzleTitle(path);
  return true;
}

bool StoreSavedGame(std::string_view path) {
  ClearWindow();
  SayMessage("PZGRSTAT", 0);
  std::string file = SiblingName("JOG", path);
  if (file.empty()) {
    SayMessage("PZNAOGRV", 2);
    return false;
  }
  WriteLineAndSpeak(file);
  platform::SaveResult result = SaveSaying(file, FormatSavedGame(SavedGame(), Puzzle()));
  // A file that cannot be created leaves the title unchanged. A write failure still sets the title
  // but returns false.
  if (result == platform::SaveResult::CannotCreate) return false;
  SetPuzzleTitle(path);
  return result == platform::SaveResult::Saved;
}

std::string SiblingName(std::string_view ext, std::string_view path) {
  std::size_t nameStart = path.find_last_of("\\/");
  nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
  std::string_view name = path.substr(nameStart);
  // A path ending in a separator, ".", or ".." has no name to take an extension.
  if (name.empty() || name == "." || name == "..") return "";
  // A leading dot starts a hidden name on Linux, not an extension.
  std::size_t dot = name.rfind('.');
  if (dot == 0 || dot == std::string_view::npos) dot = name.size();
  // The last extension is replaced: "jogos\casa.pzl" with JOG gives "jogos\casa.JOG". ".casa"
  // gives ".casa.JOG", and "casa" gives "casa.JOG".
  return std::string(path.substr(0, nameStart + dot)) + "." + std::string(ext);
}

int CountPuzzles() {
  auto entries = platform::SearchDirectory(".", "*.pzl", platform::kArchiveAttribute);
  // A failed search counts as no puzzles.
  return entries ? static_cast<int>(entries->size()) : 0;
}

bool SayPuzzleCount() {
  int count = CountPuzzles();
  WriteLineEnds(1);
  SayMessage("PZDISPON", 0);
  WriteLineAndSpeak(std::to_string(count));
  WriteLineEnds(1);
  // With no puzzles, it pauses for a second, redraws the header and answers false.
  if (count > 0) return true;
  Pause(1000);
  DrawHeader();
  return false;
}

void ScanGameFolders(bool offerModels) {
  TPuzzle& puzzle = Puzzle();
  puzzle.GamesRoot = ConfigRead("QUADRILZ", "DIRPASTAS");
  puzzle.FolderList.clear();
  // An empty configured root falls back to a fixed default.
  if (puzzle.GamesRoot.empty()) puzzle.GamesRoot = "c:\\kirvas\\cruzadas";
  if (!platform::SetCurrentDirectory(puzzle.GamesRoot)) {
    SayMessage("PZDIRNAO", 2);
    WriteLineAndSpeak(puzzle.GamesRoot);
    // A root that cannot be entered leaves FolderList empty.
    return;
  }
  auto entries = platform::SearchDirectory(".", "*.*", platform::kFolderAttribute);
  if (!entries) return;
  // The file system lists folders in no useful order; the menu shows them alphabetically.
  std::stable_sort(entries->begin(), entries->end(),
                   [](const auto& a, const auto& b) { return NameSortKey(a.name) < NameSortKey(b.name); });
  for (const platform::DirectoryEntry& entry : *entries) {
    // Hidden folders hold no games.
    if (entry.name.front() == '.') continue;
    // Unless offerModels is set, the models folder is left out of the list.
    if (!offerModels && IsModelsFolder(puzzle.GamesRoot, entry.name)) continue;
    puzzle.FolderList.push_back(entry.name);
  }
}

bool ChooseGameFolder(std::string& path, bool offerModels) {
  ScanGameFolders(offerModels);
  const TPuzzle& puzzle = Puzzle();
  FlushKeys();
  ConsoleWrite("\r\n");
  SayMessage("PZESCPAS", 1);
  ReserveLines(7);
  // The pop-up stretches from the cursor row to the bottom of the screen.
  PopupOpen(CursorCol(), CursorRow(), 40, kScreenRows + 1 - CursorRow(), kRed);
  for (const std::string& name : puzzle.FolderList) MenuAdd("", name);
  FlushKeys();
  if (PopupRun() > 0) {
    std::string root = puzzle.GamesRoot;
    // A backslash is added only when the root does not already end in one.
    if (root.back() != '\\') root += '\\';
    path = root + MenuSelectedText();
    ConsoleWriteLine(path);
    return true;
  }
  // On cancel the path is cleared; through EnterGameFolder, this empties GameFolder.
  path.clear();
  SayMessage("PZDESIST", 1);
  return false;
}

bool EnterGameFolder(bool offerModels) {
  TPuzzle& puzzle = Puzzle();
  if (!ChooseGameFolder(puzzle.GameFolder, offerModels)) return false;
  // The folder becomes the current directory, so relative puzzle names resolve inside it.
  if (platform::SetCurrentDirectory(puzzle.GameFolder)) return true;
  SayMessage("PZDIRNAO", 2);
  WriteLineAndSpeak(puzzle.GameFolder);
  return false;
}

std::string ModelsFolder() {
  std::string folder = ConfigRead("QUADRILO", "DIRMODELOS");
  // An empty configured value falls back to a fixed default folder.
  return folder.empty() ? "c:\\kirvas\\cruzadas\\modelos" : folder;
}

void FileErrorPause(std::string_view key) {
  // Starts on a new line, says the message, then waits for Enter before the caller goes on.
  ConsoleWrite("\r\n");
  SayMessage(key, 1);
  SayMessage("PZAPTENT", 1);
  WaitForEnter();
}
