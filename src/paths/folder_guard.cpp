#include "paths/folder_guard.h"

namespace valmoro {

bool is_or_holds_one_of(const std::string& target, const std::vector<std::string>& folders,
                        PathSyntax syntax, const IdentityQuery& identity) {
  const std::optional<FileIdentity> target_identity = identity(target);
  for (const std::string& folder : folders) {
    for (const std::string& above : path_and_folders_above(folder, syntax)) {
      const std::optional<FileIdentity> folder_identity = identity(above);
      const bool same = target_identity && folder_identity ? *target_identity == *folder_identity
                                                           : same_path_text(target, above, syntax);
      if (same) return true;
    }
  }
  return false;
}

}  // namespace valmoro
