#include "engines/speechd/speechd_driver.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engines/speechd/speechd_library.h"
#include "platform/system/codepage.h"
#include "platform/console/message_loop.h"
#include "runtime/console/text_console.h"
#include "runtime/speech/sound_log.h"
#include "runtime/speech/speech_output.h"

namespace {

static_assert(kServiceBegin == SPD_EVENT_BEGIN && kServiceEnd == SPD_EVENT_END &&
              kServiceCancel == SPD_EVENT_CANCEL);

constexpr int kRateSteps = 10;  // the service's rate is ten times as fine
constexpr int kPollMs = 20;
constexpr uint16_t kPurgeWaitMs = 50;
constexpr uint16_t kFinishWaitMs = 300;

bool IsBrazilian(std::string_view language) {
  std::string lower(language);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "pt-br" || lower == "pt_br";
}

// On the library's own thread: only posts the notice to the program thread.
void Notify(std::size_t messageId, std::size_t, SPDNotificationType type) {
  platform::Message notice;
  notice.kind = platform::MessageKind::EngineNotice;
  notice.param1 = static_cast<intptr_t>(type);
  notice.param2 = static_cast<intptr_t>(messageId);
  platform::PostMessage(notice);
}

// Whether something listens on a socket. The library leaks a little on every connection
// that fails, so a service that cannot answer is not asked.
bool SocketAnswers(const char* path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path == nullptr || std::strlen(path) >= sizeof address.sun_path) return false;
  std::strcpy(address.sun_path, path);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const bool answers = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(socket);
  return answers;
}

// The user's usual service is started when none runs, as screen readers do; one named by
// $SPEECHD_ADDRESS is only reached, never started.
SPDConnection* Connect(const SpeechdLibrary& spd) {
  char* error = nullptr;
  SPDConnectionAddress* address = spd.getDefaultAddress(&error);
  std::free(error);
  error = nullptr;
  if (address == nullptr) return nullptr;
  const bool named = std::getenv("SPEECHD_ADDRESS") != nullptr;
  SPDConnection* connection = nullptr;
  if (!named || address->method != SPD_METHOD_UNIX_SOCKET || SocketAnswers(address->unix_socket_name)) {
    connection = spd.open("quadrilo", "speech", nullptr, SPD_MODE_THREADED, address, named ? 0 : 1, &error);
    std::free(error);
  }
  spd.freeAddress(address);
  return connection;
}

std::vector<ServiceVoice> ListVoices(const SpeechdLibrary& spd, SPDConnection* connection) {
  std::vector<ServiceVoice> voices;
  SPDVoice** listed = spd.listVoices(connection);
  for (SPDVoice** voice = listed; voice != nullptr && *voice != nullptr; ++voice) {
    if ((*voice)->name == nullptr) continue;
    voices.push_back({(*voice)->name, (*voice)->language != nullptr ? (*voice)->language : ""});
  }
  if (listed != nullptr) spd.freeVoices(listed);
  return OrderServiceVoices(std::move(voices));
}

class SpeechdDriver final : public EngineDriver {
 public:
  explicit SpeechdDriver(bool markup) : markup_(markup) {}
  ~SpeechdDriver() override {
    if (connection_ != nullptr) spd_->close(connection_);
  }
  SpeechdDriver(const SpeechdDriver&) = delete;
  SpeechdDriver& operator=(const SpeechdDriver&) = delete;

  bool start(int32_t voice, int32_t speed, int32_t, std::string_view outputFile) override {
    Close();
    if (!outputFile.empty()) return false;
    // A service that goes away must not end the program when a text is sent to it.
    std::signal(SIGPIPE, SIG_IGN);
    spd_ = Speechd();
    if (spd_ == nullptr) return false;
    connection_ = Connect(*spd_);
    if (connection_ == nullptr) return false;
    std::vector<ServiceVoice> voices = ListVoices(*spd_, connection_);
    if (voices.empty()) {
      Close();
      return false;
    }
    if (voice < 1 || static_cast<std::size_t>(voice) > voices.size()) {
      voice = 1;
      speed = 0;
    }
    spd_->setVoice(connection_, voices[static_cast<std::size_t>(voice - 1)].name.c_str());
    spd_->setRate(connection_, std::clamp(speed, -kRateSteps, kRateSteps) * kRateSteps);
    if (markup_) spd_->setDataMode(connection_, SPD_DATA_SSML);
    connection_->callback_begin = Notify;
    connection_->callback_end = Notify;
    connection_->callback_cancel = Notify;
    for (SPDNotification event : {SPD_BEGIN, SPD_END, SPD_CANCEL}) spd_->notifyOn(connection_, event);
    return true;
  }

