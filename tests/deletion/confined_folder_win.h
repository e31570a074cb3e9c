#pragma once
// Windows-only tests act on real files: each gets a folder of its own on the confined drive
// T: (scripts/wine-prefix.sh), and refuses to run where a Z: drive shows the whole machine.
// Never put a Unix symbolic link that points out of T: into it: Wine 8 makes no Windows links,
// shows a Unix one as a plain folder, and attrib /S or rd /s walks into it.

#include <optional>
#include <string>
#include <string_view>

#include "deletion/force_delete.h"
#include "deletion/tool_runner.h"

namespace valmoro::test {

class ConfinedFolder {
 public:
  // T:\work\<name>-<process id>, made empty; the fakes may act below it (VALMORO_FAKE_ROOT,
  // which a test may narrow further). Its bin\ is the tests' tool folder, laid out as the
  // system folder is: it starts with copies of the system's cmd, attrib, icacls and
  // powershell, and a fake put there replaces one.
  explicit ConfinedFolder(std::string_view name);
  ~ConfinedFolder();
  ConfinedFolder(const ConfinedFolder&) = delete;
  ConfinedFolder& operator=(const ConfinedFolder&) = delete;

  // UTF-8 with backslashes, no trailing one.
  const std::string& path() const { return path_; }
  std::string bin() const { return path_ + "\\bin"; }

  // The fake tool (tests/fixtures/fake_tool_win.cpp) copied into the tool folder `folder`
  // (absolute) as <tool>.exe, and PowerShell as WindowsPowerShell\v1.0\powershell.exe.
  static void install_fake(const std::string& folder, std::string_view tool);
  // The runner tests' probe under its own name in bin\.
  void add_probe() const;
  // The Win32 runner with its tools from bin\, started in this folder.
  ToolResult run(const ToolCommand& command) const;
  // The platform's own queries and tools' folder, and the runner with its tools from bin\;
  // no holder lookup.
  DeletionPlatform platform() const;
  // What the fakes in the tool folder `folder` read: "<tool>\t<path>" lines; empty if none ran.
  static std::string calls_in(const std::string& folder);
  // The fakes' whole command lines, one a line; empty if none ran.
  static std::string command_lines_in(const std::string& folder);
  // The folder each fake was started in, one a line; empty if none ran.
  static std::string current_folders_in(const std::string& folder);

  // Runs from this folder until destroyed.
  void enter() const;

 private:
  std::string path_;
  std::optional<std::wstring> saved_fake_root_;
  std::wstring saved_cwd_;
};

// Creates a file with this content (UTF-8 path); false on failure.
bool write_file(const std::string& path, std::string_view content);
// The file's content; empty if it cannot be read.
std::string read_file(const std::string& path);

}  // namespace valmoro::test
