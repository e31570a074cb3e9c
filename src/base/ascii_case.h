#pragma once
// Text compared as Windows compares the names it reserves for itself: ASCII letters without
// regard to case, every other character as it is.

#include <cstddef>
#include <string_view>

namespace valmoro {

template <class Char>
constexpr Char ascii_lower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

// In either character type on each side, so that a wide name compares with an ASCII literal.
template <class CharA, class CharB>
constexpr bool equal_ignoring_ascii_case(std::basic_string_view<CharA> a,
                                         std::basic_string_view<CharB> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

constexpr bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return equal_ignoring_ascii_case<char, char>(a, b);
}

}  // namespace valmoro