  void speak(std::string_view text) override {
    if (connection_ == nullptr) return;
    std::string sent = text.empty() ? std::string(" ") : std::string(text);
    LogEngineText(sent);
    std::string utf8 = markup_ ? ServiceMarkup(sent) : platform::Cp1252ToUtf8(sent);
    TakeNotices();
    int id = spd_->say(connection_, SPD_TEXT, utf8.c_str());
    if (id < 0) {
      ErrorBeep();
      return;
    }
    unfinished_->insert(id);
  }

  // Answers from the notices; one text the service never finishes (it went away) does
  // not keep the program waiting.
  bool isBusy(bool) override {
    if (connection_ == nullptr || unfinished_->empty()) return false;
    if (!unfinished_->empty() && platform::WaitMessage(kPollMs)) PumpMessages();
    if (!unfinished_->empty() && !ServiceReachable()) unfinished_->clear();
    if (unfinished_->empty()) return false;
    platform::Message wake;
    wake.kind = platform::MessageKind::User;
    wake.code = kEngineWakeMessage;
    platform::PostMessage(wake);
    return true;
  }

  void stop() override {
    if (connection_ == nullptr) return;
    spd_->cancel(connection_);
    unfinished_->clear();
    Pause(kPurgeWaitMs);
  }

  void finish() override {
    while (isBusy(false)) Pause(kFinishWaitMs);
    Close();
  }

 private:
  // Installed each time: the console may have been started afresh meanwhile.
  void TakeNotices() {
    SetEngineNoticeHandler([unfinished = unfinished_](const platform::Message& notice) {
      if (notice.param1 == kServiceEnd || notice.param1 == kServiceCancel)
        unfinished->erase(static_cast<int>(notice.param2));
    });
  }

  bool ServiceReachable() const {
    pollfd socket{connection_->socket, 0, 0};
    return poll(&socket, 1, 0) == 0 || (socket.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
  }

  void Close() {
    if (connection_ != nullptr) spd_->close(connection_);
    connection_ = nullptr;
    unfinished_->clear();
  }

  bool markup_;
  const SpeechdLibrary* spd_ = nullptr;  // set whenever there is a connection
  SPDConnection* connection_ = nullptr;
  // Texts said and not yet ended or cancelled; shared with the notice handler, which may
  // outlive the driver.
  std::shared_ptr<std::set<int>> unfinished_ = std::make_shared<std::set<int>>();
};

}  // namespace

std::unique_ptr<EngineDriver> MakeSpeechdDriver(bool markup) {
  return std::make_unique<SpeechdDriver>(markup);
}

std::vector<ServiceVoice> OrderServiceVoices(std::vector<ServiceVoice> voices) {
  std::stable_partition(voices.begin(), voices.end(),
                        [](const ServiceVoice& voice) { return IsBrazilian(voice.language); });
  return voices;
}

std::vector<ServiceVoice> SpeechdVoices() {
  const SpeechdLibrary* spd = Speechd();
  SPDConnection* connection = spd != nullptr ? Connect(*spd) : nullptr;
  if (connection == nullptr) return {};
  std::vector<ServiceVoice> voices = ListVoices(*spd, connection);
  spd->close(connection);
  return voices;
}

std::string ServiceMarkup(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        escaped += c;
    }
  }
  return "<speak xml:lang=\"pt-BR\">" + platform::Cp1252ToUtf8(escaped) + "</speak>";
}
