#include "window/clean_dnd_path.h"

#include <tcl.h>

#include <optional>
#include <vector>

#include "base/trim.h"

namespace valmoro {

namespace {

// Tcl's list functions take C strings; a NUL of the text travels in Tcl's own form, C0 80,
// which no valid UTF-8 text holds otherwise.
constexpr std::string_view kTclNul = "\xC0\x80";

std::string to_tcl_bytes(std::string_view text) {
  std::string bytes;
  for (const char c : text) {
    if (c == '\0') {
      bytes += kTclNul;
    } else {
      bytes += c;
    }
  }
  return bytes;
}

std::string from_tcl_bytes(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes.substr(i, kTclNul.size()) == kTclNul) {
      text += '\0';
      ++i;
    } else {
      text += bytes[i];
    }
  }
  return text;
}

struct TclItems {
  std::vector<std::string> items;  // in Tcl's byte form
  std::string written;             // how Tcl's own list writer writes them
};

// The items of `bytes` under Tcl's list rules, or nothing when it is not a well-formed list.
std::optional<TclItems> split_tcl_list(const std::string& bytes) {
  int count = 0;
  const char** items = nullptr;
  if (Tcl_SplitList(nullptr, bytes.c_str(), &count, &items) != TCL_OK) return std::nullopt;
  TclItems result{std::vector<std::string>(items, items + count), {}};
  char* written = Tcl_Merge(count, items);
  result.written = written;
  Tcl_Free(written);
  Tcl_Free(reinterpret_cast<char*>(items));
  return result;
}

// The steps for text that is no well-formed list: one pair of enclosing braces comes off,
// and a bare first item ends at the first " {".
std::string cut_by_braces(std::string text) {
  if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
    text = text.substr(1, text.size() - 2);
  }
  if (const auto cut = text.find(" {"); cut != std::string::npos) text.erase(cut);
  return text;
}

}  // namespace

std::string clean_dnd_path(std::string_view raw) {
  // Tcl's writer puts no blank around a list and leaves U+3000 and the other non-ASCII blanks
  // bare, so where they end data that is exactly its writing they end the last name (a file
  // named "　" arrives as C:/dir/　): trimming them off would name the folder above.
  const std::string written = to_tcl_bytes(trim_start(raw));
  if (const std::optional<TclItems> list = split_tcl_list(written);
      list && !list->items.empty() && list->written == written) {
    return from_tcl_bytes(list->items.front());
  }
  const std::string text = trim(raw);
  const std::string bytes = to_tcl_bytes(text);
  const std::optional<TclItems> list = split_tcl_list(bytes);
  // List rules change characters only where a backslash stands. tkdnd writes every backslash
  // of a name as Tcl's writer escapes it (on Windows it has turned separators into "/"), so
  // a backslash is read as an escape only where the text is exactly Tcl's own writing;
  // a typed C:\Temp\a.txt keeps its backslashes.
  const bool list_rules_apply =
      list && (text.find('\\') == std::string::npos || list->written == bytes);
  if (!list_rules_apply) return cut_by_braces(text);
  return list->items.empty() ? std::string() : from_tcl_bytes(list->items.front());
}

}  // namespace valmoro
