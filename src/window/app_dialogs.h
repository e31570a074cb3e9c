#pragma once

#include <functional>
#include <optional>
#include <string>

namespace valmoro {

class TkRoot;

// The window's modal pieces. Production shows Tk's own boxes and dialogs; tests answer them.
struct AppDialogs {
  // A warning box with one OK button.
  std::function<void(const std::string& title, const std::string& message)> show_warning;
  // A question box with yes and no, yes the default; true for yes.
  std::function<bool(const std::string& title, const std::string& message)> ask_yes_no;
  // The file-open and folder dialogs; nothing when cancelled.
  std::function<std::optional<std::string>(const std::string& title)> choose_file;
  std::function<std::optional<std::string>(const std::string& title)> choose_folder;
};

// tk_messageBox, tk_getOpenFile and tk_chooseDirectory on `root`, which must outlive them.
AppDialogs tk_dialogs(TkRoot& root);

}  // namespace valmoro
