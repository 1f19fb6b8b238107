// Turns between copies of the program that share a folder: an advisory lock (flock) on
// the folder itself, or on Windows a mutex named by the folder's identity, so that
// taking it leaves nothing behind in the folder. A lock dies with its process, however
// that ends.
//
// Where a folder cannot be locked with flock (a network file system whose lock service
// does not answer: ENOLCK, EOPNOTSUPP; a folder that can be written but not read, mode
// 0333), a lock file named by the folder's device and inode stands in for it, in
// $XDG_RUNTIME_DIR or else the temporary folder: made ours alone (never through a link,
// never another user's), and removed again by its holder. Each user has lock files of
// their own: copies that two users start in one folder that refuses locks do not take
// turns with each other.
#pragma once

#include <chrono>
#include <filesystem>

#include "platform/host/system/owned_file.h"

namespace host {

class FolderLock {
 public:
  enum class Outcome { kLocked, kHeldElsewhere, kUnlockable, kAlone };

  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Waits up to `patience` for the lock on `folder`. kUnlockable when the folder is not
  // there to lock (it is missing, say): whatever the caller does there next meets the
  // same cause and says it. kAlone when neither the folder nor a lock file can be
  // locked: the caller goes on without turns, and the process has said once on stderr
  // that copies may collide.
  Outcome Acquire(const std::filesystem::path& folder, std::chrono::milliseconds patience);
  void Release();
  bool held() const;

 private:
  // The system's hold on the lock: a descriptor of the folder or of its lock file, or
  // on Windows a named mutex's handle.
#ifdef _WIN32
  void* mutex_ = nullptr;
#else
  int fd_ = -1;
  // The lock file held, or empty where the lock is on the folder itself.
  OwnedFile lock_file_;
#endif
};

}  // namespace host
