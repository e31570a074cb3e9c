#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tool_runner.h"

namespace valmoro {

// One deletion attempt: the label that starts its error entry, and what runs.
struct DeleteAttempt {
  std::string name;
  ToolCommand cmd;
};

// Name of the child-only environment variable that carries the path into the protected form.
inline constexpr std::string_view kTargetVariable = "VALMORO_TARGET";

// What every run of the command interpreter starts with, whatever the user's registry says:
// /d skips the AutoRun commands (HKLM's and the user's own HKCU\Software\Microsoft\Command
// Processor), which cmd would otherwise run first, elevated; /e:on and /v:off fix command
// extensions on and delayed expansion off, so neither EnableExtensions nor DelayedExpansion
// changes how the text is read.
inline constexpr std::string_view kInterpreterSwitches = "/d /e:on /v:off /c ";

// A run of the command interpreter (`cmd`) with `words`, where kPathWord stands for the path.
// The path always goes in double quotes so that & ^ ( ) in a name stay part of it.
inline constexpr std::string_view kPathWord = "\x01path";
ToolCommand interpreter_command(const std::vector<std::string_view>& words,
                                const std::string& path);

// The PowerShell text that removes exactly `path`: Remove-Item -LiteralPath '<path>' -Force,
// with every single-quote character (ASCII and typographic) doubled inside the quotes.
std::string powershell_remove_text(std::string_view path);

// What runs before the delete attempts: attrib clears read-only, system and hidden, takeown
// gives the target to the Administrators and icacls grants them full control, through a whole
// folder. A link goes as a link: attrib and icacls get /L so they change the link and not its
// destination, nothing recurses through it, and takeown, which has no such switch and would
// take the destination, does not run (removing a link needs no ownership of it).
//
// A folder's preparation reaches through its whole tree only once the walk has taken every
// link out of it; otherwise attrib, takeown and icacls act on the folder itself alone.
enum class FolderReach { kWholeTree, kFolderItself };
struct Preparation {
  ToolCommand attrib;
  std::optional<ToolCommand> takeown;
  ToolCommand icacls;
};
Preparation preparation_commands(const std::string& path, bool is_dir, bool is_link,
                                 FolderReach reach = FolderReach::kWholeTree);

// The delete attempts for a folder or a file, in the order they are tried. For a link to a
// folder only `rd` without /s runs: it removes the link itself, where del would delete the
// files of its destination and /s might walk into it.
std::vector<DeleteAttempt> delete_attempts(const std::string& path, bool is_dir,
                                           bool is_link = false);

}  // namespace valmoro
