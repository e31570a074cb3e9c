// POSIX stand-in for the tool runner: the tools are ordinary programs on PATH, and a command
// text, for want of a command line, is handed over as one argument. Starts, reads and waits;
// the rest is tool_runner.cpp.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/owned_handle_posix.h"
#include "tools/tool_runner_parts.h"

extern char** environ;

namespace valmoro {

namespace {

using Fd = Descriptor;
using Pipe = OutputPipe<DescriptorTraits>;

// Both ends close on exec, so a child gets only what dup2 gives it. Ends that land on 0..2
// (when the parent runs with a standard stream closed) are moved up, or dup2 in the child
// would clobber them.
bool make_pipe(Pipe& pipe, int& error) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error = errno;
    return false;
  }
  for (int& fd : fds) {
    if (fd > 2) continue;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    fd = moved;
  }
  pipe.read.reset(fds[0]);
  pipe.write.reset(fds[1]);
  if (fds[0] < 0 || fds[1] < 0) {
    error = errno;
    return false;
  }
  return true;
}

// One stream: each read lands in a small buffer that stays in cache, and the collector
// decodes it from there in the same pass.
class StreamReader {
 public:
  explicit StreamReader(const OutputChunk* on_output = nullptr) : on_output_(on_output) {}

  // Reads what is there; false at the end of the stream or on an error.
  bool read_from(int fd) {
    const ssize_t n = ::read(fd, chunk_, kChunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) return false;
    const std::string_view bytes(chunk_, static_cast<std::size_t>(n));
    if (on_output_ != nullptr && *on_output_) (*on_output_)(bytes);
    text_.add(bytes);
    return true;
  }

  // Reads the stream to its end.
  void read_all(int fd) {
    while (read_from(fd)) {
    }
  }

  std::size_t size() const { return text_.size(); }
  StreamText take_text() { return text_.take_text(); }

 private:
  // A pipe hands over at most its capacity, 64 KiB by default, per read.
  static constexpr std::size_t kChunk = 64 * 1024;
  const OutputChunk* on_output_;
  char chunk_[kChunk];
  OutputCollector text_;
};

// Output beyond this is read on two threads.
constexpr std::size_t kLargeOutput = 4 * 1024 * 1024;

bool same_name(std::string_view a, std::string_view b) { return a == b; }

std::vector<std::string> child_environment(const ToolCommand& command) {
  std::vector<std::string> inherited;
  for (char** entry = environ; *entry != nullptr; ++entry) inherited.emplace_back(*entry);
  return merge_environment(inherited, command.extra_env, same_name);
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads both streams at once, so a tool that fills one pipe while we wait on the other is
// never held up: each to its end, or until together they hold `limit` bytes of text.
void drain(Fd& out_fd, Fd& err_fd, StreamReader& out, StreamReader& err, std::size_t limit) {
  pollfd fds[2] = {{out_fd.get(), POLLIN, 0}, {err_fd.get(), POLLIN, 0}};
  StreamReader* sinks[2] = {&out, &err};
  Fd* owners[2] = {&out_fd, &err_fd};
  int open_count = (out_fd.get() >= 0 ? 1 : 0) + (err_fd.get() >= 0 ? 1 : 0);
  while (open_count > 0 && out.size() + err.size() < limit) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      if (!sinks[k]->read_from(fds[k].fd)) {
        owners[k]->reset();
        fds[k].fd = -1;  // poll skips negative descriptors
        --open_count;
      }
    }
  }
}

// Large output: standard error goes on to a thread of its own, which reads and assembles it
// while this one does standard output, so keeping the text costs two cores, not one, and the
// tool is not held up by it. False when no thread can be had.
bool read_apart(Fd& out_fd, Fd& err_fd, StreamReader& out, StreamReader& err, StreamText& out_text,
                StreamText& err_text) {
  std::thread err_reader;
  try {
    err_reader = std::thread([&err, &err_fd, &err_text] {
      err.read_all(err_fd.get());
      err_fd.reset();
      err_text = err.take_text();
    });
  } catch (const std::system_error&) {
    return false;
  }
  out.read_all(out_fd.get());
  out_fd.reset();
  out_text = out.take_text();
  err_reader.join();
  return true;
}

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

}  // namespace

ToolResult run_tool(const ToolCommand& command, const std::string& folder,
                    const OutputChunk& on_output) {
  std::vector<std::string> args = {command.program};
  if (const auto* list = std::get_if<ToolArgs>(&command.input)) {
    args.insert(args.end(), list->begin(), list->end());
  } else {
    args.push_back(std::get<CommandText>(command.input).text);
  }
  std::vector<std::string> env = child_environment(command);
  std::vector<char*> argv = pointers_to(args);
  std::vector<char*> envp = pointers_to(env);

  Pipe out_pipe;
  Pipe err_pipe;
  int error = 0;
  if (!make_pipe(out_pipe, error) || !make_pipe(err_pipe, error)) {
    return not_started(command.program, std::strerror(error));
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe.write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe.write.get(), STDERR_FILENO);
  // Every other descriptor stays ours, whoever left it inheritable (a library, Tk, X).
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  // In the child, before exec: a folder that cannot be entered fails the spawn.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  // posix_spawnp searches the PATH of this process, as the tools are meant to be found.
  const int spawn_error =
      ::posix_spawnp(&pid, command.program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // Our copies of the write ends must go, or the reads below never see the end.
  out_pipe.write.reset();
  err_pipe.write.reset();
  if (spawn_error != 0) return not_started(command.program, std::strerror(spawn_error));

  // Standard output is read on this thread in both ways below, so `on_output` runs here.
  StreamReader out(&on_output);
  StreamReader err;
  StreamText out_text;
  StreamText err_text;
  // Most tools print a few lines: one thread serves both streams. Only output that keeps on
  // coming is worth a second thread.
  drain(out_pipe.read, err_pipe.read, out, err, kLargeOutput);
  const bool both_open = out_pipe.read.get() >= 0 && err_pipe.read.get() >= 0;
  if (!both_open || !read_apart(out_pipe.read, err_pipe.read, out, err, out_text, err_text)) {
    drain(out_pipe.read, err_pipe.read, out, err, SIZE_MAX);
    out_text = out.take_text();
    err_text = err.take_text();
  }
  return finished_run(wait_for(pid), std::move(out_text), std::move(err_text));
}

}  // namespace valmoro
