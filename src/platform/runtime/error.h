// Run-time errors. Nothing in the program catches them: the run time's top level
// reports "Run-time error 'N': description", gives the display back and exits 1.
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

namespace runtime {

// Error numbers the run time raises itself; platform failures carry their own code.
constexpr int32_t kErrorInvalidCall = 5;
constexpr int32_t kErrorOverflow = 6;
constexpr int32_t kErrorOutOfMemory = 7;
constexpr int32_t kErrorDivisionByZero = 11;
constexpr int32_t kErrorInternal = 51;
constexpr int32_t kErrorFileNotFound = 53;
constexpr int32_t kErrorPermissionDenied = 70;
constexpr int32_t kErrorPathFileAccess = 75;

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int32_t number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  int32_t number() const { return number_; }
  std::string description() const { return what(); }

 private:
  int32_t number_;
};

[[noreturn]] inline void Raise(int32_t number, const std::string& description) {
  throw RuntimeError(number, description);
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
