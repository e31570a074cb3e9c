#include "base/trim.h"

#include "base/utf8.h"

namespace valmoro {

bool is_trimmed_char(char32_t c) {
  if (c >= 0x09 && c <= 0x0D) return true;
  if (c >= 0x1C && c <= 0x20) return true;
  if (c >= 0x2000 && c <= 0x200A) return true;
  switch (c) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return false;
  }
}

namespace {

// Start of the last code point before `end`, or end - 1 when the tail is not well formed
// (an ill-formed byte is never trimmed, so stepping over one byte is enough to stop on it).
std::size_t last_char_start(std::string_view text, std::size_t end) {
  std::size_t start = end - 1;
  for (int back = 0; back < 3 && start > 0; ++back) {
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
    --start;
  }
  const Utf8Char c = decode_utf8_at(text, start);
  return c.valid && start + c.length == end ? start : end - 1;
}

}  // namespace

std::string_view trim_start(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Utf8Char c = decode_utf8_at(text, begin);
    if (!c.valid || !is_trimmed_char(c.value)) break;
    begin += c.length;
  }
  return text.substr(begin);
}

std::string trim(std::string_view text) {
  text = trim_start(text);
  std::size_t end = text.size();
  while (end > 0) {
    const std::size_t start = last_char_start(text, end);
    const Utf8Char c = decode_utf8_at(text, start);
    if (!c.valid || start + c.length != end || !is_trimmed_char(c.value)) break;
    end = start;
  }
  return std::string(text.substr(0, end));
}

}  // namespace valmoro
