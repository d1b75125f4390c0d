// Time limits for calls into libraries that wait on another process and have none of their
// own: a service that stopped answering must not freeze the program.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

// Watches the calls made on this thread while it lives: when one has not returned after
// `limit`, `unblock` runs on the watcher's thread and must make it return (for instance by
// shutting the socket the call waits on). Every later call under the same deadline then
// meets a shut socket at once.
class CallDeadline {
 public:
  CallDeadline(std::chrono::milliseconds limit, std::function<void()> unblock);
  ~CallDeadline();
  CallDeadline(const CallDeadline&) = delete;
  CallDeadline& operator=(const CallDeadline&) = delete;
  // Whether the limit passed and `unblock` ran.
  bool expired() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  bool expired_ = false;
  std::thread watcher_;
};

// Runs `work` on a thread of its own and waits for it at most `limit`. When the limit passes
// first the answer is none, and the thread is left to end by itself: `abandon` then gets its
// result there, to release it.
template <typename Result>
std::optional<Result> CallWithin(std::chrono::milliseconds limit, std::function<Result()> work,
                                 std::function<void(Result)> abandon) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable ready;
    std::optional<Result> result;
    bool abandoned = false;
  };
  auto shared = std::make_shared<Shared>();
  std::thread([shared, work = std::move(work), abandon = std::move(abandon)] {
    Result result = work();
    std::unique_lock lock(shared->mutex);
    if (shared->abandoned) {
      lock.unlock();
      abandon(std::move(result));
      return;
    }
    shared->result = std::move(result);
    shared->ready.notify_all();
  }).detach();
  std::unique_lock lock(shared->mutex);
  if (!shared->ready.wait_for(lock, limit, [&] { return shared->result.has_value(); })) {
    shared->abandoned = true;
    return std::nullopt;
  }
  return std::move(shared->result);
}

}  // namespace platform
