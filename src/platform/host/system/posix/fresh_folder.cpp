#include "platform/host/system/fresh_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace host {

std::filesystem::path MakeFreshFolder(std::string_view prefix, std::string& error) {
  std::error_code failure;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(failure);
  if (failure) {
    error = failure.message();
    return {};
  }
  std::string name = (temporary / prefix).string() + "-XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) {
    error = std::generic_category().message(errno);
    return {};
  }
  return name;
}

}  // namespace host
