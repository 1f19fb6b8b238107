// The program names files the way its original platform did, with backslashes between
// folder and name ("<folder>\back.jpg"), where <folder> is the program's folder as the
// run time gave it. That folder is the system's own name and is used exactly as it
// stands: here a backslash is an ordinary character of a folder's name, and turning it
// into a separator would aim the program's files at another folder. Only the
// separators the program wrote after the folder become ours. Every platform facility
// that opens, writes or deletes a file by the program's path goes through here.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace host {

// The folder as the program sees it: without a trailing separator, so that the root
// is "" and the program's "\back.jpg" after it is "/back.jpg".
inline std::string FolderText(const std::filesystem::path& folder) {
  std::string text = folder.string();
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

inline std::filesystem::path NativePath(const std::filesystem::path& program_folder,
                                        std::string_view path) {
  const std::string folder = FolderText(program_folder);
  const size_t kept = path.starts_with(folder) ? folder.size() : 0;
  std::string native(path);
  std::replace(native.begin() + static_cast<std::ptrdiff_t>(kept), native.end(), '\\', '/');
  return std::filesystem::path(native);
}

}  // namespace host
