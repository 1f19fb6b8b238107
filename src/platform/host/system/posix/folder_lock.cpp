#include "platform/host/system/folder_lock.h"

#include <errno.h>  // program_invocation_short_name
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace host {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Another copy holds the lock only while it writes and loads its pictures, a few
// milliseconds; a short poll costs nothing beside that.
constexpr std::chrono::milliseconds kPollEvery{5};

// How an attempt on one file went: kRefused where its file system takes no locks.
enum class Turn { kTaken, kHeldElsewhere, kRefused };

std::string Words(int error) { return std::generic_category().message(error); }

// Locks `fd`, waiting until `deadline` for another holder; kRefused, with errno saying
// why, where the file system takes no locks.
Turn LockBy(int fd, Clock::time_point deadline) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return Turn::kRefused;
    if (Clock::now() >= deadline) return Turn::kHeldElsewhere;
    std::this_thread::sleep_for(kPollEvery);
  }
  return Turn::kTaken;
}

// Where a lock file may stand: the user's own runtime folder first, which nobody else
// can write, then the temporary folder.
std::vector<fs::path> LockFileFolders() {
  std::vector<fs::path> folders;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/')
    folders.emplace_back(runtime);
  std::error_code unknown;
  fs::path temporary = fs::temp_directory_path(unknown);
  folders.push_back(unknown || temporary.empty() ? fs::path("/tmp") : temporary);
  return folders;
}

// A file of this user's at `path`, opened, or -1. O_NOFOLLOW refuses a link at the
// name; a file somebody else made there is theirs, not a lock of ours.
int OpenLockFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether `fd` is still the file at `path`. Its holder removes it before letting go, so
// a copy that opened it before then and got the lock after holds a file nobody else
// will open: it must take the next one.
bool StillAt(int fd, const fs::path& path) {
  struct stat held{};
  struct stat named{};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void SayOnce(const fs::path& folder, const std::string& why) {
  static std::atomic<bool> said{false};
  if (said.exchange(true)) return;
  std::fprintf(stderr,
               "%s: cannot lock %s (%s) nor a lock file for it; copies of the program started "
               "together there may collide\n",
               program_invocation_short_name, folder.c_str(), why.c_str());
}

// The lock file for a folder of this identity in `place`: named by the user, the
// device and the inode, so that every name the folder goes by shares it.
fs::path LockFileName(const fs::path& place, const struct stat& folder) {
  return place / ("quavlin-" + std::to_string(::geteuid()) + "-" + std::to_string(folder.st_dev) +
                  "-" + std::to_string(folder.st_ino) + ".lock");
}

// Takes the lock file at `path` by `deadline`: `held` holds it then, and `owned`
// removes it on every way out.
Turn TakeLockFile(const fs::path& path, Clock::time_point deadline, int& held, OwnedFile& owned) {
  for (;;) {
    const int fd = OpenLockFile(path);
    if (fd < 0) return Turn::kRefused;
    const Turn turn = LockBy(fd, deadline);
    if (turn == Turn::kTaken && StillAt(fd, path)) {
      // Removed on every way out; where it cannot be owned (a full table), it stays
      // for the next copy to use, which is as safe.
      owned = OwnedFile::Track(path, fd);
      held = fd;
      return Turn::kTaken;
    }
    // Where this file system takes no locks, no copy can hold this file: it goes.
    if (turn == Turn::kRefused && StillAt(fd, path)) ::unlink(path.c_str());
    ::close(fd);
    if (turn != Turn::kTaken) return turn;
    if (Clock::now() >= deadline) return Turn::kHeldElsewhere;
  }
}

}  // namespace

FolderLock::Outcome FolderLock::Acquire(const fs::path& folder,
                                        std::chrono::milliseconds patience) {
  if (held()) return Outcome::kLocked;
  const auto deadline = Clock::now() + patience;
  struct stat identity{};
  if (::stat(folder.c_str(), &identity) != 0) return Outcome::kUnlockable;

  std::string why;
  Turn turn = Turn::kRefused;
  if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd < 0) {
    why = "open: " + Words(errno);
  } else if (turn = LockBy(fd, deadline); turn == Turn::kTaken) {
    fd_ = fd;
  } else {
    if (turn == Turn::kRefused) why = "flock: " + Words(errno);
    ::close(fd);
  }
  for (const fs::path& place : LockFileFolders()) {
    if (turn != Turn::kRefused) break;
    turn = TakeLockFile(LockFileName(place, identity), deadline, fd_, lock_file_);
  }
  switch (turn) {
    case Turn::kTaken:
      return Outcome::kLocked;
    case Turn::kHeldElsewhere:
      return Outcome::kHeldElsewhere;
    case Turn::kRefused:
      break;
  }
  SayOnce(folder, why);
  return Outcome::kAlone;
}

bool FolderLock::held() const { return fd_ >= 0; }

void FolderLock::Release() {
  // The lock file goes while it is still held (StillAt says why), and with it the
  // duplicate descriptor it was owned by, which holds the lock too.
  lock_file_.Remove();
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the lock
  fd_ = -1;
}

}  // namespace host
