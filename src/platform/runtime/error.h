// Run-time errors. Nothing in the program catches them: the run time's top level
// reports "Run-time error 'N': description", gives the display back and exits 1.
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace runtime {

// The errors the run time raises itself, numbered and worded as its platform did;
// platform failures carry their own code and text.
// X(name, number, text)
#define RUNTIME_ERROR_TABLE(X)                 \
  X(Overflow, 6, "Overflow")                   \
  X(OutOfMemory, 7, "Out of memory")           \
  X(Internal, 51, "Internal error")            \
  X(FileNotFound, 53, "File not found")        \
  X(PermissionDenied, 70, "Permission denied") \
  X(PathFileAccess, 75, "Path/File access error")

enum class Error : int32_t {
#define RUNTIME_ERROR_ENUM(name, number, text) k##name = number,
  RUNTIME_ERROR_TABLE(RUNTIME_ERROR_ENUM)
#undef RUNTIME_ERROR_ENUM
};

constexpr std::string_view ErrorText(Error error) {
  switch (error) {
#define RUNTIME_ERROR_TEXT(name, number, text) \
  case Error::k##name:                         \
    return text;
    RUNTIME_ERROR_TABLE(RUNTIME_ERROR_TEXT)
#undef RUNTIME_ERROR_TEXT
  }
  return "Internal error";
}

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int32_t number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  // One of the run time's own: its text, and `detail` in parentheses after it where
  // there is any ("Path/File access error (cannot write ...)").
  explicit RuntimeError(Error error, std::string_view detail = {})
      : RuntimeError(static_cast<int32_t>(error), Described(error, detail)) {}
  int32_t number() const { return number_; }
  std::string description() const { return what(); }

 private:
  static std::string Described(Error error, std::string_view detail) {
    std::string text(ErrorText(error));
    if (!detail.empty()) text.append(" (").append(detail).append(")");
    return text;
  }

  int32_t number_;
};

// A failure of the platform, with its own code and text.
[[noreturn]] inline void Raise(int32_t number, const std::string& description) {
  throw RuntimeError(number, description);
}

[[noreturn]] inline void Raise(Error error, std::string_view detail = {}) {
  throw RuntimeError(error, detail);
}

// The run-time error that reports whatever was thrown: a run-time error as it is, a
// failed allocation or thread start as "Out of memory" (7), a file system failure as
// "Path/File access error" (75), anything else as "Internal error" (51), with the
// exception's own words beside the last two.
RuntimeError ErrorOf(std::exception_ptr thrown);

// "Run-time error 'N': description".
std::string ReportText(const RuntimeError& error);

// Thrown through the program when the run time ends it normally from inside a yield
// (a close request): the top level exits 0. Not an error; never raised by the program.
struct EndProgram {};

}  // namespace runtime
