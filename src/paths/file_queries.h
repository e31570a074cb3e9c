#pragma once

#include <string>

#include "paths/path_form.h"

namespace valmoro {

// Both look through symbolic links and junctions, and answer false when the query fails:
// a dangling link counts as nothing there.
bool path_exists(const std::string& path);
bool path_is_dir(const std::string& path);

// Whether the path itself is a symbolic link or a junction (the last component is not
// followed); false when the query fails. On Windows only the symlink and mount-point reparse
// tags count: other reparse points (cloud placeholders, deduplicated files) are ordinary files.
bool path_is_link(const std::string& path);

// How this platform reads a path's text.
PathSyntax native_path_syntax();

}  // namespace valmoro
