// The program names files the way its original platform did, with backslashes between
// folder and name ("<folder>\back.jpg"), where <folder> is the program's folder as the
// run time gave it. That folder is the system's own name and is used exactly as it
// stands: on POSIX a backslash is an ordinary character of a folder's name, and turning
// it into a separator would aim the program's files at another folder. Only the
// separators the program wrote after the folder become ours. On Windows the backslash
// is the system's own separator, and the path stands as the program wrote it. Every
// platform facility that opens, writes or deletes a file by the program's path goes
// through here.
//
// The program's text is UTF-8. Windows' paths are wide, and a path made there from
// plain char text would be read in the local code page: the conversions go through
// UTF-8 explicitly (on POSIX they copy the bytes).
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace host {

inline std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The folder as the program sees it: without a trailing separator, so that the root
// is "" and the program's "\back.jpg" after it is "/back.jpg".
inline std::string FolderText(const std::filesystem::path& folder) {
  std::string text = Utf8Text(folder);
  const auto separator = [](char c) {
    return c == '/' || (std::filesystem::path::preferred_separator == L'\\' && c == '\\');
  };
  while (!text.empty() && separator(text.back())) text.pop_back();
  return text;
}

inline std::filesystem::path NativePath(const std::filesystem::path& program_folder,
                                        std::string_view path) {
#ifdef _WIN32
  (void)program_folder;
  return PathFromUtf8(path);
#else
  const std::string folder = FolderText(program_folder);
  const size_t kept = path.starts_with(folder) ? folder.size() : 0;
  std::string native(path);
  std::replace(native.begin() + static_cast<std::ptrdiff_t>(kept), native.end(), '\\', '/');
  return PathFromUtf8(native);
#endif
}

}  // namespace host
