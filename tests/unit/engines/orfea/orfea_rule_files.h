// Rule files of the Orfea front end written for one test into a private folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engines/orfea/letter_rules.h"
#include "engines/orfea/prosody.h"
#include "engines/orfea/text_normaliser.h"

class OrfeaFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("quadrilo-orfea-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory_);
    orfea::ResetAbbreviations();
    orfea::ResetLetterRules();
    orfea::ResetProsody();
    orfea::SetProsodyMessageShower([this](std::string_view message) { shown_.emplace_back(message); });
  }
  void TearDown() override {
    orfea::ResetAbbreviations();
    orfea::ResetLetterRules();
    orfea::ResetProsody();
    std::filesystem::remove_all(directory_);
  }

  // Writes the bytes (Windows-1252) as a file of the folder and answers its path.
  std::string Write(std::string_view name, std::string_view bytes) const {
    std::filesystem::path path = directory_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string Missing() const { return (directory_ / "missing").string(); }

  std::filesystem::path directory_;
  std::vector<std::string> shown_;
};
