// The real program, started without administrator rights (as user nobody when the tests run
// as root), with a fake pkexec first on PATH that only records its arguments in the test's
// own folder.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "startup/relaunch.h"

extern char** environ;

namespace valmoro {
namespace {

namespace fs = std::filesystem;
const std::string kMarker(kRelaunchMarker);

pid_t spawn(const std::vector<std::string>& words, const std::vector<std::string>& env) {
  std::vector<char*> argv, envp;
  for (const auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

int wait_for(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class StartupProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "valmoro_startup_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // The unprivileged run records into this folder, and runs a copy of the program kept
    // here, since the build tree need not be readable by other users.
    fs::permissions(dir, fs::perms::all);
    exe = dir / "valmoro";
    fs::copy_file(VALMORO_EXE, exe);
    fs::permissions(exe, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(dir / "bin");
  }
  void TearDown() override { fs::remove_all(dir); }

  void plant_pkexec(int exit_code) {
    const fs::path fake = dir / "bin" / "pkexec";
    std::ofstream(fake)
        << "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$(dirname \"$0\")/../pkexec.argv\"\n"
        << "exit " << exit_code << "\n";
    fs::permissions(fake, fs::perms::all);
  }

  std::optional<std::vector<std::string>> pkexec_argv() {
    std::ifstream in(dir / "pkexec.argv", std::ios::binary);
    if (!in) return std::nullopt;
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    for (std::size_t start = 0, end; start < all.size(); start = end + 1) {
      end = all.find('\0', start);
      words.push_back(all.substr(start, end - start));
    }
    return words;
  }

  // Starts the program; without rights unless `as_root`. DISPLAY is passed only on request.
  pid_t start(const std::vector<std::string>& args, bool with_display, bool as_root = false) {
    std::vector<std::string> words;
    if (!as_root && geteuid() == 0) {
      words = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    words.push_back(exe.string());
    words.insert(words.end(), args.begin(), args.end());
    std::vector<std::string> env = {"PATH=" + (dir / "bin").string() + ":/usr/bin:/bin",
                                    "HOME=" + dir.string()};
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    }
    if (with_display) env.push_back(std::string("DISPLAY=") + std::getenv("DISPLAY"));
    return spawn(words, env);
  }

  // Whether a window titled like ours appears on the display within the time allowed.
  bool window_appears(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return false;
      const pid_t search = spawn({"xdotool", "search", "--name", "^Valmoro v2\\.0$"},
                                 {std::string("DISPLAY=") + std::getenv("DISPLAY")});
      if (search > 0 && wait_for(search) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  fs::path dir;
  fs::path exe;
};

// Without DISPLAY a window could not even be created, so exit 0 also shows none was tried.
TEST_F(StartupProcessTest, WithoutRightsRequestsTheRelaunchAndEndsWithStatusZero) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> pkexec_exit;  // nothing: no pkexec on PATH at all
  };
  const Case cases[] = {
      {{"a", "b"}, 0},
      {{"a b", "", R"(C:\x\)"}, 0},
      {{}, 126},  // the prompt refused
      {{"a"}, std::nullopt},
  };
  for (const Case& c : cases) {
    fs::remove(dir / "bin" / "pkexec");
    fs::remove(dir / "pkexec.argv");
    if (c.pkexec_exit) plant_pkexec(*c.pkexec_exit);
    const pid_t pid = start(c.args, /*with_display=*/false);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait_for(pid), 0);
    const auto argv = pkexec_argv();
    if (!c.pkexec_exit) {
      EXPECT_FALSE(argv);
      continue;
    }
    std::vector<std::string> expected = {fs::canonical(exe).string()};
    expected.insert(expected.end(), c.args.begin(), c.args.end());
    expected.push_back(kMarker);
    ASSERT_TRUE(argv);
    EXPECT_EQ(*argv, expected);
  }
}

// A relaunched process that still lacks rights, and a process that has them, open the window
// and ask for nothing.
TEST_F(StartupProcessTest, WindowOpensWithoutAnotherRelaunch) {
  struct Case {
    std::vector<std::string> args;
    bool as_root;
  };
  const Case cases[] = {{{kMarker}, false}, {{"a", kMarker}, false}, {{}, true}};
  plant_pkexec(0);
  for (const Case& c : cases) {
    if (c.as_root && geteuid() != 0) continue;
    const pid_t pid = start(c.args, /*with_display=*/true, c.as_root);
    ASSERT_GT(pid, 0);
    const bool shown = window_appears(pid);
    kill(pid, SIGTERM);
    wait_for(pid);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(pkexec_argv());
  }
}

}  // namespace
}  // namespace valmoro
