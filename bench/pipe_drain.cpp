// The limit the tool runner is measured against: starts the output writer with both streams
// on pipes and reads them at once with a minimal poll loop, throwing the bytes away.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_paths.h"
#include "output_pattern.h"

extern char** environ;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  valmoro::bench::put_own_folder_first_on_path();
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) return 1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  char program[] = "bench_output_writer";
  char* child_argv[] = {program, argv[1], nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, program, &actions, nullptr, child_argv, environ) != 0) return 1;
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);

  std::vector<char> buffer(1 << 20);
  std::size_t total = 0;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  int open_count = 2;
  while (open_count > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    for (pollfd& p : fds) {
      if (p.fd < 0 || p.revents == 0) continue;
      const ssize_t n = ::read(p.fd, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(p.fd);
        p.fd = -1;
        --open_count;
      } else {
        total += static_cast<std::size_t>(n);
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const std::size_t expected = std::strtoull(argv[1], nullptr, 10);
  if (total != expected || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "drained %zu of %zu bytes\n", total, expected);
    return 1;
  }
  return 0;
}
