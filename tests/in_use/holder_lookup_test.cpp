// The /proc lookup on real processes: children that hold a file open or work in a folder.
#include "in_use/holder_lookup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../deletion/own_removal_stand_ins.h"
#include "../deletion/typed_deletion.h"
#include "fake_tools.h"
#include "own_holder_entries.h"

namespace valmoro {
namespace {

namespace fs = std::filesystem;
using test::FakePlan;
using test::FakeTools;
using test::own_holder_entries;

std::string own_image() { return fs::read_symlink("/proc/self/exe").filename().string(); }

// A child that holds `path` and no descriptor of it: kOpens and kEnters open the file or enter
// the folder and then become `sleep` (the descriptor and the current folder outlive the exec);
// kRuns becomes the program at `path`; kMaps maps the file, closes it and waits. Killed when
// the object goes.
class Holding {
 public:
  enum How { kOpens, kEnters, kRuns, kMaps };
  Holding(How how, const fs::path& path)
      : image_(how == kRuns   ? path.filename().string()
               : how == kMaps ? own_image()
                              : "sleep") {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      if (how == kMaps) {
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd >= 0 && mmap(nullptr, 1, PROT_READ, MAP_SHARED, fd, 0) != MAP_FAILED) {
          close(fd);
          close(ready[1]);
          for (;;) pause();
        }
      } else if (how == kRuns) {
        execl(path.c_str(), image_.c_str(), "120", static_cast<char*>(nullptr));
      } else if (how == kOpens ? open(path.c_str(), O_RDONLY) >= 0 : chdir(path.c_str()) == 0) {
        execl("/bin/sleep", "sleep", "120", static_cast<char*>(nullptr));
      }
      const char failed = 1;
      (void)!write(ready[1], &failed, 1);
      _exit(127);
    }
    close(ready[1]);
    char byte = 0;
    // End of file: the exec (or kMaps itself) closed the pipe, so the child holds the path.
    const ssize_t n = read(ready[0], &byte, 1);
    close(ready[0]);
    if (pid_ < 0 || n != 0) throw std::runtime_error("the holding child did not start");
  }
  ~Holding() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Holding(const Holding&) = delete;
  Holding& operator=(const Holding&) = delete;

  Holder holder() const { return {image_, static_cast<std::uint32_t>(pid_)}; }

 private:
  std::string image_;
  pid_t pid_ = -1;
};

std::vector<Holder> in_pid_order(std::vector<Holder> holders) {
  std::sort(holders.begin(), holders.end(),
            [](const Holder& a, const Holder& b) { return a.pid < b.pid; });
  return holders;
}

