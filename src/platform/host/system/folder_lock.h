// Turns between copies of the program that share a folder: an advisory lock (flock) on
// the folder itself, so that taking it leaves nothing behind in the folder. A lock dies
// with its process, however that ends.
#pragma once

#include <chrono>
#include <filesystem>

namespace host {

class FolderLock {
 public:
  enum class Outcome { kLocked, kHeldElsewhere, kUnlockable };

  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Waits up to `patience` for the lock on `folder`. kUnlockable when the folder cannot
  // be opened to lock it (it is missing, say): whatever the caller does there next
  // meets the same cause and says it.
  Outcome Acquire(const std::filesystem::path& folder, std::chrono::milliseconds patience);
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace host
