#include "tk/tk_root.h"
#include "window/app_dialogs.h"

namespace valmoro {

namespace {

// Tk's dialogs give an empty text when cancelled; a chosen path is never empty.
std::optional<std::string> chosen(const TclObj& result) {
  std::string path = result.str();
  if (path.empty()) return std::nullopt;
  return path;
}

}  // namespace

AppDialogs tk_dialogs(TkRoot& root) {
  AppDialogs dialogs;
  dialogs.show_warning = [&root](const std::string& title, const std::string& message) {
    root.call({"tk_messageBox", "-parent", ".", "-title", title, "-message", message, "-icon",
               "warning", "-type", "ok"});
  };
  dialogs.ask_yes_no = [&root](const std::string& title, const std::string& message) {
    return root.call({"tk_messageBox", "-parent", ".", "-title", title, "-message", message,
                      "-icon", "question", "-type", "yesno", "-default", "yes"})
               .str() == "yes";
  };
  dialogs.choose_file = [&root](const std::string& title) {
    return chosen(root.call({"tk_getOpenFile", "-parent", ".", "-title", title}));
  };
  dialogs.choose_folder = [&root](const std::string& title) {
    return chosen(root.call({"tk_chooseDirectory", "-parent", ".", "-title", title}));
  };
  return dialogs;
}

}  // namespace valmoro
