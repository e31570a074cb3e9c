#include "deletion/target.h"

#include <algorithm>
#include <vector>

#include "base/trim.h"
#include "base/utf8.h"
#include "paths/confirmed_entry.h"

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

// Whether an entry stands at a path in the form the queries get, links included whether or
// not they lead anywhere.
bool entry_at(const std::string& system_path, const DeletionPlatform& platform) {
  return platform.exists(system_path) || (platform.is_link && platform.is_link(system_path));
}

// The text as given, trimmed and stripped of quotes where that names the same entry.
std::string given_target(std::string_view text, const DeletionPlatform& platform) {
  const std::string trimmed = trim(text);
  const std::string_view normalised = strip_quotes(trimmed);
  if (trim(normalised).empty()) return {};
  const std::string_view exact = strip_quotes(trim_start(text));
  // Blanks after a closing quote stand outside it: stray, as the quotes say.
  if (exact == normalised || trimmed.back() == '"') return std::string(normalised);
  // Win32 strips trailing blanks itself, so only the form that names exactly this text may
  // answer. The system reads a path up to U+0000, so such a text is never asked about.
  if (exact.find('\0') == std::string_view::npos &&
      entry_at(path_for_system(exact, platform.syntax), platform))
    return std::string(exact);
  // What is left would be the folder above: that is never what the text named.
  if (only_trimmed_chars(last_component(exact, platform.syntax))) return std::string(exact);
  return std::string(normalised);
}

// A path cut around its last name: the folder with its separator, the name, and the
// separators after it.
struct NamedPath {
  std::string folder;
  std::string name;
  std::string trailing;
};

std::optional<NamedPath> split_last_name(const std::string& path, PathSyntax syntax) {
  const std::string stem = without_trailing_separators(path, syntax);
  const std::size_t cut = stem.find_last_of(syntax == PathSyntax::kWindows ? "\\/" : "/");
  // No folder before the name, or a root, which keeps its separator and has no name.
  if (cut == std::string::npos || cut + 1 == stem.size()) return std::nullopt;
  NamedPath named{stem.substr(0, cut + 1), stem.substr(cut + 1), path.substr(stem.size())};
  if (named.name == "." || named.name == "..") return std::nullopt;
  return named;
}

// The path with its last name as the folder lists it; nothing where that is unknown because
// several names match ignoring case and none exactly.
std::optional<std::string> listed_path(GuardedPlatform& calls, const std::string& path) {
  const std::optional<NamedPath> named = split_last_name(path, calls.syntax());
  if (!named) return path;
  const std::vector<std::string> names = calls.names_like(named->folder, named->name);
  if (names.empty() || std::find(names.begin(), names.end(), named->name) != names.end())
    return path;
  if (names.size() > 1) return std::nullopt;
  return named->folder + names.front() + named->trailing;
}

}  // namespace

std::string resolve_target(std::string_view text, const DeletionPlatform& platform) {
  return resolved_dot_path(given_target(text, platform), platform.syntax);
}

void Target::name_for_system(GuardedPlatform& calls) {
  const std::string path = path_for_system(shown_, calls.syntax());
  const std::optional<std::string> name = name_before_trailing_separators(path, calls.syntax());
  system_form_ = name && calls.is_link(*name) ? *name : path;
}

bool Target::record(GuardedPlatform& calls) {
  const std::optional<std::string> path = listed_path(calls, system_form_);
  if (!path) return false;
  entry_path_ = *path;
  identity_ = calls.identity(entry_path_, LinkHandling::kLinkItself);
  return true;
}

void Target::settle_tool_form(bool needs_extended_form, PathSyntax syntax) {
  for_tools_ = needs_extended_form ? extended_path_form(entry_path_, syntax) : entry_path_;
}

bool Target::still_confirmed(GuardedPlatform& calls) const {
  EntryQueries queries{
      [&calls](const std::string& path) { return calls.exists(path) || calls.is_link(path); }};
  if (calls.has_identities()) {
    queries.identity = [&calls](const std::string& path) {
      return calls.identity(path, LinkHandling::kLinkItself);
    };
  }
  return valmoro::still_confirmed(entry_path_, identity_, queries);
}

}  // namespace valmoro
