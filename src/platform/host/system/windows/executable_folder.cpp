#include "platform/host/system/executable_folder.h"

#include <windows.h>

#include <vector>

#include "platform/host/system/windows/wide_text.h"

namespace host {

std::optional<std::filesystem::path> ExecutableFolder(std::string& error) {
  // The executable does not move while it runs: once read, the folder is kept. Asked
  // from the program's one thread.
  static std::optional<std::filesystem::path> folder;
  if (folder) return folder;
  // A long path does not fit MAX_PATH: the buffer grows until the name fits.
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) {
      error = "cannot find the program's folder: " + SystemErrorText(::GetLastError());
      return std::nullopt;
    }
    if (length < name.size()) {
      folder = std::filesystem::path(std::wstring(name.data(), length)).parent_path();
      return folder;
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace host
