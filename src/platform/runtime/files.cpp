// The run time's file facilities. Paths arrive as the program writes them, with
// backslashes; host::NativePath is the one place that turns them into ours.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/native_path.h"
#include "platform/runtime/application.h"
#include "platform/runtime/error.h"
#include "platform/runtime/replace_file.h"

namespace runtime {

void Application::SavePicture(const Picture& picture, const std::string& path) {
  if (!ReplaceFile(host::NativePath(path), picture.bytes()))
    Raise(kErrorPathFileAccess, "Path/File access error");
}

void Application::Kill(const std::string& path) {
  const std::filesystem::path native = host::NativePath(path);
  struct stat info {};
  // lstat: a link is deleted itself, never what it points at.
  const bool found = ::lstat(native.c_str(), &info) == 0;
  if (!found && errno == ENOENT) Raise(kErrorFileNotFound, "File not found");
  if (!found || S_ISDIR(info.st_mode)) Raise(kErrorPathFileAccess, "Path/File access error");
  if (::unlink(native.c_str()) != 0) {
    if (errno == ENOENT) Raise(kErrorFileNotFound, "File not found");
    Raise(kErrorPathFileAccess, "Path/File access error");
  }
}

}  // namespace runtime
