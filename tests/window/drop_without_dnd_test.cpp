// The window where tkdnd cannot be found: it opens as always, invites drops, takes none.
#include <unistd.h>

#include <filesystem>

#include "drop_test_support.h"
#include "window/dnd_probe.h"

namespace valmoro::test {
namespace {

namespace fs = std::filesystem;

TEST_F(DropTest, WithoutTheExtensionTheWindowOpensAndADropDoesNothing) {
  char templ[] = "/tmp/valmoro-nodnd-XXXXXX";
  const fs::path empty = mkdtemp(templ);
  const TempFolder removed_after{empty};
  // Hidden from the probe: nothing on the toolkit's package path.
  root.set_var("auto_path", tcl_list({empty.string()}));
  ASSERT_FALSE(load_dnd(root.interp()));
  build_shown({.drops = false});
  EXPECT_EQ(tk({app->drop_label, "cget", "-text"}), "把文件/文件夹拖到这里");
  EXPECT_EQ(tk({"winfo", "viewable", app->drop_label}), "1");

  set_field("C:/was/here.txt");
  for (const std::string& target : {app->drop_frame, app->drop_label, app->entry}) {
    const auto report = drop_onto(target, {"/tmp/a.txt"});
    EXPECT_EQ(report.exit_status, 0);
    EXPECT_TRUE(report.has("aware 0")) << "the window still announces drops";
    EXPECT_TRUE(report.has("status none"));
    EXPECT_TRUE(report.has("finished none"));
    EXPECT_FALSE(report.has("served text/uri-list"));
    EXPECT_EQ(field(), "C:/was/here.txt");
  }
}

}  // namespace
}  // namespace valmoro::test
