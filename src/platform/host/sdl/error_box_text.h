// The text of the error box: the one-line report that stderr gets, laid out to be read
// in a box that fits the screen. Pure, so it is tested without a display.
#pragma once

#include <string>

namespace host {

// The box's lines, each at most `columns` characters long: the error line first
// ("Run-time error '75': Path/File access error"), then each part of its reason (what
// the parentheses at its end hold, its parts parted by "; ") as a paragraph of its own.
// Lines break after a space or a path's separator, and inside a word only where it is
// longer than a line.
std::string ErrorBoxText(const std::string& report, int columns);

}  // namespace host
