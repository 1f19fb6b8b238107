/*
 * Puts the prefix under the system's temporary folder and has MakeUniqueFolder create the result.
 */
#include "platform/host/system/fresh_folder.h"

#include <system_error>

namespace host {

std::filesystem::path MakeFreshFolder(std::string_view prefix, std::string& error) {
  std::error_code failure;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(failure);
  if (failure) {
    error = failure.message();
    return {};
  }
  // An absolute prefix would replace the temporary folder in this join.
  return MakeUniqueFolder(temporary / std::filesystem::path(prefix), error);
}

}  // namespace host
