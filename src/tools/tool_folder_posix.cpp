#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/path_syntax.h"
#include "tools/tool_folder.h"

namespace valmoro {

namespace {

// POSIX's own temporary folder: TMPDIR where it names one absolutely, else /tmp. The TEMP and
// TMP that the standard library would also read are Windows' names, which tests set to decoys.
std::string temporary_folder() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp";
}

}  // namespace

ToolFolder make_tool_folder() {
  std::string pattern = child_path(temporary_folder(), "valmoro-tools-XXXXXX", PathSyntax::kPosix);
  if (::mkdtemp(pattern.data()) == nullptr) return {"", std::strerror(errno)};
  return {pattern, ""};
}

void remove_tool_folder(const std::string& path) { ::rmdir(path.c_str()); }

}  // namespace valmoro
