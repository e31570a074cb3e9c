#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "deletion/delete_outcome.h"
#include "deletion/deletion_step.h"
#include "in_use/holder_close.h"
#include "in_use/restart_deletion.h"
#include "in_use/service.h"
#include "tk/tk_root.h"
#include "tk/tk_thread_queue.h"
#include "window/app_dialogs.h"
#include "window/layout_scale.h"

namespace valmoro {

// The exact target that the path field's text names (production: resolve_target on the
// platform's queries). Asked on the Tk thread as the delete button is pressed: the confirmation
// shows it, and it is what the deleter gets.
using TargetOf = std::function<std::string(std::string_view text)>;

// Removes exactly the confirmed target, telling `report` each step, and says how it went
// (production: delete_target). Runs on a thread of its own, never the Tk thread.
using Deleter = std::function<DeleteOutcome(std::string_view target, const StepReport& report)>;

// The main window, built on the root window "." of `root`. Its handlers are registered as Tcl
// commands while the App lives; the root must outlive it. `has_dnd` is the probe's answer
// (HAS_DND, window/dnd_probe.h): with it the drop area and the path field take drops.
// Production (main) gives Tk's own boxes, resolve_target, delete_target, is_admin, the
// platform's deletion at the next restart and its way of asking holders to close; without one
// of the last two, that is never offered.
//
// A deletion runs on a worker thread, so that the window keeps serving its events: the
// deleter, the wait for holders to close, the deletion at the next restart and every file
// query run there, and the worker hands everything that touches Tk (the step on the button,
// the outcome, each box) to the Tk thread and waits for it where the flow needs the answer.
// One linear flow on the worker keeps its steps in one order: the outcome, the question to
// close the holders, the outcome again, the offer to delete at the next restart.
class App {
 public:
  App(TkRoot& root, bool has_dnd, AppDialogs dialogs, TargetOf target_of, Deleter deleter,
      std::function<bool()> admin_check, RestartDeletion restart = {}, HolderClose close = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Handlers, each the command of its button.
  void browse_file();
  void browse_dir();
  void do_delete();
  // The drop event of the three drop targets: puts the dropped path into the path field.
  void on_drop(const std::string& drop_data);
  // The window manager's close: at once when idle, else once the deletion has ended.
  void on_close();

  // Whether a deletion runs: from the disabled button until it is enabled again.
  bool deleting() const { return deleting_; }

  // Tk names of the members that later steps and tests reach.
  const std::string entry_var = "entry_var";  // global Tcl variable behind the path field
  const std::string btn_delete = ".btn_delete";
  const std::string result_text = ".result_frame.result_text";
  const std::string drop_frame = ".drop_frame";
  const std::string drop_label = ".drop_frame.drop_label";
  const std::string entry = ".frame.entry";
  const std::string file_button = ".frame.file_button";
  const std::string folder_button = ".frame.folder_button";

 private:
  void _build_ui(const LayoutScale& scale);
  void show_outcome(const DeleteOutcome& outcome);
  void append_result(const std::string& text);
  void register_drop_target(const std::string& widget);

  // The worker's side: every call on Tk goes through tk_thread_.
  void deletion_flow(const std::string& target);
  bool close_holders(const std::string& target, const DeleteOutcome& outcome,
                     const StepReport& report, std::vector<Service>& stopped);
  std::string start_services_again(const std::vector<Service>& stopped);
  void offer_restart_deletion(const std::string& target, const DeleteOutcome& outcome);
  bool ask_on_tk_thread(const std::string& title, const std::string& message);
  // The Tk thread's side.
  void show_step(const std::string& label);
  void end_deletion(bool ok);

  TkRoot& root;
  const bool has_dnd_;
  AppDialogs dialogs_;
  TargetOf target_of_;
  Deleter deleter_;
  std::function<bool()> admin_check_;
  RestartDeletion restart_;
  HolderClose close_;

  // Read and written on the Tk thread only.
  bool deleting_ = false;
  bool close_requested_ = false;
  std::string field_at_press_;
  TkThreadQueue tk_thread_;
  std::thread worker_;
};

}  // namespace valmoro
