// The production boxes and dialogs are Tk's own: each is opened for real and answered by
// pressing one of its buttons from a timer, after its title, text, icon and buttons are read.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tk/tk_root.h"
#include "window/app_dialogs.h"

namespace valmoro::test {
namespace {

class TkDialogsTest : public ::testing::Test {
 protected:
  struct Seen {
    std::string title, message, icon, buttons, default_button;
  };

  // Once the dialog `w` exists, reads it and then runs `press` on it.
  void answer(const std::string& w, std::function<void(const std::string&)> press) {
    root.create_command("answer_dialog", [this, w, press](const auto&) {
      if (root.call({"winfo", "exists", w}).str() != "1" ||
          root.call({"winfo", "ismapped", w}).str() != "1") {
        root.call({"after", 20, "answer_dialog"});
        return;
      }
      seen.title = root.call({"wm", "title", w}).str();
      if (root.call({"winfo", "exists", w + ".msg"}).str() == "1") {
        seen.message = root.call({w + ".msg", "cget", "-text"}).str();
        seen.icon = root.call({w + ".bitmap", "cget", "-image"}).str();
        for (const char* name : {"ok", "yes", "no", "cancel"}) {
          if (root.call({"winfo", "exists", w + "." + name}).str() != "1") continue;
          seen.buttons += std::string(seen.buttons.empty() ? "" : " ") + name;
          if (root.call({w + "." + name, "cget", "-default"}).str() == "active") {
            seen.default_button = name;
          }
        }
      }
      press(w);
    });
    root.call({"after", 20, "answer_dialog"});
  }

  void press(const std::string& button) {
    answer(".__tk__messagebox", [this, button](const std::string& w) {
      root.call({w + "." + button, "invoke"});
    });
  }

  TkRoot root;
  AppDialogs dialogs = tk_dialogs(root);
  Seen seen;
};

// Box text that looks like Tcl is shown as it is and runs nothing.
const std::string kMessage =
    "确定要强制删除吗？\n\nC:/x/[set ::planted 1] $env(HOME)\n\n此操作不可恢复！";

TEST_F(TkDialogsTest, WarningBoxHasOneOkButton) {
  press("ok");
  dialogs.show_warning("提示", kMessage);
  EXPECT_EQ(seen.title, "提示");
  EXPECT_EQ(seen.message, kMessage);
  EXPECT_EQ(seen.icon, "::tk::icons::warning");
  EXPECT_EQ(seen.buttons, "ok");
  EXPECT_EQ(root.call({"info", "exists", "::planted"}).str(), "0");
}

TEST_F(TkDialogsTest, QuestionBoxOffersYesAndNoWithYesTheDefault) {
  for (const auto& [button, expected] : std::map<std::string, bool>{{"yes", true}, {"no", false}}) {
    seen = {};
    press(button);
    EXPECT_EQ(dialogs.ask_yes_no("确认删除", kMessage), expected);
    EXPECT_EQ(seen.title, "确认删除");
    EXPECT_EQ(seen.message, kMessage);
    EXPECT_EQ(seen.icon, "::tk::icons::question");
    EXPECT_EQ(seen.buttons, "yes no");
    EXPECT_EQ(seen.default_button, "yes");
  }
  EXPECT_EQ(root.call({"info", "exists", "::planted"}).str(), "0");
}

TEST_F(TkDialogsTest, CancelledDialogsGiveNothing) {
  const auto cancel = [this](const std::string& w) {
    root.call({w + ".contents.f2.cancel", "invoke"});
  };
  answer(".__tk_filedialog", cancel);
  EXPECT_EQ(dialogs.choose_file("选择要删除的文件"), std::nullopt);
  EXPECT_EQ(seen.title, "选择要删除的文件");
  seen = {};
  answer(".__tk_choosedir", cancel);
  EXPECT_EQ(dialogs.choose_folder("选择要删除的文件夹"), std::nullopt);
  EXPECT_EQ(seen.title, "选择要删除的文件夹");
}

TEST_F(TkDialogsTest, FileDialogGivesTheChosenPath) {
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / ("valmoro dialog " + std::to_string(getpid()));
  std::ofstream(file) << "x";
  answer(".__tk_filedialog", [&](const std::string& w) {
    root.call({w + ".contents.f2.ent", "delete", 0, "end"});
    root.call({w + ".contents.f2.ent", "insert", 0, file.string()});
    root.call({w + ".contents.f2.ok", "invoke"});
  });
  EXPECT_EQ(dialogs.choose_file("选择要删除的文件"), file.string());
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace valmoro::test
