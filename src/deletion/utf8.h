#pragma once

#include <cstddef>
#include <string_view>

namespace valmoro {

// What a first byte announces under the strict rules (no overlong forms, no surrogates,
// nothing above U+10FFFF): the sequence's length (1 for ASCII, 0 for a byte that starts
// none) and the range the second byte must lie in; later bytes lie in 80..BF.
struct Utf8Lead {
  std::size_t length;
  unsigned char second_low;
  unsigned char second_high;
};
Utf8Lead utf8_lead(unsigned char lead);

// One decoded code point: its value and how many bytes it took. `valid` is false where no
// well-formed sequence starts; then `length` covers the ill-formed part (at least 1).
struct Utf8Char {
  char32_t value = 0;
  std::size_t length = 1;
  bool valid = false;
};

// Decodes the sequence that starts at `pos` (pos < text.size()).
Utf8Char decode_utf8_at(std::string_view text, std::size_t pos);

}  // namespace valmoro
