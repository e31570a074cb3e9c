#include "window/clean_dnd_path.h"

#include <gtest/gtest.h>

#include <string>

namespace valmoro {
namespace {

struct Case {
  const char* raw;
  const char* clean;
};

// Drop data as the extension writes it (Tcl list notation) and the path it must give.
const Case kCases[] = {
    {"C:/Temp/a.txt", "C:/Temp/a.txt"},
    {"{C:/My Files/a.txt}", "C:/My Files/a.txt"},
    {"/tmp/x/[exec touch pwned].txt", "/tmp/x/[exec touch pwned].txt"},
    // Trimmed before anything else, so braces inside the blanks still count as enclosing.
    {"  \r\n{C:/My Files/a.txt}\n\t ", "C:/My Files/a.txt"},
    {"\u3000C:/Temp/a.txt\u00a0\n", "C:/Temp/a.txt"},
    {"C:/Temp/a.txt {C:/My Files/b.txt}", "C:/Temp/a.txt"},
    {"{}", ""},
    {"   ", ""},
    {"", ""},
    // Only one pair comes off, and only when it encloses the whole text.
    {"{{C:/a}}", "{C:/a}"},
    {"{C:/a", "{C:/a"},
    {"C:/a}", "C:/a}"},
    {"C:/x/un}paired{.txt", "C:/x/un}paired{.txt"},
    {"{C:/删除 我/文件.txt}", "C:/删除 我/文件.txt"},
    // Not trimmed: the zero-width space and the byte-order mark belong to the path.
    {"\u200bC:/a\ufeff", "\u200bC:/a\ufeff"},
};

TEST(CleanDndPath, GivesThePathOfTheFirstItem) {
  for (const Case& c : kCases) {
    EXPECT_EQ(clean_dnd_path(c.raw), c.clean) << "drop data: [" << c.raw << "]";
  }
}

}  // namespace
}  // namespace valmoro
