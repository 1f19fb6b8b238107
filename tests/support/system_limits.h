// What a test cannot set up, or cannot expect, on every system it runs on: skipped
// there with the reason.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace support {

// Whether the Windows program runs under wine, whose own limits are not the program's
// faults (its ntdll says so by a function of its own).
inline bool RunningUnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace support

#ifdef _WIN32
#define SKIP_WHERE_NO_SYMBOLIC_LINKS() \
  GTEST_SKIP() << "GCC 12's C++ library cannot create symbolic links on Windows"
#else
#define SKIP_WHERE_NO_SYMBOLIC_LINKS()
#endif

// A file deleted while a handle is open on it (the program's own, which it keeps on its
// scratch pictures) keeps its name under wine 8 until the handle is closed; on Windows
// the name goes at once.
#define SKIP_UNDER_WINE_WHERE_A_DELETED_NAME_STAYS() \
  if (::support::RunningUnderWine())                 \
  GTEST_SKIP() << "under wine 8 a deleted file keeps its name while a handle is open on it"
