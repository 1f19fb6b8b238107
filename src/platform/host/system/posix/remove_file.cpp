/*
 * Deletes a single name after checking its type, turning errno into an outcome, and separately
 * tests folder permission.
 */
#include "platform/host/system/remove_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host {

RemoveOutcome RemoveFile(const std::filesystem::path& path) {
  struct stat info{};
  // lstat: a link is deleted itself, never what it points at.
  if (::lstat(path.c_str(), &info) != 0)
    return errno == ENOENT ? RemoveOutcome::kNotFound : RemoveOutcome::kRefused;
  if (S_ISDIR(info.st_mode)) return RemoveOutcome::kRefused;
  // The name can vanish after the lstat, so ENOENT is sorted out here again.
  if (::unlink(path.c_str()) != 0)
    return errno == ENOENT ? RemoveOutcome::kNotFound : RemoveOutcome::kRefused;
  return RemoveOutcome::kRemoved;
}

bool FolderIsWritable(const std::filesystem::path& folder) {
  // A folder that does not exist gives false too.
  return ::access(folder.c_str(), W_OK) == 0;
}

const char* WritableFolderAdvice() { return "install it under a prefix you own, such as ~/.local"; }

}  // namespace host
