/*
 * Checks how OpenDocument opens its target: a web address or document goes to the program named
 * for its extension in the system directory's settings, or to xdg-open found on PATH, and a
 * program file runs by itself. The fixture maps both PROG.HTM and PROG.TXT to one shell script
 * that prints each argument it received on its own line. It writes that output under a temporary
 * name and then moves it into place, so Received can poll for the record file and read it whole.
 * Further tests cover IsProgramFile's format rules, the discarding of a started program's output,
 * and DocumentNameAt's choice of word at a cursor position.
 */
#include "runtime/editor/open_document.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "console_fixture.h"
#include "platform/system/launcher.h"
#include "platform/files/paths.h"
#include "runtime/config/config.h"
#include "scoped_env.h"

namespace {

// A stand-in opener that writes each argument it was given on a line of its own.
class OpenDocumentTest : public ConsoleTest {
 protected:
  // The base SetUp must run first, since directory_ and WriteConfig used below come from it.
  void SetUp() override {
    ConsoleTest::SetUp();
    opener_ = (directory_ / "opener").string();
    record_ = (directory_ / "arguments").string();
    // Because each argument is printed separately, an address that a shell had split or expanded
    // would show up as several lines or as altered text.
    WriteScript(opener_, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done" + WholeInto(record_));
    // Both extensions name the same script, so web addresses and .txt documents both end up in
    // record_.
    WriteConfig("[SONIRA]\nPROG.HTM=" + opener_ + "\nPROG.TXT=" + opener_ + "\n");
  }

  // Shell words sending a command's output to `path` so that the file appears only once
  // complete: a test that waits for it never reads it half written.
  static std::string WholeInto(const std::string& path) {
    // For path /t/arguments this yields " > '/t/arguments.tmp'; mv '/t/arguments.tmp'
    // '/t/arguments'". It is appended after a command, so only that command's output is
    // redirected.
    return " > '" + path + ".tmp'; mv '" + path + ".tmp' '" + path + "'";
  }

  static void WriteScript(const std::string& path, const std::string& body) {
    // The temporary stream is flushed and closed at the end of the statement, so chmod below
    // applies to the complete script.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
  }

  // What the opener received, once it has run (at most five seconds).
  std::vector<std::string> Received(const std::string& path) const {
    // 100 tries of 50 ms bound the wait. If the file never appears, the stream below fails and an
    // empty list comes back, which the callers' comparisons report as a mismatch.
    for (int attempt = 0; attempt < 100 && !std::filesystem::exists(path); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string opener_;
  std::string record_;
};

TEST_F(OpenDocumentTest, AWebAddressReachesTheBrowserAsOneLiteralArgument) {
  // The address packs a semicolon, an ampersand, command substitution, backticks, a pipe and a
  // redirection. It must still arrive unchanged as one argument.
  const std::string address = "http://exemplo.com.br/a;b&c$(touch hacked)|`id` > x";
  EXPECT_TRUE(OpenDocument(address));
  EXPECT_EQ(Received(record_), std::vector<std::string>{address});
  // A file named hacked would exist only if the command substitution had been run by a shell.
  EXPECT_FALSE(std::filesystem::exists(directory_ / "hacked"));
}

TEST_F(OpenDocumentTest, ADocumentGoesToTheProgramOfItsExtension) {
  EXPECT_TRUE(OpenDocument("c:\\textos\\leia-me.txt"));
  // The opener is expected to receive the native form of the drive-letter path, not the text as
  // given.
  EXPECT_EQ(Received(record_), std::vector<std::string>{platform::NativePath("c:\\textos\\leia-me.txt")});
}

TEST_F(OpenDocumentTest, AProgramRunsByItself) {
  std::string program = (directory_ / "programa").string();
  std::string ran = (directory_ / "ran").string();
  WriteScript(program, "echo ran" + WholeInto(ran));
  // The script has no PROG setting to go through: it must be started directly, and the ran file
  // proves that it was.
  EXPECT_TRUE(OpenDocument(program));
  EXPECT_EQ(Received(ran), std::vector<std::string>{"ran"});
}

TEST_F(OpenDocumentTest, AFileMarkedRunnableThatIsNoProgramOpensAsADocument) {
  std::filesystem::create_directories(directory_ / "bin");
  WriteScript((directory_ / "bin" / "xdg-open").string(),
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done" + WholeInto(record_));
  // The test's own bin comes first on PATH so its xdg-open is the one found, while /usr/bin and
  // /bin keep sh, printf and mv reachable for the scripts.
  ScopedEnv path("PATH", (directory_ / "bin").string() + ":/usr/bin:/bin");
  std::string document = (directory_ / "carta").string();
  std::ofstream(document) << "Querida Ana,\n";
  ::chmod(document.c_str(), 0755);
  EXPECT_TRUE(OpenDocument(document));
  EXPECT_EQ(Received(record_), std::vector<std::string>{document});
}

// A SONIRA.INI in the folder the program was started from names no program to run: only the
// system directory's file does, and without one the desktop's opener opens the document.
TEST_F(OpenDocumentTest, OnlyTheSystemDirectorysSettingsNameTheOpener) {
  const std::filesystem::path start = directory_ / "start";
  std::filesystem::create_directories(start / "bin");
  const std::string planted = (start / "planted").string();
  const std::string plantedRan = (start / "planted-ran").string();
  WriteScript(planted, "echo planted" + WholeInto(plantedRan));
  // The planted settings name a script that leaves planted-ran behind if it is ever run; every
  // case checks that it never is.
  std::ofstream(start / "SONIRA.INI") << "[SONIRA]\nPROG.HTM=" << planted << "\nPROG.TXT=" << planted << "\n";
  SetStartupDirectory(start.string());
  WriteScript((start / "bin" / "xdg-open").string(),
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done" + WholeInto(record_));
  ScopedEnv path("PATH", (start / "bin").string() + ":/usr/bin:/bin");

  struct Case {
    const char* what;
    bool systemFile;
    std::string target;
    std::string received;
  };
  const Case cases[] = {
      {"a web address, system file", true, "www.exemplo.com.br", "www.exemplo.com.br"},
      {"a document, system file", true, "/textos/carta.txt", "/textos/carta.txt"},
      {"a web address, no system file", false, "www.exemplo.com.br", "www.exemplo.com.br"},
      {"a document, no system file", false, "/textos/carta.txt", "/textos/carta.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case first removes directory_'s SONIRA.INI and writes it again only for system-file
    // cases. Removing the old record makes Received wait for this case's output instead of reading
    // the last one.
    std::filesystem::remove(directory_ / "SONIRA.INI");
    if (c.systemFile) WriteConfig("[SONIRA]\nPROG.HTM=" + opener_ + "\nPROG.TXT=" + opener_ + "\n");
    std::filesystem::remove(record_);
    EXPECT_TRUE(OpenDocument(c.target));
    // The same argument is expected with and without the system file, because the recorder runs
    // either way: as the configured opener, or as xdg-open from start/bin.
    EXPECT_EQ(Received(record_), std::vector<std::string>{c.received});
    EXPECT_FALSE(std::filesystem::exists(plantedRan));
  }
}

TEST_F(OpenDocumentTest, AProgramThatCannotStartBeeps) {
  // Only PROG.HTM is set, and it points to a path that does not exist, so opening a web address
  // must report failure.
  WriteConfig("[SONIRA]\nPROG.HTM=/nonexistent/browser\n");
  EXPECT_FALSE(OpenDocument("www.exemplo.com.br"));
}

TEST_F(OpenDocumentTest, OnlyRunnableProgramFormatsArePrograms) {
  struct Case {
    std::string start;
    mode_t mode;
    bool program;
  };
  // Each case pairs the file's first bytes with its mode. Only a "#!" script line or an ELF
  // header, together with execute bits, counts as a program. Text, an empty file, a lone '#', and
  // either format without execute bits do not.
  const Case cases[] = {
      {"#!/bin/sh\necho oi\n", 0755, true},
      {std::string("\x7f"
                   "ELF\x02\x01\x01\0",
                   8),
       0755, true},
      {"Querida Ana,\n", 0755, false},
      {"", 0755, false},
      {"#", 0755, false},
      {"#!/bin/sh\n", 0644, false},
      {std::string("\x7f"
                   "ELF",
                   4),
       0644, false},
  };
  std::string path = (directory_ / "arquivo").string();
  for (const Case& c : cases) {
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << c.start;
    ::chmod(path.c_str(), c.mode);
    EXPECT_EQ(platform::IsProgramFile(path), c.program) << testing::PrintToString(c.start) << " " << c.mode;
  }
  // A directory is not a program, even though directories carry execute bits.
  EXPECT_FALSE(platform::IsProgramFile(directory_.string())) << "a folder";
}

// What a started program prints must not land on the program's own screen.
TEST_F(OpenDocumentTest, AStartedProgramsOutputIsDiscarded) {
  std::string screen = (directory_ / "screen").string();
  std::string done = (directory_ / "done").string();
  WriteScript(opener_, "echo na tela; echo erro >&2; echo fim" + WholeInto(done));
  int output = ::open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(output, 0);
  // Flushing before redirecting keeps already buffered test output out of the screen file, whose
  // size must end at zero.
  std::fflush(stdout);
  std::fflush(stderr);
  // The original descriptors are duplicated so the test's own output can be put back after the
  // call.
  int savedOut = ::dup(STDOUT_FILENO);
  int savedErr = ::dup(STDERR_FILENO);
  ::dup2(output, STDOUT_FILENO);
  ::dup2(output, STDERR_FILENO);
  // The script echoes one line to stdout and one to stderr, both inherited from this process
  // unless OpenDocument redirects them. Only its last line goes to done.
  bool opened = OpenDocument("c:\\textos\\leia-me.txt");
  ::dup2(savedOut, STDOUT_FILENO);
  ::dup2(savedErr, STDERR_FILENO);
  ::close(savedOut);
  ::close(savedErr);
  ::close(output);
  EXPECT_TRUE(opened);
  // Waiting for done shows the script ran to its end, so its first two lines were already written
  // somewhere before the screen's size is checked.
  EXPECT_EQ(Received(done), std::vector<std::string>{"fim"});
  EXPECT_EQ(std::filesystem::file_size(screen), 0u);
}

TEST(DocumentName, IsTheWordAtTheCursorWithoutSurroundingMarks) {
  struct Case {
    const char* text;
    int position;
    const char* name;
  };
  // Positions are 1-based: in "abre leia-me.txt agora", 5 is the space after abre and yields abre,
  // while 6 yields leia-me.txt. Brackets, quotes, commas and a final period around the word are
  // trimmed, but an inner dash stays. A position in trailing blanks still yields the word before
  // them. Text that is all blanks, all dashes or empty gives an empty name.
  const Case cases[] = {
      {"veja (www.site.com.br).", 8, "www.site.com.br"},
      {"veja (www.site.com.br).", 1, "veja"},
      {"veja www.site.com.br, agora", 8, "www.site.com.br"},
      {"abre leia-me.txt agora", 5, "abre"},
      {"abre leia-me.txt agora", 6, "leia-me.txt"},
      {"\"nota.txt\"", 3, "nota.txt"},
      {"arquivo   ", 10, "arquivo"},
      {"   ", 2, ""},
      {"--", 1, ""},
      {"", 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DocumentNameAt(c.text, c.position), c.name) << c.text << " @" << c.position;
}

}  // namespace
