// Writing a file by name without trusting what stands at the name, and without ever
// showing a partial file under it. The bytes go into a new file of our own in the same
// folder, which is renamed over the name once whole: a symbolic link planted there is
// replaced, not followed, and a reader, a full disk or a signal never leaves half a file
// under the final name. Until then the temporary is an OwnedFile, removed on every way
// out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/host/system/owned_file.h"

namespace host {

class NewFile {
 public:
  // Creates the temporary beside `path`; see ok() and error().
  explicit NewFile(std::filesystem::path path);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // False once anything has failed; every later call then does nothing.
  bool ok() const { return fd_ >= 0; }
  // Why the first failure happened, as the system says it ("No space left on device").
  const std::string& error() const { return error_; }

  void Write(std::span<const uint8_t> bytes);
  // Renames the whole file over the name. The result owns it there: released, the file
  // stays; dropped, it goes again. Empty, with error(), when the file could not be
  // finished; the temporary is gone then and whatever stood at the name is unchanged.
  [[nodiscard]] OwnedFile Commit();
  // Commits and keeps the file for good: why it could not be, or empty.
  [[nodiscard]] std::string CommitAndKeep();

 private:
  void Fail();

  std::filesystem::path path_;
  std::filesystem::path temporary_;
  OwnedFile owned_;
  int fd_ = -1;
  std::string error_;
};

// Writes `bytes` as the whole file at `path` and keeps it there; the error, or empty.
std::string WriteWholeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace host
