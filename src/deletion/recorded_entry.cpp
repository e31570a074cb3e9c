#include "deletion/recorded_entry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "paths/path_form.h"

namespace valmoro {

namespace {

// A query that fails, or throws, names no entry.
std::optional<FileIdentity> identity_guarded(const DeletionPlatform& platform,
                                             const std::string& path) {
  try {
    return platform.identity(path, LinkHandling::kLinkItself);
  } catch (...) {
    return std::nullopt;
  }
}

bool exists_guarded(const DeletionPlatform& platform, const std::string& path) {
  if (!platform.exists) return false;
  try {
    return platform.exists(path);
  } catch (...) {
    return false;
  }
}

std::vector<std::string> names_guarded(const DeletionPlatform& platform, const std::string& folder,
                                       const std::string& name) {
  try {
    return platform.names_like(folder, name);
  } catch (...) {
    return {};
  }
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

// The target's path with its last name as the folder lists it; nothing where that is unknown
// because several names match ignoring case and none exactly.
std::optional<std::string> listed_path(const DeletionPlatform& platform,
                                       const std::string& target) {
  if (!platform.names_like) return target;
  const std::optional<NamedPath> named = split_last_name(target, platform.syntax);
  if (!named) return target;
  const std::vector<std::string> names = names_guarded(platform, named->folder, named->name);
  if (names.empty() || std::find(names.begin(), names.end(), named->name) != names.end())
    return target;
  if (names.size() > 1) return std::nullopt;
  return named->folder + names.front() + named->trailing;
}

}  // namespace

RecordedEntry record_entry(const DeletionPlatform& platform, const std::string& target) {
  const std::optional<std::string> path = listed_path(platform, target);
  if (!path) return {target, std::nullopt, true};
  if (!platform.identity) return {*path, std::nullopt, false};
  return {*path, identity_guarded(platform, *path), false};
}

bool still_recorded_entry(const DeletionPlatform& platform, const RecordedEntry& recorded) {
  if (!platform.identity) return exists_guarded(platform, recorded.path);
  const std::optional<FileIdentity> now = identity_guarded(platform, recorded.path);
  if (recorded.identity) return now == recorded.identity;
  return !now && exists_guarded(platform, recorded.path);
}

}  // namespace valmoro
