// Naming a file from one prompt: typed on the spoken line editor, or picked from a spoken
// listing of its folder opened at the cursor. Answers are program paths (Windows-1252): a bare
// name for a file of the current folder, else the listed folder's path and the name; an empty
// answer means the user gave up. The process's current folder is never changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/directory_search.h"

// What a listing answers when the user pressed Tab to go back to typing.
inline constexpr std::string_view kListingTabAnswer = "@TAB@";

inline constexpr int kSortByName = 0;
inline constexpr int kSortByExtension = 1;
inline constexpr int kSortBySize = 2;
inline constexpr int kSortByTime = 3;

struct TMySearchRec {
  platform::DirectoryEntry entry;
  bool marked = false;
};

struct FileChooserState {
  std::vector<TMySearchRec> entries;
  // The listing area, window-relative and inclusive.
  int areaLeft = 1;
  int areaTop = 1;
  int areaRight = 1;
  int areaBottom = 1;
  int areaWidth = 1;
  // The entries drawn on the area's top and bottom rows.
  int firstShown = 0;
  int lastShown = 0;
  // One blank before every name when the area has more than one row.
  std::string prefix;
  // What the area covered, row by row, and the colours and cursor found before the listing.
  std::vector<uint8_t> savedChars;
  std::vector<uint8_t> savedAttrs;
  uint8_t savedAttr = 0x0F;
  int savedCursorCol = 0;
  int savedCursorRow = 0;
  // The letter of the last F5 search, for Ctrl+F5.
  uint8_t searchLetter = ' ';
};

FileChooserState& FileChooser();
void ResetFileChooser();

// Edits a name at the cursor; any ending key but Enter, or a "*" in the text, opens a listing
// of `rows` rows from the cursor. An empty text stands for `defaultMask` ("*.pzl").
std::string ChooseFile(int rows, std::string_view defaultMask);
std::string ChooseAnyFile(int rows);

// Lists the folder part of `pattern` in the window-relative area and lets the user walk it.
// The name part matches as a beginning: "ab" lists "ab*.*", "*.pzl" lists "*.pzl*"; patterns
// separated by ";" ("*.ecw;*.puz") list what any of them matches.
// Answers the chosen name, kListingTabAnswer, or empty when nothing matched or the user left.
std::string ChooseFromListing(int left, int top, int right, int bottom, std::string_view pattern,
                              uint8_t attributeMask, int sortKind);

// The sorting form of a name: letters raised, accented letters made plain, Æ after Z and every
// other byte from 128 up after everything else.
std::string NameSortKey(std::string_view name);
// Ascending by kSortByName, kSortByExtension (ties by name), kSortBySize or kSortByTime.
void SortListing(std::vector<TMySearchRec>& entries, int sortKind);
