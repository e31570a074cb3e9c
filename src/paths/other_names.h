#pragma once
// A file with other names (hard links) shares its attributes, owner, ACL, times and content
// with all of them, and they may lie outside the target: attrib -R, takeown, icacls, del /f and
// Remove-Item -Force would change the file under every name. So such a name is removed by
// itself before any tool runs, and nothing of the file changes.

#include <string>

namespace valmoro {

enum class OtherNames {
  kNone,         // one name only, or no file: the tools may meet it
  kNameRemoved,  // it had others, and this name went
  kNameKept,     // it has others, and this name stays: no tool may meet it
};

// For a file target, before anything else runs: where the file at `path` (itself, never what a
// link leads to) has other names, removes this one through its own handle. On Windows the
// read-only attribute is ignored where the system can (FileDispositionInfoEx), and otherwise
// cleared through that handle and set back through it before it closes; natively unlinkat.
// A file whose names cannot be counted counts as having one.
OtherNames remove_name_with_others(const std::string& path);

}  // namespace valmoro
