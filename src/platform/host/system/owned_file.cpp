#include "platform/host/system/owned_file.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/host/system/held_file.h"

namespace host {

namespace {

// A signal handler (on Windows, the console's handler, on a thread of its own) may
// neither allocate nor take a lock, so the owned files live in a fixed table whose
// entries change hands by atomic state. The recorder owns at most a temporary per PNG
// worker and one more, the program seven scratch pictures, one temporary and a lock
// file: 32 leaves room to spare.
constexpr int kSlots = 32;
// Longer names are refused, not cut (PATH_MAX on Linux).
constexpr size_t kNameLength = 4096;

using NameChar = std::filesystem::path::value_type;

enum State : int { kFree, kFilling, kOwned };

struct Slot {
  // kFilling while the fields are written: a handler that runs meanwhile passes over it.
  std::atomic<int> state{kFree};
  HeldFile held;
  NameChar path[kNameLength] = {};
  NameChar renamed_to[kNameLength] = {};
};

std::array<Slot, kSlots> slots;

bool CopyName(NameChar (&to)[kNameLength], const std::filesystem::path& name) {
  const auto& text = name.native();
  if (text.size() >= kNameLength) return false;
  std::memcpy(to, text.c_str(), (text.size() + 1) * sizeof(NameChar));
  return true;
}

void RemoveIfOurs(const Slot& slot) {
  for (const NameChar* name : {slot.path, slot.renamed_to})
    if (*name != NameChar{}) RemoveIfStillHeld(slot.held, name);
}

}  // namespace

OwnedFile OwnedFile::Track(const std::filesystem::path& path, int fd,
                           const std::filesystem::path& renamed_to) {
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
    if (!HoldFile(fd, slot.held)) {
      slot.state.store(kFree);
      return {};
    }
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
  LetGoOfFile(slot.held);
  slot.state.store(kFree);
}

void OwnedFile::Remove() {
  if (slot_ < 0) return;
  // Still marked owned while it goes: a handler that runs meanwhile removes it as well,
  // which costs nothing. On Windows the name goes once the handle held here is closed
  // too.
  RemoveIfOurs(slots[slot_]);
  Release();
}

void RemoveOwnedFilesNow() {
  for (const Slot& slot : slots)
    if (slot.state.load() == kOwned) RemoveIfOurs(slot);
}

}  // namespace host
