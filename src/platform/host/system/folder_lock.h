// Turns between copies of the program that share a folder: an advisory lock (flock) on
// the folder itself, or on Windows a mutex named by the folder's identity, so that
// taking it leaves nothing behind in the folder. A lock dies with its process, however
// that ends.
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
  bool held() const;

 private:
  // The system's hold on the lock: a descriptor of the folder, or on Windows a named
  // mutex's handle.
#ifdef _WIN32
  void* mutex_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace host
