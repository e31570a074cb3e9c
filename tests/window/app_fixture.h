#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window/app.h"
#include "window/tk_root.h"

namespace valmoro::test {

// A real App on a real Tk root, with every box and dialog answered and recorded by the test.
class AppTest : public ::testing::Test {
 protected:
  struct Box {
    std::string title;
    std::string message;
  };

  void build(bool admin = true);
  void build_with(Deleter deleter, bool admin = true);
  std::string tk(std::initializer_list<TclObj> words) { return root.call(words).str(); }
  std::string field() { return root.get_var(app->entry_var); }
  void set_field(const std::string& text) { root.set_var(app->entry_var, text); }
  std::string result() { return tk({app->result_text, "get", "1.0", "end-1c"}); }
  bool delete_button_disabled() { return tk({app->btn_delete, "instate", "disabled"}) == "1"; }
  void press_delete() { tk({app->btn_delete, "invoke"}); }

  TkRoot root;
  std::unique_ptr<App> app;

  std::vector<Box> warnings;
  std::vector<Box> questions;
  bool answer_yes = true;
  std::deque<bool> answers;  // taken first, one per question; answer_yes once they run out
  std::vector<std::string> dialog_titles;
  std::optional<std::string> file_choice;
  std::optional<std::string> folder_choice;

  std::vector<std::string> deleted;    // every path the scripted deleter was given
  std::deque<DeleteOutcome> outcomes;  // taken first, one per deletion; next_outcome after
  DeleteOutcome next_outcome{true, "删除成功！"};
  RestartDeletion restart;  // what build() gives the App; left empty, nothing is offered
  HolderClose close;        // likewise: left empty, no holder is asked to close
};

}  // namespace valmoro::test
