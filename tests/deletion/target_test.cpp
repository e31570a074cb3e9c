#include "deletion/target.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace valmoro {
namespace {

using namespace std::string_literals;

struct TargetCase {
  PathSyntax syntax;
  std::string text;
  std::set<std::string> entries;  // where an entry stands, in the form the queries get
  std::string target;
  std::vector<std::string> asked;  // what the query was asked, in order
};

TEST(TargetTest, TrimmingNeverNamesAnotherEntry) {
  using enum PathSyntax;
  const TargetCase cases[] = {
      // Nothing but blanks and quotes.
      {kWindows, "", {}, "", {}},
      {kWindows, " \t\u3000\n", {}, "", {}},
      {kWindows, "\"\"", {}, "", {}},
      {kWindows, " \" \u3000\" ", {}, "", {}},
      // Nothing taken off the end: nothing is asked.
      {kWindows, "C:\\ws\\a.txt", {}, "C:\\ws\\a.txt", {}},
      {kWindows, " \u3000C:\\ws\\a.txt", {}, "C:\\ws\\a.txt", {}},
      {kWindows, "\"C:\\ws\\trail \"", {}, "C:\\ws\\trail ", {}},
      {kWindows, "C:\\ws\\\u3000\\", {}, "C:\\ws\\\u3000\\", {}},
      // A name made only of trimmed characters is that entry, or nothing; never the folder.
      {kWindows, "C:\\ws\\\u3000", {"C:\\ws\\\u3000"}, "C:\\ws\\\u3000", {"C:\\ws\\\u3000"}},
      {kWindows, "C:\\ws\\\u3000", {"C:\\ws"}, "C:\\ws\\\u3000", {"C:\\ws\\\u3000"}},
      {kWindows, "C:/ws/\u1680", {"C:/ws/\u1680"}, "C:/ws/\u1680", {"C:/ws/\u1680"}},
      {kWindows, "C:\\ws\\ ", {"\\\\?\\C:\\ws\\ "}, "C:\\ws\\ ", {"\\\\?\\C:\\ws\\ "}},
      {kWindows, "C:\\ws\\ ", {"C:\\ws", "C:\\ws\\"}, "C:\\ws\\ ", {"\\\\?\\C:\\ws\\ "}},
      {kWindows, "\"C:\\ws\\\u3000", {}, "C:\\ws\\\u3000", {"C:\\ws\\\u3000"}},
      {kWindows,
       "C:\\ws\\ \u1680\u2029 ",
       {},
       "C:\\ws\\ \u1680\u2029 ",
       {"\\\\?\\C:\\ws\\ \u1680\u2029 "}},
      // A name ending in trimmed characters is that entry where it stands ...
      {kWindows,
       "C:\\ws\\资料\u3000",
       {"C:\\ws\\资料\u3000", "C:\\ws\\资料"},
       "C:\\ws\\资料\u3000",
       {"C:\\ws\\资料\u3000"}},
      {kWindows, "C:\\ws\\x\u2029", {"C:\\ws\\x\u2029"}, "C:\\ws\\x\u2029", {"C:\\ws\\x\u2029"}},
      {kWindows,
       "\u3000 C:\\ws\\end ",
       {"\\\\?\\C:\\ws\\end ", "C:\\ws\\end"},
       "C:\\ws\\end ",
       {"\\\\?\\C:\\ws\\end "}},
      // ... and otherwise a stray blank, trimmed away as before.
      {kWindows, "C:\\ws\\资料\u3000", {"C:\\ws\\资料"}, "C:\\ws\\资料", {"C:\\ws\\资料\u3000"}},
      {kWindows,
       "  C:\\dir\\报告.docx \t",
       {"C:\\dir\\报告.docx"},
       "C:\\dir\\报告.docx",
       {"C:\\dir\\报告.docx \t"}},
      {kWindows,
       "C:\\dir\\报告.docx ",
       {"C:\\dir\\报告.docx"},
       "C:\\dir\\报告.docx",
       {"\\\\?\\C:\\dir\\报告.docx "}},
      // Blanks after the closing quote are stray: nothing is asked.
      {kWindows, "\"C:\\ws\\\" \u3000", {"C:\\ws\\\" \u3000"}, "C:\\ws\\", {}},
      {kPosix, "\"/ws/a\" ", {"/ws/a\" "}, "/ws/a", {}},
      // The system would read only up to U+0000: such a text is not asked about.
      {kWindows, "C:\\ws\\a\0 "s, {}, "C:\\ws\\a\0"s, {}},
      {kWindows, "C:\\ws\\a\0\\ "s, {}, "C:\\ws\\a\0\\ "s, {}},
      // POSIX: only '/' separates, and nothing is rewritten.
      {kPosix, "/ws/\u3000", {"/ws/\u3000"}, "/ws/\u3000", {"/ws/\u3000"}},
      {kPosix, "/ws/ ", {"/ws"}, "/ws/ ", {"/ws/ "}},
      {kPosix, "/ws/a ", {"/ws/a "}, "/ws/a ", {"/ws/a "}},
      {kPosix, "/ws/x\\\u3000", {"/ws/x\\"}, "/ws/x\\", {"/ws/x\\\u3000"}},
      // . and .. come resolved, so that what is confirmed names the entry that goes.
      {kWindows, "T:\\工程\\build\\..", {}, "T:\\工程", {}},
      {kWindows, "\"C:/a/./b\"", {}, "C:\\a\\b", {}},
      {kWindows, "T:\\工程\\build\\.. ", {}, "T:\\工程", {"\\\\?\\T:\\工程\\build\\.. "}},
      {kPosix, "/ws/build/..", {}, "/ws/build/..", {}},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.syntax == kWindows ? "windows " : "posix ")
                                      << ::testing::PrintToString(c.text));
    std::vector<std::string> asked;
    DeletionPlatform platform;
    platform.syntax = c.syntax;
    platform.exists = [&](const std::string& system_path) {
      asked.push_back(system_path);
      return c.entries.count(system_path) > 0;
    };
    const std::string target = resolve_target(c.text, platform);
    EXPECT_EQ(target, c.target);
    EXPECT_EQ(asked, c.asked);
  }
}

}  // namespace
}  // namespace valmoro
