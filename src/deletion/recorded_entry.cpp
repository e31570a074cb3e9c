#include "deletion/recorded_entry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "paths/confirmed_entry.h"
#include "paths/path_form.h"

namespace valmoro {

namespace {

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

// The target's path with its last name as the folder lists it; nothing where that is unknown
// because several names match ignoring case and none exactly.
std::optional<std::string> listed_path(GuardedPlatform& platform, const std::string& target) {
  const std::optional<NamedPath> named = split_last_name(target, platform.syntax());
  if (!named) return target;
  const std::vector<std::string> names = platform.names_like(named->folder, named->name);
  if (names.empty() || std::find(names.begin(), names.end(), named->name) != names.end())
    return target;
  if (names.size() > 1) return std::nullopt;
  return named->folder + names.front() + named->trailing;
}

}  // namespace

RecordedEntry record_entry(GuardedPlatform& platform, const std::string& target) {
  const std::optional<std::string> path = listed_path(platform, target);
  if (!path) return {target, std::nullopt, true};
  return {*path, platform.identity(*path, LinkHandling::kLinkItself), false};
}

bool still_recorded_entry(GuardedPlatform& platform, const RecordedEntry& recorded) {
  EntryQueries queries{[&platform](const std::string& path) {
    return platform.exists(path) || platform.is_link(path);
  }};
  if (platform.has_identities()) {
    queries.identity = [&platform](const std::string& path) {
      return platform.identity(path, LinkHandling::kLinkItself);
    };
  }
  return still_confirmed(recorded.path, recorded.identity, queries);
}

}  // namespace valmoro
