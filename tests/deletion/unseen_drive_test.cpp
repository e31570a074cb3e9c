// A target on a drive letter this process has no drive for: "找不到目标:", the path, and one line
// that says why and what to type instead; no tool runs, and the path stays as it was.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "deletion/unseen_drive_line.h"
#include "scripted_platform.h"
#include "typed_deletion.h"

namespace valmoro {
namespace {

using test::ScriptedPlatform;

constexpr const char* kNoShare =
    " 不是此程序能看到的驱动器。映射的网络驱动器在以管理员身份运行的程序中不可见，请改用 "
    "\\\\服务器\\共享\\… 形式的路径。";

TEST(UnseenDriveLine, NamesTheShareAndThePathInItsUncFormOrSaysWhatToDo) {
  struct Case {
    const char* path;
    char letter;
    const char* remote;
    std::string line;
  };
  const Case cases[] = {
      {"Z:\\报告.docx", 'Z', "\\\\nas\\共享",
       "Z: 是映射到 \\\\nas\\共享 的网络驱动器，以管理员身份运行的程序看不到它。请改用: "
       "\\\\nas\\共享\\报告.docx"},
      // The share as the profile names it, the rest of the path after it.
      {"q:\\a b\\c.txt", 'Q', "\\\\srv\\d$\\",
       "Q: 是映射到 \\\\srv\\d$\\ 的网络驱动器，以管理员身份运行的程序看不到它。请改用: "
       "\\\\srv\\d$\\a b\\c.txt"},
      {"Z:/报告/x.docx", 'Z', "\\\\nas\\共享",
       "Z: 是映射到 \\\\nas\\共享 的网络驱动器，以管理员身份运行的程序看不到它。请改用: "
       "\\\\nas\\共享\\报告\\x.docx"},
      {"Z:报告.docx", 'Z', "\\\\nas\\共享",
       "Z: 是映射到 \\\\nas\\共享 的网络驱动器，以管理员身份运行的程序看不到它。请改用: "
       "\\\\nas\\共享\\报告.docx"},
      {"Z:", 'Z', "\\\\nas\\共享",
       "Z: 是映射到 \\\\nas\\共享 的网络驱动器，以管理员身份运行的程序看不到它。请改用: "
       "\\\\nas\\共享"},
      {"Z:\\报告.docx", 'Z', "", std::string("Z:") + kNoShare},
      {"m:\\x", 'M', "", std::string("M:") + kNoShare},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(unseen_drive_line(c.path, UnseenDrive{c.letter, c.remote}), c.line);
  }
}

struct DriveScript {
  ScriptedPlatform script;
  std::vector<std::string> asked;
  std::optional<UnseenDrive> answer;
  bool throws = false;

  DeletionPlatform platform() {
    DeletionPlatform platform = script.platform();
    platform.unseen_drive = [this](const std::string& path) {
      asked.push_back(path);
      if (throws) throw std::runtime_error("registry broke");
      return answer;
    };
    return platform;
  }
};

TEST(UnseenDriveDeletion, AMissingTargetOnAnUnseenDriveSaysWhyAndRunsNoTool) {
  DriveScript drive;
  drive.script.present = false;
  drive.answer = UnseenDrive{'Z', "\\\\nas\\共享"};
  const DeleteOutcome outcome = force_delete("  Z:\\报告.docx ", drive.platform());
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.msg,
            "找不到目标:\nZ:\\报告.docx\n" + unseen_drive_line("Z:\\报告.docx", *drive.answer));
  EXPECT_EQ(drive.asked, std::vector<std::string>{"Z:\\报告.docx"});
  EXPECT_TRUE(drive.script.runs.empty());
  EXPECT_TRUE(outcome.surviving_target.empty());
}

TEST(UnseenDriveDeletion, ADriveThatIsThereOrATargetFoundChangesNothing) {
  DriveScript missing;
  missing.script.present = false;
  EXPECT_EQ(force_delete("T:\\gone.txt", missing.platform()).msg, "找不到目标:\nT:\\gone.txt");

  // A target that is there is deleted as always: the drive is not even asked about.
  DriveScript found;
  found.script.gone_after_run = 0;
  found.answer = UnseenDrive{'T', ""};
  const DeleteOutcome outcome = force_delete("T:\\here.txt", found.platform());
  EXPECT_TRUE(outcome.ok);
  EXPECT_TRUE(found.asked.empty());
  EXPECT_FALSE(found.script.runs.empty());
}

TEST(UnseenDriveDeletion, AQueryThatThrowsLeavesThePlainAnswerAndTheBug) {
  DriveScript drive;
  drive.script.present = false;
  drive.throws = true;
  const DeleteOutcome outcome = force_delete("Z:\\x", drive.platform());
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.msg, "找不到目标:\nZ:\\x\n\n内部错误: registry broke");
  EXPECT_TRUE(drive.script.runs.empty());
}

}  // namespace
}  // namespace valmoro
