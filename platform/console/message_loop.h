// The program thread's message queue and its clock. Any thread may post; only the
// program thread takes messages and waits. The clock is either the real one or a
// virtual one that jumps forward whenever the program sleeps, so scripted sessions
// run at full speed with exact time readings.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/console/key_event.h"

namespace platform {

enum class MessageKind : uint8_t {
  Key,              // a key press for the console
  Repaint,          // the whole screen must be drawn again
  Close,            // the user closed the window
  Quit,             // the program must end at once
  User,             // a wake-up message; `code` tells which
  WaveDone,         // the audio device finished a buffer
  EngineNotice,     // an external voice's service reports on a text it was given
  DisplayTooSmall,  // the display cannot show the screen; `param1` columns and `param2` rows it has
  BrailleKey,       // a key of the Braille display (platform/braille)
  KeyDown,          // a key went down: `key.character` 'A'-'Z', ' ' or 0 for another key; `key.ctrl`
  KeyUp,            // a key went up, the same way
};

struct Message {
  MessageKind kind = MessageKind::User;
  uint32_t code = 0;
  KeyEvent key{};
  intptr_t param1 = 0;
  intptr_t param2 = 0;
};

// Where input comes from while the program thread waits: a file descriptor to watch
// and a decoder that posts the messages it reads.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual int InputFd() const = 0;
  // Milliseconds after which incomplete input must be taken as it is, or -1.
  virtual int InputDeadlineMs() const = 0;
  virtual void ReadInput(bool deadlinePassed) = 0;
};

void PostMessage(const Message& message);  // safe from any thread

// Posts the message when the clock reaches `dueMs` (program thread only).
void PostMessageAt(int64_t dueMs, const Message& message);
// Forgets the delayed messages of one kind that are not due yet.
void CancelDelayedMessages(MessageKind kind);

bool TakeMessage(Message& message);
bool MessagePending();

// Sleeps until a message is pending or `timeoutMs` passes (-1: no limit). On the
// virtual clock, with no limit and nothing that could ever arrive, it returns false
// at once instead of sleeping for ever.
bool WaitMessage(int timeoutMs);

// Sleeps the whole time; delayed messages falling due meanwhile are posted.
void SleepMs(int ms);

int64_t NowMs();        // program time in ms, from an arbitrary origin
int64_t WallClockMs();  // ms since 1970-01-01 UTC

void SetInputSource(InputSource* source);
// Sources read beside the display's while the program waits (a Braille display).
void WatchInputSource(InputSource* source);
void UnwatchInputSource(InputSource* source);
// Waits on the real clock, even in a scripted session, until a watched source has given
// something or `timeoutMs` passes; answers whether a message is pending.
bool WaitWatchedInput(int timeoutMs);
void UseVirtualClock(int64_t wallClockStartMs);
bool ClockIsVirtual();

// Ends the process: runs the end procedures, last registered first, then exits.
[[noreturn]] void Terminate(int exitCode);
void AtProgramEnd(std::function<void()> procedure);
// Tests replace the final exit (the handler must not return; throwing is fine).
void SetExitHandler(std::function<void(int)> handler);

void ResetMessageLoop();

}  // namespace platform
