// Files this process has made and must not leave behind: a temporary on its way to its
// final name, a scratch picture between its save and its deletion, a lock file. Each is removed
// when its owner lets go of it, and also when a signal ends the process first (the termination
// handlers call RemoveOwnedFilesNow), so no way out leaves one behind.
//
// A file is removed only while what stands at its name is still the file made here (the
// same device and inode; on Windows the same volume and file index): whatever somebody
// else has put there since stays. Each owned file is held open meanwhile (held_file.h),
// so that its identity cannot be freed and given to another file at the same name.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace host {

class OwnedFile {
 public:
  OwnedFile() = default;
  // Starts owning the file that `fd` is open on, at `path` or, once renamed, at
  // `renamed_to`: both names are known from the start, so a signal between the rename and
  // anything after it still finds the file. Empty (false), with errno saying why, when a
  // name is too long to keep (ENAMETOOLONG), the process has no descriptor left to hold
  // the file with (EMFILE) or every place in its table is taken (EMFILE).
  static OwnedFile Track(const std::filesystem::path& path, int fd,
                         const std::filesystem::path& renamed_to = {});

  OwnedFile(OwnedFile&& other) noexcept;
  OwnedFile& operator=(OwnedFile&& other) noexcept;
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;
  ~OwnedFile() { Remove(); }

  explicit operator bool() const { return slot_ >= 0; }

  // Hands the file over: it stays where it is, and it is no longer ours to remove.
  void Release();
  // Removes the file now if it is still the one made here, and lets go of it.
  void Remove();

 private:
  explicit OwnedFile(int slot) : slot_(slot) {}
  int slot_ = -1;
};

// Removes every file still owned. Safe inside a signal handler: the process's last act
// when a signal ends it before its owners could.
void RemoveOwnedFilesNow();

}  // namespace host
