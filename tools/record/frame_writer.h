// Writes frames as PNGs on worker threads. Compressing a frame takes longer than
// rendering one, so the program goes on with the next frame meanwhile. Each frame is
// copied on submission, into a buffer a worker has finished with: the host's pixels are
// only valid during its callback.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/host/host.h"
#include "tools/record/write_failure.h"

namespace record {

class FrameWriter {
 public:
  // Throws what starting a worker throws (std::system_error where the system has no
  // thread to give), with no worker left running.
  explicit FrameWriter(int threads);
  ~FrameWriter();
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  // Waits while the queue is full, which bounds the memory a fast renderer can take.
  // Called from one thread, the renderer's.
  void Submit(std::filesystem::path path, const host::Frame& frame);

  // True once a write has failed; later frames are still written.
  bool failed() const;

  // Waits for every submitted frame; the first file that could not be written, if any.
  // Rethrows the first exception a worker met (a failed allocation, say).
  std::optional<WriteFailure> Finish();

 private:
  struct Job {
    std::filesystem::path path;
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;  // rows packed, pitch = width
  };
  void Work();
  void Write(Job& job);
  // Every submitted frame written, then every worker ended. Throws nothing.
  void Stop();

  const size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  std::vector<std::vector<uint16_t>> spare_;
  size_t busy_ = 0;
  bool closing_ = false;
  std::optional<WriteFailure> first_failure_;
  std::exception_ptr thrown_;
  std::vector<std::thread> workers_;
};

// Workers for a machine: all cores but the one that renders, at least one.
int FrameWriterThreads();

}  // namespace record
