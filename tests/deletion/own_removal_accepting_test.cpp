// Valmoro's own removal on a file system that accepts every deletion and removes nothing, as
// Wine does for a name a program holds with shared deletion, or one too deep for it to name:
// the removal ends, its work grows with the tree and not with its depth, and what stayed is
// told as marked for deletion. The file system is the real one with unlinkat answered here:
// a file's removal is accepted and the file stays; a folder's is accepted where the folder is
// empty, and answers ENOTEMPTY otherwise (or, with `folders_accepted`, is accepted always).
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

#include "deletion/deletion.h"
#include "deletion/own_removal.h"

namespace {

bool accepting = false;
bool folders_accepted = false;
std::size_t removals = 0;

bool empty_folder(int parent, const char* name) {
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  bool empty = true;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string entry_name = entry->d_name;
    if (entry_name != "." && entry_name != "..") empty = false;
  }
  ::closedir(dir);
  return empty;
}

}  // namespace

// Takes the place of libc's for this program's own calls.
extern "C" int unlinkat(int parent, const char* name, int flags) {
  using Real = int (*)(int, const char*, int);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "unlinkat"));
  if (!accepting) return real(parent, name, flags);
  ++removals;
  if ((flags & AT_REMOVEDIR) != 0 && !folders_accepted && !empty_folder(parent, name)) {
    errno = ENOTEMPTY;
    return -1;
  }
  return 0;
}

namespace valmoro {
namespace {

namespace fs = std::filesystem;

class Accepting {
 public:
  explicit Accepting(bool folders) {
    removals = 0;
    folders_accepted = folders;
    accepting = true;
  }
  ~Accepting() { accepting = false; }
  Accepting(const Accepting&) = delete;
  Accepting& operator=(const Accepting&) = delete;
};

// A chain `depth` folders deep with a file on each level; its entries, counted.
std::size_t make_chain(const fs::path& top, std::size_t depth, std::string& bottom_file) {
  fs::path at = top;
  fs::create_directory(at);
  std::size_t entries = 1;
  for (std::size_t level = 0; level < depth; ++level) {
    FILE* file = std::fopen((at / "app.log").c_str(), "w");
    std::fclose(file);
    bottom_file = (at / "app.log").string();
    at /= "层" + std::to_string(level);
    fs::create_directory(at);
    entries += 2;
  }
  return entries;
}

// Each entry's removal is asked for at most twice, however deep the chain: a folder goes over
// its names once more only for those that are new. The first name that stayed is told as
// marked, and nothing but folders holding it stayed beside it; the whole tree is still there.
TEST(OwnRemovalAccepting, EndsInWorkInProportionToTheTreeAndTellsTheNameAsMarked) {
  const fs::path root =
      fs::temp_directory_path() / ("valmoro-accepting-" + std::to_string(getpid()));
  for (const bool folders : {false, true}) {
    for (const std::size_t depth : {4u, 12u, 24u}) {
      SCOPED_TRACE(std::string(folders ? "folders accepted too, " : "") + std::to_string(depth));
      fs::remove_all(root);
      fs::create_directory(root);
      std::string bottom_file;
      const std::size_t entries = make_chain(root / "深层日志", depth, bottom_file);
      OwnRemovalResult result;
      {
        const Accepting accepting(folders);
        result = own_removal((root / "深层日志").string());
        EXPECT_LE(removals, 2 * entries);
        EXPECT_GE(removals, entries);
      }
      EXPECT_FALSE(result.gone);
      EXPECT_TRUE(result.marked);
      EXPECT_EQ(result.message, kMarkedForDeletion);
      // Accepted folders leave the target itself to be found still there; refused ones, a name
      // that the second pass of the deepest folder holding names finds again.
      const std::string target = (root / "深层日志").string();
      if (folders) {
        EXPECT_EQ(result.stayed, target);
      } else {
        EXPECT_EQ(result.stayed.rfind(target + "/", 0), 0u) << result.stayed;
      }
      EXPECT_TRUE(fs::exists(bottom_file));
    }
  }
  fs::remove_all(root);
}

// The whole deletion on it, its tools failing: it ends red with the name told as marked, never
// "未知错误", having waited for the name, and with nothing to schedule at the next restart.
TEST(OwnRemovalAccepting, AWholeDeletionEndsRedWithTheNameToldAsMarked) {
  const fs::path root =
      fs::temp_directory_path() / ("valmoro-accepting-whole-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directory(root);
  std::string bottom_file;
  const std::size_t entries = make_chain(root / "深层日志", 16, bottom_file);
  DeletionPlatform platform = native_platform();
  platform.run_tool = [](const ToolCommand&, const std::string&, const OutputChunk&) {
    return ToolResult{1, "", "refused"};
  };
  platform.find_holders = {};
  std::chrono::milliseconds waited{0};
  platform.pause = [&](std::chrono::milliseconds time) { waited += time; };
  DeleteOutcome outcome;
  {
    const Accepting accepting(false);
    outcome = delete_target((root / "深层日志").string(), platform);
    // Two own removals at most (the second once the name went, which it does not here).
    EXPECT_LE(removals, 2 * entries);
  }
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.msg.find("[valmoro] 已标记删除，占用它的程序关闭它后即消失: " +
                             (root / "深层日志").string() + "/"),
            std::string::npos)
      << outcome.msg;
  EXPECT_EQ(outcome.msg.find("未知错误"), std::string::npos) << outcome.msg;
  EXPECT_TRUE(outcome.nothing_to_schedule);
  EXPECT_GE(waited, std::chrono::milliseconds(4000));
  fs::remove_all(root);
}

}  // namespace
}  // namespace valmoro
