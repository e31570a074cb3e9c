#pragma once

#include <string>
#include <string_view>

namespace valmoro {

// True for the characters that trimming removes (tab..CR, the information separators,
// blank, NEL, no-break spaces, the Unicode spaces, line and paragraph separators,
// ideographic space). U+200B and U+FEFF are deliberately not among them.
bool is_trimmed_char(char32_t c);

// Removes those characters from both ends of UTF-8 text; invalid bytes are kept as they are.
std::string trim(std::string_view text);
// The same at the start only.
std::string_view trim_start(std::string_view text);

}  // namespace valmoro
