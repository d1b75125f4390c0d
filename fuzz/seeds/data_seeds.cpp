// Writes starting inputs for the fuzz targets from a prepared data folder, so that each run
// begins from the files the program really reads:
//   riff/        the smallest recordings, and the first bytes of some larger ones;
//   translator/  the rules, the exceptions and a text, joined as translator_fuzz takes them;
//   diphone/     small voice databases cut from the real one around the units of a text;
//   puzzle/      the puzzles, and saved games made from their grids;
//   orfea/       the Orfea rule files, each behind the byte that makes orfea_files_fuzz read it
//                as its kind (the folder is left empty when the data folder has none).
//
//   fuzz_data_seeds DATA_ROOT FOLDER
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engines/diphone/translator.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kIndexRecordSize = 15;
constexpr std::size_t kLargestRecording = 32 * 1024;
constexpr std::size_t kRecordingPrefix = 4096;
constexpr std::size_t kMostRecordings = 48;

const std::vector<std::string> kTexts = {
    "Parabéns, você ganhou o jogo!",
    "Opção: Jogar, Criar, Importar ou Editar?",
    "Número de jogos disponíveis: 12. Tempo de jogo: 3 minutos e 5 segundos.",
    "O pão com manteiga, a ação e o coração; www.exemplo.com.br às 9h30.",
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The program's texts are Windows-1252; these few sources are UTF-8 with Latin-1 letters only.
std::string ToCp1252(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size(); ++at) {
    auto c = static_cast<uint8_t>(utf8[at]);
    if ((c & 0xE0) == 0xC0 && at + 1 < utf8.size()) {
      out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<uint8_t>(utf8[++at]) & 0x3F));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::vector<fs::path> FilesEndingIn(const fs::path& root, std::string_view ending) {
  std::vector<fs::path> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    std::string name = it->path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name.ends_with(ending)) found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

void RecordingSeeds(const fs::path& root, const fs::path& out) {
  std::vector<std::pair<uintmax_t, fs::path>> sized;
  for (const fs::path& path : FilesEndingIn(root, ".wav")) sized.emplace_back(fs::file_size(path), path);
  std::sort(sized.begin(), sized.end());
  std::size_t written = 0;
  for (const auto& [size, path] : sized) {
    if (size > kLargestRecording || written == kMostRecordings) break;
    WriteFile(out / ("small-" + std::to_string(written++)), ReadFile(path));
  }
  // A few larger ones cut short: their lengths then overstate what is there.
  for (std::size_t i = 0; i < 8 && !sized.empty(); ++i) {
    const fs::path& path = sized[sized.size() - 1 - i * (sized.size() - 1) / 8].second;
    WriteFile(out / ("cut-" + std::to_string(i)), ReadFile(path).substr(0, kRecordingPrefix));
  }
}

void TranslatorSeeds(const std::string& rules, const std::string& exceptions, const fs::path& out) {
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    std::string text = ToCp1252(kTexts[i]);
    WriteFile(out / ("whole-" + std::to_string(i)), rules + '\0' + exceptions + '\0' + text);
    // The first rules only, so that smaller inputs reach the translating too.
    std::string someRules = rules.substr(0, rules.find('\n', rules.size() * (i + 1) / 8));
    WriteFile(out / ("part-" + std::to_string(i)),
              someRules + '\0' + exceptions.substr(0, 200) + '\0' + text);
  }
}

struct Record {
  std::string name;
  std::string bytes;  // the 15 bytes of the index
};

// The names the synthesizer looks up for a phonetic text: "$" and a chunk in capitals, its
// nasal and closed forms, and every single sound; "_" and a number for pauses.
std::set<std::string> UnitNames(std::string_view phonetic) {
  std::set<std::string> names;
  std::string chunk;
  auto add = [&names](const std::string& upper) {
    for (const char* ending : {"", "CIRC", "TIL"}) names.insert("$" + upper + ending);
  };
  for (char c : std::string(phonetic) + ' ') {
    if (c == '/' || c == ' ' || c == '[' || c == ']') {
      if (!chunk.empty()) add(chunk);
      chunk.clear();
    } else if (c == '_') {
      for (int pause = 0; pause < 256; ++pause) names.insert("_" + std::to_string(pause));
    } else if (c != '^' && c != '~') {
      auto upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      chunk += upper;
      add(std::string(1, upper));
    }
  }
  return names;
}

