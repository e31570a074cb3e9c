#include "deletion/deletion_target.h"

#include "base/trim.h"
#include "base/utf8.h"

namespace valmoro {

namespace {

// Double quotes off both ends; blanks that stood inside them stay.
std::string_view strip_quotes(std::string_view text) {
  const std::size_t first = text.find_first_not_of('"');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of('"') - first + 1);
}

std::string_view last_component(std::string_view path, PathSyntax syntax) {
  const std::size_t cut = path.find_last_of(syntax == PathSyntax::kWindows ? "\\/" : "/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool only_trimmed_chars(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = decode_utf8_at(text, at);
    if (!c.valid || !is_trimmed_char(c.value)) return false;
    at += c.length;
  }
  return !text.empty();
}

// The text as given, trimmed and stripped of quotes where that names the same entry.
std::string given_target(std::string_view text, PathSyntax syntax, const EntryQuery& names_entry) {
  const std::string trimmed = trim(text);
  const std::string_view normalised = strip_quotes(trimmed);
  if (trim(normalised).empty()) return {};
  const std::string_view exact = strip_quotes(trim_start(text));
  // Blanks after a closing quote stand outside it: stray, as the quotes say.
  if (exact == normalised || trimmed.back() == '"') return std::string(normalised);
  // Win32 strips trailing blanks itself, so only the form that names exactly this text may
  // answer. The system reads a path up to U+0000, so such a text is never asked about.
  if (exact.find('\0') == std::string_view::npos && names_entry(path_for_system(exact, syntax)))
    return std::string(exact);
  // What is left would be the folder above: that is never what the text named.
  if (only_trimmed_chars(last_component(exact, syntax))) return std::string(exact);
  return std::string(normalised);
}

}  // namespace

std::string resolve_target(std::string_view text, PathSyntax syntax,
                           const EntryQuery& names_entry) {
  return resolved_dot_path(given_target(text, syntax, names_entry), syntax);
}

}  // namespace valmoro
