/*
 * Maps whatever was thrown to a numbered run-time error by rethrowing it and letting the first
 * matching handler choose, then words that error for the report.
 */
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
    // `thrown` must hold an exception: rethrowing a null pointer is undefined.
    std::rethrow_exception(thrown);
  } catch (const RuntimeError& error) {
    return error;
  } catch (const std::bad_alloc&) {
    return RuntimeError(Error::kOutOfMemory);
  } catch (const std::filesystem::filesystem_error& error) {
    // filesystem_error derives from system_error, so its handler has to stand first or a file
    // failure would be reported as 51.
    return RuntimeError(Error::kPathFileAccess, error.what());
  } catch (const std::system_error& error) {
    if (OutOfResources(error)) return RuntimeError(Error::kOutOfMemory);
    return RuntimeError(Error::kInternal, error.what());
  } catch (const std::exception& error) {
    return RuntimeError(Error::kInternal, error.what());
  } catch (...) {
    return RuntimeError(Error::kInternal);
  }
}

std::string ReportText(const RuntimeError& error) {
  return "Run-time error '" + std::to_string(error.number()) + "': " + error.description();
}

}  // namespace runtime
