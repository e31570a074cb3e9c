#pragma once
// Where a path's text points, read by its text alone (no file-system access), so that both
// builds test it. Windows syntax follows Win32's reading of a path: '\' and '/' both separate,
// a drive letter with a separator or a UNC name roots it, and \\?\ hands the rest to the file
// system unchanged.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/path_syntax.h"

namespace valmoro {

enum class PathPlace {
  // Depends on the current folder or drive: foo, .\foo, ..\foo, C:foo, \foo (POSIX: no '/'
  // in front).
  kNotFullyQualified,
  // A whole drive or share: C:\, C:/, \\server\share, \\?\C:\, \\?\UNC\server\share, and
  // any path whose . and .. components lead back there (POSIX: /).
  kVolumeRoot,
  // \\.\... and \\?\ followed by anything but a drive, UNC or volume name: devices, no file.
  kDeviceNamespace,
  // Fully qualified and below a root.
  kBelowRoot,
};

PathPlace classify_path(std::string_view path, PathSyntax syntax);

// Whether a fully qualified Windows path names a stream of a file (C:\报告.docx:Zone.Identifier,
// C:\a::$DATA): a colon after the root of a drive, share or volume, plain or in the \\?\ form,
// which has no other meaning there. A device path and a path that depends on the current folder
// or drive (C:a:b) name none; neither does any POSIX path.
bool names_stream(std::string_view path, PathSyntax syntax);

// A Win32 device name (CON, PRN, AUX, NUL, COM0-9, LPT0-9 and the superscript COM¹²³ and
// LPT¹²³, CONIN$, CONOUT$, CLOCK$) in any case, with or without an extension, with blanks
// before the extension: the widest reading any Windows version has had.
bool is_reserved_device_name(std::string_view component);

// The text that the file-system queries and every tool get. Under Windows syntax, a path below
// a drive or UNC root that Win32 would rewrite (a component ending in a dot or a blank, a
// device name, more than a plain path may hold) becomes \\?\C:\... or \\?\UNC\server\share\...,
// with '/' turned into '\', repeated separators made one, and . and .. resolved by their text;
// the extended form does none of that itself. Every other path comes back unchanged.
std::string path_for_system(std::string_view path, PathSyntax syntax);

// The path as Win32 resolves its . and .. components, which is the entry it names: a plain path
// below a drive or UNC root that holds such a component comes back as the root and the
// resolved components, joined by '\' ("C:\a\b\.." is "C:\a", "C:/a/./b/" is "C:\a\b\"),
// never above the root ("C:\a\..\.." is "C:\"). Every other path comes back unchanged: the
// \\?\ form, which Win32 leaves alone, devices, paths that depend on the current folder, and
// POSIX paths, whose .. follows links.
std::string resolved_dot_path(std::string_view path, PathSyntax syntax);

// The extended form of a path below a drive or UNC root, built as path_for_system builds it,
// whether or not Win32 would rewrite the path itself: for a folder holding an entry that only
// that form reaches. Every other path comes back unchanged.
std::string extended_path_form(std::string_view path, PathSyntax syntax);

// Whether a tool handed a folder by its plain path would miss or misread an entry inside it:
// Win32 would rewrite the entry's name (it ends in a dot or a blank, or is a device name), or
// the entry's full path, `path_units` UTF-16 units long, holds more than a plain path may. The
// name is the entry's own (never . or ..), in UTF-8 or as the system's wide text.
bool plain_form_misses(std::string_view name, std::size_t path_units);
bool plain_form_misses(std::wstring_view name, std::size_t path_units);

// The path without the separators that end it, but for the one a root ends in (C:\, C:/,
// \\?\C:\, \\server\share\, /: without it, "C:" would be drive C's current folder) and, in a text
// of separators only, the first. "C:\a\\" and "C:\a/" are "C:\a"; "C:\\" is "C:\". The wide form
// is for the system's own paths.
std::string without_trailing_separators(std::string_view path, PathSyntax syntax);
std::wstring without_trailing_separators(std::wstring_view path, PathSyntax syntax);

// child_path, the entry `name` inside `folder`, is in base/path_syntax.h.

// The path without the separators that end it, when what is left ends in a name of its own.
// Nothing when no separator ends the path, and nothing where setting them aside would change
// what the path names: a root (which would become an empty text, or "C:", the current folder
// of drive C), or a last component "." or "..".
std::optional<std::string> name_before_trailing_separators(std::string_view path,
                                                           PathSyntax syntax);

// A path below a root, then each folder above it by its text, the root itself left out:
// C:\Windows\System32, then C:\Windows. The root keeps the form it has (C:, \\?\C:,
// \\server\share); below it, separators become one '\' ('/' under POSIX syntax) and . and ..
// are resolved by their text. Nothing for a path that is not below a root.
std::vector<std::string> path_and_folders_above(std::string_view path, PathSyntax syntax);

// Whether two paths below a root name the same place by their text alone: the separators
// either way, repeated or trailing, . and .. resolved, and under Windows syntax the \\?\ form
// of a drive or share read as the plain one and ASCII letters compared without regard to
// case. For an entry that cannot be asked which file it is (file_identity.h).
bool same_path_text(std::string_view a, std::string_view b, PathSyntax syntax);

// The folders above a path below a root, the nearest first: those path_and_folders_above
// gives after the path itself, then the root with its separator (C:\, \\?\C:\,
// \\server\share\, /). Nothing for a path that is not below a root.
std::vector<std::string> folders_above(std::string_view path, PathSyntax syntax);

// Whether `path` is `folder` or lies below it: whether it, or a folder above it, names the same
// place as `folder` by their text (same_path_text).
bool lies_within(std::string_view path, std::string_view folder, PathSyntax syntax);

}  // namespace valmoro
