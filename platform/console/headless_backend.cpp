// A display that shows nothing: the screen stays in the console's memory, where
// tests and the scripted mode read it.
#include "platform/console/console_backend.h"

namespace platform {

namespace {

class HeadlessBackend final : public ConsoleBackend {
 public:
  bool Open() override { return true; }
  void Close() override {}
  void PaintRun(int, int, std::string_view, uint8_t, uint8_t) override {}
  void Update() override {}
  void ShowCursorMark(int, int) override {}
  void HideCursorMark() override {}
  void SetTitle(std::string_view) override {}
  void Beep() override {}
};

}  // namespace

std::unique_ptr<ConsoleBackend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace platform
