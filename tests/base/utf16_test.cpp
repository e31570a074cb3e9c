#include "base/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace valmoro {
namespace {

struct Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
  std::string back;  // utf16_to_utf8 of utf16
};

// The UTF-8 side includes the forms Tcl 8.6 hands out; `back` is standard UTF-8.
const Case kCases[] = {
    {"ascii", "C:\\a b.txt", u"C:\\a b.txt", "C:\\a b.txt"},
    {"chinese", "删除 文件", u"删除 文件", "删除 文件"},
    {"emoji as four bytes", "x😀y", u"x\xD83D\xDE00y", "x😀y"},
    {"emoji as Tcl's surrogate halves", "x\xED\xA0\xBD\xED\xB8\x80y", u"x\xD83D\xDE00y", "x😀y"},
    {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
    {"lone high surrogate", "a\xED\xA0\xBD", u"a\xD83D", "a\xED\xA0\xBD"},
    {"lone low surrogate", "\xED\xB8\x80z", u"\xDE00z", "\xED\xB8\x80z"},
    {"Tcl's NUL", "a\xC0\x80z", std::u16string(u"a\0z", 3), std::string("a\0z", 3)},
    {"stray continuation byte", "a\x80z", u"a\xFFFDz", "a\xEF\xBF\xBDz"},
    {"truncated sequence", "a\xE5\x88", u"a\xFFFD", "a\xEF\xBF\xBD"},
    {"overlong slash", "\xC1\xAF", u"\xFFFD\xFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"overlong three bytes", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD",
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD",
     "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"C0 not before 80", "\xC0\xAFz", u"\xFFFD\xFFFDz", "\xEF\xBF\xBD\xEF\xBF\xBDz"},
    {"surrogate half cut short", "\xED\xA0z", u"\xFFFDz", "\xEF\xBF\xBDz"},
    {"empty", "", u"", ""},
};

TEST(Utf16, ConvertsBothWays) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8_to_utf16(c.utf8), c.utf16);
    EXPECT_EQ(utf16_length(c.utf8), c.utf16.size());
    EXPECT_EQ(utf16_to_utf8(c.utf16), c.back);
    EXPECT_EQ(utf16_to_utf8(utf8_to_utf16(c.utf8)), c.back);
  }
}

}  // namespace
}  // namespace valmoro
