/*
 * Makes a fresh scratch folder on construction, lists the names in it on request, and deletes the
 * whole tree on destruction.
 */
#include "tests/support/temp_folder.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "platform/host/system/fresh_folder.h"

namespace support {

TempFolder::TempFolder() {
  std::string error;
  path_ = host::MakeFreshFolder("quavlin-test", error);
  if (path_.empty()) throw std::runtime_error("cannot make a test folder: " + error);
}

TempFolder::~TempFolder() {
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace support
