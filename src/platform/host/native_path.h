// The program names files the way its original platform did, with backslashes between
// folder and name ("<folder>\back.jpg"). Every platform facility that opens, writes or
// deletes a file by the program's path turns it into a native one here, and only here.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

namespace host {

inline std::filesystem::path NativePath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return std::filesystem::path(path);
}

}  // namespace host
