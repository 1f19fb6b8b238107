#include "platform/host/system/held_file.h"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <utility>

namespace host {

namespace {

bool Identify(HANDLE handle, DWORD& volume, uint64_t& index) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return false;
  volume = info.dwVolumeSerialNumber;
  index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

}  // namespace

bool HoldFile(int fd, HeldFile& held) {
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  DWORD volume = 0;
  if (handle == INVALID_HANDLE_VALUE || !Identify(handle, volume, held.index)) {
    errno = EBADF;
    return false;
  }
  const HANDLE process = ::GetCurrentProcess();
  if (!::DuplicateHandle(process, handle, process, &held.handle, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    held.handle = nullptr;
    errno = EMFILE;
    return false;
  }
  held.volume = volume;
  return true;
}

void LetGoOfFile(HeldFile& held) { ::CloseHandle(std::exchange(held.handle, nullptr)); }

// Opens what stands at the name, a link itself and not what it points at, and deletes it
// through that same handle if it is the file made here: nothing put at the name between
// the comparison and the deletion can be hit.
void RemoveIfStillHeld(const HeldFile& held, const wchar_t* name) {
  const HANDLE handle = ::CreateFileW(
      name, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  DWORD volume = 0;
  uint64_t index = 0;
  if (Identify(handle, volume, index) && volume == held.volume && index == held.index) {
    FILE_DISPOSITION_INFO deletion{};
    deletion.DeleteFile = TRUE;
    ::SetFileInformationByHandle(handle, FileDispositionInfo, &deletion, sizeof deletion);
  }
  ::CloseHandle(handle);
}

}  // namespace host
