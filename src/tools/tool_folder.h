#pragma once
// The folder the tools of one deletion start in. A tool's current folder is part of what it
// may destroy: Wine's rd /s of a tree deeper than MAX_PATH empties its current folder, and an
// elevated program started from a prompt, or through the prompt, works in the user's folder or
// the system folder. So every deletion makes an empty folder of its own, where a program
// without administrator rights cannot write, and removes it afterwards.

#include <string>

namespace valmoro {

// The folder made for one deletion's tools, or why none could be made.
struct ToolFolder {
  std::string path;   // absolute, UTF-8; empty when none was made
  std::string error;  // the system's message then
};

// A fresh, uniquely named, empty folder. Windows: in GetWindowsDirectoryW()\Temp, with a
// protected DACL (nothing inherited) that grants Administrators and SYSTEM alone. POSIX: made
// by mkdtemp, mode 0700, in TMPDIR where that is absolute, else in /tmp.
ToolFolder make_tool_folder();

// Removes the folder that make_tool_folder made, once the tools are done; a folder a tool has
// put something into stays, since nothing here may delete beyond what the user named.
void remove_tool_folder(const std::string& path);

}  // namespace valmoro
