#pragma once
// Folders that no force-deletion may take, whole or with a folder above them: the system's own
// (system_folders.h) and the users' (user_folders.h). What lies inside them stays a target.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "paths/file_identity.h"
#include "paths/path_form.h"

namespace valmoro {

// Which entry a path leads to, links followed; nothing where it cannot be opened.
using IdentityQuery = std::function<std::optional<FileIdentity>(const std::string&)>;

// Whether `target` is one of `folders` or a folder that holds one: its identity is that of a
// folder or of a folder above it (below the volume root, which is a guard rail of its own), so
// that every name of it counts, in any case, in the \\?\ form, by a short name or through a
// link. Where either side cannot be opened, their texts are compared instead (same_path_text).
bool is_or_holds_one_of(const std::string& target, const std::vector<std::string>& folders,
                        PathSyntax syntax, const IdentityQuery& identity);

}  // namespace valmoro
