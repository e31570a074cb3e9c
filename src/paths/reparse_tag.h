#pragma once
// How a folder's walk reads one entry's attributes and reparse tag. Platform-free, with the
// Win32 values written out, so that both builds test the same table.

#include <cstdint>

namespace valmoro {

inline constexpr std::uint32_t kAttributeDirectory = 0x10;      // FILE_ATTRIBUTE_DIRECTORY
inline constexpr std::uint32_t kAttributeReparsePoint = 0x400;  // FILE_ATTRIBUTE_REPARSE_POINT

// Bit 29 of a reparse tag: the entry stands for another named entity (IsReparseTagNameSurrogate).
bool is_name_surrogate(std::uint32_t reparse_tag);

enum class WalkEntry {
  kFile,    // left alone
  kFolder,  // walked into
  kLink,    // removed as a link, never entered
};

// Symbolic links, junctions, mount points and every other name surrogate are links; any other
// reparse point (a cloud placeholder, a deduplicated file) is the file or folder it looks
// like. The tag counts only where the attributes mark a reparse point.
WalkEntry classify_walk_entry(std::uint32_t attributes, std::uint32_t reparse_tag);

// The same for what a folder's listing says, with the tag it gives: a reparse point it gives no
// tag for is a link too. Windows tags every reparse point (0 is no tag of any); Wine lists a
// Unix symbolic link to a folder so.
WalkEntry classify_listed_entry(std::uint32_t attributes, std::uint32_t reparse_tag);

}  // namespace valmoro
