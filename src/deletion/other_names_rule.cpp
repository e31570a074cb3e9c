#include "deletion/other_names_rule.h"

namespace valmoro {
namespace {

// A query that fails, or throws, finds no other names: the file is left to the tools as before.
OtherNames file_names_guarded(const DeletionPlatform& platform, const std::string& target) {
  if (!platform.remove_name_with_others) return OtherNames::kNone;
  try {
    return platform.remove_name_with_others(target);
  } catch (...) {
    return OtherNames::kNone;
  }
}

}  // namespace

std::string kept_name_line(const std::string& path) {
  return "[valmoro] 此文件在别处还有名称（硬链接），为保护它未作更改: " + path;
}

NamesOfShared settle_shared_names(const DeletionPlatform& platform, const std::string& target,
                                  const std::string& shown, bool is_dir, bool is_link,
                                  const TreeFindings& found) {
  if (is_link) return {};
  if (is_dir) return {false, found.kept_name.empty() ? "" : kept_name_line(found.kept_name)};
  switch (file_names_guarded(platform, target)) {
    case OtherNames::kNone:
      return {};
    case OtherNames::kNameRemoved:
      return {true, ""};
    case OtherNames::kNameKept:
      return {false, kept_name_line(shown)};
  }
  return {};
}

}  // namespace valmoro
