// The demo itself: the program's window on the real host (a full-screen SDL window,
// its keyboard and its sound) with the software DirectX. Its command line is the host's
// (command_line.h); with none it runs as the program always has.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <variant>

#include "app/run_program.h"
#include "bin/command_line.h"
#include "platform/dx7/ddraw/software_factory.h"
#include "platform/host/sdl/sdl_host.h"
#include "platform/host/system/process.h"

namespace {

constexpr int kUsageError = 2;

// --help and --version print and end: no window, no sound, no file. A stdout that
// cannot take the text (a full disk, a closed pipe) is a failure, not a success.
int Print(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "quavlin: cannot write to standard output: %s\n", std::strerror(errno));
  return 1;
}

int RunDemo(const host::SdlHostOptions& options) {
  host::SdlHost host(options);
  dx7::SoftwareFactory factory(host);
  // The scratch pictures go into the folder the host names: the executable's own.
  return RunProgram(host, factory);
}

}  // namespace

int main(int argc, char** argv) {
  // First of all, for the signals; it opens no window and writes no file.
  host::PrepareProcess();
  const auto parsed =
      demo::ParseCommandLine(std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0));
  if (const auto* problem = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "quavlin: %s; %s\n", problem->c_str(), demo::kUsage);
    return kUsageError;
  }
  const demo::CommandLine& line = std::get<demo::CommandLine>(parsed);
  switch (line.action) {
    case demo::CommandLine::Action::kHelp:
      return Print(demo::HelpText());
    case demo::CommandLine::Action::kVersion:
      return Print("quavlin " QUAVLIN_VERSION "\n");
    case demo::CommandLine::Action::kRun:
      break;
  }
  return RunDemo(line.host);
}
