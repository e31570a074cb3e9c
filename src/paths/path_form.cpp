#include "paths/path_form.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/ascii_case.h"
#include "base/utf16.h"

namespace valmoro {

namespace {

// The longest plain path, in UTF-16 units, that every tool takes: MAX_PATH (260) less the 12
// that Win32 keeps free in a folder's path for an 8.3 name, less the terminating NUL. A folder
// near that length already has contents beyond it, which rd and del reach only from an
// extended path.
constexpr std::size_t kPlainFormLimit = 247;

bool is_windows_separator(char c) { return is_path_separator(c, PathSyntax::kWindows); }

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         equal_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

// A drive letter and a colon, ending the text or followed by a separator.
bool is_drive(std::string_view text) {
  return text.size() >= 2 && is_ascii_letter(text[0]) && text[1] == ':' &&
         (text.size() == 2 || is_windows_separator(text[2]));
}

enum class Root { kNone, kDrive, kUnc, kVolume, kDevice };

// A Windows path split at the end of its root.
struct WindowsPath {
  Root root = Root::kNone;
  bool extended = false;   // given in the \\?\ form already
  std::string_view drive;  // "C:", or for a volume "Volume{...}"
  std::string_view server;
  std::string_view share;
  std::string_view rest;  // what follows the root, separators included
};

// `text` starts at the server's name; a missing server or share leaves a root with nothing below.
void read_unc(std::string_view text, WindowsPath& path) {
  path.root = Root::kUnc;
  std::size_t end = 0;
  while (end < text.size() && !is_windows_separator(text[end])) ++end;
  path.server = text.substr(0, end);
  if (path.server.empty() || end == text.size()) return;
  const std::size_t share_start = end + 1;
  end = share_start;
  while (end < text.size() && !is_windows_separator(text[end])) ++end;
  path.share = text.substr(share_start, end - share_start);
  if (!path.share.empty()) path.rest = text.substr(end);
}

WindowsPath read_windows(std::string_view text) {
  WindowsPath path;
  if (text.substr(0, 4) == "\\\\?\\") {
    path.extended = true;
    const std::string_view body = text.substr(4);
    if (is_drive(body)) {
      path.root = Root::kDrive;
      path.drive = body.substr(0, 2);
      path.rest = body.substr(2);
    } else if (starts_with_ignoring_case(body, "UNC") &&
               (body.size() == 3 || is_windows_separator(body[3]))) {
      read_unc(body.size() > 3 ? body.substr(4) : std::string_view{}, path);
    } else if (const std::size_t close = body.find('}');
               starts_with_ignoring_case(body, "Volume{") && close != std::string_view::npos &&
               (close + 1 == body.size() || is_windows_separator(body[close + 1]))) {
      path.root = Root::kVolume;
      path.drive = body.substr(0, close + 1);
      path.rest = body.substr(close + 1);
    } else {
      path.root = Root::kDevice;  // GLOBALROOT, pipes, physical drives, ...
    }
    return path;
  }
  const bool two_separators =
      text.size() >= 2 && is_windows_separator(text[0]) && is_windows_separator(text[1]);
  if (two_separators && text.size() >= 3 && (text[2] == '.' || text[2] == '?') &&
      (text.size() == 3 || is_windows_separator(text[3]))) {
    path.root = Root::kDevice;
  } else if (two_separators) {
    read_unc(text.substr(2), path);
  } else if (is_drive(text) && text.size() >= 3) {
    path.root = Root::kDrive;
    path.drive = text.substr(0, 2);
    path.rest = text.substr(2);
  }
  return path;
}

// The components after the root as Win32 reads a plain path by its text: empty ones and .
// dropped, and .. taking away the one before it but never the root.
std::vector<std::string_view> resolved_components(std::string_view rest, PathSyntax syntax) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < rest.size()) {
    if (is_path_separator(rest[i], syntax)) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < rest.size() && !is_path_separator(rest[end], syntax)) ++end;
    const std::string_view part = rest.substr(i, end - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (part != ".") {
      parts.push_back(part);
    }
    i = end;
  }
  return parts;
}

// A name Win32 would read as another: it strips trailing dots and blanks, and maps device
// names to devices.
bool win32_rewrites_name(std::string_view name) {
  return name.back() == '.' || name.back() == ' ' || is_reserved_device_name(name);
}

// ... and it refuses a plain path beyond MAX_PATH.
bool win32_would_rewrite(std::string_view path, const std::vector<std::string_view>& parts) {
  for (const std::string_view part : parts) {
    if (win32_rewrites_name(part)) return true;
  }
  return utf16_length(path) > kPlainFormLimit;
}

