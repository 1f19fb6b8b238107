// What SDL granted (renderer, vsync, audio format) and SDL's own words for a failure are
// worth knowing when something looks or sounds wrong, but are noise otherwise: they are
// given only while QUAVLIN_VERBOSE is set to something other than 0.
#pragma once

namespace host {

bool VerboseEnabled();

// One line on stderr, "quavlin: " first, while VerboseEnabled().
[[gnu::format(printf, 1, 2)]] void VerboseLog(const char* format, ...);

}  // namespace host
