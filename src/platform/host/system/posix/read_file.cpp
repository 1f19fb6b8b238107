#include "platform/host/system/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host {

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

ReadOutcome ReadWholeFile(const std::filesystem::path& path, uintmax_t max_bytes,
                          std::vector<uint8_t>& bytes) {
  // O_NOFOLLOW: a link planted under the name must not redirect the read.
  // O_NONBLOCK: opening a FIFO planted there must not hang; it is refused below.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return errno == ELOOP ? ReadOutcome::kLink : ReadOutcome::kNotFound;
  struct stat info{};
  if (::fstat(file.get(), &info) != 0) return ReadOutcome::kNotFound;
  if (!S_ISREG(info.st_mode)) return ReadOutcome::kNotAFile;
  if (static_cast<uintmax_t>(info.st_size) > max_bytes) return ReadOutcome::kTooLarge;
  bytes.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ReadOutcome::kNotFound;
    if (got == 0) break;  // shrank while being read
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  return ReadOutcome::kRead;
}

}  // namespace host
