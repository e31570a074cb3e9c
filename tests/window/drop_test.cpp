// Real drops: a second X client drags files onto the window through XDND, and tkdnd's own
// handling, the <<Drop>> binding with its %D and on_drop run as they do for a user.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drop_test_support.h"

namespace valmoro::test {
namespace {

namespace fs = std::filesystem;

class DropOntoWindow : public DropTest {
 protected:
  void SetUp() override { build_shown({.drops = true}); }

  // Every step of the XDND exchange took place: the target accepted the position, asked for
  // the files as text/uri-list and finished the drop.
  static void expect_completed(const test::DragReport& report) {
    EXPECT_EQ(report.exit_status, 0);
    EXPECT_TRUE(report.has("aware 1"));
    EXPECT_TRUE(report.has("status 1"));
    EXPECT_TRUE(report.has("served text/uri-list"));
    EXPECT_FALSE(report.has("finished none"));
  }
};

TEST_F(DropOntoWindow, EachTargetPutsThePathInTheFieldReplacingItsContent) {
  for (const std::string& target : {app->drop_frame, app->drop_label, app->entry}) {
    set_field("C:/was/here.txt");
    const auto report = drop_onto(target, {"/tmp/My Files/a.txt"});
    expect_completed(report);
    EXPECT_EQ(field(), "/tmp/My Files/a.txt") << "dropped onto " << target;
  }
  EXPECT_TRUE(deleted.empty());
  EXPECT_TRUE(questions.empty());
}

TEST_F(DropOntoWindow, OtherWidgetsRefuseTheDrop) {
  set_field("C:/was/here.txt");
  const auto report = drop_onto(app->btn_delete, {"/tmp/a.txt"});
  EXPECT_TRUE(report.has("aware 1"));
  EXPECT_TRUE(report.has("status 0"));
  EXPECT_FALSE(report.has("served text/uri-list"));
  EXPECT_EQ(field(), "C:/was/here.txt");
}

TEST_F(DropOntoWindow, NamesLandAsTextAndRunNothing) {
  char templ[] = "/tmp/valmoro-drop-XXXXXX";
  const fs::path dir = mkdtemp(templ);
  const TempFolder removed_after{dir};
  const std::string witness = (dir / "pwned").string();
  root.set_var("::dropped", "no");
  struct Case {
    std::vector<std::string> dropped;
    std::string field;
  };
  const std::string exec_name = (dir / ("[exec touch " + witness + "].txt")).string();
  const std::string var_name = (dir / "$::dropped;[set ::dropped yes]").string();
  const Case cases[] = {
      {{"/tmp/a.txt"}, "/tmp/a.txt"},
      {{exec_name}, exec_name},
      {{var_name}, var_name},
      {{"/tmp/50%25 off/{x}.txt"}, "/tmp/50%25 off/{x}.txt"},
      // File managers send names as UTF-8, percent-encoded: every character must come back.
      {{"/tmp/删除 我/文件\u3000.txt"}, "/tmp/删除 我/文件\u3000.txt"},
      {{"/tmp/\U0001F600 é.txt"}, "/tmp/\U0001F600 é.txt"},
      // A name made of, or ending in, a blank that trimming removes: the name, not its folder.
      {{"/tmp/ws/\u3000"}, "/tmp/ws/\u3000"},
      {{"/tmp/ws/资料\u3000"}, "/tmp/ws/资料\u3000"},
      {{"/tmp/ws/ "}, "/tmp/ws/ "},
      // Several files: the first one, when it stands bare and the next is braced.
      {{"/tmp/a.txt", "/tmp/My Files/b.txt"}, "/tmp/a.txt"},
      // Names that tkdnd writes braced around a " {", or with escapes: the name whole.
      {{"/tmp/Data/Projects {old}"}, "/tmp/Data/Projects {old}"},
      {{"/tmp/x/a{b.txt", "/tmp/c.txt"}, "/tmp/x/a{b.txt"},
      {{"/tmp/x/a\\b {c.txt"}, "/tmp/x/a\\b {c.txt"},
  };
  for (const Case& c : cases) {
    set_field("C:/was/here.txt");
    expect_completed(drop_onto(app->entry, c.dropped));
    EXPECT_EQ(field(), c.field);
  }
  EXPECT_FALSE(fs::exists(witness)) << "a dropped name was run as a command";
  EXPECT_EQ(root.get_var("::dropped"), "no") << "a dropped name was evaluated";
}

}  // namespace
}  // namespace valmoro::test
