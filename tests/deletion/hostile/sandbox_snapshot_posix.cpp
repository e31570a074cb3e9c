#include "sandbox_snapshot.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace valmoro::test {

Snapshot take_snapshot(const fs::path& root, const fs::path& skip) {
  Snapshot shot;
  const fs::path skip_normal = skip.lexically_normal();
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& p = it->path();
    if (!skip.empty() && p.lexically_normal() == skip_normal) {
      it.disable_recursion_pending();
      continue;
    }
    const fs::file_status st = it->symlink_status();
    std::string what;
    if (fs::is_symlink(st)) {
      what = "link -> " + fs::read_symlink(p).string();
    } else if (fs::is_directory(st)) {
      what = "folder";
    } else {
      std::ifstream in(p, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      what = "file " + bytes.str();
    }
    shot[p.lexically_relative(root).string()] = what;
  }
  return shot;
}

void make_file(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << "bytes of " << path.filename().string() << '\n';
}

void make_folder_with_file(const fs::path& path) {
  fs::create_directories(path);
  make_file(path / "inner.txt");
}

ScopedVariable::ScopedVariable(std::string name, const std::string& value)
    : name_(std::move(name)) {
  if (const char* old = getenv(name_.c_str())) {
    had_ = true;
    old_ = old;
  }
  setenv(name_.c_str(), value.c_str(), 1);
}
ScopedVariable::~ScopedVariable() {
  if (had_) {
    setenv(name_.c_str(), old_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace valmoro::test
