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
  for (int i = 0; i < std::max(threads, 1); ++i) workers_.emplace_back([this] { Work(); });
}

FrameWriter::~FrameWriter() { Finish(); }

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
  return firstFailure_.has_value();
}

std::optional<std::filesystem::path> FrameWriter::Finish() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
    closing_ = true;
    changed_.notify_all();
  }
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
  std::lock_guard lock(mutex_);
  return firstFailure_;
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
    const bool written =
        WritePng(job.path, host::Frame{job.pixels.data(), job.width, job.height, job.width});
    lock.lock();

    --busy_;
    spare_.push_back(std::move(job.pixels));
    if (!written && !firstFailure_) firstFailure_ = job.path;
    changed_.notify_all();
  }
}

}  // namespace record
