#include "platform/host/system/new_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <system_error>
#include <utility>

#include "platform/host/system/windows/wide_text.h"

namespace host {

namespace {

// A name nobody else uses: CREATE_NEW refuses anything that already stands there, a link
// included, so a clash only costs another try. Every sharing is allowed, deletion
// included, so that the file can be renamed and deleted while its owner keeps it open.
// A descriptor of the C library stands for the handle from here on.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary,
                    std::string& error) {
  static std::atomic<unsigned> counter{0};
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::wstring name = L".";
    name += target.filename().native();
    name += L'.';
    name += std::to_wstring(::GetCurrentProcessId());
    name += L'.';
    name += std::to_wstring(counter++);
    name += L".tmp";
    temporary = target;
    temporary.replace_filename(name);
    const HANDLE handle = ::CreateFileW(temporary.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD failure = ::GetLastError();
      if (failure == ERROR_FILE_EXISTS || failure == ERROR_ALREADY_EXISTS) continue;
      error = SystemErrorText(failure);
      return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      ::CloseHandle(handle);
      ::DeleteFileW(temporary.c_str());
      error = std::generic_category().message(errno);
    }
    return fd;
  }
  error = SystemErrorText(ERROR_FILE_EXISTS);
  return -1;
}

}  // namespace

NewFile::NewFile(std::filesystem::path path) : path_(std::move(path)) {
  if (path_.filename().empty()) {
    error_ = SystemErrorText(ERROR_DIRECTORY);
    Fail();
    return;
  }
  fd_ = CreateTemporary(path_, temporary_, error_);
  if (fd_ < 0) {
    Fail();
    return;
  }
  owned_ = OwnedFile::Track(temporary_, fd_, path_);
  if (!owned_) {
    // Not to be left behind by a signal, so not written at all.
    ::_close(std::exchange(fd_, -1));
    ::DeleteFileW(temporary_.c_str());
    error_ = SystemErrorText(ERROR_TOO_MANY_OPEN_FILES);
    Fail();
  }
}

NewFile::~NewFile() {
  if (fd_ >= 0) ::_close(fd_);
  // owned_ removes the temporary unless Commit handed it on.
}

void NewFile::Fail() {
  if (error_.empty()) error_ = std::generic_category().message(errno);
  if (fd_ >= 0) ::_close(fd_);
  fd_ = -1;
  owned_.Remove();
}

void NewFile::Write(std::span<const uint8_t> bytes) {
  while (ok() && !bytes.empty()) {
    const unsigned asked = static_cast<unsigned>(std::min<size_t>(bytes.size(), INT_MAX));
    const int written = ::_write(fd_, bytes.data(), asked);
    if (written < 0) {
      Fail();
      continue;
    }
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
}

OwnedFile NewFile::Commit() {
  if (!ok()) return {};
  // Closing is where a network share reports a write it could not make.
  const int fd = std::exchange(fd_, -1);
  if (::_close(fd) != 0) {
    Fail();
    return {};
  }
  // Replaces a file or a link at the name and refuses a folder.
  if (!::MoveFileExW(temporary_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    error_ = SystemErrorText(::GetLastError());
    Fail();
    return {};
  }
  return std::move(owned_);
}

}  // namespace host
