#include "deletion/delete_commands.h"

#include <array>
#include <utility>

namespace valmoro {

namespace {

// The interpreter expands %NAME% even inside double quotes, and with delayed expansion on
// (a registry setting) it expands !NAME! too; an undefined !x! becomes nothing, which can turn
// a folder's path into its parent's. Such a path therefore travels in a variable of that child
// only: cmd substitutes "%VALMORO_TARGET%" once and does not scan the substituted value again,
// and /v:off keeps ! literal.
bool needs_protected_form(std::string_view path) {
  return path.find_first_of("%!") != std::string_view::npos;
}

std::string join_words(const std::vector<std::string_view>& words, std::string_view quoted_path) {
  std::string text;
  for (const std::string_view word : words) {
    if (!text.empty()) text += ' ';
    text += word == kPathWord ? quoted_path : word;
  }
  return text;
}

ToolCommand tool(std::string program, ToolArgs args) {
  return {std::move(program), std::move(args), {}};
}

}  // namespace

ToolCommand interpreter_command(const std::vector<std::string_view>& words,
                                const std::string& path) {
  if (needs_protected_form(path)) {
    const std::string variable = "\"%" + std::string(kTargetVariable) + "%\"";
    return {"cmd",
            CommandText{std::string(kInterpreterSwitches) + join_words(words, variable)},
            {{std::string(kTargetVariable), path}}};
  }
  return {"cmd",
          CommandText{std::string(kInterpreterSwitches) + join_words(words, '"' + path + '"')},
          {}};
}

std::string powershell_remove_text(std::string_view path) {
  // U+0027 and the typographic U+2018, U+2019, U+201A, U+201B all close a single-quoted
  // PowerShell string; doubling one is its escape.
  static constexpr std::array<std::string_view, 4> kTypographicQuotes = {"\u2018", "\u2019",
                                                                         "\u201A", "\u201B"};
  std::string quoted;
  quoted.reserve(path.size() + 2);
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\'') {
      quoted += "''";
      continue;
    }
    bool doubled = false;
    for (const std::string_view quote : kTypographicQuotes) {
      if (path.substr(i, quote.size()) == quote) {
        quoted += quote;
        quoted += quote;
        i += quote.size() - 1;
        doubled = true;
        break;
      }
    }
    if (!doubled) quoted += path[i];
  }
  return "Remove-Item -LiteralPath '" + quoted + "' -Force";
}

Preparation preparation_commands(const std::string& path, bool is_dir, bool is_link,
                                 FolderReach reach) {
  const bool whole_tree = is_dir && reach == FolderReach::kWholeTree;
  ToolArgs attrib = {"-R", "-S", "-H", path};
  if (is_link) {
    attrib.push_back("/L");
  } else if (whole_tree) {
    attrib.insert(attrib.end(), {"/S", "/D"});
  }
  std::optional<ToolCommand> takeown;
  if (!is_link) {
    takeown = tool("takeown", whole_tree ? ToolArgs{"/F", path, "/R", "/A", "/D", "Y"}
                                         : ToolArgs{"/F", path, "/A"});
  }
  // The Administrators group by its well-known SID: its name is translated on localised
  // Windows and would not resolve there.
  ToolArgs icacls = {path, "/grant", "*S-1-5-32-544:F"};
  if (is_link) {
    icacls.push_back("/L");
  } else if (whole_tree) {
    icacls.push_back("/T");
  }
  icacls.insert(icacls.end(), {"/C", "/Q"});
  return {tool("attrib", std::move(attrib)), std::move(takeown), tool("icacls", std::move(icacls))};
}

std::vector<DeleteAttempt> delete_attempts(const std::string& path, bool is_dir, bool is_link) {
  const std::string_view p = kPathWord;
  if (is_dir && is_link) return {{"cmd rd", interpreter_command({"rd", "/q", p}, path)}};
  if (is_dir) {
    return {
        {"cmd rd", interpreter_command({"rd", "/s", "/q", p}, path)},
        {"cmd del",
         interpreter_command({"del", "/f", "/q", "/a", p, "&&", "rd", "/s", "/q", p}, path)},
    };
  }
  return {
      {"cmd del /f", interpreter_command({"del", "/f", "/q", p}, path)},
      {"cmd del /f /a", interpreter_command({"del", "/f", "/q", "/a", p}, path)},
      {"ps remove",
       tool("powershell", ToolArgs{"-NoProfile", "-Command", powershell_remove_text(path)})},
  };
}

}  // namespace valmoro
