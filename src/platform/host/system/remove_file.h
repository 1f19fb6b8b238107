// Deleting a file by name, and asking whether a folder takes new files.
#pragma once

#include <filesystem>

namespace host {

enum class RemoveOutcome { kRemoved, kNotFound, kRefused };

// Deletes the file at `path`; a link is deleted itself, never what it points at.
// kRefused for a folder, and wherever the system will not (no right to, in use).
RemoveOutcome RemoveFile(const std::filesystem::path& path);

// Whether this process may create files in `folder`, as far as the system says so
// before trying.
bool FolderIsWritable(const std::filesystem::path& folder);

// Where on this system to keep a program that writes into its own folder, for the user
// whose copy cannot.
const char* WritableFolderAdvice();

}  // namespace host
