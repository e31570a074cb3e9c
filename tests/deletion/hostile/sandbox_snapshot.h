#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace valmoro::test {

namespace fs = std::filesystem;

// Every entry under `root` (links not followed), by relative path: its kind and, for a file,
// its bytes; for a link, where it points. Leaves out `skip` and what lies below it.
using Snapshot = std::map<std::string, std::string>;
Snapshot take_snapshot(const fs::path& root, const fs::path& skip = {});

// "missing: x", "changed: x", "new: x" for each entry that differs.
std::vector<std::string> differences(const Snapshot& before, const Snapshot& after);

// Creates `path` as a file with content that names it, or as a folder holding such a file.
void make_file(const fs::path& path);
void make_folder_with_file(const fs::path& path);
// What lies outside a tree under test, beside it: a folder that itself holds a link, and a
// file. POSIX only, where links can be made.
struct Outside {
  explicit Outside(const fs::path& root) : folder(root / "outside"), file(root / "outside.txt") {
    make_folder_with_file(folder / "sub");
    fs::create_directory_symlink(folder / "sub", folder / "own link");
    make_file(file);
  }
  fs::path folder, file;
};

// Windows only: removes the tree at `path`, long paths included.
void remove_tree(const fs::path& path);

// Changes the current folder for the life of the object.
class CurrentFolder {
 public:
  explicit CurrentFolder(const fs::path& dir);
  ~CurrentFolder();
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  fs::path saved_;
};

// Sets an environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::string& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

}  // namespace valmoro::test
