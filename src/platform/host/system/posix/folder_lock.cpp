#include "platform/host/system/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace host {

namespace {
// Another copy holds the lock only while it writes and loads its pictures, a few
// milliseconds; a short poll costs nothing beside that.
constexpr std::chrono::milliseconds kPollEvery{5};
}  // namespace

FolderLock::Outcome FolderLock::Acquire(const std::filesystem::path& folder,
                                        std::chrono::milliseconds patience) {
  if (held()) return Outcome::kLocked;
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return Outcome::kUnlockable;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      Release();
      return Outcome::kUnlockable;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      Release();
      return Outcome::kHeldElsewhere;
    }
    std::this_thread::sleep_for(kPollEvery);
  }
  return Outcome::kLocked;
}

bool FolderLock::held() const { return fd_ >= 0; }

void FolderLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the lock
  fd_ = -1;
}

}  // namespace host
