// The run time's file facilities. Paths arrive as the program writes them, with
// backslashes; host::NativePath turns them into ours.
#include "platform/host/system/native_path.h"
#include "platform/host/system/remove_file.h"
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
  switch (host::RemoveFile(native)) {
    case host::RemoveOutcome::kRemoved:
      break;
    case host::RemoveOutcome::kNotFound:
      Raise(Error::kFileNotFound);
    case host::RemoveOutcome::kRefused:
      Raise(Error::kPathFileAccess);
  }
  scratch_.Deleted(native);
}

}  // namespace runtime