// The device names, and the two that take a number after them.
constexpr std::array<std::string_view, 7> kDeviceNames = {"CON",    "PRN",     "AUX",   "NUL",
                                                          "CONIN$", "CONOUT$", "CLOCK$"};
constexpr std::array<std::string_view, 2> kNumberedDevices = {"COM", "LPT"};

// The shortest and the longest device name, in UTF-16 units and in UTF-8 bytes alike: NUL and
// CONOUT$ (COM¹ takes five bytes).
constexpr std::size_t kShortestDeviceName = 3;
constexpr std::size_t kLongestDeviceName = 7;

// The letters device names begin with, one bit each from A: the walk asks of every name it
// lists, and most names are settled by their first letter.
constexpr std::uint32_t device_initials() {
  std::uint32_t letters = 0;
  for (const std::string_view name : kDeviceNames) letters |= 1u << (name[0] - 'A');
  for (const std::string_view name : kNumberedDevices) letters |= 1u << (name[0] - 'A');
  return letters;
}
constexpr std::uint32_t kDeviceInitials = device_initials();

// Whether a character, in any case, begins some device name.
template <class Char>
constexpr bool may_begin_device_name(Char c) {
  const int lower = ascii_lower(c);
  return lower >= 'a' && lower <= 'z' && (kDeviceInitials >> (lower - 'a') & 1u) != 0;
}

// is_reserved_device_name for a wide name, on its stem (what stands before the first dot or
// stream colon, blanks at its end removed) as UTF-8. A stem of another length, or with a
// character no device name holds (all are ASCII but for the superscript digits), is none. The
// walk asks this of every name it lists, so nothing is allocated.
bool is_wide_device_name(std::wstring_view name) {
  if (name.empty() || !may_begin_device_name(name[0])) return false;
  std::size_t end = 0;
  while (end < name.size() && name[end] != L'.' && name[end] != L':') ++end;
  while (end > 0 && name[end - 1] == L' ') --end;
  if (end < kShortestDeviceName || end > kLongestDeviceName) return false;
  char utf8[2 * kLongestDeviceName];
  std::size_t n = 0;
  for (std::size_t i = 0; i < end; ++i) {
    const wchar_t c = name[i];
    if (c > 0 && c < 0x80) {
      utf8[n++] = static_cast<char>(c);
    } else if (c == 0xB9 || c == 0xB2 || c == 0xB3) {
      utf8[n++] = '\xC2';
      utf8[n++] = static_cast<char>(c);
    } else {
      return false;
    }
  }
  return is_reserved_device_name(std::string_view(utf8, n));
}

