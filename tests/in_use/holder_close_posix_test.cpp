// The workbench names holders and asks none of them to close: a real child that holds a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "in_use/holder_close.h"
#include "in_use/holder_lookup.h"

namespace valmoro {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(HolderClosePosix, TheWorkbenchNamesTheHolderAndAsksNoOne) {
  const fs::path file = fs::temp_directory_path() / ("valmoro-close-" + std::to_string(getpid()));
  std::ofstream(file) << "x";
  int ready[2];
  ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
  const pid_t child = fork();
  if (child == 0) {
    if (open(file.c_str(), O_RDONLY) >= 0) {
      execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  close(ready[1]);
  char byte = 0;
  // End of file: the exec closed the pipe, so the child is `sleep` and holds the file.
  ASSERT_EQ(read(ready[0], &byte, 1), 0);
  close(ready[0]);

  const std::vector<Holder> holders = find_holders(file.string(), false);
  EXPECT_EQ(holders, (std::vector<Holder>{{"sleep", static_cast<std::uint32_t>(child)}}));
  const HolderClose close_step = native_holder_close();
  EXPECT_TRUE(close_step.askable(holders).empty());
  close_step.ask(holders);
  close_step.wait(holders, std::chrono::steady_clock::now() + kHolderCloseBound);
  EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the child was ended";

  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  fs::remove(file);
}

}  // namespace
}  // namespace valmoro
