// A new, empty folder of this process's own under the system's temporary folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace host {

// Creates "<temporary folder>/<prefix>-<unique>"; empty, with `error` saying why, when
// it cannot.
std::filesystem::path MakeFreshFolder(std::string_view prefix, std::string& error);

// The system's own part of it: creates "<stem>-<unique>", a name nobody else has taken.
std::filesystem::path MakeUniqueFolder(const std::filesystem::path& stem, std::string& error);

}  // namespace host
