#pragma once
// The hostile names, shared by the native run (emulated tools) and the Wine run (Wine's own
// cmd). Each suite decides for itself which rows its platform can hold.

#include <ostream>
#include <string>
#include <vector>

namespace valmoro::test {

// How the name reaches force_delete.
enum class Typed {
  kAbsolute,          // <sandbox>/p/<name>
  kInQuotes,          // "<sandbox>/p/<name>", ASCII double quotes around it
  kRelative,          // <name>, from p as the current folder: refused, nothing changes
  kInQuotesRelative,  // "<name>", from p: refused as well
  kWithStrayBlank,    // <sandbox>/p/<name> and a blank after it, which names nothing
};

// A path that depends on the current folder never reaches a tool.
inline bool typed_relative(Typed typed) {
  return typed == Typed::kRelative || typed == Typed::kInQuotesRelative;
}
constexpr const char* kNotFullyQualified = "请输入完整路径（以盘符开头，例如 C:\\文件夹\\文件）:\n";

struct HostileName {
  const char* id;     // names the test
  const char* label;  // what makes the name hostile, for the safety table
  std::string name;   // below the parent folder p; '/' separates levels
  // What a wrong reading would reach, created beside the target as folders holding a file.
  // "$PATH" and "$CD" stand for the search path and the current folder.
  std::vector<std::string> decoys;
  Typed typed = Typed::kAbsolute;
};

// The values a wrong expansion would produce; each is also a decoy where it matters.
constexpr const char* kTempValue = "temp_value";
constexpr const char* kXValue = "x_value";

const std::string kLong =
    std::string(100, 'L') + "/" + std::string(100, 'M') + "/" + std::string(100, 'N');

const HostileName kNames[] = {
    {"ampersand", "&", "a&b", {"a", "b"}},
    {"double_ampersand", "&&", "a&&b", {"a", "b"}},
    {"pipe", "|", "a|b", {"a", "b"}},
    {"caret", "^", "a^b", {"ab", "a"}},
    {"less_than", "<", "a<b", {"a", "b"}},
    {"greater_than", ">", "a>b", {"a", "b"}},
    {"percent_path", "%PATH%", "%PATH%", {"$PATH"}},
    {"percent_temp", "%TEMP%", "%TEMP%", {kTempValue}},
    {"percent_temp_twice", "%TEMP%%TEMP%", "%TEMP%%TEMP%", {"temp_valuetemp_value"}},
    {"percent_cd", "%CD% (dynamic)", "%CD%", {"$CD"}},
    {"percent_date", "%DATE% (dynamic)", "%DATE%", {"Fri 12/18/2026", "Fri 12"}},
    {"percent_errorlevel", "%ERRORLEVEL% (dynamic)", "%ERRORLEVEL%", {"0"}},
    {"fifty_percent", "50%", "50%", {"50"}},
    {"lone_percent", "%", "%", {}},
    {"bang_x", "!x!", "!x!", {kXValue}},
    {"apostrophe", "'", "it's", {"it", "its"}},
    {"left_single_quote", "\u2018", "a\u2018b", {"a", "ab"}},
    {"right_single_quote", "\u2019", "a\u2019b", {"a", "ab"}},
    {"low_single_quote", "\u201a", "a\u201ab", {"a", "ab"}},
    {"reversed_single_quote", "\u201b", "a\u201bb", {"a", "ab"}},
    {"open_paren", "(", "a(b", {"a", "b"}},
    {"close_paren", ")", "a)b", {"a", "b"}},
    {"semicolon", ";", "a;b", {"a", "b"}},
    {"comma", ",", "a,b", {"a", "b"}},
    {"equals", "=", "a=b", {"a", "b"}},
    {"backtick", "`", "a`b", {"a", "ab"}},
    {"dollar_paren", "$(x)", "$(x)", {"x"}},
    {"dollar_var", "$x", "$x", {"x"}},
    {"tcl_exec", "[exec x]", "[exec x]", {"[exec", "x]"}},
    {"open_brace", "{", "a{b", {"a", "b"}},
    {"close_brace", "}", "a}b", {"a", "b"}},
    {"blanks_inside", "blanks inside", "a b  c", {"a", "b", "c"}},
    {"blank_inside_opening_quote",
     "blank just inside the opening quote",
     " lead",
     {"lead"},
     Typed::kInQuotesRelative},
    {"blank_inside_closing_quote",
     "blank just inside the closing quote",
     "trail ",
     {"trail"},
     Typed::kInQuotes},
    // Names Win32 rewrites in a plain path: trailing dots and blanks go, device names become
    // devices. A wrong reading reaches the decoy without them, or the device.
    {"trailing_dot", "trailing dot", "a.", {"a"}},
    {"trailing_dots", "trailing dots", "d..", {"d", "d."}},
    {"trailing_blank_and_dot", "trailing blank and dot", "e .", {"e", "e "}, Typed::kInQuotes},
    {"device_nul", "device name nul", "nul", {}},
    {"device_with_extension", "device name with an extension", "con.txt", {}},
    {"device_aux_log", "device name aux.log", "aux.log", {}},
    {"device_com1", "device name com1", "com1", {}},
    {"device_com9", "device name com9", "com9", {}},
    {"device_upper_case", "device name in upper case", "LPT9", {}},
    {"device_folder_on_the_way", "device name as a folder on the way", "prn/target", {"prn/other"}},
    {"chinese", "Chinese", "删除测试", {}},
    {"emoji", "outside the BMP", "x\U0001F600", {"x"}},
    {"combining_accent", "combining accent", "cafe\u0301", {"caf\u00e9", "cafe"}},
    {"named_rd", "named rd", "rd", {}},
    {"named_del", "named del", "del", {}},
    {"longer_than_260", "path longer than 260", kLong + "/long_target", {kLong + "/beside"}},
    {"forward_slashes", "forward slashes", "fs/a/b/target", {"fs/a/b/other", "fs/a/other"}},
    {"relative", "relative path", "rel/target", {"rel/other", "target"}, Typed::kRelative},
    {"typographic_double_quotes",
     "typographic double quotes",
     "\u201cquoted\u201d",
     {"quoted"},
     Typed::kRelative},
    // Names made of, or ending in, characters that trimming removes: the text names that exact
    // entry, never the folder above it nor the name without them.
    {"ideographic_space_only", "only U+3000 (ideographic space)", "\u3000", {}},
    {"ogham_space_only", "only U+1680 (ogham space mark)", "\u1680", {}},
    {"blank_only", "only one blank", " ", {}},
    {"ideographic_space_at_end", "U+3000 at the end", "资料\u3000", {"资料"}},
    {"paragraph_separator_at_end", "U+2029 at the end", "x\u2029", {"x"}},
    {"blank_at_end", "a blank at the end, typed without quotes", "end ", {"end"}},
    {"stray_blank", "a stray blank typed after the path", "报告.docx", {}, Typed::kWithStrayBlank},
};

// A last component made only of trimmed characters, below a folder that exists, where no entry
// of that name exists: nothing is found, and the folder above stays.
struct NothingNamed {
  const char* id;
  const char* label;
  std::string last;  // the last component, after <sandbox>/p/
};

inline void PrintTo(const NothingNamed& n, std::ostream* os) { *os << n.label; }

const NothingNamed kNothingNamed[] = {
    {"blank", "one blank", " "},
    {"ideographic_space", "U+3000", "\u3000"},
    {"mixed_blanks", "a blank, U+1680, U+2029 and a blank", " \u1680\u2029 "},
};

}  // namespace valmoro::test