// The non-empty components, as the text has them (no . or .. resolved).
template <class Char>
std::vector<std::basic_string_view<Char>> components(std::basic_string_view<Char> path,
                                                     PathSyntax syntax) {
  std::vector<std::basic_string_view<Char>> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || is_path_separator(path[i], syntax)) {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// A Windows text that names a volume, a share or a device rather than an entry in a folder.
template <class Char>
bool is_windows_root(std::basic_string_view<Char> stem) {
  if (stem.back() == ':') return true;  // "C:", "\\?\C:", "\\.\C:"
  constexpr PathSyntax kWindows = PathSyntax::kWindows;
  const bool doubled = stem.size() >= 2 && is_path_separator(stem[0], kWindows) &&
                       is_path_separator(stem[1], kWindows);
  if (!doubled) return false;
  const std::vector<std::basic_string_view<Char>> parts = components(stem, kWindows);
  std::size_t root_parts = 2;  // \\server\share
  if (!parts.empty() && (equal_ignoring_ascii_case(parts[0], std::string_view("?")) ||
                         equal_ignoring_ascii_case(parts[0], std::string_view(".")))) {
    root_parts =
        parts.size() > 1 && equal_ignoring_ascii_case(parts[1], std::string_view("UNC")) ? 4 : 2;
  }
  return parts.size() <= root_parts;
}

// The length of `path` without its trailing separators (without_trailing_separators).
template <class Char>
std::size_t length_without_trailing_separators(std::basic_string_view<Char> path,
                                               PathSyntax syntax) {
  std::size_t end = path.size();
  while (end > 0 && is_path_separator(path[end - 1], syntax)) --end;
  if (end == path.size()) return end;
  if (end == 0) return 1;  // separators only: the first stays
  if (syntax == PathSyntax::kWindows && is_windows_root(path.substr(0, end))) return end + 1;
  return end;
}

// The extended form of a path below a drive or UNC root; nothing for any other path, and
// nothing where `wanted`, given the resolved components, says no.
template <class Wanted>
std::optional<std::string> extended_form_if(std::string_view path, PathSyntax syntax,
                                            Wanted wanted) {
  if (syntax != PathSyntax::kWindows) return std::nullopt;
  const WindowsPath parsed = read_windows(path);
  if (parsed.extended || (parsed.root != Root::kDrive && parsed.root != Root::kUnc))
    return std::nullopt;
  const std::vector<std::string_view> parts = resolved_components(parsed.rest, syntax);
  if (parts.empty() || !wanted(parts)) return std::nullopt;
  std::string form = parsed.root == Root::kDrive ? "\\\\?\\" + std::string(parsed.drive)
                                                 : "\\\\?\\UNC\\" + std::string(parsed.server) +
                                                       "\\" + std::string(parsed.share);
  for (const std::string_view part : parts) {
    form += '\\';
    form += part;
  }
  return form;
}

// A drive's or a share's name, whatever the form of its root: C: for \\?\C:, \\server\share
// for \\?\UNC\server\share.
std::string root_name(const WindowsPath& parsed) {
  return parsed.root == Root::kUnc
             ? "\\\\" + std::string(parsed.server) + "\\" + std::string(parsed.share)
             : std::string(parsed.drive);
}

// A path below a root: its root as written, that root's name (root_name), and the resolved
// components after it.
struct RootedPath {
  std::string_view root_text;
  std::string root_name;
  std::vector<std::string_view> parts;
};

std::optional<RootedPath> rooted_path(std::string_view path, PathSyntax syntax) {
  if (classify_path(path, syntax) != PathPlace::kBelowRoot) return std::nullopt;
  RootedPath rooted;
  if (syntax == PathSyntax::kPosix) {
    rooted.root_name = "/";
    rooted.parts = resolved_components(path, syntax);
    return rooted;
  }
  const WindowsPath parsed = read_windows(path);
  rooted.root_text = path.substr(0, path.size() - parsed.rest.size());
  rooted.root_name = root_name(parsed);
  rooted.parts = resolved_components(parsed.rest, syntax);
  return rooted;
}

}  // namespace

