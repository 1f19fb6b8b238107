// Where the running program file lies, as the system names it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace host {

// The folder of the running executable, read once; nothing, with `error` saying why,
// when the system cannot tell (no /proc, a path longer than it reports).
std::optional<std::filesystem::path> ExecutableFolder(std::string& error);

}  // namespace host
