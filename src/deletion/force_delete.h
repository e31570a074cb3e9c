#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "deletion/delete_outcome.h"
#include "deletion/deletion_step.h"
#include "deletion/own_removal.h"
#include "deletion/path_form.h"
#include "deletion/tool_runner.h"

namespace valmoro {

// One deletion attempt: the label that starts its error entry, and what runs.
struct DeleteStrategy {
  std::string name;
  ToolCommand cmd;
};

// Everything force_delete needs from outside; tests pass their own.
struct DeletionPlatform {
  // The second argument, where given, sees standard output as it arrives (run_tool).
  std::function<ToolResult(const ToolCommand&, const OutputChunk&)> run_tool;
  std::function<bool(const std::string&)> exists;
  std::function<bool(const std::string&)> is_dir;
  // Left empty, nothing counts as a link.
  std::function<bool(const std::string&)> is_link;
  // Before a folder target's preparation: removes every link inside the folder as a link, and
  // answers whether every folder was listed and every link removed, with the entries left
  // inside put where the second argument points. Left empty (or false), the preparation stays
  // on the folder itself.
  std::function<bool(const std::string&, std::size_t* entries)> remove_links_inside;
  // The last attempt, once every delete command has failed: Valmoro removes what is left
  // itself (own_removal). Left empty, nothing is removed but by the tools.
  std::function<OwnRemovalResult(const std::string&)> own_removal{};
  // How paths read here; the queries and tools of the POSIX stand-ins set their own.
  PathSyntax syntax = PathSyntax::kWindows;
  // The processes holding the target (for a folder, anything inside it) open; asked only
  // after every attempt failed. Left empty, none are looked for.
  std::function<std::vector<Holder>(const std::string& target, bool is_dir)> find_holders{};
  // Told each step as it starts, and how far a recursive takeown or icacls has come; called on
  // the thread that runs force_delete. Left empty, nothing is told.
  StepReport report_step{};
};

// The platform's own runner and file-system queries.
DeletionPlatform native_platform();

// Removes one file or folder through the system's command-line tools. Never throws for a
// tool's failure; success means nothing is left at the path.
DeleteOutcome force_delete(std::string_view path, const DeletionPlatform& platform);
DeleteOutcome force_delete(std::string_view path);
// The same on the platform's own, telling `report` each step.
DeleteOutcome force_delete(std::string_view path, const StepReport& report);

}  // namespace valmoro
