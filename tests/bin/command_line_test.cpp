// The demo's command line (src/bin), which hands its options to the SDL host.
#include "bin/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace demo {
namespace {

using Action = CommandLine::Action;

// The parser answers with either a CommandLine or the text of a problem. Each row gives the
// arguments without a program name; in refused rows the action, windowed and display columns are
// left empty, because they are never compared.
TEST(ParseCommandLine, ReadsTheViewersOptionsAndRefusesAnythingElse) {
  const struct {
    std::vector<const char*> arguments;
    Action action;
    bool windowed;
    int display;
    std::string problem;  // empty: accepted
  } cases[] = {
      {{}, Action::kRun, false, 0, ""},
      {{"--help"}, Action::kHelp, false, 0, ""},
      {{"-h"}, Action::kHelp, false, 0, ""},
      {{"--version"}, Action::kVersion, false, 0, ""},
      {{"--windowed"}, Action::kRun, true, 0, ""},
      {{"--display", "1"}, Action::kRun, false, 1, ""},
      {{"--display", "0", "--windowed"}, Action::kRun, true, 0, ""},
      // Help and version end the reading: what follows is not looked at.
      {{"--windowed", "--help", "--bogus"}, Action::kHelp, true, 0, ""},
      {{"--display", "x"}, {}, {}, {}, "--display needs a display number (0, 1, ...), not 'x'"},
      {{"--display", "-1"}, {}, {}, {}, "--display needs a display number (0, 1, ...), not '-1'"},
      {{"--display", "+1"}, {}, {}, {}, "--display needs a display number (0, 1, ...), not '+1'"},
      {{"--display", "1x"}, {}, {}, {}, "--display needs a display number (0, 1, ...), not '1x'"},
      {{"--display", ""}, {}, {}, {}, "--display needs a display number (0, 1, ...), not ''"},
      {{"--display", "99999999999"},
       {},
       {},
       {},
       "--display needs a display number (0, 1, ...), not '99999999999'"},
      {{"--display"}, {}, {}, {}, "--display needs a display number"},
      {{"--display=1"}, {}, {}, {}, "unknown option '--display=1'"},
      {{"--fullscreen"}, {}, {}, {}, "unknown option '--fullscreen'"},
      {{"picture.jpg"}, {}, {}, {}, "unknown option 'picture.jpg'"},
      // An error before --help is still an error.
      {{"--bogus", "--help"}, {}, {}, {}, "unknown option '--bogus'"},
      {{"--windowed", "--windowed"}, {}, {}, {}, "--windowed is given twice"},
      {{"--display", "0", "--display", "1"}, {}, {}, {}, "--display is given twice"},
  };
  for (const auto& c : cases) {
    std::string what;
    // Joins the arguments into a label, so a failure tells which row it came from.
    for (const char* argument : c.arguments) what += std::string(" ") + argument;
    const auto parsed = ParseCommandLine(c.arguments);
    if (!c.problem.empty()) {
      // get_if gives null when the variant holds the other type, so a line accepted by mistake
      // fails here and is not dereferenced.
      const std::string* problem = std::get_if<std::string>(&parsed);
      ASSERT_NE(problem, nullptr) << what;
      EXPECT_EQ(*problem, c.problem) << what;
      // A refused line carries no CommandLine, so the checks below do not apply to it.
      continue;
    }
    const CommandLine* line = std::get_if<CommandLine>(&parsed);
    // The streamed part is evaluated only when the assertion fails. At that point the variant
    // holds the string; on success, std::get for a string would throw.
    ASSERT_NE(line, nullptr) << what << ": " << std::get<std::string>(parsed);
    // Options read before --help still count: "--windowed --help --bogus" must give kHelp with
    // windowed set.
    EXPECT_EQ(line->action, c.action) << what;
    EXPECT_EQ(line->host.windowed, c.windowed) << what;
    EXPECT_EQ(line->host.display, c.display) << what;
  }
}

}  // namespace
}  // namespace demo
