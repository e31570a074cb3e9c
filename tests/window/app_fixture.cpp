#include "app_fixture.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "deletion/target.h"
#include "window/dnd_probe.h"

namespace valmoro::test {

void AppTest::wait_for_deletion_end(const std::function<void()>& each) {
  // Polled, so that `each` also runs while the worker sends nothing.
  while (app->deleting()) {
    if (!Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (each) each();
  }
}

void AppTest::serve_events_for(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    // Empties the queue before each sleep, so the deadline is checked only between rounds and a
    // long handler can overrun it.
    while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void AppTest::Gate::arrive_and_wait() {
  std::unique_lock lock(mutex_);
  arrived_ = true;
  // Both waits share one condition variable, so all waiters are woken and each rechecks its own
  // flag. The flags are never reset: once opened, the gate lets later arrivals straight through.
  changed_.notify_all();
  changed_.wait(lock, [this] { return open_; });
}

void AppTest::Gate::wait_arrived() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return arrived_; });
}

void AppTest::Gate::open() {
  std::lock_guard lock(mutex_);
  open_ = true;
  changed_.notify_all();
}

void AppTest::build(AppOptions options) {
  // Thrown, not asserted: a test whose App was not built must not go on to use it.
  if (options.platform && options.deleter)
    throw std::logic_error("a platform brings its own deleter");
  DeletionPlatform scripted_entries;
  scripted_entries.exists = [this](const std::string& path) {
    looked_up.push_back(path);
    return entries.count(path) > 0;
  };
  TargetOf target_of = [scripted_entries](std::string_view text) {
    return resolve_target(text, scripted_entries);
  };
  Deleter deleter = [this](std::string_view path, const StepReport&) {
    deleted.emplace_back(path);
    if (outcomes.empty()) return next_outcome;
    DeleteOutcome outcome = outcomes.front();
    outcomes.pop_front();
    return outcome;
  };
  if (options.deleter) deleter = std::move(options.deleter);
  if (options.platform) {
    const DeletionPlatform& platform = *options.platform;
    target_of = [platform](std::string_view text) { return resolve_target(text, platform); };
    deleter = [platform](std::string_view target, const StepReport& report) {
      DeletionPlatform told = platform;
      told.report_step = report;
      return delete_target(std::string(target), told);
    };
  }
  if (options.drops && !load_dnd(root.interp()))
    throw std::runtime_error("drops cannot be taken in the test's root");

  AppDialogs dialogs;
  dialogs.show_warning = [this](const std::string& title, const std::string& message) {
    warnings.push_back({title, message});
  };
  dialogs.ask_yes_no = [this](const std::string& title, const std::string& message) {
    questions.push_back({title, message});
    if (answers.empty()) return answer_yes;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  };
  dialogs.choose_file = [this](const std::string& title) {
    dialog_titles.push_back(title);
    return file_choice;
  };
  dialogs.choose_folder = [this](const std::string& title) {
    dialog_titles.push_back(title);
    return folder_choice;
  };
  app = std::make_unique<App>(
      root, options.drops, std::move(dialogs), std::move(target_of), std::move(deleter),
      [admin = options.admin] { return admin; }, restart, close);
  tk({"update"});
}

}  // namespace valmoro::test
