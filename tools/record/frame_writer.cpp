#include "tools/record/frame_writer.h"

#include <algorithm>

#include "tools/record/png_writer.h"

namespace record {

namespace {
// A frame waiting per worker keeps every worker busy; each frame held costs a
// frame's pixels, so no more are held.
constexpr size_t kQueuedPerThread = 1;
// Beyond three workers the recording gets faster but its memory passes what a
// recorder beside a desktop should take.
constexpr int kMaxThreads = 3;
}  // namespace

int FrameWriterThreads() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, kMaxThreads);
}

FrameWriter::FrameWriter(int threads) : capacity_(kQueuedPerThread * std::max(threads, 1)) {
  const auto workers = static_cast<size_t>(std::max(threads, 1));
  workers_.reserve(workers);
  // Every buffer there can be, so that a worker handing one back never allocates.
  spare_.reserve(capacity_ + workers);
  try {
    for (size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
  } catch (...) {
    // A thread still joinable when the writer goes would end the process.
    Stop();
    throw;
  }
}

FrameWriter::~FrameWriter() { Stop(); }

void FrameWriter::Submit(std::filesystem::path path, const host::Frame& frame) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.size() < capacity_; });
  // A buffer a worker has finished with, so that the frames held never exceed the
  // queue and the workers, however long the recording.
  std::vector<uint16_t> pixels;
  if (!spare_.empty()) {
    pixels = std::move(spare_.back());
    spare_.pop_back();
  }
  lock.unlock();

  pixels.resize(static_cast<size_t>(frame.width) * frame.height);
  for (int y = 0; y < frame.height; ++y)
    std::copy_n(frame.pixels + y * frame.pitch, frame.width,
                pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width);

  lock.lock();
  queue_.push_back(Job{std::move(path), frame.width, frame.height, std::move(pixels)});
  changed_.notify_all();
}

bool FrameWriter::failed() const {
  std::lock_guard lock(mutex_);
  return first_failure_.has_value() || thrown_ != nullptr;
}

std::optional<WriteFailure> FrameWriter::Finish() {
  Stop();
  std::lock_guard lock(mutex_);
  if (thrown_) std::rethrow_exception(thrown_);
  return first_failure_;
}

void FrameWriter::Stop() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
    closing_ = true;
    changed_.notify_all();
  }
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
}

void FrameWriter::Work() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    if (queue_.empty()) return;  // closing, and nothing left
    Job job = std::move(queue_.front());
    queue_.pop_front();
    ++busy_;
    changed_.notify_all();

    lock.unlock();
    Write(job);
    lock.lock();

    --busy_;
    spare_.push_back(std::move(job.pixels));
    changed_.notify_all();
  }
}

void FrameWriter::Write(Job& job) {
  std::string reason;
  std::exception_ptr thrown;
  try {
    reason = WritePng(job.path, host::Frame{job.pixels.data(), job.width, job.height, job.width});
  } catch (...) {
    // Nothing may leave a worker; the renderer's thread reports it.
    thrown = std::current_exception();
  }
  std::lock_guard lock(mutex_);
  if (thrown && !thrown_) thrown_ = thrown;
  // Moved, not copied: nothing here may fail to allocate.
  if (!reason.empty() && !first_failure_)
    first_failure_ = WriteFailure{std::move(job.path), std::move(reason)};
}

}  // namespace record
