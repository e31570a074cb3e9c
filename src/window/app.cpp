#include "window/app.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/internal_error.h"
#include "base/program_title.h"
#include "in_use/holder_text.h"
#include "window/clean_dnd_path.h"
#include "window/drop_target.h"
#include "window/layout_scale.h"
#include "window/step_label.h"
#include "window/window_geometry.h"

namespace valmoro {

namespace {

// Tcl commands behind the buttons; fixed names, so the -command scripts hold no data.
constexpr const char* kBrowseFileCommand = "valmoro_browse_file";
constexpr const char* kBrowseDirCommand = "valmoro_browse_dir";
constexpr const char* kDoDeleteCommand = "valmoro_do_delete";
constexpr const char* kOnDropCommand = "valmoro_on_drop";
constexpr const char* kOnCloseCommand = "valmoro_on_close";

// In average character widths, enough for the longest step with a count of six digits each
// side ("正在获取所有权… 123456/123456"): no label changes the button's size.
constexpr int kDeleteButtonWidth = 30;

TclObj font(int points) { return tcl_list({"Microsoft YaHei", points}); }
TclObj bold_font(int points) { return tcl_list({"Microsoft YaHei", points, "bold"}); }

}  // namespace

App::App(TkRoot& root, bool has_dnd, AppDialogs dialogs, TargetOf target_of, Deleter deleter,
         std::function<bool()> admin_check, RestartDeletion restart, HolderClose close)
    : root(root),
      has_dnd_(has_dnd),
      dialogs_(std::move(dialogs)),
      target_of_(std::move(target_of)),
      deleter_(std::move(deleter)),
      admin_check_(std::move(admin_check)),
      restart_(std::move(restart)),
      close_(std::move(close)),
      tk_thread_(root.interp()) {
  // Hidden until built: on Windows, a window that takes drops lets their messages in before
  // it is first shown (window/drop_target.h).
  root.call({"wm", "withdraw", "."});
  root.call({"wm", "title", ".", kProgramTitle});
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
  root.call({"wm", "deiconify", "."});
}

App::~App() {
  // A deletion still running may wait on this thread for a box; it is served to its end, so
  // that no tool is left running and no worker outlives the window.
  while (deleting_) Tcl_DoOneEvent(TCL_ALL_EVENTS);
  for (const char* name :
       {kBrowseFileCommand, kBrowseDirCommand, kDoDeleteCommand, kOnDropCommand, kOnCloseCommand}) {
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
  root.create_command(kOnCloseCommand, [this](const auto&) { on_close(); });
  root.call({"wm", "protocol", ".", "WM_DELETE_WINDOW", kOnCloseCommand});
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

  root.call({"ttk::button", btn_delete, "-text", kDeleteButtonText, "-width", kDeleteButtonWidth,
             "-command", kDoDeleteCommand});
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

void App::register_drop_target(const std::string& widget) {
  take_drops(root, widget, kOnDropCommand);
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
  if (deleting_) return;
  const std::string field = root.get_var(entry_var);
  // What the user confirms is what goes: every text from here on shows this same target.
  const std::string target = target_of_(field);
  if (target.empty()) {
    dialogs_.show_warning("提示", "请先选择或拖入要删除的路径");
    return;
  }
  if (!dialogs_.ask_yes_no("确认删除",
                           "确定要强制删除吗？\n\n" + target + "\n\n此操作不可恢复！")) {
    return;
  }

  root.call({btn_delete, "state", "disabled"});
  deleting_ = true;
  field_at_press_ = field;
  try {
    root.call({"update"});
    worker_ = std::thread([this, target] { deletion_flow(target); });
  } catch (const std::system_error&) {
    // No thread to be had: the same flow runs here, on the Tk thread.
    deletion_flow(target);
  } catch (...) {
    // No deletion started: the window goes back to idle, and the bug on to the command's end.
    end_deletion(false);
    throw;
  }
}

void App::on_close() {
  if (!deleting_) {
    root.call({"destroy", "."});
    return;
  }
  close_requested_ = true;
  root.call({btn_delete, "configure", "-text", kCloseAfterDeletionText});
}

// On the worker. Whatever happens, the last thing it hands over is the end of the deletion,
// so the window always returns to idle.
void App::deletion_flow(const std::string& target) {
  DeleteOutcome outcome;
  try {
    // Every new step reaches the button; a count at most ten times a second.
    StepReport report = [this,
                         throttle = ProgressThrottle()](const StepProgress& progress) mutable {
      if (!throttle.pass(progress, ProgressThrottle::Clock::now())) return;
      tk_thread_.post([this, label = step_label(progress)] { show_step(label); });
    };
    outcome = deleter_(target, report);
    tk_thread_.call([&] { show_outcome(outcome); });
    // Every service stopped runs again, whatever the wait and the deletion gave, and the
    // outcome says so.
    std::vector<Service> stopped;
    bool asked = false;
    try {
      asked = close_holders(target, outcome, report, stopped);
      if (asked) outcome = deleter_(target, report);
    } catch (...) {
      outcome.msg += start_services_again(stopped);
      throw;
    }
    if (asked) {
      outcome.msg += start_services_again(stopped);
      tk_thread_.call([&] { show_outcome(outcome); });
    }
    offer_restart_deletion(target, outcome);
  } catch (...) {
    // The worker's end: a bug shows below what the deletion came to, and the window still
    // goes back to idle.
    outcome.ok = false;
    if (!outcome.msg.empty()) outcome.msg += "\n\n";
    outcome.msg += internal_error_line(std::current_exception());
    tk_thread_.post([this, outcome] { show_outcome(outcome); });
  }
  tk_thread_.post([this, ok = outcome.ok] { end_deletion(ok); });
}

// Once a close was asked for, the user is leaving: no further question comes.
bool App::ask_on_tk_thread(const std::string& title, const std::string& message) {
  return tk_thread_.call([&] { return !close_requested_ && dialogs_.ask_yes_no(title, message); });
}

// Asks whether the holders of a surviving target that can be asked may be closed, and the
// services that may be stopped stopped; on yes, asks the programs, stops the services and waits
// for them here, on the worker, while the window serves its own events. The services that
// stopped go into `stopped`. True when anything was asked.
bool App::close_holders(const std::string& target, const DeleteOutcome& outcome,
                        const StepReport& report, std::vector<Service>& stopped) {
  if (outcome.surviving_target.empty() || outcome.holders.empty()) return false;
  // Valmoro, running from the target, is never asked to close itself.
  std::vector<Holder> others;
  std::copy_if(outcome.holders.begin(), outcome.holders.end(), std::back_inserter(others),
               [](const Holder& holder) { return !holder.own; });
  if (others.empty()) return false;
  const bool asks_programs = close_.askable && close_.ask && close_.wait;
  const std::vector<Holder> asked = asks_programs ? close_.askable(others) : std::vector<Holder>{};
  std::vector<Service> services;
  if (close_.stop_services && close_.start_service) {
    for (const Holder& holder : others) {
      std::copy_if(holder.services.begin(), holder.services.end(), std::back_inserter(services),
                   may_stop_service);
    }
  }
  if (asked.empty() && services.empty()) return false;
  if (!ask_on_tk_thread("关闭占用程序", close_question(target, asked, services))) return false;
  report({DeletionStep::kWaitingForClose});
  const HolderClose::Deadline deadline = std::chrono::steady_clock::now() + kHolderCloseBound;
  if (!asked.empty()) close_.ask(asked);
  if (!services.empty()) stopped = close_.stop_services(services, deadline);
  if (!asked.empty()) close_.wait(asked, deadline);
  return true;
}

// Starts each service in `stopped` again: the lines the outcome gains, one per service, after a
// blank line; empty when none was stopped. One start that throws keeps none of the others from
// theirs.
std::string App::start_services_again(const std::vector<Service>& stopped) {
  std::string text;
  for (const Service& service : stopped) {
    std::string error;
    try {
      error = close_.start_service(service);
    } catch (...) {
      error = internal_error_line(std::current_exception());
    }
    text.append(text.empty() ? "\n\n" : "\n").append(service_restart_line(service, error));
  }
  return text;
}

// Only a target that survived every attempt is offered, and only while it is still there:
// a success, a path not found and one the guard rails refuse carry no surviving target.
void App::offer_restart_deletion(const std::string& target, const DeleteOutcome& outcome) {
  const std::string& surviving = outcome.surviving_target;
  if (surviving.empty() || outcome.nothing_to_schedule || !restart_.available ||
      !restart_.still_there || !restart_.schedule)
    return;
  if (!restart_.available() || !restart_.still_there(surviving, outcome.surviving_identity)) return;
  if (!ask_on_tk_thread("重启时删除", restart_question(target, outcome.holders))) return;

  const RestartSchedule schedule = restart_.schedule(surviving, outcome.surviving_is_dir);
  const std::string added = schedule.ok
                                ? "\n\n已安排在下次重启电脑时删除。"
                                : "\n\n无法安排重启时删除:\n" + schedule.error + "\n已安排 " +
                                      std::to_string(schedule.scheduled) + " 项，其余未安排。";
  tk_thread_.call([&] { append_result(added); });
}

void App::show_step(const std::string& label) {
  if (!deleting_ || close_requested_) return;
  root.call({btn_delete, "configure", "-text", label});
}

// Idle again whatever fails on the way: the button takes presses, a close asked for goes on,
// and the first failure goes on to the caller (for posted work, the background error handler).
void App::end_deletion(bool ok) {
  if (worker_.joinable()) worker_.join();
  deleting_ = false;
  try {
    root.call({btn_delete, "configure", "-text", kDeleteButtonText});
    root.call({btn_delete, "state", "!disabled"});
    // A path typed, chosen or dropped while the deletion ran is the user's next one.
    if (ok && root.get_var(entry_var) == field_at_press_) root.set_var(entry_var, "");
  } catch (...) {
    try {
      root.call({btn_delete, "state", "!disabled"});
    } catch (...) {
      // The first failure is the one reported.
    }
    if (close_requested_) root.call({"destroy", "."});
    throw;
  }
  if (close_requested_) root.call({"destroy", "."});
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
