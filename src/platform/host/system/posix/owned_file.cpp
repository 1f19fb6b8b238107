#include "platform/host/system/owned_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

namespace host {

namespace {

// A signal handler may neither allocate nor take a lock, so the owned files live in a
// fixed table whose entries change hands by atomic state. The recorder owns at most a
// temporary per PNG worker and one more, the program seven scratch pictures, one
// temporary and a lock file: 32 leaves room to spare.
constexpr int kSlots = 32;

enum State : int { kFree, kFilling, kOwned };

struct Slot {
  // kFilling while the fields are written: a handler that runs meanwhile passes over it.
  std::atomic<int> state{kFree};
  int fd = -1;  // held open: the inode stays ours to compare with
  dev_t device = 0;
  ino_t inode = 0;
  char path[PATH_MAX] = {};
  char renamed_to[PATH_MAX] = {};
};

std::array<Slot, kSlots> slots;

bool CopyName(char (&to)[PATH_MAX], const std::filesystem::path& name) {
  const std::string& text = name.native();
  if (text.size() >= sizeof to) return false;
  std::memcpy(to, text.c_str(), text.size() + 1);
  return true;
}

// Async-signal-safe: lstat and unlink only.
void RemoveIfOurs(const Slot& slot, const char* name) {
  struct stat info{};
  if (*name != '\0' && ::lstat(name, &info) == 0 && info.st_dev == slot.device &&
      info.st_ino == slot.inode)
    ::unlink(name);
}

void RemoveIfOurs(const Slot& slot) {
  RemoveIfOurs(slot, slot.path);
  RemoveIfOurs(slot, slot.renamed_to);
}

}  // namespace

OwnedFile OwnedFile::Track(const std::filesystem::path& path, int fd,
                           const std::filesystem::path& renamed_to) {
  struct stat info{};
  if (::fstat(fd, &info) != 0) return {};
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    Slot& slot = slots[i];
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    if (!CopyName(slot.path, path) || !CopyName(slot.renamed_to, renamed_to)) {
      slot.state.store(kFree);
      errno = ENAMETOOLONG;
      return {};
    }
    // Fails with the process's own limit on descriptors (EMFILE), which the caller
    // reports as it is.
    slot.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (slot.fd < 0) {
      slot.state.store(kFree);
      return {};
    }
    slot.device = info.st_dev;
    slot.inode = info.st_ino;
    slot.state.store(kOwned);
    return OwnedFile(i);
  }
  // The table is this process's alone, a limit on its open files like the system's.
  errno = EMFILE;
  return {};
}

OwnedFile::OwnedFile(OwnedFile&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

OwnedFile& OwnedFile::operator=(OwnedFile&& other) noexcept {
  if (this != &other) {
    Remove();
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

void OwnedFile::Release() {
  if (slot_ < 0) return;
  Slot& slot = slots[std::exchange(slot_, -1)];
  slot.state.store(kFilling);
  ::close(std::exchange(slot.fd, -1));
  slot.state.store(kFree);
}

void OwnedFile::Remove() {
  if (slot_ < 0) return;
  // Still marked owned while it goes: a handler that runs meanwhile removes it as well,
  // which costs nothing.
  RemoveIfOurs(slots[slot_]);
  Release();
}

void RemoveOwnedFilesNow() {
  for (const Slot& slot : slots)
    if (slot.state.load() == kOwned) RemoveIfOurs(slot);
}

}  // namespace host
