// POSIX stand-in for the tool runner: the tools are ordinary programs on PATH, and a command
// text, for want of a command line, is handed over as one argument.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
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

// The text of one stream, decoded as it arrives and kept in mapped blocks, so that the final
// string can be built in one buffer of its exact size while each block is handed back as soon
// as it is copied: peak memory stays near the size of the output, with no doubling copies of a
// growing buffer. Each read lands in a small buffer that stays in cache, and the bytes are
// decoded from there in the same pass, so the output is gone over once, not three times.
class StreamText {
 public:
  StreamText() = default;
  StreamText(const StreamText&) = delete;
  StreamText& operator=(const StreamText&) = delete;
  ~StreamText() {
    for (Block& block : blocks_) release(block);
  }

  // Reads what is there; false at the end of the stream or on an error.
  bool read_from(int fd) {
    const ssize_t n = ::read(fd, chunk_, kChunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) return false;
    decoded_.clear();
    decoder_.decode(std::string_view(chunk_, static_cast<std::size_t>(n)), decoded_);
    return keep(decoded_);
  }

  // Bytes of text so far.
  std::size_t size() const { return size_; }

  // Reads the stream to its end.
  void read_all(int fd) {
    while (read_from(fd)) {
    }
  }

  std::string take_text() {
    decoded_.clear();
    decoder_.finish(decoded_);
    keep(decoded_);
    std::string text;
    text.reserve(size_);
    prefer_huge_pages(text.data(), text.capacity());
    for (Block& block : blocks_) {
      text.append(block.data, block.used);
      release(block);
    }
    blocks_.clear();
    return text;
  }

 private:
  struct Block {
    char* data = nullptr;
    std::size_t used = 0;
    std::size_t capacity = 0;
  };

  // A pipe hands over at most its capacity, 64 KiB by default, per read.
  static constexpr std::size_t kChunk = 64 * 1024;
  // Most tools print a few lines: blocks start small and double up to the large size.
  static constexpr std::size_t kFirstBlock = 64 * 1024;
  static constexpr std::size_t kLargestBlock = 8 * 1024 * 1024;

  bool keep(std::string_view bytes) {
    while (!bytes.empty()) {
      if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) {
        if (!add_block()) return false;
      }
      Block& block = blocks_.back();
      const std::size_t n = std::min(bytes.size(), block.capacity - block.used);
      std::memcpy(block.data + block.used, bytes.data(), n);
      block.used += n;
      size_ += n;
      bytes.remove_prefix(n);
    }
    return true;
  }

  bool add_block() {
    const std::size_t capacity =
        blocks_.empty() ? kFirstBlock : std::min(2 * blocks_.back().capacity, kLargestBlock);
    void* data =
        ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) return false;
    prefer_huge_pages(static_cast<char*>(data), capacity);
    blocks_.push_back({static_cast<char*>(data), 0, capacity});
    return true;
  }

  static void release(Block& block) {
    if (block.data != nullptr) ::munmap(block.data, block.capacity);
    block.data = nullptr;
  }

  char chunk_[kChunk];
  std::string decoded_;
  OutputDecoder decoder_;
  std::vector<Block> blocks_;
  std::size_t size_ = 0;
};

// Output beyond this is read on two threads.
constexpr std::size_t kLargeOutput = 4 * 1024 * 1024;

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

// Reads both streams at once, so a tool that fills one pipe while we wait on the other is
// never held up: each to its end, or until together they hold `limit` bytes of text.
void drain(Fd& out_fd, Fd& err_fd, StreamText& out, StreamText& err, std::size_t limit) {
  pollfd fds[2] = {{out_fd.get(), POLLIN, 0}, {err_fd.get(), POLLIN, 0}};
  StreamText* sinks[2] = {&out, &err};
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
bool read_apart(Fd& out_fd, Fd& err_fd, StreamText& out, StreamText& err, ToolResult& result) {
  std::thread err_reader;
  try {
    err_reader = std::thread([&err, &err_fd, &result] {
      err.read_all(err_fd.get());
      err_fd.reset();
      result.err = err.take_text();
    });
  } catch (const std::system_error&) {
    return false;
  }
  out.read_all(out_fd.get());
  out_fd.reset();
  result.out = out.take_text();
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

  StreamText out;
  StreamText err;
  ToolResult result;
  // Most tools print a few lines: one thread serves both streams. Only output that keeps on
  // coming is worth a second thread.
  drain(out_pipe.read, err_pipe.read, out, err, kLargeOutput);
  const bool both_open = out_pipe.read.get() >= 0 && err_pipe.read.get() >= 0;
  if (!both_open || !read_apart(out_pipe.read, err_pipe.read, out, err, result)) {
    drain(out_pipe.read, err_pipe.read, out, err, SIZE_MAX);
    result.out = out.take_text();
    result.err = err.take_text();
  }
  result.exit_code = wait_for(pid);
  return result;
}

}  // namespace valmoro
