#pragma once
// Which entry a typed, chosen or dropped text names. Trimming is there for stray blanks around
// a path; it must never make the text name another entry than the one it names exactly.

#include <functional>
#include <string>
#include <string_view>

#include "paths/path_form.h"

namespace valmoro {

// Whether an entry stands at a path, given in the form that the queries and tools get
// (path_for_system), links included whether or not they lead anywhere.
using EntryQuery = std::function<bool(const std::string& system_path)>;

// The exact target of `text`, quotes and all as given: the one text that is shown and acted on.
// Normally the text trimmed, then stripped of the double quotes at its ends (blanks inside
// them stay). Where trimming took characters off the end that no closing quote ends, the text
// with only its leading trimmed characters removed (quotes stripped) is the target instead
// when an entry stands there, or when its last component is made only of trimmed characters:
// trimming never turns a path into the folder above it. Empty when nothing but blanks and
// quotes was given. Its . and .. components come resolved as Win32 resolves them
// (resolved_dot_path), so that the user confirms the entry that goes: "C:\p\build\.." is
// "C:\p".
// `names_entry` is asked at most once, and only where trimming took characters off the end.
std::string resolve_target(std::string_view text, PathSyntax syntax, const EntryQuery& names_entry);

}  // namespace valmoro
