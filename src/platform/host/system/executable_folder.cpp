/*
 * Resolves the link /proc/self/exe on each call and returns the parent of its target; a failed
 * read fills `error` instead.
 */
#include "platform/host/system/executable_folder.h"

#include <system_error>

namespace host {

std::optional<std::filesystem::path> ExecutableFolder(std::string& error) {
  std::error_code failure;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) {
    error = "cannot find the program's folder: " + failure.message();
    return std::nullopt;
  }
  return executable.parent_path();
}

}  // namespace host
