// What NewFile makes of its system's calls, the same on every system.
#include "platform/host/system/new_file.h"

namespace host {

std::string NewFile::CommitAndKeep() {
  OwnedFile written = Commit();
  if (!written) return error();
  written.Release();
  return {};
}

std::string WriteWholeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  NewFile file(path);
  file.Write(bytes);
  return file.CommitAndKeep();
}

}  // namespace host
