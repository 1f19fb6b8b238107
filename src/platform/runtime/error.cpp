#include "platform/runtime/error.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace runtime {

namespace {

bool OutOfResources(const std::system_error& error) {
  return error.code() == std::errc::not_enough_memory ||
         error.code() == std::errc::resource_unavailable_try_again;
}

}  // namespace

RuntimeError ErrorOf(std::exception_ptr thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const RuntimeError& error) {
    return error;
  } catch (const std::bad_alloc&) {
    return RuntimeError(kErrorOutOfMemory, "Out of memory");
  } catch (const std::filesystem::filesystem_error& error) {
    return RuntimeError(kErrorPathFileAccess,
                        std::string("Path/File access error (") + error.what() + ")");
  } catch (const std::system_error& error) {
    if (OutOfResources(error)) return RuntimeError(kErrorOutOfMemory, "Out of memory");
    return RuntimeError(kErrorInternal, std::string("Internal error (") + error.what() + ")");
  } catch (const std::exception& error) {
    return RuntimeError(kErrorInternal, std::string("Internal error (") + error.what() + ")");
  } catch (...) {
    return RuntimeError(kErrorInternal, "Internal error");
  }
}

std::string ReportText(const RuntimeError& error) {
  return "Run-time error '" + std::to_string(error.number()) + "': " + error.description();
}

}  // namespace runtime
