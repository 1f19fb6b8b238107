#include "platform/host/system/executable_folder.h"

#include <system_error>

namespace host {

std::optional<std::filesystem::path> ExecutableFolder(std::string& error) {
  // The executable does not move while it runs: once read, the folder is kept. Asked
  // from the program's one thread.
  static std::optional<std::filesystem::path> folder;
  if (folder) return folder;
  std::error_code failure;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) {
    error = "cannot find the program's folder: " + failure.message();
    return std::nullopt;
  }
  folder = executable.parent_path();
  return folder;
}

}  // namespace host
