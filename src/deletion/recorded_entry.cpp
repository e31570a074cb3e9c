#include "deletion/recorded_entry.h"

namespace valmoro {

namespace {

// A query that fails, or throws, names no entry.
std::optional<FileIdentity> identity_guarded(const DeletionPlatform& platform,
                                             const std::string& path) {
  try {
    return platform.identity(path);
  } catch (...) {
    return std::nullopt;
  }
}

bool exists_guarded(const DeletionPlatform& platform, const std::string& path) {
  if (!platform.exists) return false;
  try {
    return platform.exists(path);
  } catch (...) {
    return false;
  }
}

}  // namespace

RecordedEntry record_entry(const DeletionPlatform& platform, const std::string& target) {
  if (!platform.identity) return {};
  return {identity_guarded(platform, target)};
}

bool still_recorded_entry(const DeletionPlatform& platform, const std::string& target,
                          const RecordedEntry& recorded) {
  if (!platform.identity) return exists_guarded(platform, target);
  const std::optional<FileIdentity> now = identity_guarded(platform, target);
  if (recorded.identity) return now == recorded.identity;
  return !now && exists_guarded(platform, target);
}

}  // namespace valmoro
