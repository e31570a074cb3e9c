#pragma once
// The target of one deletion, from the text the user typed, chose or dropped to the entry that
// goes. Each form it takes is settled by a stage of its own, in this order:
//   resolve_target   the text → the exact target the user confirms, which every message shows;
//   name_for_system  → the form of it that the guard rails ask about;
//   record           → the entry that stands there now: its path, with its last name as its
//                      folder lists it, and its identity; what every query and the own removal
//                      get from then on;
//   settle_tool_form → what the tools get: that path, or its extended form.
// Trimming is there for stray blanks around a path; it must never make the text name another
// entry than the one it names exactly.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "deletion/deletion_platform.h"
#include "deletion/guarded_platform.h"
#include "paths/file_identity.h"
#include "paths/path_form.h"

namespace valmoro {

// The exact target of `text`, quotes and all as given: the one text that is shown and acted on.
// Normally the text trimmed, then stripped of the double quotes at its ends (blanks inside
// them stay). Where trimming took characters off the end that no closing quote ends, the text
// with only its leading trimmed characters removed (quotes stripped) is the target instead
// when an entry stands there (the platform's `exists` or `is_link`, asked of the form that the
// queries and tools get, path_for_system), or when its last component is made only of trimmed
// characters: trimming never turns a path into the folder above it. Empty when nothing but
// blanks and quotes was given. Its . and .. components come resolved as Win32 resolves them
// (resolved_dot_path), so that the user confirms the entry that goes: "C:\p\build\.." is
// "C:\p". The platform is asked about one path at most, and only where trimming took
// characters off the end. A query that throws is a bug, and what it threw goes on to the caller.
std::string resolve_target(std::string_view text, const DeletionPlatform& platform);

class Target {
 public:
  // `shown` as resolve_target gave it and the user confirmed it: it is not trimmed again, so a
  // target that went meanwhile is not found rather than read as another.
  explicit Target(std::string shown) : shown_(std::move(shown)) {}

  // The target as the user confirmed it: every message shows it.
  const std::string& shown() const { return shown_; }
  // What the guard rails ask about and the entry is recorded by (name_for_system).
  const std::string& system_form() const { return system_form_; }
  // The recorded entry's path (record): what every query, the own removal and the outcome get.
  const std::string& entry_path() const { return entry_path_; }
  // Its volume and file ID; nothing where the platform has no identities or the entry would
  // not say.
  const std::optional<FileIdentity>& identity() const { return identity_; }
  // What the tools get (settle_tool_form).
  const std::string& for_tools() const { return for_tools_; }

  // The shown text in the form the queries get. A link named with trailing separators
  // ("link/", "C:\j\") is named without them: POSIX resolves "link/" to the link's
  // destination, and on Windows del takes a folder's name for the files inside it, so only the
  // bare name reaches the link itself. Any other path goes unchanged.
  void name_for_system(GuardedPlatform& calls);

  // Records what the system form leads to now, a link as itself: the entry of exactly that
  // name where its folder lists one, else the one entry that matches it ignoring case; where
  // the folder lists none (a short name, a folder that cannot be listed), the name as given.
  // False where several entries match the name ignoring case and none exactly: which one the
  // user meant is unknown, so none is the target and nothing is recorded.
  bool record(GuardedPlatform& calls);

  // A name inside that Win32 would rewrite, or a path too long for the plain form, is reached
  // only below the folder's extended form; the queries keep asking the entry's path.
  void settle_tool_form(bool needs_extended_form, PathSyntax syntax);

  // Whether the entry's path still leads to the recorded entry (still_confirmed), asked of the
  // deletion's platform: an entry or a link stands where `exists` or `is_link` says.
  bool still_confirmed(GuardedPlatform& calls) const;

 private:
  const std::string shown_;
  std::string system_form_;
  std::string entry_path_;
  std::optional<FileIdentity> identity_;
  std::string for_tools_;
};

}  // namespace valmoro
