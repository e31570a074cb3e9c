#include "deletion/utf8.h"

namespace valmoro {

Utf8Lead utf8_lead(unsigned char lead) {
  if (lead < 0x80) return {1, 0, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};  // no overlong forms
  if (lead == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};  // no overlong forms
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};  // nothing above U+10FFFF
  return {0, 0, 0};
}

Utf8Char decode_utf8_at(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const Utf8Lead info = utf8_lead(lead);
  if (info.length == 1) return {lead, 1, true};
  if (info.length == 0) return {0, 1, false};
  char32_t value = lead & (0x7F >> info.length);
  for (std::size_t k = 1; k < info.length; ++k) {
    if (pos + k >= text.size()) return {0, k, false};
    const auto byte = static_cast<unsigned char>(text[pos + k]);
    const unsigned char low = k == 1 ? info.second_low : 0x80;
    const unsigned char high = k == 1 ? info.second_high : 0xBF;
    if (byte < low || byte > high) return {0, k, false};
    value = (value << 6) | (byte & 0x3F);
  }
  return {value, info.length, true};
}

}  // namespace valmoro
