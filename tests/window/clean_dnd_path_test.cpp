#include "window/clean_dnd_path.h"

#include <gtest/gtest.h>
#include <tcl.h>

#include <string>
#include <string_view>
#include <vector>

namespace valmoro {
namespace {

using namespace std::string_view_literals;

struct Case {
  std::string_view raw;
  std::string_view clean;
};

// Drop data (Tcl list notation) and the path it must give. The first group is data of one
// bare or braced item, or a bare item followed by a braced one: there the result is that of
// trimming, taking off one pair of enclosing braces and cutting before the first " {".
const Case kCases[] = {
    {"C:/Temp/a.txt", "C:/Temp/a.txt"},
    {"{C:/My Files/a.txt}", "C:/My Files/a.txt"},
    {"{/tmp/x/[exec touch pwned].txt}", "/tmp/x/[exec touch pwned].txt"},
    // Trimmed before anything else, so braces inside the blanks still count as enclosing.
    {"  \r\n{C:/My Files/a.txt}\n\t ", "C:/My Files/a.txt"},
    {"\u3000C:/Temp/a.txt\u00a0\n", "C:/Temp/a.txt"},
    {"\x1c{C:/My Files/a.txt}\u2029", "C:/My Files/a.txt"},
    {"C:/Temp/a.txt {C:/My Files/b.txt}", "C:/Temp/a.txt"},
    {"C:/Temp/a.txt {C:/My Files/b.txt} {C:/More Files/c.txt}", "C:/Temp/a.txt"},
    {"C:/Temp/a.txt {C:/My Files/b.txt} C:/c.txt", "C:/Temp/a.txt"},
    {"{}", ""},
    {"   ", ""},
    {"", ""},
    // Inside braces every character is the path's own, backslashes and inner pairs included.
    {"{{C:/a}}", "{C:/a}"},
    {"{C:\\My Files\\a.txt}", "C:\\My Files\\a.txt"},
    {"{C:/x/{a}/b c.txt}", "C:/x/{a}/b c.txt"},
    {"{ C:/a }", " C:/a "},
    {"{C:/a\nb}", "C:/a\nb"},
    {"C:/a}", "C:/a}"},
    {"C:/x/a{b.txt", "C:/x/a{b.txt"},
    {"C:/x/un}paired{.txt", "C:/x/un}paired{.txt"},
    {"C:/x/say\"hi\".txt", "C:/x/say\"hi\".txt"},
    {"C:/x/a\u3000b.txt", "C:/x/a\u3000b.txt"},
    {"{C:/删除 我/文件.txt}", "C:/删除 我/文件.txt"},
    {"{C:/\U0001F600 x.txt}", "C:/\U0001F600 x.txt"},
    // Not trimmed: the zero-width space and the byte-order mark belong to the path.
    {"\u200bC:/a\ufeff", "\u200bC:/a\ufeff"},
    // Tcl's writer leaves the non-ASCII blanks bare, so at the end of data that is its own
    // writing they end the name: never the folder above it.
    {"C:/ws/\u3000", "C:/ws/\u3000"},
    {"/tmp/ws/\u1680", "/tmp/ws/\u1680"},
    {"C:/ws/资料\u3000", "C:/ws/资料\u3000"},
    {"C:/ws/x\u2029", "C:/ws/x\u2029"},
    {"\u3000C:/ws/\u3000", "C:/ws/\u3000"},
    {"C:/ws/a\u3000 {C:/b c}", "C:/ws/a\u3000"},
    {"{C:/ws/ }", "C:/ws/ "},
    // Data that is not Tcl's writing (a line feed after it) is trimmed whole, as before.
    {"C:/ws/a.txt\u3000\n", "C:/ws/a.txt"},

    // Other well-formed lists: their first item under Tcl's list rules, never a shorter path.
    {"{C:/Data/Projects {old}}", "C:/Data/Projects {old}"},
    {"{C:/Data/Projects {old}} {C:/b.txt}", "C:/Data/Projects {old}"},
    {"{C:/Data/Projects {old}}\n{C:/b.txt}", "C:/Data/Projects {old}"},
    {"C:/x/a\\{b.txt", "C:/x/a{b.txt"},
    {"C:/x/a\\}b\\ c.txt C:/d.txt", "C:/x/a}b c.txt"},
    {"/tmp/a\\\\b\\{.txt", "/tmp/a\\b{.txt"},
    {"{C:/a} {C:/b}", "C:/a"},
    {"C:/a.txt C:/b.txt", "C:/a.txt"},
    {"/tmp/x/[exec touch pwned].txt", "/tmp/x/[exec"},
    {"\"C:/My Files/a.txt\"", "C:/My Files/a.txt"},
    {"{C:/a\0b c}"sv, "C:/a\0b c"sv},
    {"C:/a\0b"sv, "C:/a\0b"sv},

    // A backslash that Tcl's writer would not have written is the path's own: typed data.
    {"C:\\Temp\\a.txt", "C:\\Temp\\a.txt"},
    {"C:\\Temp\\new {x}", "C:\\Temp\\new"},
    {"C:\\\U0001F600.txt", "C:\\\U0001F600.txt"},

    // No well-formed list (tkdnd never sends one): the same steps as for the first group.
    {"{C:/a", "{C:/a"},
    {"{C:/Data/Projects {old}", "C:/Data/Projects"},
    {"{C:/Data/Projects {old", "{C:/Data/Projects"},
    {"C:/a {b}x", "C:/a"},
    {"C:/Temp/a.txt {C:/My Files/b.txt} {C:/More Files/c.txt", "C:/Temp/a.txt"},
    {"{C:/a}b {c}", "C:/a}b"},
};

TEST(CleanDndPath, GivesThePathOfTheFirstItem) {
  for (const Case& c : kCases) {
    EXPECT_EQ(clean_dnd_path(c.raw), c.clean) << "drop data: [" << c.raw << "]";
  }
}

// tkdnd hands over the dropped names as Tcl's list writer writes them; whatever the names,
// the field must receive the first one whole.
TEST(CleanDndPath, GivesBackTheFirstNameOfWhatTclWrites) {
  const std::vector<std::string> names = {
      "C:/Data/Projects {old}", "C:/x/a{b.txt",
      "C:/x/a}b.txt",           "C:/x/}{.txt",
      "/tmp/a\\b.txt",          "/tmp/a\\{b",
      "/tmp/ends in\\",         "#C:/hash.txt",
      "C:/x/\"q\" x.txt",       "\"C:/quoted\"",
      "C:/x/{a} {b}",           "C:/x/$v;[x].txt",
      "/tmp/tab\there",         "/tmp/line\nbreak",
      "C:/x/\U0001F600 {.txt",  "C:/x/\\\U0001F600.txt",
      "C:/My Files/a.txt",      "C:/Temp/a.txt",
  };
  for (const std::string& first : names) {
    for (const char* second : {"", "C:/b.txt", "C:/My Files/{b}.txt", "C:/x/a{b"}) {
      std::vector<const char*> items = {first.c_str()};
      if (*second != '\0') items.push_back(second);
      char* written = Tcl_Merge(static_cast<int>(items.size()), items.data());
      const std::string drop_data = written;
      Tcl_Free(written);
      EXPECT_EQ(clean_dnd_path(drop_data), first) << "drop data: [" << drop_data << "]";
    }
  }
}

}  // namespace
}  // namespace valmoro
