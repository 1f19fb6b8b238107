#include "platform/host/system/folder_lock.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace host {

namespace {

// A thread that holds a mutex takes it again at once, but two locks of one process must
// take turns as those of two processes do: the process keeps its own list of the
// folders its locks hold, by lock.
std::mutex held_mutex;
std::map<const FolderLock*, std::wstring> held_folders;

// Another lock of this process holds it only while it writes and loads its pictures, a
// few milliseconds; a short poll costs nothing beside that.
constexpr std::chrono::milliseconds kPollEvery{5};

bool HoldInThisProcess(const FolderLock* lock, const std::wstring& name) {
  const std::lock_guard guard(held_mutex);
  for (const auto& [holder, folder] : held_folders)
    if (folder == name) return false;
  held_folders[lock] = name;
  return true;
}

void LetGoInThisProcess(const FolderLock* lock) {
  const std::lock_guard guard(held_mutex);
  held_folders.erase(lock);
}

// The folder's identity, whatever name it is reached by: its volume and its index there.
bool MutexName(const std::filesystem::path& folder, std::wstring& name) {
  // Backup semantics open a folder; sharing everything keeps it from disturbing anyone.
  const HANDLE handle = ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(handle, &info) &&
                     (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  ::CloseHandle(handle);
  if (!known) return false;
  name = L"Local\\quavlin-folder-" + std::to_wstring(info.dwVolumeSerialNumber) + L"-" +
         std::to_wstring((static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
  return true;
}

}  // namespace

FolderLock::Outcome FolderLock::Acquire(const std::filesystem::path& folder,
                                        std::chrono::milliseconds patience) {
  if (held()) return Outcome::kLocked;
  std::wstring name;
  if (!MutexName(folder, name)) return Outcome::kUnlockable;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!HoldInThisProcess(this, name)) {
    if (std::chrono::steady_clock::now() >= deadline) return Outcome::kHeldElsewhere;
    std::this_thread::sleep_for(kPollEvery);
  }
  const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) {
    LetGoInThisProcess(this);
    return Outcome::kUnlockable;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration{}));
  // A copy that ended while holding it leaves it abandoned, and the wait takes it: the
  // lock dies with its process.
  const DWORD waited = ::WaitForSingleObject(mutex, static_cast<DWORD>(left.count()));
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
    mutex_ = mutex;
    return Outcome::kLocked;
  }
  ::CloseHandle(mutex);
  LetGoInThisProcess(this);
  return waited == WAIT_TIMEOUT ? Outcome::kHeldElsewhere : Outcome::kUnlockable;
}

bool FolderLock::held() const { return mutex_ != nullptr; }

void FolderLock::Release() {
  if (mutex_ == nullptr) return;
  ::ReleaseMutex(mutex_);
  ::CloseHandle(mutex_);
  mutex_ = nullptr;
  LetGoInThisProcess(this);
}

}  // namespace host
