#include "platform/host/system/read_file.h"

#include <windows.h>

#include <algorithm>

namespace host {

namespace {

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

ReadOutcome ReadWholeFile(const std::filesystem::path& path, uintmax_t max_bytes,
                          std::vector<uint8_t>& bytes) {
  // FILE_FLAG_OPEN_REPARSE_POINT: a link planted under the name is opened itself, not
  // followed, and refused below. A folder opens only with backup semantics, which are
  // not asked for: it fails to open and is looked at apart.
  const Handle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return ReadOutcome::kNotFound;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return ReadOutcome::kLink;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ReadOutcome::kNotAFile;
    return ReadOutcome::kNotFound;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file.get(), &info)) return ReadOutcome::kNotFound;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return ReadOutcome::kLink;
  // A pipe or a device opened by name is no file of pictures.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return ReadOutcome::kNotAFile;
  const uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > max_bytes) return ReadOutcome::kTooLarge;
  bytes.resize(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    const DWORD asked = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!::ReadFile(file.get(), bytes.data() + done, asked, &got, nullptr))
      return ReadOutcome::kNotFound;
    if (got == 0) break;  // shrank while being read
    done += got;
  }
  bytes.resize(done);
  return ReadOutcome::kRead;
}

}  // namespace host
