#pragma once
// Whether a path still leads to the entry the user confirmed, as opposed to whatever stands
// there now: the one rule that the deletion asks before each tool and after each attempt, and
// that the offer to delete at the next restart asks before it is made.

#include <functional>
#include <optional>
#include <string>

#include "paths/file_identity.h"

namespace valmoro {

// What the rule asks of the file system about a path.
struct EntryQueries {
  // Whether anything stands at the path: an entry, or a link, a dangling one too.
  std::function<bool(const std::string& path)> there;
  // Which entry the path leads to, a link as itself; nothing where it will not say. Left
  // empty, the platform has no identities and an entry is known by its path alone.
  std::function<std::optional<FileIdentity>(const std::string& path)> identity{};
};

// Whether `path` still leads to the entry confirmed there, whose identity was `confirmed`.
// Another entry there (a case twin that a case-blind lookup finds, a file made again) or none
// means the confirmed one is gone. An entry that would not say who it is stays known as one
// that still will not say: one that now does is another.
bool still_confirmed(const std::string& path, const std::optional<FileIdentity>& confirmed,
                     const EntryQueries& queries);

}  // namespace valmoro
