// The /proc lookup on real processes: children that hold a file open or work in a folder.
#include "deletion/holder_lookup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "deletion/force_delete.h"
#include "fake_tools.h"

namespace valmoro {
namespace {

namespace fs = std::filesystem;
using test::FakePlan;
using test::FakeTools;

// A child that opens a file, or enters a folder, and then becomes `sleep`; the descriptor
// and the current folder outlive the exec. Killed when the object goes.
class Holding {
 public:
  enum How { kOpens, kEnters };
  Holding(How how, const fs::path& path) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      const bool ok = how == kOpens ? open(path.c_str(), O_RDONLY) >= 0 : chdir(path.c_str()) == 0;
      if (ok) execl("/bin/sleep", "sleep", "120", static_cast<char*>(nullptr));
      const char failed = 1;
      (void)!write(ready[1], &failed, 1);
      _exit(127);
    }
    close(ready[1]);
    char byte = 0;
    // End of file: the exec closed the pipe, so the child is `sleep` and holds the path.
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

  Holder holder() const { return {"sleep", static_cast<std::uint32_t>(pid_)}; }

 private:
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

// The workbench shows the block too: the failure text as without a holder, then the block.
TEST(HolderLookupEndToEndTest, AFailedDeletionNamesTheChildAfterTheUnchangedText) {
  FakeTools fakes;
  fakes.plan_every_tool(FakePlan::idle());  // every attempt runs and the file stays
  const fs::path file = fakes.work() / "locked.txt";
  std::ofstream(file) << "x";
  const DeleteOutcome unheld = force_delete(file.string());
  ASSERT_FALSE(unheld.ok);
  ASSERT_EQ(unheld.msg.rfind("删除失败！", 0), 0u);

  const Holding child(Holding::kOpens, file);
  const DeleteOutcome held = force_delete(file.string());
  EXPECT_FALSE(held.ok);
  EXPECT_EQ(held.msg, unheld.msg + "\n\n正在使用它的程序:\nsleep（进程 " +
                          std::to_string(child.holder().pid) + "）");
  EXPECT_EQ(held.holders, std::vector<Holder>{child.holder()});
  EXPECT_TRUE(fs::exists(file));
}

}  // namespace
}  // namespace valmoro
