// Win32 tool runner: CreateProcessW with a Unicode command line, both output pipes read at
// once on threads of their own, output decoded from the ANSI code page.
#include <windows.h>

#include <cwctype>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "deletion/command_line.h"
#include "deletion/text_decode.h"
#include "deletion/tool_runner.h"
#include "deletion/wide_text_win.h"

namespace valmoro {
namespace {

// An owned kernel handle.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h) {}
  Handle(Handle&& other) noexcept : h_(other.release()) {}
  Handle& operator=(Handle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~Handle() { reset(); }
  HANDLE get() const { return h_; }
  HANDLE* out() {
    reset();
    return &h_;
  }
  HANDLE release() { return std::exchange(h_, nullptr); }
  void reset(HANDLE h = nullptr) {
    if (h_ != nullptr && h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = h;
  }

 private:
  HANDLE h_ = nullptr;
};

std::wstring environment_variable(const wchar_t* name) {
  std::wstring value(256, L'\0');
  for (;;) {
    const DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) return {};
    if (n < value.size()) {
      value.resize(n);
      return value;
    }
    value.resize(n);
  }
}

bool is_absolute_folder(const std::wstring& dir) {
  const bool drive = dir.size() >= 3 && std::iswalpha(dir[0]) && dir[1] == L':' &&
                     (dir[2] == L'\\' || dir[2] == L'/');
  const bool unc =
      dir.size() >= 2 && (dir[0] == L'\\' || dir[0] == L'/') && (dir[1] == L'\\' || dir[1] == L'/');
  return drive || unc;
}

// The process is elevated, so where a tool comes from matters. CreateProcessW, left to
// search, looks in the program's own folder and the current folder before the search path;
// we look only in the search path's absolute folders and hand over the full path.
std::optional<std::wstring> find_on_search_path(const std::string& program) {
  const std::wstring file = to_wide(program) + L".exe";
  const std::wstring path = environment_variable(L"PATH");
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(L';', start);
    if (end == std::wstring::npos) end = path.size();
    std::wstring dir = path.substr(start, end - start);
    start = end + 1;
    if (dir.size() >= 2 && dir.front() == L'"' && dir.back() == L'"') {
      dir = dir.substr(1, dir.size() - 2);
    }
    if (!is_absolute_folder(dir)) continue;
    if (dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
    const std::wstring candidate = dir + file;
    const DWORD attributes = GetFileAttributesW(candidate.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return candidate;
    }
  }
  return std::nullopt;
}

bool same_name(std::wstring_view entry, const std::wstring& name) {
  if (entry.size() <= name.size() || entry[name.size()] != L'=') return false;
  return CompareStringOrdinal(entry.data(), static_cast<int>(name.size()), name.data(),
                              static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

// This process's environment with the command's own variables set, as a Unicode block;
// names compare without case, as Windows does. Empty when nothing is added: inherit as is.
std::wstring child_environment(const ToolCommand& command) {
  if (command.extra_env.empty()) return {};
  std::vector<std::wstring> names;
  std::wstring block;
  wchar_t* inherited = GetEnvironmentStringsW();
  for (const auto& [name, value] : command.extra_env) names.push_back(to_wide(name));
  if (inherited != nullptr) {
    for (const wchar_t* entry = inherited; *entry != L'\0';) {
      const std::wstring_view text(entry);
      bool replaced = false;
      for (const std::wstring& name : names) replaced = replaced || same_name(text, name);
      if (!replaced) block.append(text).push_back(L'\0');
      entry += text.size() + 1;
    }
    FreeEnvironmentStringsW(inherited);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    block.append(names[i]).append(L"=").append(to_wide(command.extra_env[i].second));
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

std::string error_text(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = n > 0 ? from_wide(std::wstring_view(buffer, n)) : std::string();
  LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text.empty() ? "error " + std::to_string(error) : text;
}

ToolResult not_started(const std::string& program, const std::string& reason) {
  return {127, "", "无法启动 " + program + ": " + reason};
}

// Bytes in the system's ANSI code page as UTF-8, with CR LF and lone CR as '\n'.
std::string decode_ansi(const std::string& bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), n);
  return decode_output(from_wide(wide));
}

// Reads one pipe to its end: the child, and anything it passed the pipe on to, has closed it.
void read_to_end(HANDLE pipe, std::string& bytes) {
  char buffer[64 * 1024];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
}

struct Pipe {
  Handle read;
  Handle write;
};

// The write end is inherited by the child; the read end stays ours alone.
bool make_pipe(Pipe& pipe) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (!CreatePipe(pipe.read.out(), pipe.write.out(), &inheritable, 0)) return false;
  return SetHandleInformation(pipe.read.get(), HANDLE_FLAG_INHERIT, 0) != 0;
}

// Our standard input as a handle the child can inherit; none when we have none (a GUI
// program started from the shell).
Handle inheritable_stdin() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  Handle copy;
  if (in == nullptr || in == INVALID_HANDLE_VALUE) return copy;
  const HANDLE self = GetCurrentProcess();
  if (!DuplicateHandle(self, in, self, copy.out(), 0, TRUE, DUPLICATE_SAME_ACCESS)) {
    copy.release();
  }
  return copy;
}

}  // namespace

ToolResult run_tool(const ToolCommand& command) {
  const std::optional<std::wstring> exe = find_on_search_path(command.program);
  if (!exe) return not_started(command.program, "在搜索路径中找不到 " + command.program + ".exe");

  const std::string line =
      std::holds_alternative<ToolArgs>(command.input)
          ? command_line_of_args(command.program, std::get<ToolArgs>(command.input))
          : command_line_of_text(command.program, std::get<CommandText>(command.input).text);
  std::wstring wide_line = to_wide(line);
  std::wstring environment = child_environment(command);

  Pipe out;
  Pipe err;
  if (!make_pipe(out) || !make_pipe(err)) {
    return not_started(command.program, error_text(GetLastError()));
  }
  Handle in = inheritable_stdin();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.get();
  startup.hStdOutput = out.write.get();
  startup.hStdError = err.write.get();
  PROCESS_INFORMATION process{};
  // CREATE_NO_WINDOW: a console tool run from the window would otherwise flash a console.
  const DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT;
  const BOOL started = CreateProcessW(exe->c_str(), wide_line.data(), nullptr, nullptr, TRUE, flags,
                                      environment.empty() ? nullptr : environment.data(), nullptr,
                                      &startup, &process);
  const DWORD start_error = GetLastError();
  // Our copies of the write ends must go, or the reads below never see the end.
  out.write.reset();
  err.write.reset();
  in.reset();
  if (!started) return not_started(command.program, error_text(start_error));
  Handle process_handle(process.hProcess);
  Handle thread_handle(process.hThread);

  std::string out_bytes;
  std::string err_bytes;
  std::thread err_reader(read_to_end, err.read.get(), std::ref(err_bytes));
  read_to_end(out.read.get(), out_bytes);
  err_reader.join();

  WaitForSingleObject(process_handle.get(), INFINITE);
  DWORD exit_code = 1;
  GetExitCodeProcess(process_handle.get(), &exit_code);

  ToolResult result;
  result.exit_code = static_cast<int>(exit_code);
  result.out = decode_ansi(out_bytes);
  result.err = decode_ansi(err_bytes);
  return result;
}

}  // namespace valmoro
