// A fresh folder of a test's own, under the system's temporary folder, removed when the test is
// done. Its name holds the test's name and a random part, so tests running at the same time,
// in one process or in many, never write to the same file.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class TestFolder {
 public:
  TestFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("quadrilo-" + TestName() + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a folder like " << pattern;
    path_ = pattern;
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  // The running test, or the suite whose shared fixture is being set up; only characters a
  // file name takes as they are.
  static std::string TestName() {
    const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
    std::string name;
    if (const ::testing::TestInfo* test = tests.current_test_info()) {
      name = std::string(test->test_suite_name()) + "-" + test->name();
    } else if (const ::testing::TestSuite* suite = tests.current_test_suite()) {
      name = suite->name();
    } else {
      name = "test";
    }
    for (char& c : name) {
      bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
      if (!plain) c = '_';
    }
    return name.substr(0, 100);
  }

  std::filesystem::path path_;
};
