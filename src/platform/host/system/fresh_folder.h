// A new, empty folder of this process's own under the system's temporary folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace host {

// Creates "<temporary folder>/<prefix>-<unique>"; empty, with `error` saying why, when
// it cannot.
std::filesystem::path MakeFreshFolder(std::string_view prefix, std::string& error);

}  // namespace host
