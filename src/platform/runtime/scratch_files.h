// The files the program saves into its folder, each from its save to its deletion.
// Other copies of the program use the same names in the same folder, so while any of
// ours exists the folder is locked against them (they wait their turn); whatever is
// still there when the run ends is removed, on every path, and a signal that ends the
// process removes them too (each is a host::OwnedFile).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <utility>
#include <vector>

#include "platform/host/system/folder_lock.h"
#include "platform/host/system/owned_file.h"

namespace runtime {

class ScratchFiles {
 public:
  // Writes the file whole (host::NewFile). Errors: 75 when it cannot be written, 70
  // when another copy of the program holds the folder for longer than it should.
  void Save(const std::filesystem::path& path, std::span<const uint8_t> bytes);
  // The program has deleted the file at `path`: it is no longer ours to remove.
  void Deleted(const std::filesystem::path& path);
  // Removes every file still here that this run saved, and unlocks the folder.
  void RemoveAll();

 private:
  void Forget(const std::filesystem::path& path);
  void UnlockWhenNoneLeft();

  host::FolderLock lock_;
  std::vector<std::pair<std::filesystem::path, host::OwnedFile>> files_;
};

}  // namespace runtime
