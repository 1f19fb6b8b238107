// The demo's command line: options for the people watching, handed to the SDL host
// (sdl_host_options.h). The program itself reads no command line and has no settings.
#pragma once

#include <span>
#include <string>
#include <variant>

#include "platform/host/sdl/sdl_host_options.h"

namespace demo {

constexpr const char* kUsage = "usage: quavlin [--windowed] [--display N] [--help] [--version]";

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion };
  Action action = Action::kRun;
  host::SdlHostOptions host;
};

// The arguments after the program's name, read in order: --help and --version end the
// reading where they stand. The command line, or what is wrong with it in a few words.
std::variant<CommandLine, std::string> ParseCommandLine(std::span<const char* const> arguments);

// What --help prints, kUsage first.
std::string HelpText();

}  // namespace demo
