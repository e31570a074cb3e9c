#pragma once
// Win32 only: the system's own text for an error code.

#include <windows.h>

#include <string>
#include <string_view>

#include "base/owned_handle_win.h"
#include "base/wide_text_win.h"

namespace valmoro {

// FormatMessageW's text in UTF-8 without its line end; "error N" when the system has none.
inline std::string system_message(DWORD error) {
  LocalMemory buffer;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is where the text's address goes.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(buffer.out()), 0, nullptr);
  std::string text =
      n > 0 ? from_wide(std::wstring_view(static_cast<const wchar_t*>(buffer.get()), n))
            : std::string();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text.empty() ? "error " + std::to_string(error) : text;
}

}  // namespace valmoro
