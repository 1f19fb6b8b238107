#include "platform/host/sdl/audio/disk_audio_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

namespace host {

namespace {

// The driver's own default, in the current folder.
constexpr const char* kDefaultDiskAudioFile = "sdlaudio.raw";
// Far above what this program opens; a soft limit of millions would cost that many
// calls for nothing.
constexpr rlim_t kMostDescriptorsLooked = 65536;

int DescriptorsToLook() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return static_cast<int>(kMostDescriptorsLooked);
  return static_cast<int>(std::min(limit.rlim_cur, kMostDescriptorsLooked));
}

}  // namespace

void UnblockDiskAudioFile() {
  const char* named = std::getenv("SDL_DISKAUDIOFILE");
  struct stat file{};
  if (stat(named != nullptr ? named : kDefaultDiskAudioFile, &file) != 0) return;
  // Without /proc there is no list of descriptors to read; asking each in turn works
  // everywhere.
  const int count = DescriptorsToLook();
  for (int fd = 0; fd < count; ++fd) {
    struct stat open{};
    if (fstat(fd, &open) != 0 || open.st_dev != file.st_dev || open.st_ino != file.st_ino) continue;
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  }
}

}  // namespace host
