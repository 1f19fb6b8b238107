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
#include <vector>

#include "platform/host/sdl/present/describe_renderer.h"
#include "platform/host/system/process.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace host {

namespace {

// How often the wait looks at the termination signal.
constexpr std::chrono::milliseconds kPollSlice{50};

// Four lines: the renderer, 1 or 0 for software, the GL driver, the video driver.
std::string Serialized(const RendererReport& report) {
  return report.renderer + '\n' + (report.software ? '1' : '0') + '\n' + report.gl_driver + '\n' +
         report.video_driver + '\n';
}

std::optional<RendererReport> Parsed(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) return std::nullopt;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() != 4 || (lines[1] != "0" && lines[1] != "1")) return std::nullopt;
  RendererReport report;
  report.answered = true;
  report.renderer = lines[0];
  report.software = lines[1] == "1";
  report.gl_driver = lines[2];
  report.video_driver = lines[3];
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

RendererProbe::RendererProbe() : started_(std::chrono::steady_clock::now()) {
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

RendererProbe::~RendererProbe() { Reap(true); }

RendererReport RendererProbe::Report(std::chrono::milliseconds timeout) {
  return *Read(std::chrono::steady_clock::now() + timeout, true);
}

std::optional<RendererReport> RendererProbe::ReportSoFar(std::chrono::milliseconds timeout) {
  return Read(started_ + timeout, false);
}

std::optional<RendererReport> RendererProbe::Read(std::chrono::steady_clock::time_point deadline,
                                                  bool wait) {
  bool ended = false;
  while (from_child_ >= 0 && !ended && TerminationSignal() == 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{from_child_, POLLIN, 0};
    const int slice = wait ? static_cast<int>(std::min(left, kPollSlice).count()) : 0;
    const int polled = poll(&ready, 1, slice);
    if (polled == 0 && !wait) return std::nullopt;
    if (polled <= 0) {
      if (polled < 0 && errno != EINTR) break;
      continue;
    }
    char chunk[512];
    const ssize_t n = read(from_child_, chunk, sizeof chunk);
    if (n > 0)
      text_.append(chunk, static_cast<size_t>(n));
    else if (n == 0)
      ended = true;
    else if (errno != EINTR)
      break;
  }
  // A child whose end of the pipe has closed is ending: its own death, not our kill,
  // then gives its status.
  const int status = Reap(!ended);
  if (!ended) return RendererReport{};
  if (std::optional<RendererReport> report = Parsed(text_)) return *report;
  // The child reports unless it crashed: by a signal, or by a handler that turned it
  // into an exit (a sanitizer's).
  RendererReport report;
  if (WIFSIGNALED(status))
    report.crash = "dies of " + SignalName(WTERMSIG(status));
  else if (WIFEXITED(status))
    report.crash = "exits with status " + std::to_string(WEXITSTATUS(status));
  return report;
}

int RendererProbe::Reap(bool kill_first) {
  if (from_child_ >= 0) close(from_child_);
  from_child_ = -1;
  if (child_ <= 0) return 0;
  // Harmless where it has ended already: its id stays its own until it is reaped.
  if (kill_first) kill(child_, SIGKILL);
  int status = 0;
  while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
  }
  child_ = -1;
  return status;
}

}  // namespace host
