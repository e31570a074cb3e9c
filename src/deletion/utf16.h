#pragma once

#include <string>
#include <string_view>

namespace valmoro {

// UTF-8 <-> UTF-16, the two forms text takes at the Windows API edge. Platform-free so that
// both builds test it.
//
// Tcl 8.6 holds a character beyond the BMP as a surrogate pair and may hand out each half
// as its own three-byte sequence (CESU-8); such halves become the UTF-16 pair they stand
// for, so an emoji typed into the window reaches Windows unchanged. Tcl's two-byte form of
// NUL (C0 80) becomes U+0000. Any other ill-formed byte becomes U+FFFD.
std::u16string utf8_to_utf16(std::string_view utf8);

// A valid pair becomes one four-byte sequence. A lone surrogate (Windows allows them in
// file names) becomes its own three-byte sequence, so that it survives the way back.
std::string utf16_to_utf8(std::u16string_view utf16);

// Text from Tcl in standard UTF-8: surrogate halves joined, the rest as utf8_to_utf16 reads it.
std::string utf8_from_tcl(std::string_view tcl_utf8);

}  // namespace valmoro