// A database of the units a phonetic text asks for, in the index's order, with their data
// copied and the offsets set anew.
std::string DiphoneSeed(const std::vector<Record>& index, const std::string& data, std::string_view phonetic,
                        uint8_t flags, const std::string& letterSound) {
  std::set<std::string> wanted = UnitNames(phonetic);
  std::vector<const Record*> chosen;
  for (const Record& record : index) {
    if (chosen.size() < 255 && wanted.contains(record.name)) chosen.push_back(&record);
  }

  std::string newIndex;
  std::string newData;
  for (const Record* record : chosen) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(record->bytes.data());
    std::size_t length = bytes[9] | bytes[10] << 8;
    std::size_t offset =
        bytes[11] | bytes[12] << 8 | bytes[13] << 16 | static_cast<std::size_t>(bytes[14]) << 24;
    std::string entry = record->bytes;
    uint32_t newOffset = static_cast<uint32_t>(newData.size());
    for (int i = 0; i < 4; ++i)
      entry[static_cast<std::size_t>(11 + i)] = static_cast<char>(newOffset >> (8 * i));
    newIndex += entry;
    newData += offset < data.size() ? data.substr(offset, length) : std::string();
  }
  std::string letter = letterSound.substr(0, 0xFFFF);
  std::string text(phonetic.substr(0, 255));
  std::string seed;
  seed += static_cast<char>(flags);
  seed += static_cast<char>(chosen.size());
  seed += static_cast<char>(letter.size() & 0xFF);
  seed += static_cast<char>(letter.size() >> 8);
  seed += static_cast<char>(text.size());
  return seed + newIndex + letter + text + newData;
}

void DiphoneSeeds(const fs::path& root, const fs::path& out) {
  fs::path folder = root / "kirvas/som/difones";
  std::string indexBytes = ReadFile(folder / "DIFONES2.IND");
  std::string data = ReadFile(folder / "DIFONES2.DIF");
  std::vector<Record> index;
  for (std::size_t at = 0; at + kIndexRecordSize <= indexBytes.size(); at += kIndexRecordSize) {
    Record record{"", indexBytes.substr(at, kIndexRecordSize)};
    std::size_t nameLength = std::min<std::size_t>(static_cast<uint8_t>(record.bytes[0]), 8);
    record.name = record.bytes.substr(1, nameLength);
    index.push_back(record);
  }
  std::vector<fs::path> letters = FilesEndingIn(root / "kirvas/som/letras", ".wav");
  std::string letterSound = letters.empty() ? std::string() : ReadFile(letters.front());
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    std::string phonetic = RuleTranslate(ToCp1252(kTexts[i]));
    WriteFile(out / ("voice-" + std::to_string(i)),
              DiphoneSeed(index, data, phonetic, static_cast<uint8_t>(i & 1), letterSound));
  }
}

void PuzzleSeeds(const fs::path& root, const fs::path& out) {
  std::size_t count = 0;
  for (const fs::path& path : FilesEndingIn(root / "kirvas/cruzadas", ".pzl")) {
    std::string puzzle = ReadFile(path);
    WriteFile(out / ("puzzle-" + std::to_string(count)), puzzle);
    // The grid is what follows the five header lines, up to the blank line after it.
    std::size_t start = 0;
    for (int line = 0; line < 5 && start != std::string::npos; ++line) {
      start = puzzle.find('\n', start);
      if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) continue;
    std::size_t end = puzzle.find("\r\n\r\n", start);
    std::string grid = puzzle.substr(start, end == std::string::npos ? std::string::npos : end + 2 - start);
    WriteFile(out / ("saved-" + std::to_string(count++)), "fim\r\n125\r\nAna\r\n14/3/2026\r\n\r\n" + grid);
  }
}

void OrfeaSeeds(const fs::path& root, const fs::path& out) {
  fs::create_directories(out);
  const char* const extensions[] = {".nrl", ".exc", ".abr", ".pro", ".dfn"};
  for (int kind = 0; kind < 5; ++kind) {
    std::string file = ReadFile(root / "kirvas/orfeatts" / (std::string("portug") + extensions[kind]));
    if (!file.empty()) WriteFile(out / ("portug" + std::string(extensions[kind])), static_cast<char>(kind) + file);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_data_seeds DATA_ROOT FOLDER\n");
    return 2;
  }
  fs::path root = argv[1];
  fs::path out = argv[2];
  fs::path rulesFolder = root / "kirvas/som/difones";
  std::string rules = ReadFile(rulesFolder / "regras.rgr");
  std::string exceptions = ReadFile(rulesFolder / "portug.exc");
  if (rules.empty() || !LoadTranslatorRules((rulesFolder / "regras.rgr").string())) {
    std::fprintf(stderr, "fuzz_data_seeds: no translator rules in %s\n", rulesFolder.c_str());
    return 1;
  }
  LoadTranslatorExceptions((rulesFolder / "portug.exc").string());
  RecordingSeeds(root, out / "riff");
  TranslatorSeeds(rules, exceptions, out / "translator");
  DiphoneSeeds(root, out / "diphone");
  PuzzleSeeds(root, out / "puzzle");
  OrfeaSeeds(root, out / "orfea");
  FreeTranslatorRules();
  return 0;
}
