/*
 * Converts UTF-16 text to UTF-8, and turns Windows error codes into readable text through that
 * same conversion.
 */
#include "platform/host/system/windows/wide_text.h"

#include <windows.h>

namespace host {

std::string Utf8FromWide(std::wstring_view wide) {
  // WideCharToMultiByte fails on a zero length, so empty input has to return before it.
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  // Given no output buffer, the call only measures the bytes needed.
  const int bytes =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), bytes, nullptr, nullptr);
  return text;
}

std::string SystemErrorText(unsigned long code) {
  wchar_t* message = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  // A failed lookup leaves length 0, so the view is empty and code 5 becomes "error 5".
  std::wstring_view words(message, length);
  // The system ends its messages with a full stop and a line break.
  while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.'))
    words.remove_suffix(1);
  std::string text = words.empty() ? "error " + std::to_string(code) : Utf8FromWide(words);
  ::LocalFree(message);
  return text;
}

}  // namespace host