bool is_reserved_device_name(std::string_view component) {
  if (component.empty() || !may_begin_device_name(component[0])) return false;
  // Win32 compares what stands before the first dot (or stream colon), trailing blanks removed.
  std::string_view base = component.substr(0, component.find_first_of(".:"));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  if (base.size() < kShortestDeviceName || base.size() > kLongestDeviceName) return false;
  for (const std::string_view name : kDeviceNames)
    if (equal_ignoring_ascii_case(base, name)) return true;
  const auto numbered = [base](std::string_view name) {
    return starts_with_ignoring_case(base, name);
  };
  if (base.size() < 4 || std::none_of(kNumberedDevices.begin(), kNumberedDevices.end(), numbered))
    return false;
  const std::string_view number = base.substr(3);
  return (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\u00B9" ||
         number == "\u00B2" || number == "\u00B3";
}

PathPlace classify_path(std::string_view path, PathSyntax syntax) {
  if (syntax == PathSyntax::kPosix) {
    if (path.empty() || path[0] != '/') return PathPlace::kNotFullyQualified;
    return resolved_components(path, syntax).empty() ? PathPlace::kVolumeRoot
                                                     : PathPlace::kBelowRoot;
  }
  const WindowsPath parsed = read_windows(path);
  switch (parsed.root) {
    case Root::kNone:
      return PathPlace::kNotFullyQualified;
    case Root::kDevice:
      return PathPlace::kDeviceNamespace;
    default:
      // Dots are resolved here even in the \\?\ form: a root refused too often is harmless.
      return resolved_components(parsed.rest, syntax).empty() ? PathPlace::kVolumeRoot
                                                              : PathPlace::kBelowRoot;
  }
}

bool names_stream(std::string_view path, PathSyntax syntax) {
  if (syntax != PathSyntax::kWindows) return false;
  const WindowsPath parsed = read_windows(path);
  if (parsed.root != Root::kDrive && parsed.root != Root::kUnc && parsed.root != Root::kVolume)
    return false;
  return parsed.rest.find(':') != std::string_view::npos;
}

std::string path_for_system(std::string_view path, PathSyntax syntax) {
  return extended_form_if(path, syntax,
                          [path](const std::vector<std::string_view>& parts) {
                            return win32_would_rewrite(path, parts);
                          })
      .value_or(std::string(path));
}

std::string resolved_dot_path(std::string_view path, PathSyntax syntax) {
  if (syntax != PathSyntax::kWindows) return std::string(path);
  const WindowsPath parsed = read_windows(path);
  if (parsed.extended || (parsed.root != Root::kDrive && parsed.root != Root::kUnc))
    return std::string(path);
  const std::vector<std::string_view> given = components(parsed.rest, syntax);
  if (std::none_of(given.begin(), given.end(),
                   [](std::string_view part) { return part == "." || part == ".."; }))
    return std::string(path);
  std::string resolved = root_name(parsed);
  const std::vector<std::string_view> parts = resolved_components(parsed.rest, syntax);
  for (const std::string_view part : parts) {
    resolved += '\\';
    resolved += part;
  }
  if (parsed.root == Root::kDrive && parts.empty()) resolved += '\\';
  const bool ends_in_name = given.back() != "." && given.back() != "..";
  if (!parts.empty() && ends_in_name && is_path_separator(path.back(), syntax)) resolved += '\\';
  return resolved;
}

std::string extended_path_form(std::string_view path, PathSyntax syntax) {
  return extended_form_if(path, syntax, [](const std::vector<std::string_view>&) { return true; })
      .value_or(std::string(path));
}

bool plain_form_misses(std::string_view name, std::size_t path_units) {
  return path_units > kPlainFormLimit || (!name.empty() && win32_rewrites_name(name));
}

bool plain_form_misses(std::wstring_view name, std::size_t path_units) {
  if (path_units > kPlainFormLimit) return true;
  if (name.empty()) return false;
  if (name.back() == L'.' || name.back() == L' ') return true;
  return is_wide_device_name(name);
}

std::string without_trailing_separators(std::string_view path, PathSyntax syntax) {
  return std::string(path.substr(0, length_without_trailing_separators(path, syntax)));
}

std::wstring without_trailing_separators(std::wstring_view path, PathSyntax syntax) {
  return std::wstring(path.substr(0, length_without_trailing_separators(path, syntax)));
}

std::optional<std::string> name_before_trailing_separators(std::string_view path,
                                                           PathSyntax syntax) {
  const std::string_view stem = path.substr(0, length_without_trailing_separators(path, syntax));
  // Nothing set aside, or only what a root keeps.
  if (stem.size() == path.size() || is_path_separator(stem.back(), syntax)) return std::nullopt;
  const std::vector<std::string_view> parts = components(stem, syntax);
  if (parts.back() == "." || parts.back() == "..") return std::nullopt;
  return std::string(stem);
}

std::vector<std::string> path_and_folders_above(std::string_view path, PathSyntax syntax) {
  const std::optional<RootedPath> rooted = rooted_path(path, syntax);
  if (!rooted) return {};
  const char separator = syntax == PathSyntax::kWindows ? '\\' : '/';
  std::vector<std::string> folders;
  std::string text(rooted->root_text);
  for (const std::string_view part : rooted->parts) {
    text += separator;
    text += part;
    folders.push_back(text);
  }
  std::reverse(folders.begin(), folders.end());
  return folders;
}

bool same_path_text(std::string_view a, std::string_view b, PathSyntax syntax) {
  const std::optional<RootedPath> first = rooted_path(a, syntax);
  const std::optional<RootedPath> second = rooted_path(b, syntax);
  if (!first || !second || first->parts.size() != second->parts.size()) return false;
  const auto same = [syntax](std::string_view x, std::string_view y) {
    return syntax == PathSyntax::kWindows ? equal_ignoring_ascii_case(x, y) : x == y;
  };
  if (!same(first->root_name, second->root_name)) return false;
  for (std::size_t i = 0; i < first->parts.size(); ++i)
    if (!same(first->parts[i], second->parts[i])) return false;
  return true;
}

std::vector<std::string> folders_above(std::string_view path, PathSyntax syntax) {
  std::vector<std::string> folders = path_and_folders_above(path, syntax);
  if (folders.empty()) return folders;
  folders.erase(folders.begin());
  folders.push_back(std::string(rooted_path(path, syntax)->root_text) +
                    (syntax == PathSyntax::kWindows ? '\\' : '/'));
  return folders;
}

bool lies_within(std::string_view path, std::string_view folder, PathSyntax syntax) {
  const std::vector<std::string> steps = path_and_folders_above(path, syntax);
  return std::any_of(steps.begin(), steps.end(),
                     [&](const std::string& step) { return same_path_text(step, folder, syntax); });
}

}  // namespace valmoro
