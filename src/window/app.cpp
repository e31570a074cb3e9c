#include "window/app.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "deletion/holder_text.h"
#include "deletion/trim.h"
#include "window/clean_dnd_path.h"
#include "window/layout_scale.h"
#include "window/window_geometry.h"

namespace valmoro {

namespace {

// Tcl commands behind the buttons; fixed names, so the -command scripts hold no data.
constexpr const char* kBrowseFileCommand = "valmoro_browse_file";
constexpr const char* kBrowseDirCommand = "valmoro_browse_dir";
constexpr const char* kDoDeleteCommand = "valmoro_do_delete";
constexpr const char* kOnDropCommand = "valmoro_on_drop";

TclObj font(int points) { return tcl_list({"Microsoft YaHei", points}); }
TclObj bold_font(int points) { return tcl_list({"Microsoft YaHei", points, "bold"}); }

}  // namespace

App::App(TkRoot& root, bool has_dnd, AppDialogs dialogs, Deleter deleter,
         std::function<bool()> admin_check, RestartDeletion restart, HolderClose close)
    : root(root),
      has_dnd_(has_dnd),
      dialogs_(std::move(dialogs)),
      deleter_(std::move(deleter)),
      admin_check_(std::move(admin_check)),
      restart_(std::move(restart)),
      close_(std::move(close)) {
  root.call({"wm", "title", ".", "Valmoro v2.0"});
  root.call({"wm", "resizable", ".", 0, 0});
  root.call({"update", "idletasks"});
  const LayoutScale scale =
      LayoutScale::from_tk_scaling(std::stod(root.call({"tk", "scaling"}).str()));
  const int screen_width = std::stoi(root.call({"winfo", "screenwidth", "."}).str());
  const int screen_height = std::stoi(root.call({"winfo", "screenheight", "."}).str());
  root.call({"wm", "geometry", ".",
             centred_geometry(screen_width, screen_height, scale.px(kWindowWidth),
                              scale.px(kWindowHeight))});
  _build_ui(scale);
}

App::~App() {
  for (const char* name :
       {kBrowseFileCommand, kBrowseDirCommand, kDoDeleteCommand, kOnDropCommand}) {
    root.delete_command(name);
  }
}

void App::_build_ui(const LayoutScale& scale) {
  // Every pixel size below is the size at 96 DPI.
  auto px = [&scale](int pixels) { return scale.px(pixels); };
  auto pair = [&scale](int before, int after) {
    return tcl_list({scale.px(before), scale.px(after)});
  };
  root.create_command(kBrowseFileCommand, [this](const auto&) { browse_file(); });
  root.create_command(kBrowseDirCommand, [this](const auto&) { browse_dir(); });
  root.create_command(kDoDeleteCommand, [this](const auto&) { do_delete(); });
  // The drop data comes in as the command's one argument, never as part of a script.
  root.create_command(kOnDropCommand, [this](const std::vector<std::string>& args) {
    on_drop(args.empty() ? std::string() : args.front());
  });
  root.set_var(entry_var, "");

  root.call({"ttk::label", ".heading", "-text", "Valmoro", "-font", bold_font(18)});
  root.call({"pack", ".heading", "-side", "top", "-pady", pair(16, 2)});

  root.call({"ttk::label", ".subtitle", "-text", "解决「权限不足 / 文件被占用 / 拒绝访问」等问题",
             "-font", font(9), "-foreground", "gray"});
  root.call({"pack", ".subtitle", "-side", "top", "-pady", pair(0, 8)});

  root.call({"frame", drop_frame, "-relief", "groove", "-borderwidth", 2, "-height", px(80)});
  root.call({"pack", drop_frame, "-side", "top", "-fill", "x", "-padx", px(16), "-pady", px(6)});
  root.call({"pack", "propagate", drop_frame, 0});
  root.call({"label", drop_label, "-text", "把文件/文件夹拖到这里", "-font", font(11),
             "-foreground", "#888888"});
  root.call({"pack", drop_label, "-expand", 1});
  if (has_dnd_) {
    register_drop_target(drop_frame);
    register_drop_target(drop_label);
  }

  root.call({"ttk::frame", ".frame"});
  root.call({"pack", ".frame", "-side", "top", "-fill", "x", "-padx", px(16), "-pady", px(6)});
  root.call({"ttk::label", ".frame.caption", "-text", "路径:"});
  root.call({"pack", ".frame.caption", "-side", "left", "-padx", pair(0, 6)});
  root.call({"ttk::entry", entry, "-textvariable", entry_var, "-width", 44});
  root.call({"pack", entry, "-side", "left", "-fill", "x", "-expand", 1});
  if (has_dnd_) register_drop_target(entry);
  root.call(
      {"ttk::button", file_button, "-text", "选文件", "-width", 8, "-command", kBrowseFileCommand});
  root.call({"pack", file_button, "-side", "left", "-padx", pair(6, 0)});
  root.call({"ttk::button", folder_button, "-text", "选文件夹", "-width", 8, "-command",
             kBrowseDirCommand});
  root.call({"pack", folder_button, "-side", "left", "-padx", pair(4, 0)});

  root.call(
      {"ttk::button", btn_delete, "-text", "  强  制  删  除  ", "-command", kDoDeleteCommand});
  root.call({"pack", btn_delete, "-side", "top", "-pady", px(8)});

  root.call({"ttk::labelframe", ".result_frame", "-text", "操作结果"});
  root.call({"pack", ".result_frame", "-side", "top", "-fill", "both", "-expand", 1, "-padx",
             px(16), "-pady", px(6)});
  root.call(
      {"text", result_text, "-height", 5, "-wrap", "word", "-font", font(9), "-state", "disabled"});
  root.call({"pack", result_text, "-fill", "both", "-expand", 1, "-padx", px(8), "-pady", px(8)});

  const bool admin = admin_check_();
  root.call({"ttk::label", ".status", "-text", admin ? "管理员权限: 已获取" : "管理员权限: 未获取",
             "-font", font(8), "-foreground", admin ? "green" : "red"});
  root.call({"pack", ".status", "-side", "bottom", "-pady", pair(0, 6)});
}

// Only the drop itself is bound: the window shows nothing while a drag passes over it.
void App::register_drop_target(const std::string& widget) {
  root.call({"::tkdnd::drop_target", "register", widget, "DND_Files"});
  // tkdnd puts the drop data in place of %D as one quoted word.
  root.call({"bind", widget, "<<Drop>>", tcl_list({kOnDropCommand, "%D"})});
}

void App::on_drop(const std::string& drop_data) {
  root.set_var(entry_var, clean_dnd_path(drop_data));
}

void App::browse_file() {
  if (auto path = dialogs_.choose_file("选择要删除的文件")) root.set_var(entry_var, *path);
}

void App::browse_dir() {
  if (auto path = dialogs_.choose_folder("选择要删除的文件夹")) root.set_var(entry_var, *path);
}

void App::do_delete() {
  const std::string path = trim(root.get_var(entry_var));
  if (path.empty()) {
    dialogs_.show_warning("提示", "请先选择或拖入要删除的路径");
    return;
  }
  if (!dialogs_.ask_yes_no("确认删除", "确定要强制删除吗？\n\n" + path + "\n\n此操作不可恢复！")) {
    return;
  }

  DeleteOutcome outcome;
  {
    // Enables the button again on leaving, even when showing the outcome fails, so the
    // window always returns to idle.
    struct Reenable {
      TkRoot& root;
      const std::string& button;
      ~Reenable() {
        try {
          root.call({button, "state", "!disabled"});
        } catch (...) {
        }
      }
    };
    root.call({btn_delete, "state", "disabled"});
    const Reenable reenable{root, btn_delete};
    root.call({"update"});
    outcome = run_deletion(path);
    show_outcome(outcome);
    bool closed = false;
    try {
      closed = close_holders(path, outcome);
    } catch (...) {
      // Asking is an extra; one that breaks down leaves the outcome and the restart offer.
    }
    if (closed) {
      // The user may have closed the window while the programs were waited for.
      if (!window_open()) return;
      outcome = run_deletion(path);
      show_outcome(outcome);
    }
    try {
      offer_restart_deletion(path, outcome);
    } catch (...) {
      // The outcome is shown; an offer that breaks down adds nothing to it.
    }
  }
  if (outcome.ok) root.set_var(entry_var, "");
}

DeleteOutcome App::run_deletion(const std::string& path) {
  try {
    return deleter_(path);
  } catch (const std::exception& e) {
    // The deleter is meant to report through its outcome; whatever escapes it must still
    // leave the window usable.
    return {false, std::string("删除过程出错: ") + e.what()};
  } catch (...) {
    return {false, "删除过程出错: 未知错误"};
  }
}

// Asks the holders of a surviving target that can be asked whether they may be closed; on yes,
// asks them and waits for them, the window repainting meanwhile. True when they were asked.
bool App::close_holders(const std::string& typed_path, const DeleteOutcome& outcome) {
  if (outcome.surviving_target.empty() || outcome.holders.empty()) return false;
  if (!close_.askable || !close_.ask || !close_.wait) return false;
  const std::vector<Holder> asked = close_.askable(outcome.holders);
  if (asked.empty()) return false;
  if (!dialogs_.ask_yes_no("关闭占用程序", close_question(typed_path, asked))) return false;
  try {
    close_.ask(asked);
    close_.wait(asked, [this] {
      if (window_open()) root.call({"update"});
    });
  } catch (...) {
    // Some may have been asked already: the deletion runs again all the same.
  }
  return true;
}

bool App::window_open() {
  try {
    return root.call({"winfo", "exists", btn_delete}).str() == "1";
  } catch (...) {
    return false;
  }
}

// Only a target that survived every attempt is offered, and only while it is still there:
// a success, a path not found and one the guard rails refuse carry no surviving target.
void App::offer_restart_deletion(const std::string& typed_path, const DeleteOutcome& outcome) {
  const std::string& target = outcome.surviving_target;
  if (target.empty() || !restart_.available || !restart_.still_there || !restart_.schedule) return;
  if (!restart_.available() || !restart_.still_there(target)) return;
  // The result area shows five lines, so a list of holders below the causes is out of
  // sight; the question is where the user reads who holds the target.
  std::string question = "现在无法删除:\n\n" + typed_path + "\n\n";
  if (!outcome.holders.empty()) question += holder_lines(outcome.holders) + "\n\n";
  question += "是否在下次重启电脑时删除它？";
  if (!dialogs_.ask_yes_no("重启时删除", question)) return;

  RestartSchedule schedule;
  try {
    schedule = restart_.schedule(target, outcome.surviving_is_dir);
  } catch (const std::exception& e) {
    schedule = {false, 0, e.what()};
  } catch (...) {
    schedule = {false, 0, "未知错误"};
  }
  if (schedule.ok) {
    append_result("\n\n已安排在下次重启电脑时删除。");
  } else {
    append_result("\n\n无法安排重启时删除:\n" + schedule.error + "\n已安排 " +
                  std::to_string(schedule.scheduled) + " 项，其余未安排。");
  }
}

void App::show_outcome(const DeleteOutcome& outcome) {
  root.call({result_text, "configure", "-state", "normal"});
  root.call({result_text, "delete", "1.0", "end"});
  root.call({result_text, "insert", "1.0", outcome.msg});
  root.call({result_text, "tag", "add", "all", "1.0", "end"});
  root.call({result_text, "tag", "configure", "all", "-foreground", outcome.ok ? "green" : "red"});
  root.call({result_text, "configure", "-state", "disabled"});
}

// Added to the outcome in its colour: the outcome itself stands.
void App::append_result(const std::string& text) {
  root.call({result_text, "configure", "-state", "normal"});
  root.call({result_text, "insert", "end-1c", text});
  root.call({result_text, "tag", "add", "all", "1.0", "end"});
  root.call({result_text, "configure", "-state", "disabled"});
}

}  // namespace valmoro
