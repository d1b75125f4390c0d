/*
 * Tests chord entry by posting key-down and key-up messages and reading the bytes that reach the
 * console's key buffer. Keys turns a compact step notation into those messages, Typed drains the
 * buffer, and Tones pulls tone frequencies from the spoken log. The cases cover what chords type
 * in modes 1 and 2, when a chord is finished, a full buffer, the tones and timing of mode
 * switches, what switching off forgets, the switching keys, asking the display for releases, and
 * the configured starting mode.
 */
#include "runtime/braille/chord_entry.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "platform/audio/tone_player.h"

namespace {

using platform::KeyName;

class ChordEntryTest : public SpokenConsoleTest {
 protected:
  void SetUp() override {
    SpokenConsoleTest::SetUp();
    ConsoleWrite("");  // the console is created with chord entry off
  }

  // A key motion for one character, with Ctrl set on the message's key.
  static void Post(platform::MessageKind kind, uint8_t key, bool ctrl = false) {
    platform::Message message;
    message.kind = kind;
    message.key.character = key;
    message.key.ctrl = ctrl;
    platform::PostMessage(message);
  }

  static uint8_t KeyOf(char c) {
    if (c == '_') return ' ';
    if (c == '!') return 0;  // a key that is neither a letter nor space
    // Lower-case letters become capitals by subtracting 32: 'f' (102) is posted as 'F' (70).
    return static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }

  // Steps, separated by blanks: "fd" presses F then D and releases them in the same
  // order ("_" is space, "!" another key); "+f" presses F, "-f" releases it, "^f"
  // releases it with Ctrl held.
  static void Keys(const std::string& steps) {
    std::istringstream in(steps);
    for (std::string step; in >> step;) {
      if (step[0] == '+' || step[0] == '-' || step[0] == '^') {
        Post(step[0] == '+' ? platform::MessageKind::KeyDown : platform::MessageKind::KeyUp, KeyOf(step[1]),
             step[0] == '^');
        continue;
      }
      // Every key of a step goes down before any comes up, so the step forms one chord.
      for (char c : step) Post(platform::MessageKind::KeyDown, KeyOf(c));
      for (char c : step) Post(platform::MessageKind::KeyUp, KeyOf(c));
    }
  }

  // Every byte that reached the key buffer.
  static std::string Typed() {
    std::string bytes;
    while (KeyWaiting()) bytes += static_cast<char>(ReadKey());
    return bytes;
  }

  std::vector<std::string> Tones() const {
    std::vector<std::string> tones;
    for (const std::string& line : Heard()) {
      if (line.starts_with("tone ")) tones.push_back(line.substr(5));
    }
    return tones;
  }
};

TEST_F(ChordEntryTest, ChordsTypeTheirCharacters) {
  struct Case {
    int mode;
    const char* keys;
    std::string typed;
  };
  // Mode 1 types each chord's own character, with "sjkl" giving '#'. In mode 2, "sjkl" starts
  // numbers, in which 'f' types '1', and a space ends them. Also in mode 2, "jl" capitalizes the
  // next letter, and "jl jl" capitalizes every letter until a space, a Ctrl release or another key
  // ends it. Space held with a chord types 0x01 for "_f" and 0x02 for "_fd". G alone types a space
  // but adds nothing inside a chord.
  const Case cases[] = {
      {1, "fd", "b"},
      {1, "+f +d -f -d", "b"},
      {1, "_fd", "\x02"},
      {1, "_f", "\x01"},
      {1, "_", " "},
      {1, "jl sjkl", "{#"},
      {1, "sjkl f", "#a"},
      {1, "fsjkl s", "y'"},
      {1, "fdsjkl", "\xE9"},
      {1, "sj", "\xED"},
      {1, "+g -g", " "},
      {1, "+f +g -g -f", "a"},
      {2, "sjkl f", "1"},
      {2, "sjkl f k f", "1~a"},
      {2, "sjkl djk fd s fdsjkl", "02.\xE9"},
      {2, "jl f f", "Aa"},
      {2, "jl jl f fd _ f", "AB a"},
      {2, "jl jl ^f f", "a"},
      {2, "jl jl +! -! f", "a"},
      {2, "sjkl _ f", " a"},
      {2, "jl sj", "\xED"},
      {2, "jl jl _fd f", "\x02" "a"},
      {2, "+g -g", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + ": " + c.keys);
    ResetChordEntry();
    ChordEntry().mode = c.mode;
    Keys(c.keys);
    EXPECT_EQ(Typed(), c.typed);
  }
}

TEST_F(ChordEntryTest, ReleasingOneKeyOfAChordTypesNothingUntilTheLastIsUp) {
  ChordEntry().mode = 1;
  // The order of release does not matter; the chord is typed when its last key goes up.
  Keys("+f +d -f");
  EXPECT_EQ(Typed(), "");
  Keys("-d");
  EXPECT_EQ(Typed(), "b");
}

TEST_F(ChordEntryTest, WhileOnLettersAndSpaceTypeOnlyThroughChords) {
  SetBrailleMode(1);
  // In mode 1, typed letters and spaces are dropped while '1', '.', Ctrl+a and Enter pass. In mode
  // 0, the "fd" motions type nothing.
  TypeText("xX z1.");
  Type({KeyName::Character, 'a', true});
  Type({KeyName::Enter});
  EXPECT_EQ(Typed(), "1.\x01\r");
  SetBrailleMode(0);
  TypeText("x ");
  Keys("fd");
  EXPECT_EQ(Typed(), "x ");
}

TEST_F(ChordEntryTest, AChordFindingTheKeyBufferFullIsDropped) {
  ChordEntry().mode = 1;
  TypeText(std::string(63, '1'));
  // 63 bytes are waiting, so the 'a' from "f" fills the 64th place, and the 'b' from "fd" finds
  // the buffer full and is lost.
  Keys("f fd");
  ASSERT_TRUE(KeyWaiting());
  EXPECT_EQ(Console().keyCount, 64);
  EXPECT_EQ(Console().keyBuffer[63], 'a');
}

TEST_F(ChordEntryTest, ModesSoundTheirTonesForTwoHundredMillisecondsEach) {
  struct Case {
    int asked;
    int mode;
    std::vector<std::string> tones;
  };
  const Case cases[] = {
      {3, 1, {"800", "1600"}}, {2, 2, {"800", "400"}}, {1, 1, {"800", "1600"}},
      {0, 0, {"100"}},         {0, 0, {}},
  };
  // Asking for 3 gives mode 1. Mode 1 sounds 800 then 1600, mode 2 sounds 800 then 400, and off
  // sounds 100, each for 200 ms, and SetBrailleMode returns only after the last tone has ended.
  // Asking for off when already off sounds nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    ForgetHeard();
    int64_t before = platform::NowMs();
    SetBrailleMode(c.asked);
    EXPECT_EQ(BrailleMode(), c.mode);
    EXPECT_EQ(Tones(), c.tones);
    EXPECT_EQ(platform::NowMs() - before, 200 * static_cast<int64_t>(c.tones.size()));
    EXPECT_FALSE(platform::TonePlaying());
  }
}

