// The built-in voice with the real rules and a database of one silent unit: whatever it is
// asked to say is a few noise bursts, so sessions need no generated voice.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// Puts the voice below the data root `root`, with the rules of the source tree `sourceDir`.
inline void WriteSilentVoice(const std::string& root, const std::string& sourceDir) {
  std::string voice = root + "/kirvas/som/difones/";
  std::filesystem::create_directories(voice);
  std::filesystem::create_directories(root + "/kirvas/som/letras");
  const char record[15] = {1, 'Z', 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  std::ofstream(voice + "DIFONES2.IND", std::ios::binary).write(record, sizeof record);
  std::ofstream(voice + "DIFONES2.DIF", std::ios::binary) << '\x80';
  for (const char* file : {"regras.rgr", "portug.exc"})
    std::filesystem::copy_file(sourceDir + "/data/kirvas/som/difones/" + file, voice + file);
}
