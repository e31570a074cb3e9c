// The Tk wrapper: words and variables carry any text unchanged, handlers see their arguments
// as given, and failures surface as exceptions on the C++ side and as errors on the Tcl side.
#include "tk/tk_root.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace valmoro {
namespace {

using namespace std::string_literals;

const std::string kTexts[] = {"", "[exec touch pwned] $env(HOME) {", "中文 😀 \U0010FFFF", "a\0b"s};

TEST(TkRootTest, TextSurvivesVariablesWordsAndHandlersUnchanged) {
  TkRoot root;
  std::vector<std::string> received;
  root.create_command("echo_args", [&](const std::vector<std::string>& args) { received = args; });
  for (const std::string& text : kTexts) {
    root.set_var("v", text);
    EXPECT_EQ(root.get_var("v"), text);
    EXPECT_EQ(root.call({"string", "range", text, 0, "end"}).str(), text);
    root.call({"echo_args", text, "x"});
    EXPECT_EQ(received, (std::vector<std::string>{text, "x"}));
  }
  EXPECT_EQ(root.call({"string", "length", "😀"}).str(), "2");  // Tcl 8.6 counts surrogates
}

TEST(TkRootTest, ErrorsCrossTheBoundaryBothWays) {
  TkRoot root;
  EXPECT_THROW(root.call({"no_such_command"}), TclError);
  EXPECT_THROW(root.get_var("no_such_variable"), TclError);
  root.create_command("fails", [](const auto&) { throw std::runtime_error("出错了"); });
  EXPECT_EQ(root.call({"catch", "fails", "message"}).str(), "1");
  EXPECT_EQ(root.get_var("message"), "内部错误: 出错了");
  root.delete_command("fails");
  EXPECT_EQ(root.call({"info", "commands", "fails"}).str(), "");
}

}  // namespace
}  // namespace valmoro
