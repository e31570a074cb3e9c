#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "deletion/deletion_platform.h"

namespace valmoro::test {

// A folder whose lookups fall back case-blind, as Wine's and Samba's do: a name finds the
// entry of exactly that name, else the first one that matches it ignoring ASCII case. Each
// entry is a file of its own.
struct CaseBlindFolder {
  std::string path;                     // the folder, as the target's path holds it
  std::vector<std::string> names;       // its entries, in listing order
  std::string tools_path;               // what each removing run acts on, as the tools get it
  std::set<std::size_t> removing_runs;  // the runs that remove what that path leads to
};

// A platform without processes: records each tool run, answers with scripted results, and
// lets the target vanish after a chosen run.
struct ScriptedPlatform {
  bool present = true;
  bool folder = false;
  std::map<std::size_t, ToolResult> results;  // by run index, from 0; default: exit 0, silent
  std::optional<std::size_t> gone_after_run;  // the path vanishes after this run
  // After this run a new file stands at the path, one of another file ID.
  std::optional<std::size_t> made_again_after_run;
  bool knows_identities = true;    // false: the platform cannot tell which entry a path leads to
  bool identity_withheld = false;  // the first file at the path will not say who it is
  // Set, every query answers from this folder's entries, and `present` says nothing; the
  // folder lists them, and an own removal that is to take the target (gone_after_own_removal)
  // removes the entry of exactly its path's name, as a lookup that keeps case does.
  std::optional<CaseBlindFolder> case_blind;
  bool throw_from_runner = false;
  bool walk_complete = true;              // what the walk of a folder's links answers
  std::size_t walk_entries = 0;           // and the entries it found inside
  bool walk_needs_extended_form = false;  // and whether something inside needs that form
  std::string walk_kept_name;             // and a name of a file with others that stayed
  // What the removal of a file target's name answers where its file has others; left unset,
  // the platform has none. With `gone_with_name`, the path vanishes when it answers.
  std::optional<OtherNames> file_names;
  bool gone_with_name = false;
  PathSyntax syntax = PathSyntax::kWindows;
  // The system's own folders, the listed profiles and the user's known folders; and which entry
  // each path leads to, as the file system would answer (a path not here will not say). Left
  // empty, the platform has no such folders, and identities come from the scripted target as
  // `knows_identities` says.
  std::optional<std::vector<std::string>> system_folders;
  std::optional<std::vector<std::string>> profile_folders;
  std::optional<std::vector<std::string>> known_user_folders;
  std::map<std::string, FileIdentity> identities;
  // The folder the tools get; where `folder_error` is set, none is made and that is the reason.
  std::string tool_folder = "C:\\Windows\\Temp\\valmoro-scripted";
  std::optional<std::string> folder_error;
  // Valmoro's own removal answers this; left unset, the platform has none.
  std::optional<OwnRemovalResult> own_removal;
  bool gone_after_own_removal = false;  // the path vanishes with it
  bool throw_from_own_removal = false;
  // The answers of the own removals after the first, in turn, then `own_removal` again; one
  // that is gone takes the path with it.
  std::vector<OwnRemovalResult> later_own_removals;

  // Valmoro's current folder, which the deletion may move: each attempt goes into `events` as
  // "cd <folder>", or "cd <folder> refused" for a folder in `refused_folders`. The folders above
  // the target are there but for those in `gone_above`.
  std::string current_folder = "C:\\Users\\me";
  std::set<std::string> gone_above;
  std::set<std::string> refused_folders;
  std::string last_resort_folder = "C:\\Windows\\System32";

  std::vector<ToolCommand> runs;
  std::vector<std::string> run_folders;  // the folder each run was started in
  std::vector<std::string> queried;
  // Each identity asked: the path, and whether links were followed.
  std::vector<std::pair<std::string, LinkHandling>> identity_asked;
  // Each walk of a folder's links: its path, and how many runs had started before it.
  std::vector<std::pair<std::string, std::size_t>> walked;
  // What happened around the tools' folder, in order: "make", "walk", "names <path>",
  // "run <program>", "own removal", "remove <folder>".
  std::vector<std::string> events;
  // The same for each own removal.
  std::vector<std::pair<std::string, std::size_t>> removed_itself;
  // Each pause, in order; each is also in `events` as "pause <ms>".
  std::vector<std::chrono::milliseconds> pauses;

  DeletionPlatform platform();
  // The case-blind folder's entries left, in listing order.
  std::vector<std::string> entry_names();

 private:
  struct Entry {
    std::string name;
    std::size_t id;
  };
  // The case-blind folder's entries with their IDs, made from its names at first use.
  std::vector<Entry> entries_;
  bool entries_made_ = false;
  std::size_t next_id_ = 1;
  std::size_t generation_ = 0;  // which file stands at the path where no folder is scripted

  bool scripts_identities() const {
    return system_folders || profile_folders || known_user_folders;
  }
  std::vector<Entry>& entries();
  // Where `path` leads in the case-blind folder, found case-blind or exactly.
  std::vector<Entry>::iterator lookup(const std::string& path, bool keep_case);
  bool stands(const std::string& path);
};

}  // namespace valmoro::test
