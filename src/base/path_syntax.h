#pragma once
// How a platform writes a path: which characters separate its components, and a child's path
// joined by them. Shared by paths/, which reads paths by their text, and tools/, which joins
// the system's own folders.

#include <string>
#include <string_view>

namespace valmoro {

// Windows: '\' and '/' both separate, '\' joins. POSIX: '/' alone.
enum class PathSyntax { kWindows, kPosix };

template <class Char>
constexpr bool is_path_separator(Char c, PathSyntax syntax) {
  return c == '/' || (syntax == PathSyntax::kWindows && c == '\\');
}

template <class Char>
std::basic_string<Char> joined_child_path(std::basic_string_view<Char> folder,
                                          std::basic_string_view<Char> name, PathSyntax syntax) {
  std::basic_string<Char> path(folder);
  if (path.empty() || !is_path_separator(path.back(), syntax))
    path += static_cast<Char>(syntax == PathSyntax::kWindows ? '\\' : '/');
  path += name;
  return path;
}

// The entry `name` inside `folder`: joined by one separator ('\' under Windows syntax), or by
// none where the folder ends in one already (a root such as C:\ or /). The wide form is for
// the system's own paths.
inline std::string child_path(std::string_view folder, std::string_view name, PathSyntax syntax) {
  return joined_child_path(folder, name, syntax);
}
inline std::wstring child_path(std::wstring_view folder, std::wstring_view name,
                               PathSyntax syntax) {
  return joined_child_path(folder, name, syntax);
}

}  // namespace valmoro
