// POSIX stand-in for the Windows shell's elevation: root is "administrator", and the
// elevated relaunch goes through pkexec.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "startup/elevation.h"
#include "startup/relaunch.h"

extern char** environ;

namespace valmoro {

namespace {

// This process's arguments without the program name, as the kernel holds them.
std::vector<std::string> own_arguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = all.find('\0', start);
    args.push_back(all.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!args.empty()) args.erase(args.begin());
  return args;
}

void request_relaunch() {
  std::error_code error;
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) return;
  std::vector<std::string> words = {"pkexec", exe};
  for (std::string& arg : relaunch_arguments(own_arguments())) words.push_back(std::move(arg));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (posix_spawnp(&pid, "pkexec", nullptr, nullptr, argv.data(), environ) != 0) return;
  // pkexec authorises on behalf of its parent and refuses once the parent is gone, so this
  // process waits for it (Windows' ShellExecuteW returns after the prompt instead).
  int status = 0;
  while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
  }
}

}  // namespace

bool is_admin() { return geteuid() == 0; }

void run_as_admin() {
  request_relaunch();
  std::exit(0);
}

}  // namespace valmoro
