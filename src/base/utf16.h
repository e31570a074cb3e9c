#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace valmoro {

// UTF-8 <-> UTF-16, the two forms text takes at the Windows API edge. Platform-free so that
// both builds test it.
//
// The UTF-8 side is read in Tcl's form (base/utf8.h): Tcl 8.6 may hand out a character
// beyond the BMP as two three-byte surrogate halves, which become the UTF-16 pair they stand
// for, so an emoji typed into the window reaches Windows unchanged; C0 80 becomes U+0000.
// Each maximal subpart of anything else ill-formed becomes one U+FFFD.
std::u16string utf8_to_utf16(std::string_view utf8);

// utf8_to_utf16(utf8).size(), without building the text.
std::size_t utf16_length(std::string_view utf8);

// A valid pair becomes one four-byte sequence. A lone surrogate (Windows allows them in
// file names) becomes its own three-byte sequence, so that it survives the way back.
std::string utf16_to_utf8(std::u16string_view utf16);

}  // namespace valmoro
