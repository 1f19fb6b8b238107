// What SDL granted (renderer, vsync, audio format) is worth knowing when something looks
// or sounds wrong, but is noise otherwise: it goes to stderr only while QUAVLIN_VERBOSE
// is set to something other than 0.
#pragma once

namespace host {

[[gnu::format(printf, 1, 2)]] void VerboseLog(const char* format, ...);

}  // namespace host
