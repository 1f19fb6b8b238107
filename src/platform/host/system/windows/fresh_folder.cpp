#include "platform/host/system/fresh_folder.h"

#include <windows.h>

#include <atomic>

#include "platform/host/system/windows/wide_text.h"

namespace host {

std::filesystem::path MakeUniqueFolder(const std::filesystem::path& stem, std::string& error) {
  // A name nobody else uses: creating a folder fails where anything stands at the name,
  // so a clash only costs another try.
  static std::atomic<unsigned> counter{0};
  constexpr int kAttempts = 100;
  DWORD why = ERROR_ALREADY_EXISTS;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::wstring unique = L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                std::to_wstring(::GetTickCount64()) + L"-" +
                                std::to_wstring(counter++);
    std::filesystem::path folder = stem;
    folder += unique;
    if (::CreateDirectoryW(folder.c_str(), nullptr)) return folder;
    why = ::GetLastError();
    if (why != ERROR_ALREADY_EXISTS) break;
  }
  error = SystemErrorText(why);
  return {};
}

}  // namespace host
