#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "deletion/force_delete.h"
#include "tk/tk_root.h"
#include "window/app.h"

namespace valmoro::test {

// A real App on a real Tk root, with every box and dialog answered and recorded by the test.
class AppTest : public ::testing::Test {
 protected:
  struct Box {
    std::string title;
    std::string message;
  };

  // With the scripted deleter below, or the one given; either way the target comes from the
  // real resolve_target on the scripted `entries`, under Windows syntax.
  void build(bool admin = true);
  void build_with(Deleter deleter, bool admin = true);
  // The target and the deletion as main gives them (resolve_target, delete_target), on
  // `platform`, which is told each step.
  void build_on(const DeletionPlatform& platform, bool admin = true);
  std::string tk(std::initializer_list<TclObj> words) { return root.call(words).str(); }
  std::string field() { return root.get_var(app->entry_var); }
  void set_field(const std::string& text) { root.set_var(app->entry_var, text); }
  std::string result() { return tk({app->result_text, "get", "1.0", "end-1c"}); }
  bool delete_button_disabled() { return tk({app->btn_delete, "instate", "disabled"}) == "1"; }
  std::string delete_button_text() { return tk({app->btn_delete, "cget", "-text"}); }
  // Presses the button and serves the window's events until the deletion it started ended.
  void press_delete() {
    start_delete();
    wait_for_deletion_end();
  }
  // Presses the button only: a deletion runs on in the background.
  void start_delete() { tk({app->btn_delete, "invoke"}); }
  // Serves events (running `each` after every one) until no deletion runs.
  void wait_for_deletion_end(const std::function<void()>& each = {});
  // Serves events for about `ms` milliseconds.
  void serve_events_for(int ms);

  // A deleter that stops until the test lets it go, so the test can look at the window while
  // it runs. Used from the worker and the test's thread.
  class Gate {
   public:
    void arrive_and_wait();
    void wait_arrived();
    void open();

   private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool arrived_ = false;
    bool open_ = false;
  };

  TkRoot root;

  std::vector<Box> warnings;
  std::vector<Box> questions;
  bool answer_yes = true;
  std::deque<bool> answers;  // taken first, one per question; answer_yes once they run out
  std::vector<std::string> dialog_titles;
  std::optional<std::string> file_choice;
  std::optional<std::string> folder_choice;

  std::set<std::string> entries;       // where the scripted lookup finds an entry
  std::vector<std::string> looked_up;  // what it was asked, in the form the queries get
  std::vector<std::string> deleted;    // every path the scripted deleter was given
  std::deque<DeleteOutcome> outcomes;  // taken first, one per deletion; next_outcome after
  DeleteOutcome next_outcome{true, "删除成功！"};
  RestartDeletion restart;  // what build() gives the App; left empty, nothing is offered
  HolderClose close;        // likewise: left empty, no holder is asked to close

  void build_app(TargetOf target_of, Deleter deleter, bool admin);

  // Last, so that it goes first: a deletion still running when a test ends is served to its
  // end while the answers above still stand.
  std::unique_ptr<App> app;
};

}  // namespace valmoro::test
