#include "startup/relaunch.h"

#include <algorithm>

namespace valmoro {

namespace {

void append_quoted(std::string& out, std::string_view arg) {
  out += '"';
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Each backslash before a quote is doubled, then the quote itself escaped.
      out.append(2 * backslashes + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  // Backslashes before the closing quote are doubled so that it stays a closing quote.
  out.append(2 * backslashes, '\\');
  out += '"';
}

}  // namespace

bool was_relaunched(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), kRelaunchMarker) != args.end();
}

std::vector<std::string> relaunch_arguments(std::vector<std::string> args) {
  std::erase(args, kRelaunchMarker);
  args.emplace_back(kRelaunchMarker);
  return args;
}

std::string relaunch_parameters(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) {
    if (!text.empty()) text += ' ';
    append_quoted(text, arg);
  }
  return text;
}

}  // namespace valmoro
