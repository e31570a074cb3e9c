#include "deletion/other_names_rule.h"

namespace valmoro {
std::string kept_name_line(const std::string& path) {
  return "[valmoro] 此文件在别处还有名称（硬链接），为保护它未作更改: " + path;
}

OtherNamesOutcome settle_other_names(GuardedPlatform& platform, const std::string& target,
                                     const std::string& shown, bool is_dir, bool is_link,
                                     const TreeForTools& found) {
  if (is_link) return {};
  if (is_dir)
    return {false,
            found.kept_with_other_names.empty() ? "" : kept_name_line(found.kept_with_other_names)};
  switch (platform.remove_name_with_others(target)) {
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
