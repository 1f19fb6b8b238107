/*
 * Checks how a one-line error report is laid out for a box of a given column count, comparing
 * whole strings so that each line break and blank line counts.
 */
#include "platform/host/sdl/error_box_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using host::ErrorBoxText;

TEST(ErrorBoxText, TheErrorLineFirstThenEachPartOfTheReasonWrappedAtSpacesAndSeparators) {
  const std::string report =
      "Run-time error '75': Path/File access error (cannot write the scratch picture "
      "/usr/local/bin/back.jpg: Permission denied; the program's folder must be writable: "
      "install it under a prefix you own, such as ~/.local)";
  // "cannot write the scratch picture /usr/" is 38 characters and "local/" would make it 44, past
  // the 40 allowed, so the line ends after the slash. The opening parenthesis and the semicolon
  // each give way to a blank line.
  EXPECT_EQ(ErrorBoxText(report, 40),
            "Run-time error '75': Path/File access\n"
            "error\n"
            "\n"
            "cannot write the scratch picture /usr/\n"
            "local/bin/back.jpg: Permission denied\n"
            "\n"
            "the program's folder must be writable:\n"
            "install it under a prefix you own, such\n"
            "as ~/.local");
}

TEST(ErrorBoxText, EveryLineFitsHoweverLongTheNamesAndCharactersCountOnce) {
  // The 25-letter name is one too long for 24 columns: 24 letters fill a line and the last one
  // starts the next.
  const struct {
    const char* what;
    std::string report;
    int columns;
    std::string text;
  } cases[] = {
      {"a short report stays as it is", "Run-time error '7': Out of memory", 40,
       "Run-time error '7': Out of memory"},
      {"a folder name longer than a line is cut",
       "Run-time error '75': x (/" + std::string(25, 'd') + "/back.jpg)", 24,
       "Run-time error '75': x\n\n/\n" + std::string(24, 'd') + "\nd/back.jpg"},
      // 18 characters in 24 bytes: by bytes, the first line would break sooner.
      {"characters, not bytes", "Error 5 (/ünïcødé ✓ folder/ünïcødé ✓)", 20,
       "Error 5\n\n/ünïcødé ✓ folder/\nünïcødé ✓"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorBoxText(c.report, c.columns), c.text) << c.what;
}

}  // namespace
