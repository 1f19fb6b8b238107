// What each system keeps of an owned file while it is owned (owned_file.h), and what is
// done with it. RemoveIfStillHeld runs inside a signal handler on POSIX, and there uses
// lstat and unlink only.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>

namespace host {

// The file held open, so that its identity cannot pass to another file at the same
// name, and that identity: the device and inode, or the volume and file index.
struct HeldFile {
#ifdef _WIN32
  void* handle = nullptr;
  unsigned long volume = 0;
#else
  int fd = -1;
  dev_t device = 0;
#endif
  uint64_t index = 0;  // the inode on POSIX
};

// Holds the file that `fd` is open on, by a handle of its own; false, with errno saying
// why, where it cannot.
bool HoldFile(int fd, HeldFile& held);
void LetGoOfFile(HeldFile& held);
// Deletes what stands at `name`, a link itself and never what it points at, if it is
// still the held file.
void RemoveIfStillHeld(const HeldFile& held, const std::filesystem::path::value_type* name);

}  // namespace host
