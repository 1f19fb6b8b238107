#include "platform/host/system/remove_file.h"

#include <io.h>
#include <windows.h>

namespace host {

namespace {

bool Missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace

RemoveOutcome RemoveFile(const std::filesystem::path& path) {
  // The attributes of a link are its own: DeleteFileW deletes a link itself, never what
  // it points at.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return Missing(::GetLastError()) ? RemoveOutcome::kNotFound : RemoveOutcome::kRefused;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return RemoveOutcome::kRefused;
  if (!::DeleteFileW(path.c_str()))
    return Missing(::GetLastError()) ? RemoveOutcome::kNotFound : RemoveOutcome::kRefused;
  return RemoveOutcome::kRemoved;
}

bool FolderIsWritable(const std::filesystem::path& folder) {
  // Only a read-only attribute answers no here; rights are known only by trying.
  constexpr int kWrite = 2;
  return ::_waccess(folder.c_str(), kWrite) == 0;
}

const char* WritableFolderAdvice() {
  return "keep it in a folder of your own, not under Program Files";
}

}  // namespace host
