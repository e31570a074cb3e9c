#include "base/trim.h"

#include <gtest/gtest.h>

#include <string>

namespace valmoro {
namespace {

TEST(TrimTest, RemovesExactlyTheListedCharacters) {
  const char32_t trimmed[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x1C,   0x1D,   0x1E,
                              0x1F,   0x20,   0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002,
                              0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A,
                              0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  std::size_t count = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (is_trimmed_char(c)) ++count;
  }
  EXPECT_EQ(count, std::size(trimmed));
  for (const char32_t c : trimmed)
    EXPECT_TRUE(is_trimmed_char(c)) << std::hex << static_cast<unsigned>(c);
  for (const char32_t c : {0x08, 0x0E, 0x1B, 0x21, 0x84, 0x86, 0x9F, 0xA1, 0x180E, 0x200B, 0x200C,
                           0x200D, 0x2060, 0x202E, 0x3001, 0xFEFF}) {
    EXPECT_FALSE(is_trimmed_char(c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(TrimTest, TrimsBothEndsOfUtf8Text) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {"\x1C\x1D\x1E\x1F"
       "a\x1F",
       "a"},
      {"\u3000路径\u3000", "路径"},
      {"\u00A0\u0085a b\u2028\u2029\u202F\u205F\u1680", "a b"},
      {"\u2000\u200Aa\u2003\u2009", "a"},
      {"\u200Ba\u200B", "\u200Ba\u200B"},
      {"\uFEFFa\uFEFF", "\uFEFFa\uFEFF"},
      {" a \u3000 b ", "a \u3000 b"},
      {" \xFF a \xC3 ", "\xFF a \xC3"},  // ill-formed bytes stay and stop trimming
      {" \xE3\x80 ", "\xE3\x80"},        // a truncated U+3000 is not U+3000
      {"\xC2\x85\xC2\x85", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(trim(text), expected) << text;
}

TEST(TrimTest, TrimStartLeavesTheEndAlone) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {" \t\u3000", ""},
      {"\u3000 a b \u3000", "a b \u3000"},
      {"a\u2029", "a\u2029"},
      {"\u200Ba ", "\u200Ba "},
      {" \xFF ", "\xFF "},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(trim_start(text), expected) << text;
}

}  // namespace
}  // namespace valmoro
