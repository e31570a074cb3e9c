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
#include <utility>
#include <vector>

#include "deletion/deletion.h"
#include "deletion/target.h"
#include "tk/tk_root.h"
#include "window/app.h"

namespace valmoro::test {

// How the App under test is built. Left as they are: the scripted target lookup on
// `entries` under Windows syntax, the scripted deleter below, an administrator, no drops.
struct AppOptions {
  // Takes the place of the scripted deleter; the target still comes from the scripted lookup.
  Deleter deleter{};
  // Takes the place of both: the target and the deletion as main gives them
  // (resolve_target, delete_target) on this platform, which is told each step.
  std::optional<DeletionPlatform> platform{};
  bool admin = true;
  // Whether the window takes drops: made usable in this test's own root (load_dnd), and the
  // test fails where they cannot be. Never the process's earlier answer.
  bool drops = false;
};

// The failure text of a scripted deletion, and the target that survived it.
inline constexpr const char* kFailure = "删除失败！\n\n目标: T:\\work\\locked.txt";
inline constexpr const char* kSurvivingTarget = "\\\\?\\T:\\work\\locked.txt";
// Which entry survived: the restart offer asks whether the target still leads to it.
inline constexpr FileIdentity kSurvivor{7, {1, 2, 3}};
// What a test says of a target that survived; the rest is as above.
struct Survivor {
  std::string target = kSurvivingTarget;
  bool is_dir = false;
  std::vector<Holder> holders{};
  std::string msg = kFailure;
};
// The outcome of a target that survived every attempt, as delete_target gives it.
inline DeleteOutcome survived(Survivor survivor = {}) {
  DeleteOutcome outcome{false, std::move(survivor.msg)};
  outcome.surviving_target = std::move(survivor.target);
  outcome.surviving_is_dir = survivor.is_dir;
  outcome.holders = std::move(survivor.holders);
  outcome.surviving_identity = kSurvivor;
  return outcome;
}

// A real App on a real Tk root, with every box and dialog answered and recorded by the test.
class AppTest : public ::testing::Test {
 protected:
  struct Box {
    std::string title;
    std::string message;
  };

  void build(AppOptions options = {});
  std::string tk(std::initializer_list<TclObj> words) { return root.call(words).str(); }
  std::string field() { return root.get_var(app->entry_var); }
  void set_field(const std::string& text) { root.set_var(app->entry_var, text); }
  std::string result() { return tk({app->result_text, "get", "1.0", "end-1c"}); }
  // The colour of the outcome in the result area.
  std::string colour() { return tk({app->result_text, "tag", "cget", "all", "-foreground"}); }
  // The whole result area, to its last character, carries the outcome's colour.
  bool all_in_colour() {
    return tk({app->result_text, "tag", "ranges", "all"}) ==
           "1.0 " + tk({app->result_text, "index", "end"});
  }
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

  // Last, so that it goes first: a deletion still running when a test ends is served to its
  // end while the answers above still stand.
  std::unique_ptr<App> app;
};

}  // namespace valmoro::test
