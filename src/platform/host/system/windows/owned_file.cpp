#include "platform/host/system/owned_file.h"

#include <io.h>
#include <windows.h>

#include <array>
#include <atomic>
#include <cstring>
#include <utility>

namespace host {

namespace {

// The console's handler runs on a thread of its own while the program goes on, so the
// owned files live in a fixed table whose entries change hands by atomic state, as on
// other systems. The recorder owns at most a temporary per PNG worker and one more, the
// program seven scratch pictures and one temporary: 32 leaves room to spare.
constexpr int kSlots = 32;
// Longer names are refused, not cut.
constexpr size_t kNameLength = 4096;

enum State : int { kFree, kFilling, kOwned };

struct Slot {
  // kFilling while the fields are written: a handler that runs meanwhile passes over it.
  std::atomic<int> state{kFree};
  HANDLE handle = INVALID_HANDLE_VALUE;  // held open: the file stays ours to compare with
  DWORD volume = 0;
  uint64_t index = 0;
  wchar_t path[kNameLength] = {};
  wchar_t renamed_to[kNameLength] = {};
};

std::array<Slot, kSlots> slots;

bool CopyName(wchar_t (&to)[kNameLength], const std::filesystem::path& name) {
  const std::wstring& text = name.native();
  if (text.size() >= kNameLength) return false;
  std::memcpy(to, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  return true;
}

bool Identify(HANDLE handle, DWORD& volume, uint64_t& index) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return false;
  volume = info.dwVolumeSerialNumber;
  index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

// Opens what stands at the name, a link itself and not what it points at, and deletes it
// through that same handle if it is the file made here: nothing put at the name between
// the comparison and the deletion can be hit.
void RemoveIfOurs(const Slot& slot, const wchar_t* name) {
  if (*name == L'\0') return;
  const HANDLE handle = ::CreateFileW(
      name, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  DWORD volume = 0;
  uint64_t index = 0;
  if (Identify(handle, volume, index) && volume == slot.volume && index == slot.index) {
    FILE_DISPOSITION_INFO deletion{};
    deletion.DeleteFile = TRUE;
    ::SetFileInformationByHandle(handle, FileDispositionInfo, &deletion, sizeof deletion);
  }
  ::CloseHandle(handle);
}

void RemoveIfOurs(const Slot& slot) {
  RemoveIfOurs(slot, slot.path);
  RemoveIfOurs(slot, slot.renamed_to);
}

}  // namespace

OwnedFile OwnedFile::Track(const std::filesystem::path& path, int fd,
                           const std::filesystem::path& renamed_to) {
  const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return {};
  DWORD volume = 0;
  uint64_t index = 0;
  if (!Identify(handle, volume, index)) return {};
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    Slot& slot = slots[i];
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    if (!CopyName(slot.path, path) || !CopyName(slot.renamed_to, renamed_to)) {
      slot.state.store(kFree);
      return {};
    }
    const HANDLE process = ::GetCurrentProcess();
    if (!::DuplicateHandle(process, handle, process, &slot.handle, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
      slot.state.store(kFree);
      return {};
    }
    slot.volume = volume;
    slot.index = index;
    slot.state.store(kOwned);
    return OwnedFile(i);
  }
  return {};
}

OwnedFile::OwnedFile(OwnedFile&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

OwnedFile& OwnedFile::operator=(OwnedFile&& other) noexcept {
  if (this != &other) {
    Remove();
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

void OwnedFile::Release() {
  if (slot_ < 0) return;
  Slot& slot = slots[std::exchange(slot_, -1)];
  slot.state.store(kFilling);
  ::CloseHandle(std::exchange(slot.handle, INVALID_HANDLE_VALUE));
  slot.state.store(kFree);
}

void OwnedFile::Remove() {
  if (slot_ < 0) return;
  // Still marked owned while it goes: a handler that runs meanwhile removes it as well,
  // which costs nothing. The name goes once the handle held here is closed too.
  RemoveIfOurs(slots[slot_]);
  Release();
}

void RemoveOwnedFilesNow() {
  for (const Slot& slot : slots)
    if (slot.state.load() == kOwned) RemoveIfOurs(slot);
}

}  // namespace host
