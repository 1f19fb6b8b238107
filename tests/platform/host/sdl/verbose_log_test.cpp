#include "platform/host/sdl/verbose_log.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "scoped_env.h"

namespace host {
namespace {

// Everything written to stderr while it lives, one datagram per write(2) call.
class StderrWrites {
 public:
  StderrWrites() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, ends_), 0);
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    dup2(ends_[0], STDERR_FILENO);
  }
  ~StderrWrites() {
    Restore();
    close(ends_[0]);
    close(ends_[1]);
  }
  std::vector<std::string> Take() {
    Restore();
    std::vector<std::string> writes;
    char buffer[4096];
    for (ssize_t n; (n = recv(ends_[1], buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
      writes.emplace_back(buffer, n);
    return writes;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  int ends_[2] = {-1, -1};
  int saved_ = -1;
};

// Other threads (SDL's sound thread, where ALSA complains) write to stderr too: a line
// written in parts came out with their words inside it.
TEST(VerboseLog, WritesEachLineInOneWrite) {
  ScopedEnv verbose("QUAVLIN_VERBOSE", "1");
  StderrWrites writes;
  VerboseLog("display: %dx%d, %s", 1024, 768, std::string(300, 'w').c_str());
  EXPECT_EQ(writes.Take(), std::vector<std::string>{"quavlin: display: 1024x768, " +
                                                    std::string(300, 'w') + "\n"});
}

TEST(VerboseLog, SaysNothingUnlessAskedTo) {
  for (const char* setting : {static_cast<const char*>(nullptr), "", "0"}) {
    ScopedEnv verbose("QUAVLIN_VERBOSE", setting);
    StderrWrites writes;
    VerboseLog("anything");
    EXPECT_TRUE(writes.Take().empty()) << (setting ? setting : "unset");
  }
}

}  // namespace
}  // namespace host
