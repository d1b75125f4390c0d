#include "engines/speechd/speechd_driver.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "engines/speechd/speechd_library.h"
#include "platform/console/message_loop.h"
#include "platform/system/bounded_call.h"
#include "platform/system/codepage.h"
#include "runtime/console/text_console.h"
#include "runtime/speech/sound_log.h"
#include "runtime/speech/speech_output.h"

namespace {

static_assert(kServiceBegin == SPD_EVENT_BEGIN && kServiceEnd == SPD_EVENT_END &&
              kServiceCancel == SPD_EVENT_CANCEL);

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kRateSteps = 10;  // the service's rate is ten times as fine
constexpr int kPollMs = 20;
constexpr uint16_t kPurgeWaitMs = 50;
constexpr uint16_t kFinishWaitMs = 300;
// A running service answers a connection at once; one started for us loads its modules first.
constexpr milliseconds kOpenLimit{2000};
constexpr milliseconds kSpawnLimit{8000};
// The library reads a long list of voices slowly (seconds for espeak-ng's thousands).
constexpr milliseconds kListLimit{20000};
// Every other request is answered in well under a millisecond by a service that works.
constexpr milliseconds kRequestLimit{1000};
// While a text plays the service is asked something this often: a stopped service shows.
constexpr milliseconds kPingEvery{500};
// A text must end within twice the time the slowest rate of a module takes to say it, and
// a little more for the service to reach it: a module that cannot play never ends one.
constexpr milliseconds kTextLeeway{2000};
constexpr int kMsPerCharacterAtNormalRate = 70;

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

// Shuts the connection's socket, so that whatever waits on it in the library returns.
void Unblock(SPDConnection* connection) { shutdown(connection->socket, SHUT_RDWR); }

void CloseConnection(const SpeechdLibrary& spd, SPDConnection* connection) {
  platform::CallDeadline deadline(kRequestLimit, [connection] { Unblock(connection); });
  spd.close(connection);
}

// The user's usual service is started when none runs, as screen readers do; one named by
// $SPEECHD_ADDRESS is only reached, never started. A service that accepts the connection and
// never answers is given up after a while; the library's open goes on alone, and closes the
// connection if it ever gets one.
SPDConnection* Connect(const SpeechdLibrary& spd) {
  char* error = nullptr;
  SPDConnectionAddress* address = spd.getDefaultAddress(&error);
  std::free(error);
  if (address == nullptr) return nullptr;
  const bool named = std::getenv("SPEECHD_ADDRESS") != nullptr;
  const bool running = address->method != SPD_METHOD_UNIX_SOCKET || SocketAnswers(address->unix_socket_name);
  if (named && !running) {
    spd.freeAddress(address);
    return nullptr;
  }
  const std::optional<SPDConnection*> connection = platform::CallWithin<SPDConnection*>(
      running ? kOpenLimit : kSpawnLimit,
      [&spd, address, named] {
        char* openError = nullptr;
        SPDConnection* opened =
            spd.open("quadrilo", "speech", nullptr, SPD_MODE_THREADED, address, named ? 0 : 1, &openError);
        std::free(openError);
        spd.freeAddress(address);
        return opened;
      },
      [&spd](SPDConnection* late) {
        if (late != nullptr) CloseConnection(spd, late);
      });
  return connection.value_or(nullptr);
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

// The voices, unless the service stops answering while it lists them. The library cannot
// be cut short there (a reply cut in the middle crashes it): the listing goes on alone and
// closes the connection when it ends.
std::optional<std::vector<ServiceVoice>> ListVoicesWithin(const SpeechdLibrary& spd,
                                                          SPDConnection* connection) {
  return platform::CallWithin<std::vector<ServiceVoice>>(
      kListLimit, [&spd, connection] { return ListVoices(spd, connection); },
      [&spd, connection](std::vector<ServiceVoice>) { CloseConnection(spd, connection); });
}

// A text handed to the service and not yet ended or cancelled.
struct ServiceText {
  std::string text;         // Windows-1252, as the program gave it
  Clock::time_point since;  // when it was sent, then when it began
};

class SpeechdDriver final : public EngineDriver {
 public:
  explicit SpeechdDriver(bool markup) : markup_(markup) {}
  ~SpeechdDriver() override { Close(); }
  SpeechdDriver(const SpeechdDriver&) = delete;
  SpeechdDriver& operator=(const SpeechdDriver&) = delete;

  bool start(int32_t voice, int32_t speed, int32_t, std::string_view outputFile) override {
    Close();
    failed_ = false;
    unsaid_.clear();
    if (!outputFile.empty()) return false;
    // A service that goes away must not end the program when a text is sent to it.
    std::signal(SIGPIPE, SIG_IGN);
    spd_ = Speechd();
    if (spd_ == nullptr) return false;
    connection_ = Connect(*spd_);
    if (connection_ == nullptr) return false;
    if (!SetUp(voice, speed)) {
      Close();
      return false;
    }
    lastAnswer_ = Clock::now();
    return true;
  }

  void speak(std::string_view text) override {
    if (connection_ == nullptr) return;
    std::string sent = text.empty() ? std::string(" ") : std::string(text);
    LogEngineText(sent);
    std::string utf8 = markup_ ? ServiceMarkup(sent) : platform::Cp1252ToUtf8(sent);
    TakeNotices();
    int id = -1;
    {
      platform::CallDeadline deadline(kRequestLimit, [this] { Unblock(connection_); });
      id = spd_->say(connection_, SPD_TEXT, utf8.c_str());
    }
    if (id < 0) {
      Fail(sent);
      return;
    }
    (*unfinished_)[id] = {std::move(sent), Clock::now()};
  }

  // Answers from the notices, and watches the service meanwhile: one that went away,
  // stopped answering or never ends a text fails.
  bool isBusy(bool) override {
    if (connection_ == nullptr || unfinished_->empty()) return false;
    if (platform::WaitMessage(kPollMs)) PumpMessages();
    if (!unfinished_->empty() && !ServiceWorks()) Fail();
    if (unfinished_->empty()) return false;
    platform::Message wake;
    wake.kind = platform::MessageKind::User;
    wake.code = kEngineWakeMessage;
    platform::PostMessage(wake);
    return true;
  }

  void stop() override {
    if (connection_ == nullptr) return;
    unfinished_->clear();
    bool answered = false;
    {
      platform::CallDeadline deadline(kRequestLimit, [this] { Unblock(connection_); });
      answered = spd_->cancel(connection_) == 0 && !deadline.expired();
    }
    if (!answered || !ServiceReachable()) {
      Fail();
      return;
    }
    Pause(kPurgeWaitMs);
  }

  void finish() override {
    while (isBusy(false)) Pause(kFinishWaitMs);
    Close();
  }

  bool failed(std::string& unsaid) override {
    unsaid = std::move(unsaid_);
    unsaid_.clear();
    return failed_;
  }

 private:
  // The voice, its rate, the markup and the notices; false when the service does not answer.
  bool SetUp(int32_t voice, int32_t speed) {
    std::optional<std::vector<ServiceVoice>> listed = ListVoicesWithin(*spd_, connection_);
    if (!listed) {
      connection_ = nullptr;  // the listing still holds it
      return false;
    }
    const std::vector<ServiceVoice>& voices = *listed;
    if (voices.empty()) return false;
    platform::CallDeadline deadline(kRequestLimit, [this] { Unblock(connection_); });
    if (voice < 1 || static_cast<std::size_t>(voice) > voices.size()) {
      voice = 1;
      speed = 0;
    }
    rate_ = std::clamp(speed, -kRateSteps, kRateSteps) * kRateSteps;
    spd_->setVoice(connection_, voices[static_cast<std::size_t>(voice - 1)].name.c_str());
    spd_->setRate(connection_, rate_);
    if (markup_) spd_->setDataMode(connection_, SPD_DATA_SSML);
    connection_->callback_begin = Notify;
    connection_->callback_end = Notify;
    connection_->callback_cancel = Notify;
    for (SPDNotification event : {SPD_BEGIN, SPD_END, SPD_CANCEL}) spd_->notifyOn(connection_, event);
    return !deadline.expired() && ServiceReachable();
  }

  // Installed each time: the console may have been started afresh meanwhile.
  void TakeNotices() {
    SetEngineNoticeHandler([unfinished = unfinished_](const platform::Message& notice) {
      auto text = unfinished->find(static_cast<int>(notice.param2));
      if (text == unfinished->end()) return;
      if (notice.param1 == kServiceBegin) text->second.since = Clock::now();
      if (notice.param1 == kServiceEnd || notice.param1 == kServiceCancel) unfinished->erase(text);
    });
  }

  bool ServiceReachable() const {
    pollfd socket{connection_->socket, 0, 0};
    return poll(&socket, 1, 0) == 0 || (socket.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
  }

  // The longest a module may take to say a text at this rate, slowed down to its slowest.
  milliseconds TextLimit(const std::string& text) const {
    const int perCharacter = kMsPerCharacterAtNormalRate * (rate_ < 0 ? 100 - 6 * rate_ / 5 : 100) / 100;
    return kTextLeeway + milliseconds(2 * perCharacter * static_cast<int64_t>(text.size()));
  }

  bool ServiceWorks() {
    if (!ServiceReachable()) return false;
    const Clock::time_point now = Clock::now();
    for (const auto& [id, text] : *unfinished_) {
      if (now - text.since > TextLimit(text.text)) return false;
    }
    if (now - lastAnswer_ < kPingEvery) return true;
    // Setting the rate it has is the request that changes nothing; the library's queries
    // read a reply that a closed connection never gives.
    platform::CallDeadline deadline(kRequestLimit, [this] { Unblock(connection_); });
    if (spd_->setRate(connection_, rate_) != 0 || deadline.expired()) return false;
    lastAnswer_ = Clock::now();
    return ServiceReachable();
  }

  // The service is left out for the session; what it had not said is kept for the caller.
  void Fail(const std::string& notSent = {}) {
    auto keep = [this](const std::string& text) {
      if (text.empty()) return;
      if (!unsaid_.empty()) unsaid_ += ' ';
      unsaid_ += text;
    };
    for (const auto& [id, text] : *unfinished_) keep(text.text);
    keep(notSent);
    unfinished_->clear();
    failed_ = true;
    if (connection_ != nullptr) Unblock(connection_);
    Close();
  }

  void Close() {
    if (connection_ != nullptr) CloseConnection(*spd_, connection_);
    connection_ = nullptr;
    unfinished_->clear();
  }

  bool markup_;
  const SpeechdLibrary* spd_ = nullptr;  // set whenever there is a connection
  SPDConnection* connection_ = nullptr;
  int rate_ = 0;
  Clock::time_point lastAnswer_;
  bool failed_ = false;
  std::string unsaid_;
  // Texts said and not yet ended or cancelled, by the service's message number; shared with
  // the notice handler, which may outlive the driver.
  std::shared_ptr<std::map<int, ServiceText>> unfinished_ = std::make_shared<std::map<int, ServiceText>>();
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
  std::optional<std::vector<ServiceVoice>> voices = ListVoicesWithin(*spd, connection);
  if (!voices) return {};
  CloseConnection(*spd, connection);
  return *voices;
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
