#pragma once
// Windows-only tests act on real files: each gets a folder of its own on the confined drive
// T: (scripts/wine-prefix.sh), and refuses to run where a Z: drive shows the whole machine.
// Never put a Unix symbolic link that points out of T: into it: Wine 8 makes no Windows links,
// shows a Unix one as a plain folder, and attrib /S or rd /s walks into it.

#include <optional>
#include <string>
#include <string_view>

namespace valmoro::test {

class ConfinedFolder {
 public:
  // T:\work\<name>-<process id>, made empty; its bin\ goes first on PATH, and the fakes may
  // act below it (VALMORO_FAKE_ROOT, which a test may narrow further).
  explicit ConfinedFolder(std::string_view name);
  ~ConfinedFolder();
  ConfinedFolder(const ConfinedFolder&) = delete;
  ConfinedFolder& operator=(const ConfinedFolder&) = delete;

  // UTF-8 with backslashes, no trailing one.
  const std::string& path() const { return path_; }
  std::string bin() const { return path_ + "\\bin"; }

  // The fake tool (tests/fixtures/fake_tool_win.cpp) copied as <folder>\<tool>.exe.
  // `folder` is absolute.
  static void install_fake(const std::string& folder, std::string_view tool);
  // The runner tests' probe under its own name in bin\, so run_tool finds it on PATH.
  void add_probe() const;
  // What the fakes in `folder` read: "<tool>\t<path>" lines; empty if none ran.
  static std::string calls_in(const std::string& folder);
  // The fakes' whole command lines, one a line; empty if none ran.
  static std::string command_lines_in(const std::string& folder);

  // Runs from this folder until destroyed.
  void enter() const;

 private:
  std::string path_;
  std::wstring saved_path_var_;
  std::optional<std::wstring> saved_fake_root_;
  std::wstring saved_cwd_;
};

// Creates a file with this content (UTF-8 path); false on failure.
bool write_file(const std::string& path, std::string_view content);
// The file's content; empty if it cannot be read.
std::string read_file(const std::string& path);

}  // namespace valmoro::test
