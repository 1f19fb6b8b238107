/*
 * Has mkdtemp pick a free name and create the folder in one step, open to its owner only.
 */
#include "platform/host/system/fresh_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace host {

std::filesystem::path MakeUniqueFolder(const std::filesystem::path& stem, std::string& error) {
  std::string name = stem.string() + "-XXXXXX";
  // Overwrites the six X's in place, so `name` becomes the created path.
  if (::mkdtemp(name.data()) == nullptr) {
    error = std::generic_category().message(errno);
    return {};
  }
  return name;
}

}  // namespace host
