// Rule files of the Orfea front end written for one test into a private folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engines/orfea/letter_rules.h"
#include "engines/orfea/prosody.h"
#include "engines/orfea/front_end.h"
#include "tests/test_folder.h"

class OrfeaFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    orfea::ResetAbbreviations();
    orfea::ResetLetterRules();
    orfea::ResetProsody();
    orfea::SetProsodyMessageShower([this](std::string_view message) { shown_.emplace_back(message); });
  }
  void TearDown() override {
    orfea::ResetAbbreviations();
    orfea::ResetLetterRules();
    orfea::ResetProsody();
  }

  // Writes the bytes (Windows-1252) as a file of the folder and answers its path.
  std::string Write(std::string_view name, std::string_view bytes) const {
    std::filesystem::path path = directory_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string Missing() const { return (directory_ / "missing").string(); }

  TestFolder folder_;
  std::filesystem::path directory_ = folder_.path();
  std::vector<std::string> shown_;
};
