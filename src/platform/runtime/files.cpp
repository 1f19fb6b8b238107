// The run time's file facilities. Paths arrive as the program writes them, with
// backslashes; host::NativePath turns them into ours.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/system/native_path.h"
#include "platform/runtime/application.h"
#include "platform/runtime/error.h"

namespace runtime {

std::filesystem::path Application::NativePath(const std::string& path) {
  return host::NativePath(Path(), path);
}

void Application::SavePicture(const Picture& picture, const std::string& path) {
  scratch_.Save(NativePath(path), picture.bytes());
}

void Application::Kill(const std::string& path) {
  const std::filesystem::path native = NativePath(path);
  struct stat info{};
  // lstat: a link is deleted itself, never what it points at.
  const bool found = ::lstat(native.c_str(), &info) == 0;
  if (!found && errno == ENOENT) Raise(Error::kFileNotFound);
  if (!found || S_ISDIR(info.st_mode)) Raise(Error::kPathFileAccess);
  if (::unlink(native.c_str()) != 0) {
    if (errno == ENOENT) Raise(Error::kFileNotFound);
    Raise(Error::kPathFileAccess);
  }
  scratch_.Deleted(native);
}

}  // namespace runtime
