#include "paths/reparse_tag.h"

namespace valmoro {

bool is_name_surrogate(std::uint32_t reparse_tag) { return (reparse_tag & 0x20000000u) != 0; }

WalkEntry classify_walk_entry(std::uint32_t attributes, std::uint32_t reparse_tag) {
  if ((attributes & kAttributeReparsePoint) != 0 && is_name_surrogate(reparse_tag))
    return WalkEntry::kLink;
  return (attributes & kAttributeDirectory) != 0 ? WalkEntry::kFolder : WalkEntry::kFile;
}

WalkEntry classify_listed_entry(std::uint32_t attributes, std::uint32_t reparse_tag) {
  if ((attributes & kAttributeReparsePoint) != 0 && reparse_tag == 0) return WalkEntry::kLink;
  return classify_walk_entry(attributes, reparse_tag);
}

}  // namespace valmoro