TEST_F(ChordEntryTest, SwitchingOffForgetsAHalfTypedChordAndTheSigns) {
  SetBrailleMode(2);
  Keys("jl jl sjkl +f +d");
  EXPECT_EQ(Typed(), "");
  SetBrailleMode(0);
  EXPECT_EQ(ChordEntry().chord, 0);
  EXPECT_EQ(ChordEntry().held, 0);
  EXPECT_FALSE(ChordEntry().capital || ChordEntry().capsLock || ChordEntry().numberMode);
  // Keys handled while the switching-off tone sounds find chord entry off already.
  SetBrailleMode(1);
  Keys("+f +d");
  SetBrailleMode(0);
  EXPECT_EQ(ChordEntry().held, 0);
  SetBrailleMode(1);
  // Back on, a lone F types 'a', so nothing of the chord held at switch-off remains.
  Keys("f");
  EXPECT_EQ(Typed(), "a");
}

TEST_F(ChordEntryTest, TheSwitchingKeysCycleTheModesAndTypeNothing) {
  struct Case {
    platform::KeyEvent key;
    int mode;
  };
  const platform::KeyEvent ctrlShiftF11{KeyName::F11, 0, true, false, true};
  // From mode 2, the other F11 combination goes back to mode 1, and both F12 combinations switch
  // off.
  const Case cases[] = {
      {ctrlShiftF11, 1},
      {ctrlShiftF11, 2},
      {{KeyName::F11, 0, true, true, false}, 1},
      {ctrlShiftF11, 2},
      {{KeyName::F12, 0, true, false, true}, 0},
      {{KeyName::F11, 0, true, true, false}, 1},
      {{KeyName::F12, 0, true, true, false}, 0},
  };
  for (const Case& c : cases) {
    Type(c.key);
    EXPECT_EQ(Typed(), "");
    EXPECT_EQ(BrailleMode(), c.mode);
  }
  EXPECT_EQ(Tones(), (std::vector<std::string>{"800", "1600", "800", "400", "800", "1600", "800", "400", "100",
                                               "800", "1600", "100"}));
}

// A display that may not report keys going down and up (a terminal without the kitty
// keyboard protocol), and notes when chord entry asks for them.
class KeyMotionsBackend final : public RecordingBackend {
 public:
  // Records each request for key releases, and answers through KeyMotionsReported whether the
  // display reports key motions.
  KeyMotionsBackend(std::vector<PaintedRun>* runs, bool reported, std::vector<bool>* asked)
      : RecordingBackend(runs), reported_(reported), asked_(asked) {}
  void ReportKeyReleases(bool wanted) override { asked_->push_back(wanted); }
  bool KeyMotionsReported() const override { return reported_; }

 private:
  bool reported_;
  std::vector<bool>* asked_;
};

TEST_F(ChordEntryTest, TheDisplayIsAskedForReleasesOnlyWhileTheModeIsOn) {
  for (bool reported : {true, false}) {
    SCOPED_TRACE(reported);
    std::vector<bool> asked;
    SetConsoleBackend(std::make_unique<KeyMotionsBackend>(&painted, reported, &asked));
    // Switching on asks for releases once, even where they cannot be reported; switching off asks
    // to stop.
    SetBrailleMode(1);
    EXPECT_EQ(asked, std::vector<bool>{true});
    // Where no chord could ever be typed, letters keep typing themselves.
    TypeText("ab");
    EXPECT_EQ(Typed(), reported ? "" : "ab");
    SetBrailleMode(0);
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
  }
}

TEST_F(ChordEntryTest, TheConsoleStartsInTheConfiguredMode) {
  struct Case {
    const char* value;
    int mode;
  };
  const Case cases[] = {{"1", 1}, {"2", 2}, {"3", 1}, {"6", 2}, {"0", 0}, {"", 0}, {"x", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ResetTextConsole();
    WriteConfig(std::string("[BRAILLE]\nMODO=") + c.value + "\n");
    ResetConfig();
    // Writing creates the console again, and it starts in the configured mode: 3 gives 1, 6 gives
    // 2, and an empty or non-numeric value gives off.
    ConsoleWrite("");
    EXPECT_EQ(BrailleMode(), c.mode);
  }
}

}  // namespace
