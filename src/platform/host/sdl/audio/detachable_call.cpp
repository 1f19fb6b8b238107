#include "platform/host/sdl/audio/detachable_call.h"

#include <SDL_thread.h>

#include <utility>

namespace host {

DetachableCall::DetachableCall(std::function<void()> call)
    : progress_(std::make_shared<Progress>()) {
  // The thread holds its own share of the progress, which outlives this object when the
  // call does.
  thread_ = std::thread([progress = progress_, call = std::move(call)] {
    call();
    // The calls are SDL's: what SDL keeps per thread (its error text) is freed only for
    // threads of its own making, so this one frees it itself.
    SDL_TLSCleanup();
    {
      const std::lock_guard lock(progress->mutex);
      progress->finished = true;
    }
    progress->returned.notify_all();
  });
}

DetachableCall::~DetachableCall() {
  bool finished = false;
  {
    const std::lock_guard lock(progress_->mutex);
    finished = progress_->finished;
  }
  if (finished)
    thread_.join();
  else
    thread_.detach();
}

bool DetachableCall::FinishedBy(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(progress_->mutex);
  return progress_->returned.wait_until(lock, deadline, [this] { return progress_->finished; });
}

}  // namespace host
