// A library call that may never return (a sound device stuck in a write, say), run on a
// thread of its own so that the caller waits for it only as long as it chooses. A call
// still running when its DetachableCall goes is left to finish, or to block, alone: it
// must own everything it touches.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace host {

class DetachableCall {
 public:
  // Starts `call` at once; throws std::system_error when no thread can be started.
  explicit DetachableCall(std::function<void()> call);
  // Joins a call that has returned and detaches one that has not.
  ~DetachableCall();
  DetachableCall(const DetachableCall&) = delete;
  DetachableCall& operator=(const DetachableCall&) = delete;

  // Whether the call has returned, waiting for it until `deadline` at most.
  bool FinishedBy(std::chrono::steady_clock::time_point deadline);

 private:
  struct Progress {
    std::mutex mutex;
    std::condition_variable returned;
    bool finished = false;
  };

  std::shared_ptr<Progress> progress_;
  std::thread thread_;
};

}  // namespace host
