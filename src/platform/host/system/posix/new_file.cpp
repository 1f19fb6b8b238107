#include "platform/host/system/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

namespace host {

namespace {

// A name nobody else uses: O_EXCL refuses anything that already stands there, a link
// included, so a clash only costs another try.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
  static std::atomic<unsigned> counter{0};
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += std::to_string(::getpid());
    name += '.';
    name += std::to_string(counter++);
    name += ".tmp";
    temporary = target;
    temporary.replace_filename(name);
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

NewFile::NewFile(std::filesystem::path path) : path_(std::move(path)) {
  if (path_.filename().empty()) {
    errno = EISDIR;
    Fail();
    return;
  }
  fd_ = CreateTemporary(path_, temporary_);
  if (fd_ < 0) {
    Fail();
    return;
  }
  owned_ = OwnedFile::Track(temporary_, fd_, path_);
  if (!owned_) {
    // Not to be left behind by a signal, so not written at all; reported as Track's cause.
    const int cause = errno;
    ::unlink(temporary_.c_str());
    errno = cause;
    Fail();
  }
}

NewFile::~NewFile() {
  if (fd_ >= 0) ::close(fd_);
  // owned_ removes the temporary unless Commit handed it on.
}

void NewFile::Fail() {
  if (error_.empty())
    error_ = std::generic_category().message(errno);  // strerror is not thread-safe
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  owned_.Remove();
}

void NewFile::Write(std::span<const uint8_t> bytes) {
  while (ok() && !bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno != EINTR) Fail();
      continue;
    }
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
}

OwnedFile NewFile::Commit() {
  if (!ok()) return {};
  // close() is where a network file system reports a write it could not make.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) {
    Fail();
    return {};
  }
  // rename() replaces a file or a link at the name and refuses a directory.
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
    Fail();
    return {};
  }
  return std::move(owned_);
}

}  // namespace host
