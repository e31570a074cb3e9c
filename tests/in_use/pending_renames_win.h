#pragma once
// What the system will do at its next start: the Session Manager's
// PendingFileRenameOperations, read as the system reads it.

#include <optional>
#include <string>
#include <vector>

namespace valmoro::test {

// One operation: the NT path of its source and its new name, empty for a deletion.
struct PendingRename {
  std::string source;
  std::string target;
  bool operator==(const PendingRename&) const = default;
};

// The value's text as it stands; nothing when there is none.
std::optional<std::wstring> pending_renames_value();
// Puts the value back as it was (deleting it when there was none); false on failure.
bool restore_pending_renames_value(const std::optional<std::wstring>& value);

// The operations in order: a source, its NUL, the new name and its NUL, until an empty source.
std::vector<PendingRename> pending_renames(const std::optional<std::wstring>& value);
inline std::vector<PendingRename> pending_renames() {
  return pending_renames(pending_renames_value());
}

}  // namespace valmoro::test
