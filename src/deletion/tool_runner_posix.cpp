// POSIX stand-in for the tool runner: the tools are ordinary programs on PATH, and a command
// text, for want of a command line, is handed over as one argument.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "deletion/text_decode.h"
#include "deletion/tool_runner.h"

extern char** environ;

namespace valmoro {

namespace {

// An owned file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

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

// Large output is otherwise mostly page faults: one per 4 KiB. Huge pages cut them by a factor
// of 512 where the system allows them.
void prefer_huge_pages(char* data, std::size_t size) {
  constexpr std::uintptr_t kHuge = 2 * 1024 * 1024;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHuge - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Faults a fresh block in before it is read into: a fault inside read() happens with the pipe
// locked, and the writer spins on that lock while the kernel clears the page.
void fault_in(char* data, std::size_t size) {
  for (std::size_t offset = 0; offset < size; offset += 4096) {
    reinterpret_cast<volatile char*>(data)[offset] = 0;
  }
}

// Raw bytes of one stream, kept in mapped blocks so that the decoded text can be built in one
// buffer of its final size while each block is handed back as soon as it is decoded: peak
// memory stays near the size of the output, with no doubling copies of a growing buffer.
class StreamBytes {
 public:
  StreamBytes() = default;
  StreamBytes(const StreamBytes&) = delete;
  StreamBytes& operator=(const StreamBytes&) = delete;
  ~StreamBytes() {
    for (Block& block : blocks_) release(block);
  }

  // Reads what is there; false at the end of the stream or on an error.
  bool read_from(int fd) {
    if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) {
      if (!add_block()) return false;
    }
    Block& block = blocks_.back();
    const ssize_t n = ::read(fd, block.data + block.used, block.capacity - block.used);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) return false;
    measure_.add(std::string_view(block.data + block.used, static_cast<std::size_t>(n)));
    block.used += static_cast<std::size_t>(n);
    return true;
  }

  std::string take_text() {
    std::string text;
    text.reserve(measure_.finish());
    prefer_huge_pages(text.data(), text.capacity());
    const bool unchanged = measure_.unchanged();
    OutputDecoder decoder;
    for (Block& block : blocks_) {
      const std::string_view bytes(block.data, block.used);
      if (unchanged) {
        text.append(bytes);
      } else {
        decoder.decode(bytes, text);
      }
      release(block);
    }
    decoder.finish(text);
    blocks_.clear();
    return text;
  }

 private:
  struct Block {
    char* data = nullptr;
    std::size_t used = 0;
    std::size_t capacity = 0;
  };

  // Most tools print a few lines: the first block is small, the rest large.
  static constexpr std::size_t kFirstBlock = 64 * 1024;
  static constexpr std::size_t kLaterBlock = 8 * 1024 * 1024;

  bool add_block() {
    const std::size_t capacity = blocks_.empty() ? kFirstBlock : kLaterBlock;
    void* data =
        ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) return false;
    if (capacity == kLaterBlock) {
      prefer_huge_pages(static_cast<char*>(data), capacity);
      fault_in(static_cast<char*>(data), capacity);
    }
    blocks_.push_back({static_cast<char*>(data), 0, capacity});
    return true;
  }

  static void release(Block& block) {
    if (block.data != nullptr) ::munmap(block.data, block.capacity);
    block.data = nullptr;
  }

  std::vector<Block> blocks_;
  DecodedSize measure_;
};

// The inherited environment, with the command's own variables set (replacing same names).
std::vector<std::string> child_environment(const ToolCommand& command) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    bool replaced = false;
    for (const auto& [name, value] : command.extra_env) {
      replaced = replaced || (text.size() > name.size() && text.substr(0, name.size()) == name &&
                              text[name.size()] == '=');
    }
    if (!replaced) env.emplace_back(text);
  }
  for (const auto& [name, value] : command.extra_env) env.push_back(name + "=" + value);
  return env;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

ToolResult not_started(const std::string& program, int error) {
  return {127, "", "无法启动 " + program + ": " + std::strerror(error)};
}

// Reads both streams at once, each to its end, so a tool that fills one pipe while we wait
// on the other is never held up.
void drain(Fd& out_fd, Fd& err_fd, StreamBytes& out, StreamBytes& err) {
  pollfd fds[2] = {{out_fd.get(), POLLIN, 0}, {err_fd.get(), POLLIN, 0}};
  StreamBytes* sinks[2] = {&out, &err};
  Fd* owners[2] = {&out_fd, &err_fd};
  int open_count = 2;
  while (open_count > 0) {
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

ToolResult run_tool(const ToolCommand& command) {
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
    return not_started(command.program, error);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe.write.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe.write.get(), STDERR_FILENO);
  pid_t pid = 0;
  // posix_spawnp searches the PATH of this process, as the tools are meant to be found.
  const int spawn_error =
      ::posix_spawnp(&pid, command.program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // Our copies of the write ends must go, or the reads below never see the end.
  out_pipe.write.reset();
  err_pipe.write.reset();
  if (spawn_error != 0) return not_started(command.program, spawn_error);

  StreamBytes out;
  StreamBytes err;
  drain(out_pipe.read, err_pipe.read, out, err);
  ToolResult result;
  result.exit_code = wait_for(pid);
  result.out = out.take_text();
  result.err = err.take_text();
  return result;
}

}  // namespace valmoro
