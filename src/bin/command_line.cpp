/*
 * Turns the argument list into either a filled CommandLine or a sentence saying what is wrong with
 * it, and builds the help text. The arguments are walked once, left to right, and the first error
 * or request for help or version ends the walk, so "--help --bogus" gives help while "--bogus
 * --help" is an error. Nothing here prints or exits; that is left to the caller, which looks at
 * which half of the variant it got.
 */
#include "bin/command_line.h"

#include <charconv>
#include <string_view>

namespace demo {

namespace {

// A whole decimal number, nothing around it: "+1", "-0", "1x" and " 1" are not display
// numbers.
bool ParseDisplayNumber(std::string_view text, int& value) {
  // from_chars would accept a leading minus for an int, so the first character must be a digit.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // "1x" yields 1 but stops at the x, and a number too large for int sets the error, so both fail;
  // "007" passes as 7.
  return error == std::errc() && stop == end;
}

}  // namespace

std::variant<CommandLine, std::string> ParseCommandLine(std::span<const char* const> arguments) {
  CommandLine line;
  bool have_windowed = false;
  bool have_display = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view name = arguments[i];
    if (name == "--help" || name == "-h") {
      line.action = CommandLine::Action::kHelp;
      return line;
    }
    if (name == "--version") {
      line.action = CommandLine::Action::kVersion;
      return line;
    }
    if (name == "--windowed") {
      // Given twice, an option is more likely a mistake in a script than a wish.
      if (have_windowed) return "--windowed is given twice";
      have_windowed = line.host.windowed = true;
    } else if (name == "--display") {
      if (have_display) return "--display is given twice";
      // Checked before the index moves on, so the read below stays inside the span. The next
      // argument is taken whatever it looks like: "--display --windowed" complains that
      // '--windowed' is no number.
      if (i + 1 == arguments.size()) return "--display needs a display number";
      const std::string_view value = arguments[++i];
      if (!ParseDisplayNumber(value, line.host.display))
        return "--display needs a display number (0, 1, ...), not '" + std::string(value) + "'";
      have_display = true;
    } else {
      return "unknown option '" + std::string(name) + "'";
    }
  }
  return line;
}

std::string HelpText() {
  return std::string(kUsage) +
         "\n"
         "\n"
         "A textured cube tumbles and bounces in front of a picture, with a tone at each\n"
         "bounce, over the whole screen. Escape ends it; so does closing its window.\n"
         "\n"
         "  --windowed   show it in an 800 x 600 window (or the largest 4:3 size that\n"
         "               fits the screen) in place of the whole screen\n"
         "  --display N  show it on display N, counting from 0 (the first, and the default)\n"
         "  --help       print this and exit\n"
         "  --version    print the version and exit\n"
         "\n"
         "While it starts it writes its scratch pictures into its own folder, which must be\n"
         "writable. QUAVLIN_VERBOSE=1 says on stderr how it shows the picture and plays\n"
         "the tones.\n";
}

}  // namespace demo
