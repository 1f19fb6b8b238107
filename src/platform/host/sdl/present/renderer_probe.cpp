#include "platform/host/sdl/present/renderer_probe.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "platform/host/sdl/present/describe_renderer.h"
#include "platform/host/system/process.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace host {

namespace {

// How often the wait looks at the termination signal.
constexpr std::chrono::milliseconds kPollSlice{50};

// Three lines: the renderer, 1 or 0 for software, the GL driver.
std::string Serialized(const RendererReport& report) {
  return report.renderer + '\n' + (report.software ? '1' : '0') + '\n' + report.gl_driver + '\n';
}

std::optional<RendererReport> Parsed(const std::string& text) {
  const size_t first = text.find('\n');
  if (first == std::string::npos || first + 2 >= text.size() || text[first + 2] != '\n')
    return std::nullopt;
  const size_t last = text.find('\n', first + 3);
  if (last == std::string::npos || last + 1 != text.size()) return std::nullopt;
  RendererReport report;
  report.answered = true;
  report.renderer = text.substr(0, first);
  report.software = text[first + 1] == '1';
  report.gl_driver = text.substr(first + 3, last - first - 3);
  return report;
}

[[noreturn]] void RunChild(int to_parent) {
  // The parent's handlers (host/system/process.h) are the parent's: the child dies of
  // what would have ended the process it came from, and ignores what that ignored.
  RestoreStartingSignals();
#ifdef __linux__
  prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
  if (const int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, STDERR_FILENO);
  SDL_Renderer* renderer = nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    if (SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN))
      renderer = SDL_CreateRenderer(window, -1, 0);
  }
  const std::string text = Serialized(DescribeRenderer(renderer));
  for (size_t written = 0; written < text.size();) {
    const ssize_t n = write(to_parent, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // Nothing of the parent's may run here: no destructors, no exit handlers, no buffers
  // flushed twice. The display connection goes with the process.
  _exit(0);
}

}  // namespace

RendererProbe::RendererProbe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  child_ = fork();
  if (child_ == 0) {
    close(ends[0]);
    RunChild(ends[1]);
  }
  close(ends[1]);
  if (child_ < 0) {
    close(ends[0]);
    return;
  }
  from_child_ = ends[0];
}

RendererProbe::~RendererProbe() { Reap(); }

RendererReport RendererProbe::Report(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string text;
  bool ended = false;
  while (from_child_ >= 0 && !ended && TerminationSignal() == 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{from_child_, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(std::min(left, kPollSlice).count()));
    if (polled <= 0) {
      if (polled < 0 && errno != EINTR) break;
      continue;
    }
    char chunk[512];
    const ssize_t n = read(from_child_, chunk, sizeof chunk);
    if (n > 0)
      text.append(chunk, static_cast<size_t>(n));
    else if (n == 0)
      ended = true;
    else if (errno != EINTR)
      break;
  }
  Reap();
  if (!ended) return {};
  return Parsed(text).value_or(RendererReport{});
}

void RendererProbe::Reap() {
  if (from_child_ >= 0) close(from_child_);
  from_child_ = -1;
  if (child_ <= 0) return;
  // Harmless where it has ended already: its id stays its own until it is reaped.
  kill(child_, SIGKILL);
  while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
}

}  // namespace host