class HolderLookupTest : public ::testing::Test {
 protected:
  HolderLookupTest() {
    char name[] = "/tmp/valmoro-holders-XXXXXX";
    root_ = mkdtemp(name);
  }
  ~HolderLookupTest() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(HolderLookupTest, NamesTheChildThatHoldsAFileButNotThisProcess) {
  const fs::path file = root_ / "held.txt";
  const fs::path sibling = root_ / "held.txt2";
  std::ofstream(file) << "x";
  std::ofstream(sibling) << "y";
  std::ifstream ours(file);  // this process's own handle is not a holder to name
  const Holding child(Holding::kOpens, file);

  EXPECT_EQ(find_holders(file.string(), false), std::vector<Holder>{child.holder()});
  EXPECT_EQ(find_holders(sibling.string(), false), std::vector<Holder>{});
  // Named through a link in the folders above, the file is still the one the child holds.
  fs::create_directory_symlink(root_, root_ / "alias");
  EXPECT_EQ(find_holders((root_ / "alias" / "held.txt").string(), false),
            std::vector<Holder>{child.holder()});
}

TEST_F(HolderLookupTest, AFolderIsHeldByWhatIsOpenBelowItAndByACurrentFolderInIt) {
  const fs::path dir = root_ / "d";
  fs::create_directories(dir / "sub" / "deep");
  fs::create_directories(root_ / "d2");  // a sibling whose name starts the same
  const fs::path file = dir / "sub" / "deep" / "f.txt";
  std::ofstream(file) << "x";
  const Holding working(Holding::kEnters, dir / "sub");
  const Holding opening(Holding::kOpens, file);
  const Holding beside(Holding::kEnters, root_ / "d2");

  EXPECT_EQ(find_holders(dir.string(), true), in_pid_order({working.holder(), opening.holder()}));
  EXPECT_EQ(find_holders(dir.string() + "/", true),
            in_pid_order({working.holder(), opening.holder()}));
  // As a file, only the thing itself counts.
  EXPECT_EQ(find_holders(dir.string(), false), std::vector<Holder>{});
  EXPECT_EQ(find_holders(file.string(), false), std::vector<Holder>{opening.holder()});
}

// A program running from the folder, and a file mapped from it, hold no descriptor there.
TEST_F(HolderLookupTest, NamesWhatRunsFromTheFolderOrHasAFileOfItMapped) {
  const fs::path dir = root_ / "app";
  fs::create_directories(dir / "bin");
  fs::create_directories(root_ / "app2");  // a sibling whose name starts the same
  fs::copy_file("/bin/sleep", dir / "bin" / "更新 updater");
  fs::copy_file("/bin/sleep", root_ / "app2" / "beside");
  std::ofstream(dir / "data.bin") << "mapped";
  std::ofstream(dir / "data.bin2") << "beside";
  const Holding running(Holding::kRuns, dir / "bin" / "更新 updater");
  const Holding mapping(Holding::kMaps, dir / "data.bin");
  const Holding beside(Holding::kRuns, root_ / "app2" / "beside");

  struct Case {
    fs::path target;
    bool is_dir;
    std::vector<Holder> named;
  };
  const Case cases[] = {
      {dir, true, in_pid_order({running.holder(), mapping.holder()})},
      {dir / "bin", true, {running.holder()}},
      {dir / "bin" / "更新 updater", false, {running.holder()}},
      {dir / "data.bin", false, {mapping.holder()}},
      {dir / "data.bin2", false, {}},
      {dir, false, {}},  // as a file, only the thing itself counts
      {root_ / "app2", true, {beside.holder()}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_holders(c.target.string(), c.is_dir), c.named) << c.target;
  }
}

// This process counts where it runs from the target, marked as its own; its own descriptors
// and current folder are the lookup's and the deletion's, and never make it a holder. Other
// runs of this test program may run from the same file: they are named, but not as this one.
TEST_F(HolderLookupTest, NamesThisProcessAsItsOwnOnlyWhereItRunsFromTheTarget) {
  const auto own = static_cast<std::uint32_t>(getpid());
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(own_holder_entries(find_holders(exe.string(), false), own),
            (std::vector<Holder>{{own_image(), own, true}}));
  EXPECT_EQ(own_holder_entries(find_holders(exe.parent_path().string(), true), own),
            (std::vector<Holder>{{own_image(), own, true}}));

  const fs::path dir = root_ / "worked in";
  fs::create_directories(dir);
  std::ofstream(dir / "open.txt") << "x";
  std::ifstream open(dir / "open.txt");
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  const std::vector<Holder> found = find_holders(dir.string(), true);
  fs::current_path(before);
  EXPECT_EQ(found, std::vector<Holder>{});
}

// The workbench shows the block too: the failure text as without a holder, then the block.
TEST(HolderLookupEndToEndTest, AFailedDeletionNamesTheChildAfterTheUnchangedText) {
  FakeTools fakes;
  fakes.plan_every_tool(FakePlan::idle());  // every attempt runs and the file stays
  const fs::path file = fakes.work() / "locked.txt";
  std::ofstream(file) << "x";
  const DeletionPlatform platform = test::own_removal_refused();
  const DeleteOutcome unheld = force_delete(file.string(), platform);
  ASSERT_FALSE(unheld.ok);
  ASSERT_EQ(unheld.msg.rfind("删除失败！", 0), 0u);

  const Holding child(Holding::kOpens, file);
  const DeleteOutcome held = force_delete(file.string(), platform);
  EXPECT_FALSE(held.ok);
  EXPECT_EQ(held.msg, unheld.msg + "\n\n正在使用它的程序:\nsleep（进程 " +
                          std::to_string(child.holder().pid) + "）");
  EXPECT_EQ(held.holders, std::vector<Holder>{child.holder()});
  EXPECT_TRUE(fs::exists(file));
}

}  // namespace
}  // namespace valmoro
