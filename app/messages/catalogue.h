// Every message the crossword program writes or says, named by a short key. A message
// is heard from its recording when the sound folder has "<key>.wav", and spoken from
// its text otherwise.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr int kCatalogueSize = 192;

struct CatalogueEntry {
  std::string_view key;
  std::string_view text;  // Windows-1252
};

// Every message, in catalogue order.
std::span<const CatalogueEntry> Catalogue();

// The text of `key` (Windows-1252); an unknown key gives "--> Mensagem inválida: " and the key.
std::string MessageText(std::string_view key);

// Writes the text followed by `lineEnds` line ends (with -1 nothing is written), then
// makes it heard.
void SayMessage(std::string_view key, int lineEnds);

// Asks the message as a one-key question on the given background colour. Answers the key
// in upper case, or 0 for an extended key.
uint8_t AskKey(std::string_view key, int lineEnds, uint8_t background);

// Adds the message as an option of the menu being built: its recording, or else its text,
// is heard when the option is reached.
void AddMessageOption(std::string_view key);

void WriteLineEnds(int count);
// Reads a line typed at the cursor, which ends with Enter.
void WaitForEnter();

// Writes the messages stem1 to stem<count>, one a line, saying each until a key is
// pressed: from then on they are only written, and the key stays for the caller.
void SayNumberedLines(std::string_view stem, int count);
// Reads keys until Enter.
void WaitForEnterKey();
