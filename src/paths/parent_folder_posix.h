#pragma once
// POSIX only: a path's folder, opened as the path names it, and the path's last name in it, for
// calls relative to that folder (the Windows counterpart is in handles_win.h).

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "base/owned_handle_posix.h"
#include "paths/path_form.h"

namespace valmoro {

struct ParentFolder {
  Descriptor folder;
  // The path's last name, trailing separators set aside.
  std::string name;
  // errno where the folder did not open; EINVAL where the path ends in no name of its own
  // ("." and ".." name no entry of a folder that could be opened here).
  int error = 0;
};

inline ParentFolder open_parent_folder(const std::string& path) {
  ParentFolder parent;
  const std::string shown = without_trailing_separators(path, PathSyntax::kPosix);
  const std::size_t slash = shown.find_last_of('/');
  parent.name = slash == std::string::npos ? shown : shown.substr(slash + 1);
  if (parent.name.empty() || parent.name == "." || parent.name == "..") {
    parent.error = EINVAL;
    return parent;
  }
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : shown.substr(0, slash);
  parent.folder.reset(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!parent.folder.valid()) parent.error = errno;
  return parent;
}

}  // namespace valmoro
