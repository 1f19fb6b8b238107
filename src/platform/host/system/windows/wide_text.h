// Windows speaks UTF-16 at its calls; the program keeps UTF-8 inside.
#pragma once

#include <string>
#include <string_view>

namespace host {

std::string Utf8FromWide(std::wstring_view wide);
// The system's own words for an error code of GetLastError, in UTF-8.
std::string SystemErrorText(unsigned long code);

}  // namespace host
