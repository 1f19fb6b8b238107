#include "platform/runtime/scratch_files.h"

#include <algorithm>
#include <string>

#include "platform/host/system/native_path.h"
#include "platform/host/system/new_file.h"
#include "platform/host/system/remove_file.h"
#include "platform/runtime/error.h"

namespace runtime {

namespace {
// Another copy holds the folder for the milliseconds it takes to write and load its
// pictures; seconds mean it is stuck, and waiting longer would only hide that.
constexpr std::chrono::seconds kPatience{5};

// An installed copy in a folder its user cannot write meets this at every start: the
// words say what to do about it.
std::string WhyNotSaved(const std::filesystem::path& path, const std::string& error) {
  std::string why = "cannot write the scratch picture " + host::Utf8Text(path) + ": " + error;
  if (!host::FolderIsWritable(path.parent_path())) {
    why += "; the program's folder must be writable: ";
    why += host::WritableFolderAdvice();
  }
  return why;
}

}  // namespace

void ScratchFiles::Save(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  if (files_.empty() &&
      lock_.Acquire(path.parent_path(), kPatience) == host::FolderLock::Outcome::kHeldElsewhere) {
    Raise(Error::kPermissionDenied,
          "another copy of the program has been writing its scratch pictures in " +
              path.parent_path().string() + " for over " + std::to_string(kPatience.count()) +
              " s");
  }
  host::NewFile file(path);
  file.Write(bytes);
  host::OwnedFile saved = file.Commit();
  if (!saved) {
    UnlockWhenNoneLeft();
    Raise(Error::kPathFileAccess, WhyNotSaved(path, file.error()));
  }
  Forget(path);  // saved again: the file saved before is gone under the rename
  files_.emplace_back(path, std::move(saved));
}

void ScratchFiles::Deleted(const std::filesystem::path& path) {
  Forget(path);
  UnlockWhenNoneLeft();
}

void ScratchFiles::Forget(const std::filesystem::path& path) {
  auto it = std::find_if(files_.begin(), files_.end(),
                         [&](const auto& file) { return file.first == path; });
  if (it == files_.end()) return;
  it->second.Release();
  files_.erase(it);
}

void ScratchFiles::RemoveAll() {
  files_.clear();  // each OwnedFile removes its file as it goes
  lock_.Release();
}

void ScratchFiles::UnlockWhenNoneLeft() {
  if (files_.empty()) lock_.Release();
}

}  // namespace runtime
