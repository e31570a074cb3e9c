#include "base/ascii_case.h"

#include <gtest/gtest.h>

#include <string_view>

namespace valmoro {
namespace {

TEST(AsciiCaseTest, FoldsOnlyAsciiLetters) {
  const struct {
    std::string_view a;
    std::string_view b;
    bool equal;
  } cases[] = {
      {"Explorer.EXE", "explorer.exe", true},
      {"", "", true},
      {"UNC", "unc", true},
      {"a", "ab", false},
      {"@[`{", "`{@[", false},  // the neighbours of A-Z and a-z are no letters
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", false},  // É and é differ outside ASCII
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(equal_ignoring_ascii_case(c.a, c.b), c.equal);
    EXPECT_EQ(equal_ignoring_ascii_case(c.b, c.a), c.equal);
  }
  EXPECT_TRUE(
      equal_ignoring_ascii_case(std::wstring_view(L"\\\\?\\unc"), std::string_view("\\\\?\\UNC")));
  EXPECT_FALSE(equal_ignoring_ascii_case(std::wstring_view(L"\u00C9"), std::string_view("\xC3")));
}

}  // namespace
}  // namespace valmoro
