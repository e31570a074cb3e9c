#include "xvfb_environment.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace valmoro::test {

namespace {

// Reads the display number Xvfb writes once it is ready; empty on failure or after 30 s.
std::string read_display_number(int fd) {
  std::string number;
  pollfd waiting{fd, POLLIN, 0};
  while (poll(&waiting, 1, 30000) > 0) {
    char c = 0;
    const ssize_t got = read(fd, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || c == '\n') break;
    number += c;
  }
  return number;
}

}  // namespace

void XvfbEnvironment::SetUp() {
  const char* display = std::getenv("DISPLAY");
  if (!always_ && display != nullptr && *display != '\0') return;

  const std::string dpi = std::to_string(dpi_);
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  pid_ = fork();
  ASSERT_GE(pid_, 0);
  if (pid_ == 0) {
    // The server dies with the test process, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (fds[1] == 3) {
      fcntl(3, F_SETFD, 0);
    } else {
      dup2(fds[1], 3);  // the copy is not close-on-exec
    }
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    // -ac: the display is private to this test, and the start-up tests connect as another user.
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-dpi", dpi.c_str(),
           "-nolisten", "tcp", "-ac", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  const std::string number = read_display_number(fds[0]);
  close(fds[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  setenv("DISPLAY", (":" + number).c_str(), 1);
}

void XvfbEnvironment::TearDown() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  while (waitpid(pid_, &status, 0) == -1 && errno == EINTR) {
  }
  pid_ = -1;
}

}  // namespace valmoro::test
