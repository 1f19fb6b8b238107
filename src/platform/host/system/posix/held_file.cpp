/*
 * Pins a file by a duplicate descriptor and records its device and inode, which a later removal
 * compares with whatever the name then leads to.
 */
#include "platform/host/system/held_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace host {

bool HoldFile(int fd, HeldFile& held) {
  struct stat info{};
  if (::fstat(fd, &info) != 0) return false;
  // The duplicate stays open when the caller closes `fd`, and closes itself on exec.
  held.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (held.fd < 0) return false;
  held.device = info.st_dev;
  held.index = info.st_ino;
  return true;
}

// Leaves -1 behind, so a second call cannot close a descriptor reused since.
void LetGoOfFile(HeldFile& held) { ::close(std::exchange(held.fd, -1)); }

// Async-signal-safe: lstat and unlink only.
void RemoveIfStillHeld(const HeldFile& held, const char* name) {
  struct stat info{};
  if (::lstat(name, &info) == 0 && info.st_dev == held.device && info.st_ino == held.index)
    ::unlink(name);
}

}  // namespace host
