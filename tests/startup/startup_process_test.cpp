// The real program, started without administrator rights (as user nobody when the tests run
// as root), with a fake pkexec first on PATH that only records its arguments in the test's
// own folder. Its window is looked for and closed on the test's own Xvfb.
#include <signal.h>
#include <sys/stat.h>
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

// Last: it brings Xlib, whose macros (None, Bool) would break the headers above.
#include "program_process.h"

namespace valmoro {
namespace {

using test::ask_window_to_close;
using test::exit_if_ended;
using test::start_process;
using test::wait_for_exit;
namespace fs = std::filesystem;
const std::string kMarker(kRelaunchMarker);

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
    return start_process(words, env);
  }

  std::string display() { return std::string("DISPLAY=") + std::getenv("DISPLAY"); }

  // Waits for a top-level window titled like ours; 0 if none appears in time or the program
  // ends first.
  Window wait_for_window(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
      if (exit_if_ended(pid)) return 0;
      if (const Window w = find_window()) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
  }

  Window find_window() {
    Window root_window = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root_window, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(x, children[i], &name) && name != nullptr) {
          if (std::string(name) == "Valmoro v2.0") found = children[i];
          XFree(name);
        }
      }
      if (children != nullptr) XFree(children);
    }
    return found;
  }

  // Asks the window to close as a window manager does (WM_DELETE_WINDOW), then gives the
  // program's exit status, or -1 if it still runs after 20 s (it is then killed).
  int close_window_and_wait(pid_t pid, Window w) {
    ask_window_to_close(x, w);
    for (int i = 0; i < 200; ++i) {
      if (const std::optional<int> code = exit_if_ended(pid)) return *code;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    wait_for_exit(pid);
    return -1;
  }

  // This test's own connection to the display, for finding and closing the program's window.
  Display* x = nullptr;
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
    EXPECT_EQ(wait_for_exit(pid), 0);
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

// A relaunched process that still lacks rights, and a process that has them, open the window,
// ask for nothing, and end with status 0 once the window is gone.
TEST_F(StartupProcessTest, WindowOpensWithoutAnotherRelaunch) {
  struct Case {
    std::vector<std::string> args;
    bool as_root;
  };
  const Case cases[] = {{{kMarker}, false}, {{"a", kMarker}, false}, {{}, true}};
  plant_pkexec(0);
  x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  for (const Case& c : cases) {
    if (c.as_root && geteuid() != 0) continue;
    const pid_t pid = start(c.args, /*with_display=*/true, c.as_root);
    ASSERT_GT(pid, 0);
    const Window w = wait_for_window(pid);
    EXPECT_NE(w, 0u);
    if (w != 0) {
      EXPECT_EQ(close_window_and_wait(pid, w), 0);
    } else {
      kill(pid, SIGKILL);
      wait_for_exit(pid);
    }
    EXPECT_FALSE(pkexec_argv());
  }
  XCloseDisplay(x);
}

}  // namespace
}  // namespace valmoro
